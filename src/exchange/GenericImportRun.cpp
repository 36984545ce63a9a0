/*
 * Drives one import file from reading to commit, calling the derived reader's hooks in a fixed
 * order: BeginStaging once, ReadLine per line, MergeStaged, then WriteSummary after the commit.
 * Cancels and database errors travel up as exceptions that Run turns into its return code, except
 * a busy project, which is thrown on to the caller. The hooks share m_line with Run, so a reader
 * must keep it at the line in work for an error to name the right one.
 */
#include "exchange/GenericImportRun.h"

#include "exchange/GenericWxImport.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/feedback/ProgressSink.h"

#include <algorithm>

namespace {

// A database error, with the file line it happened on.
struct FailedAt
{
    long line;
    QString error;
};

} // namespace

GenericImportRun::GenericImportRun(Database& db, ProgressSink& sink, Counters counters, Table table, int fieldCount)
    : m_db(db), m_sink(sink), m_counters(counters), m_table(table), m_fieldCount(fieldCount)
{
}

GenericImportRun::~GenericImportRun() = default;

void GenericImportRun::Reject(const QString& text)
{
    WriteLog(m_counters.pLog, text);
    ++m_counters.badData;
}

void GenericImportRun::CheckCancel()
{
    if (m_sink.IsCancelled())
        throw Cancelled{};
}

long GenericImportRun::Run()
{
    FILE* log = m_counters.pLog;
    const QString& path = m_counters.path;
    WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n").arg(path));
    GenericFile file;
    if (!ReadGenericFile(path, file)) {
        WriteLog(log, QStringLiteral("Error opening %1 as input\n").arg(path));
        return 1;
    }
    // One clock reading serves the whole run, so lines with the same time get the same answer from
    // a future check.
    m_now = DateTime::GetCurrentTime();
    const QString drop = QStringLiteral("DROP TABLE [%1]").arg(QLatin1String(m_table.name));
    Transaction trans(m_db);
    try {
        try {
            if (m_table.exists(m_db)) {
                try {
                    m_db.ExecuteSQL(drop);
                } catch (const DbException&) {
                }
            }
            m_table.create(m_db);
            const size_t total = file.lines.size();
            BeginStaging(total);
            std::vector<std::string> fields(static_cast<size_t>(m_fieldCount));
            for (size_t i = 0; i < total; ++i) {
                // Every 256th line moves the bar: index 512 of 1000 lines gives 512 * 50 / 1000 =
                // 25.
                if ((i & 0xFF) == 0)
                    m_sink.SetProgress(static_cast<int>(i * 50 / std::max<size_t>(total, 1)));
                CheckCancel();
                ++m_counters.read;
                ReadLine(file.lines[i], m_counters.read, fields);
            }
            m_stage.reset();
            MergeStaged();
            m_db.ExecuteSQL(drop);
            trans.Commit();
        } catch (const DbException& e) {
            if (IsProjectBusy(e))
                throw; // nothing of the file was stored; the caller says so
            throw FailedAt{m_line, e.m_strError};
        }
        // Only now is it stored: a commit the disk refuses leaves no summary.
        WriteSummary();
    } catch (const Cancelled&) {
        // Statements go while trans is still alive; it ends uncommitted only when Run returns.
        m_stage.reset();
        Release();
        m_counters.appended = m_counters.updated = 0;
        WriteLog(log, QStringLiteral("File %1 was not imported.\n").arg(path));
        return kGenericImportCancelled;
    } catch (const FailedAt& f) {
        m_stage.reset();
        Release();
        m_counters.appended = m_counters.updated = 0;
        WriteLog(log, QStringLiteral("\tError: Line Number %1, %2\n").arg(f.line).arg(f.error));
        WriteLog(log, QStringLiteral("File %1 was not imported.\n").arg(path));
        return m_counters.badData + m_counters.duplicates + 1;
    }
    m_sink.SetProgress(100);
    return m_counters.badData + m_counters.duplicates;
}
