/*
 * Supplies what the text reports share: a replaceable clock, heading lines, file names, and the
 * way a finished text reaches its file. A ReportFile is opened first, filled with <<, and handed
 * to FinishReport, which either writes to the auto-save folder or closes it into its reserved
 * temporary file. Write failures from both routes go into one list for the program's lifetime. The
 * clock and that list are global, each behind its own mutex.
 */
#include "climatology/ClimReportFrame.h"

#include "climatology/CClimAnalysis.h"
#include "database/CReportOptionsSet.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "database/ProjectFolder.h"
#include "database/common/TempReportFile.h"
#include "output/ReportHeader.h"
#include "output/TextReport.h"
#include "platform/db/Database.h"
#include "platform/file/ShownFile.h"
#include "platform/file/WholeFile.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex g_clockMutex;
ReportClock g_clock;
std::mutex g_failuresMutex;
// One entry per failure: the file's name (empty when it has none the user
// would know) and the system's reason.
std::vector<ReportWriteFailure> g_writeFailures;

} // namespace

ReportClock SetReportClock(ReportClock clock)
{
    std::lock_guard lock(g_clockMutex);
    // After the swap the parameter holds the previous clock, which goes back to the caller so that
    // it can be restored later.
    std::swap(g_clock, clock);
    return clock;
}

QDateTime ReportNow()
{
    // The clock is copied under the lock and called outside it, so a clock function that itself
    // calls SetReportClock can't deadlock.
    ReportClock clock;
    {
        std::lock_guard lock(g_clockMutex);
        clock = g_clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

QString ReportPrintedOnTime()
{
    // One reading serves both date and time, so they can't fall on either side of midnight.
    const QDateTime now = ReportNow();
    const QDate d = now.date();
    const QTime t = now.time();
    // Hour 0 and hour 12 both print as 12, and hour 13 prints as 01; AM or PM comes from the
    // 24-hour value.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return CFormat("%02d/%02d/%04d   at  %02d:%02d:%02d %s", d.month(), d.day(), d.year(),
                             h12, t.minute(), t.second(), t.hour() < 12 ? "AM" : "PM");
}

QString CClimAnalysis::GetReportStamp()
{
    const QDateTime now = ReportNow();
    const QString time = CFormat("%02d/%02d/%04d-%02d:%02d", now.date().month(),
                                           now.date().day(), now.date().year(),
                                           now.time().hour(), now.time().minute());
    return CFormat("VT+%s %s %s", "5.0 build", U8(theApp.m_strBuildId).constData(),
                             U8(time).constData());
}

QString ReportDelimiter(long delimiter)
{
    switch (delimiter) {
    case 1:
        return QStringLiteral("\t");
    case 2:
        return QStringLiteral(",");
    case 3:
    case 4:
        return QStringLiteral("|");
    default:
        return QStringLiteral(" ");
    }
}

bool ReportFile::Open(const Database* db)
{
    // The name comes back as a malloc'd string owned by this method, so it is copied into
    // m_strPath before being freed; null means that no name could be reserved.
    char* name = GetTempReportFileName(db);
    if (!name) {
        GetPrompt().Message(TempReportNameFailure(), MsgIcon::Stop);
        return false;
    }
    m_strPath = QString::fromUtf8(name);
    std::free(name);
    return true;
}

bool ReportFile::Close()
{
    // A copy, because m_strPath is cleared on failure while the message still needs the path. On
    // success m_strPath stays set, and FinishReport returns it.
    const QString path = m_strPath;
    QString reason = QStringLiteral("No report file was reserved.");
    if (!path.isEmpty() && WriteShownFile(path, m_text.toUtf8(), &reason)) {
        ReleaseTempReportFileName(path);
        return true;
    }
    // The name may be another program's from now on.
    AbandonTempReportFileName(path);
    m_strPath.clear();
    // Counted without a file name: the failure shows in ReportWriteFailures but not in
    // NamedReportWriteFailures, since the user has just been told here.
    CountReportWriteFailure(QString(), reason);
    GetPrompt().Message(QStringLiteral("Error: The report file could not be written in the project folder.\n%1\n\n%2")
                            .arg(QDir::toNativeSeparators(path), reason),
                        MsgIcon::Stop);
    return false;
}

void CountReportWriteFailure(const QString& file, const QString& reason)
{
    std::lock_guard lock(g_failuresMutex);
    g_writeFailures.push_back({file.isEmpty() ? QString() : QFileInfo(file).fileName(), reason});
}

int ReportWriteFailures()
{
    std::lock_guard lock(g_failuresMutex);
    return int(g_writeFailures.size());
}

std::vector<ReportWriteFailure> NamedReportWriteFailures(int from)
{
    std::lock_guard lock(g_failuresMutex);
    std::vector<ReportWriteFailure> named;
    // Here from counts all failures, named or not, so a total taken earlier from
    // ReportWriteFailures fits directly. A negative start reads from the first entry, and one past
    // the end gives an empty list.
    for (size_t i = size_t(std::max(0, from)); i < g_writeFailures.size(); ++i)
        if (!g_writeFailures[i].name.isEmpty())
            named.push_back(g_writeFailures[i]);
    return named;
}

QString ReportPrintedLines(CClimAnalysis& engine)
{
    const QString dbName = engine.m_pDatabase ? engine.m_pDatabase->GetDatabaseName() : QString();
    return ReportPrintedOnLine(ReportPrintedOnTime()) +
           CFormat("   using database: %s\n", U8(dbName).constData()) + QStringLiteral("\n");
}

QString ReportHeaderBlock(CClimAnalysis& engine, CReportOptionsSet& options)
{
    QString header;
    if (engine.m_pWorkingSet && options.IsOpen() && !options.IsEOF())
        AppendReportHeader(options, &header, engine.m_pWorkingSet);
    return header;
}

bool IsPlainFileNamePart(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QStringLiteral(".."));
}

QString AutoSaveFileStem(const QString& shortName, int varIndex, bool trimmed)
{
    const QString name = trimmed ? shortName.trimmed() : shortName;
    // The index is zero-based and the name uses the VarID, so index 4 without a usable short name
    // gives "Var5".
    return IsPlainFileNamePart(name) ? name : CFormat("Var%d", varIndex + 1);
}

QString FinishReport(CClimAnalysis& engine, ReportFile& report, const QString& fileName, bool showWindow,
                     const QString& title, const QString& helpPage)
{
    if (engine.m_bAutoSave) {
        // Written straight into the auto-save folder, which may be on another
        // file system than the project: nothing passes through the project
        // folder, and the claimed name goes back unused.
        AbandonTempReportFileName(report.m_strPath);
        report.m_strPath.clear();
        // Joined as the graph auto-save joins: the folder may come without a
        // separator at its end.
        const QString target = QDir(engine.m_strAutoSaveDir).filePath(fileName);
        QString reason;
        WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
        // A name not yet durable there is moved on all the same: the move
        // into the run folder syncs that folder.
        if (WriteWholeFile(target, report.m_text.toUtf8(), &reason, &outcome) ||
            outcome == WholeFileOutcome::NotDurable)
            return target;
        // An unattended run names it, and why, in its summary.
        CountReportWriteFailure(target, reason);
        // An empty path is the caller's only sign of failure here; no message is shown. The
        // showWindow flag has no effect with auto-save.
        return QString();
    }
    if (!report.Close())
        return QString();
    if (showWindow)
        OpenTextReport(report.m_strPath, title, true, helpPage);
    return report.m_strPath;
}
