// The RAW, FWS short and InFORMS fire commands of the import dialog.

#include "exchange/ui/CImportDialog.h"

#include "database/CVantrelDoc.h"
#include "exchange/FwsFireImport.h"
#include "exchange/InformsImport.h"
#include "exchange/RawFireImport.h"
#include "exchange/WxImportStations.h"
#include "exchange/ui/CFireFilterDialog.h"
#include "exchange/ui/ImportRoad.h"
#include "stations/ui/CImportDoneDialog.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "shell/CVantrelApp.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kNoAgency = QStringLiteral("An Agency must be selected in order to import fire data.");
const QString kCancelledMessage = QStringLiteral("Import cancelled. Some data may have been imported.\n"
                                                 "Please check the log file for complete information.");

// False here means no log could be made; the callers then return at once, before they disable the
// dialog or read a file.
bool OpenLog(ImportLog& log, const char* title)
{
    WaitCursor wait;
    return log.Open(title); // a log that cannot be made is said there
}

// The completion line and message of a run that was not cancelled; extra
// follows the counts of the files read.
QString Completed(ImportLog& log, long errors, const QStringList& paths, const QString& busyFile,
                  const std::vector<std::pair<QString, long>>& counts, const QString& extra = QString())
{
    log.WriteStamped("\nImport Completed: %s\n");
    WriteLog(log.File(), QStringLiteral("%1 errors were encountered.").arg(errors));
    return RunOutcomeMessage(paths, busyFile, ImportCompleteText(errors, counts) + extra);
}

} // namespace

// Adds to m_fileCounts and leaves m_strBusyFile as it finds it, so the command must clear both
// before a run. That lets the FWS command call this once per file and still gather the counts of
// the whole run.
long CImportDialog::RunFireFilesWithProgress(const QStringList& paths, FILE* log,
                                             const std::function<long(const QString&)>& read, bool stopAtRefusal)
{
    long errors = 0;
    bool cancelled = false;
    RunWithProgress(QStringLiteral("Please Wait.."), [&](ProgressSink& sink) {
        // The per-file readers called through read pick the sink up from m_pSink, so it has to be
        // set before the first file and dropped before the sink goes out of reach.
        m_pSink = &sink;
        sink.ShowProgressBar(true);
        sink.SetProgress(0);
        for (const QString& path : paths) {
            // Catches a cancel made between two files; one made inside a file comes back as
            // kFireImportCancelled below.
            if (sink.IsCancelled()) {
                WriteLog(log, QStringLiteral("\n****** Import Cancelled by user. **********\n"));
                cancelled = true;
                break;
            }
            sink.SetText(QStringLiteral("Importing %1").arg(QFileInfo(path).fileName()));
            // Without the reset, a file that stores nothing would be listed with the count of the
            // file before it.
            m_nImported = 0;
            const long result = GuardedFileImport(path, log, m_strBusyFile, [&] { return read(path); }, &m_nImported);
            // A refused file is still listed, with whatever count it reached; a busy or cancelled
            // one is not.
            if (m_strBusyFile.isEmpty() && result != kFireImportCancelled)
                m_fileCounts.emplace_back(path, m_nImported);
            // Tested before the sign of the result: a busy project ends the run but is not a
            // cancel, so the caller still gets an error total and can name the file in its
            // completion message.
            if (!m_strBusyFile.isEmpty()) {
                errors += result;
                break;
            }
            if (result == kFireImportCancelled) {
                cancelled = true;
                break;
            }
            // Refusals must not be added as they are, since a negative value would lower the
            // total. With results 2, a refusal and 3, the total is 2 + 1 + 3 = 6; with
            // stopAtRefusal it is 3 and the third file is not read.
            if (result < 0) {
                ++errors;
                if (stopAtRefusal)
                    break;
                continue;
            }
            errors += result;
        }
        m_pSink = nullptr;
        return !cancelled;
    });
    return cancelled ? kFireImportCancelled : errors;
}

namespace {

// Only borrows its pointers: the document keeps the database, and the count is written straight
// into the dialog's m_nImported.
FireImportContext Context(CVantrelDoc* doc, FILE* log, ProgressSink* sink, long* imported)
{
    FireImportContext ctx;
    ctx.pDb = doc->m_pDatabase.get();
    ctx.pLog = log;
    ctx.pSink = sink;
    ctx.pImported = imported;
    return ctx;
}

} // namespace

// The leading :: picks the free reader; without it the name would find this member itself.
long CImportDialog::ImportRawFile(const QString& path, FILE* log, long agencyId)
{
    return ::ImportRawFile(Context(m_pDoc, log, m_pSink, &m_nImported), path, agencyId, m_created);
}

// Takes the agency from m_nInformsAgencyID, not from the selection in the list.
long CImportDialog::ImportInformsFile(const QString& path, FILE* log)
{
    return ::ImportInformsFile(Context(m_pDoc, log, m_pSink, &m_nImported), path, m_nInformsAgencyID, m_created);
}

// The filter is asked before any progress dialog appears, and its types hold for this one file. A
// file the reader refuses comes back from the run as one error, so it does not look like the
// cancelled filter's -1.
long CImportDialog::ImportFwsShortFile(const QString& path, FILE* log)
{
    CFireFilterDialog filter(this);
    if (filter.exec() != QDialog::Accepted)
        return -1;
    const FireTypeFilter types = filter.Filter();
    return RunFireFilesWithProgress({path}, log, [&](const QString& p) {
        return ::ImportFwsShortFile(Context(m_pDoc, log, m_pSink, &m_nImported), p, types, m_created);
    }, false);
}

void CImportDialog::OnImportRaw()
{
    if (m_wndAgency->currentIndex() < 0) {
        GetPrompt().Message(kNoAgency);
        return;
    }
    const long agency = SelectedAgency();
    const QStringList paths = ChooseImportFiles(
        this, QStringLiteral("raw"),
        QStringLiteral("Fire Record Files (*.raw)|*.raw|Text Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||"));
    // Both gather over a run, so they start empty here; otherwise the closing message would
    // include the previous run.
    m_created = {};
    m_fileCounts.clear();
    if (!paths.isEmpty()) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        if (!OpenLog(log, "Vantrel RAW Fire Data Import Log\nStarted: %s\n\n"))
            return;
        // Comes after the log is open, because the early return above would leave the dialog
        // disabled.
        setEnabled(false);
        m_strBusyFile.clear();
        const long errors = RunFireFilesWithProgress(
            paths, log.File(), [&](const QString& path) { return ImportRawFile(path, log.File(), agency); }, false);
        // Stays as the message when the run was cancelled; Completed is then skipped, so the log
        // gets no completion line.
        QString message = kCancelledMessage;
        if (errors != kFireImportCancelled) {
            QString created;
            if (m_created.units > 0)
                created += QStringLiteral("\n%1 new Fire Units were created.").arg(m_created.units);
            if (m_created.subunits > 0)
                created += QStringLiteral("\n%1 new Fire SubUnits were created.").arg(m_created.subunits);
            message = Completed(log, errors, paths, m_strBusyFile, m_fileCounts, created);
        }
        setEnabled(true);
        // The log is finished before its path is handed to the closing dialog.
        log.Finish();
        ShowImportDone(this, message, log.Path());
    }
}

void CImportDialog::OnImportFwsShort()
{
    if (m_wndAgency->currentIndex() < 0) {
        GetPrompt().Message(kNoAgency);
        return;
    }
    // The import goes on only with agency id 5 selected, whatever files the user has in mind.
    if (SelectedAgency() != 5) {
        GetPrompt().Message(QStringLiteral("Error. Make sure FWS is the selected agency."));
        return;
    }
    const QStringList paths = ChooseImportFiles(
        this, QStringLiteral("txt"),
        QStringLiteral("FWS Short Fire Record Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
    m_created = {};
    m_fileCounts.clear();
    if (!paths.isEmpty()) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        if (!OpenLog(log, "Vantrel FWS Short File Fire Data Import Log\nStarted: %s\n\n"))
            return;
        setEnabled(false);
        m_strBusyFile.clear();
        long errors = 0;
        // Each file gets its own filter and its own progress run, so this loop has to repeat the
        // stop rules that RunFireFilesWithProgress applies within one run.
        for (const QString& path : paths) {
            const long result = ImportFwsShortFile(path, log.File());
            // A cancelled filter returns before the progress run starts, so nothing there has
            // logged it.
            if (result == -1) // the filter was cancelled
                WriteLog(log.File(), QStringLiteral("\n****** Import Cancelled by user. **********\n"));
            // Any cancel ends the whole run and replaces the total: after 4 errors in the first
            // file and a cancel in the second, errors is -1 and the cancelled message is shown,
            // though the first file has been read.
            if (result < 0) {
                errors = -1;
                break;
            }
            errors += result;
            // The busy file ended only the inner run of one file; the remaining files are given up
            // here.
            if (!m_strBusyFile.isEmpty())
                break;
        }
        QString message = kCancelledMessage;
        if (errors >= 0) {
            const QString created = m_created.units > 0
                                        ? QStringLiteral("\n%1 new Fire Units were created.").arg(m_created.units)
                                        : QString();
            message = Completed(log, errors, paths, m_strBusyFile, m_fileCounts, created);
        }
        setEnabled(true);
        log.Finish();
        ShowImportDone(this, message, log.Path());
    }
}

// Needs no agency selected, since the reader is given m_nInformsAgencyID.
void CImportDialog::OnImportInforms()
{
    const QStringList paths = ChooseImportFiles(
        this, QStringLiteral("csv"), QStringLiteral("InFORMS Fire Files (*.csv)|*.csv|All Files (*.*)|*.*||"));
    m_created = {};
    m_fileCounts.clear();
    if (!paths.isEmpty()) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        if (!OpenLog(log, "Vantrel InFORMS Import Log\nStarted: %s\n\n"))
            return;
        setEnabled(false);
        m_strBusyFile.clear();
        // Unlike the RAW command, the first refused file ends the run; it counts as one error and
        // the files after it are not read.
        const long errors = RunFireFilesWithProgress(
            paths, log.File(), [&](const QString& path) { return ImportInformsFile(path, log.File()); }, true);
        const QString message =
            errors == kFireImportCancelled ? kCancelledMessage : Completed(log, errors, paths, m_strBusyFile, m_fileCounts);
        setEnabled(true);
        log.Finish();
        ShowImportDone(this, message, log.Path());
    }
}
