// The import dialog's generic weather and fire commands: one picker dialog
// per chosen file, their rejected records totalled in one log.

#include "database/CVantrelDoc.h"
#include "exchange/ui/CGenericFireImportDialog.h"
#include "exchange/ui/CGenericWxImportDialog.h"
#include "exchange/ui/CImportDialog.h"
#include "exchange/ui/ImportRoad.h"
#include "stations/ui/CImportDoneDialog.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "shell/CVantrelApp.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <memory>

namespace {

// Runs one dialog per file: negative rejected counts stop the loop. The
// total is -1 after such a stop; bAnyDone tells whether some dialog ended
// other than by Cancel, bLastCancelled whether the last one did.
struct PerFileRun
{
    long total = 0;
    bool bAnyDone = false;
    bool bLastCancelled = false;
    QString busyFile; // the project was busy in another program at this file
    std::vector<std::pair<QString, long>> stored; // each file ended with Import, in order
    QStringList notes; // what the files' imports asked to add to the summary
};

PerFileRun RunPerFile(const QStringList& paths, FILE* log,
                      const std::function<std::unique_ptr<CGenericImportDialog>()>& make)
{
    PerFileRun run;
    for (const QString& path : paths) {
        std::unique_ptr<CGenericImportDialog> dlg;
        try {
            dlg = make();
        } catch (const DbException& e) {
            ReportDBException(e);
            run.bLastCancelled = true;
            break;
        }
        dlg->m_strFileName = path;
        dlg->m_pLog = log;
        const bool bDone = dlg->exec() == QDialog::Accepted;
        run.bLastCancelled = !bDone;
        run.bAnyDone = run.bAnyDone || bDone;
        if (bDone && dlg->m_nRejected >= 0 && dlg->m_strBusyFile.isEmpty())
            run.stored.emplace_back(path, dlg->m_nStored);
        if (bDone && !dlg->m_strNote.isEmpty())
            run.notes << (paths.size() > 1 ? QFileInfo(path).fileName() + QStringLiteral(": ") : QString()) +
                             dlg->m_strNote;
        if (dlg->m_nRejected < 0) {
            run.total = -1;
            break;
        }
        run.total += dlg->m_nRejected;
        if (!dlg->m_strBusyFile.isEmpty()) {
            run.busyFile = path;
            break;
        }
    }
    return run;
}

// The end of the log and the completion dialog.
void FinishRun(QWidget* parent, ImportLog& log, const QStringList& paths, const PerFileRun& run)
{
    QString message;
    const long total = run.total;
    if (total >= 0) {
        log.WriteStamped("\nImport Completed: %s\n");
        WriteLog(log.File(), QStringLiteral("%1 errors were encountered.").arg(total));
        QString summary = ImportCompleteText(total, run.stored);
        for (const QString& note : run.notes)
            summary += QStringLiteral("\n\n") + note;
        message = RunOutcomeMessage(paths, run.busyFile, summary);
    } else {
        WriteLog(log.File(), QStringLiteral("\n****** Import Cancelled by user. **********\n"));
        message = QStringLiteral("Import cancelled. Some data may have been imported.\n"
                                 "Please check the log file for complete information.");
    }
    log.Finish();
    ShowImportDone(parent, message, log.Path());
}

} // namespace

void CImportDialog::OnGenericWeather()
{
    const QStringList paths = ChooseImportFiles(
        this, QStringLiteral("GenericWx"),
        QStringLiteral("Generic Weather Import Text Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||"));
    if (!paths.isEmpty()) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        if (!log.Open("Vantrel Generic Weather File Import Log\nStarted: %s\n\n"))
            return; // Open has said why
        Database* db = m_pDoc->m_pDatabase.get();
        CVantrelDoc* doc = m_pDoc;
        const PerFileRun run = RunPerFile(paths, log.File(), [&] {
            auto dlg = std::make_unique<CGenericWxImportDialog>(this, db);
            dlg->m_pDoc = doc;
            return std::unique_ptr<CGenericImportDialog>(std::move(dlg));
        });
        if (run.bLastCancelled)
            log.Finish(); // ends silently; the log stays
        else
            FinishRun(this, log, paths, run);
    }
}

void CImportDialog::OnGenericFire()
{
    const long agency = SelectedAgency();
    if (m_wndAgency->currentIndex() < 0) {
        GetPrompt().Message(QStringLiteral("An Agency must be selected in order to import fire data."));
        return;
    }
    const QStringList paths = ChooseImportFiles(
        this, QString(),
        QStringLiteral("Generic Fire Import Text Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||"));
    if (!paths.isEmpty()) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        if (!log.Open("Vantrel Generic Fire Import Log\nStarted: %s\n\n"))
            return; // Open has said why
        Database* db = m_pDoc->m_pDatabase.get();
        CVantrelDoc* doc = m_pDoc;
        const PerFileRun run = RunPerFile(paths, log.File(), [&] {
            auto dlg = std::make_unique<CGenericFireImportDialog>(this, db, agency);
            dlg->m_pDoc = doc;
            return std::unique_ptr<CGenericImportDialog>(std::move(dlg));
        });
        if (run.bAnyDone)
            FinishRun(this, log, paths, run);
        else
            log.Finish();
    }
}
