#pragma once

// A fresh project (a copy of the built master) for the import tests, FW13
// line builders, a log file read back as text, a scripted WRCC chooser and
// a progress sink that cancels on a given text.

#include "exchange/Fw13Import.h"
#include "exchange/WxImportStations.h"
#include "database/schema/StagingTables.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/feedback/ProgressSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace importtest {

inline QString BuiltProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

// An FW13 record: 75 blank columns with the fields put where given.
class Fw13Line
{
public:
    // id, "YYYYMMDDHH", type, precipitation code.
    Fw13Line(const std::string& id, const std::string& when, char type = 'O', char code = '1')
    {
        Put(1, "W13").Put(4, id).Put(10, when).Put(20, "00").Put(22, std::string(1, type));
        Put(63, std::string(1, code));
    }
    Fw13Line& Put(int col, const std::string& text)
    {
        m_s.replace(static_cast<size_t>(col - 1), text.size(), text);
        return *this;
    }
    QString Q() const { return QString::fromStdString(m_s); }
    const std::string& Str() const { return m_s; }

private:
    std::string m_s = std::string(75, ' ');
};

// Answers the WRCC question from a script (First when it runs out).
class ScriptedChooser : public WrccChooser
{
public:
    Choice Choose(const QString& message, const QString& first, const QString& second) override
    {
        m_asked.push_back({message, first, second});
        if (m_answers.empty())
            return First;
        const Choice c = m_answers.front();
        m_answers.pop_front();
        return c;
    }
    struct Asked
    {
        QString message, first, second;
    };
    std::vector<Asked> m_asked;
    std::deque<Choice> m_answers;
};

// Once a text containing m_trigger has been shown, asks to cancel from the
// m_after-th cancel test on (texts that are sent at a limited rate are not
// relied on).
class CancellingSink : public NullProgressSink
{
public:
    void SetText(const QString& text) override
    {
        m_texts.push_back(text);
        if (!m_trigger.isEmpty() && text.contains(m_trigger))
            m_bArmed = true;
    }
    bool IsCancelled() const override
    {
        if (m_bArmed && !m_bCancelled && --m_after <= 0)
            m_bCancelled = true;
        return m_bCancelled;
    }
    QString m_trigger;
    mutable int m_after = 1;
    mutable bool m_bCancelled = false;
    bool m_bArmed = false;
    std::vector<QString> m_texts;
};

// A damaged copy of a file: cut short at a random place on even turns, a
// few random bytes overwritten on odd ones.
inline QByteArray Mutated(const QByteArray& original, int turn, std::mt19937& rng)
{
    QByteArray bytes = original;
    if (turn % 2 == 0) {
        bytes.truncate(static_cast<int>(rng() % static_cast<unsigned>(bytes.size() + 1)));
    } else {
        for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
            bytes[static_cast<int>(rng() % static_cast<unsigned>(bytes.size()))] = static_cast<char>(rng() & 0xFF);
    }
    return bytes;
}

class ImportDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString project = m_dir.filePath(QStringLiteral("project.vtdb"));
        ASSERT_TRUE(QFile::copy(QDir(BuiltProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), project));
        m_db.Open(project);
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM [WxStation]"));
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
        m_logPath = m_dir.filePath(QStringLiteral("import.log"));
        m_log = std::fopen(m_logPath.toLocal8Bit().constData(), "w");
    }
    void TearDown() override
    {
        if (m_log)
            std::fclose(m_log);
    }

    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString WriteLines(const char* name, const std::vector<Fw13Line>& lines)
    {
        QByteArray bytes;
        for (const Fw13Line& l : lines)
            bytes += QByteArray::fromStdString(l.Str()) + "\r\n";
        return WriteFile(name, bytes);
    }

    // A weather import into this project, logging to its log.
    WxImportContext Context(bool bOverwrite = false)
    {
        WxImportContext ctx;
        ctx.pDb = &m_db;
        ctx.pLog = m_log;
        ctx.pSink = &m_sink;
        ctx.pChooser = &m_chooser;
        ctx.bOverwrite = bOverwrite;
        ctx.pImported = &m_imported;
        return ctx;
    }

    Fw13Counts Import(const QString& path, bool bOverwrite = false)
    {
        return ImportFw13File(Context(bOverwrite), path);
    }

    QString Log()
    {
        std::fflush(m_log);
        QFile f(m_logPath);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    // Every value of a query, rows joined by ';' and columns by '|'.
    std::string Query(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(m_db.Handle(), text.constData(), -1, &stmt, nullptr), SQLITE_OK)
            << sql.toStdString();
        std::string out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (!out.empty())
                out += ';';
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (i)
                    out += '|';
                const unsigned char* v = sqlite3_column_text(stmt, i);
                out += v ? reinterpret_cast<const char*>(v) : "NULL";
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        if (params.isEmpty())
            m_db.ExecuteSQL(sql);
        else
            m_db.ExecuteSQL(sql, params);
    }

    QTemporaryDir m_dir;
    Database m_db;
    QString m_logPath;
    FILE* m_log = nullptr;
    CancellingSink m_sink;
    ScriptedChooser m_chooser;
    long m_imported = 0;
};

} // namespace importtest
