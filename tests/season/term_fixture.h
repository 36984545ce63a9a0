/*
 * Gives a test its own writable copy of the built master project and fills it with term rows
 * through plain SQL, apart from the storage functions under test. Constructing the project copies
 * and opens the file; the inserts and counts then work on that one open database. No insert checks
 * for a parent term, so dates or percentiles can stand under an id that has no term row.
 */
#pragma once

// A project copied from the built master, with helpers that add term rows.

#include "platform/db/Database.h"
#include "platform/time/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace termtest {

inline QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

inline QVariant Day(int y, int m, int d)
{
    // Dates go in as zero-padded text with a midnight time, so Day(2001, 4, 2) is stored as
    // "2001-04-02 00:00:00".
    return QString::asprintf("%04d-%02d-%02d 00:00:00", y, m, d);
}

class TermProject
{
public:
    TermProject()
    {
        EXPECT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("terms.vtdb"));
        EXPECT_TRUE(QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path));
        // The copy takes over the master's permissions, so a read-only master would otherwise
        // leave a file the inserts cannot change.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
    }

    Database& db() { return m_db; }
    QString Folder() const { return m_dir.path(); }

    void Term(long id, const QString& sigStation, const QString& name, const QVariant& start,
              const QString& comment = QString(), QVariant c1 = {}, QVariant c2 = {}, QVariant c3 = {})
    {
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTerm] ([TermID],[SIG_Station],[Name],[StartDate],"
                                       "[Comment],[Coeff1],[Coeff2],[Coeff3]) VALUES (?,?,?,?,?,?,?,?)"),
                        {qlonglong(id), sigStation, name, start, comment, c1, c2, c3});
    }
    void Date(long id, int year, const QVariant& date, const QString& comment = QString())
    {
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTermDates] ([TermID],[Year],[Date],[Comment]) "
                                       "VALUES (?,?,?,?)"),
                        {qlonglong(id), year, date, comment});
    }
    void Percentile(long id, double p)
    {
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTermPercentiles] ([TermID],[Percentile]) VALUES (?,?)"),
                        {qlonglong(id), p});
    }
    long Count(const char* table, long id)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the id is
        // bound.
        return m_db
            .QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [TermID] = ?").arg(QLatin1String(table)),
                        {qlonglong(id)})
            .toLongLong();
    }
    long Count(const char* table)
    {
        return m_db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QLatin1String(table)), {})
            .toLongLong();
    }

private:
    // Declared before the database so that it is destroyed after it, once the file is no longer in
    // use.
    QTemporaryDir m_dir;
    Database m_db;
};

} // namespace termtest
