/*
 * Moves terms between the database and text files, with all the prompts and messages this needs.
 * Export builds the whole text before it asks for a path; import parses the whole file before it
 * asks for a station and touches the database last. So a failure or cancellation in an early step
 * leaves no file and no term behind.
 */
#include "season/ui/TermFileDialogs.h"

#include "climatology/ClimReportFrame.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/file/ShownFile.h"
#include "platform/text/CFormat.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "season/TermFile.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>

// Each early return leaves m_nLines at -1 and m_strPath empty, which is how a caller tells that
// nothing was exported. A negative ID means no selection and gets a message; a null database ends
// silently.
CTermExportDialog::CTermExportDialog(QWidget* parent, Database* db, long termId)
{
    if (termId < 0) {
        AppMessageBox(QStringLiteral("ERROR: At least one term record must be selected\nfor custom exports."),
                      MsgButtons::Ok, MsgIcon::Exclamation, parent);
        return;
    }
    if (!db)
        return;
    QByteArray text;
    long lines = 0;
    QString error;
    try {
        if (!BuildTermFileText(*db, termId, text, &lines, error)) {
            AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, parent);
            return;
        }
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }

    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.bSave = true;
    request.strFilter = QString::fromLatin1(kTermFileFilter);
    request.strDefExt = QStringLiteral("txt");
    request.bOverwritePrompt = true;
    request.pParent = parent;
    const QString path = GetFileName(request);
    if (path.isEmpty())
        return;
    bool written = false;
    QString reason;
    {
        // The inner block ends the wait cursor before either message box opens.
        WaitCursor wait;
        written = WriteShownFile(path, text, &reason);
    }
    if (!written) {
        // Both values go into one arg call, which fills the places in a single pass; a path that
        // itself contains %2 is thus left intact.
        AppMessageBox(QStringLiteral("ERROR: Unable to create output file:\n%1\n\n%2").arg(path, reason),
                      MsgButtons::Ok, MsgIcon::Exclamation, parent);
        return;
    }
    // The folder is remembered only after a successful write, and the next file dialog starts
    // there.
    theApp.SetLastFolder(path);
    m_nLines = lines;
    m_strPath = path;
    AppMessageBox(CFormat("Term records export Complete!\n%ld records written to\n", lines) + path +
                      QStringLiteral("... "),
                  MsgButtons::Ok, MsgIcon::Information, parent);
}

long ImportTermFile(QWidget* parent, Database& db, const std::function<QString()>& chooseSigStation)
{
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.strFilter = QString::fromLatin1(kTermImportFilter);
    request.strDefExt = QStringLiteral("trm");
    request.pParent = parent;
    const QString path = GetFileName(request);
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AppMessageBox(QStringLiteral("Unable to open %1").arg(path), MsgButtons::Ok, MsgIcon::Exclamation, parent);
        return 0;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    TermFileData data;
    QString error;
    if (!ParseTermFile(bytes, data, error)) {
        AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, parent);
        return 0;
    }
    // A missing callback counts as a cancelled choice. Asking only now spares the user the
    // question when the file cannot be read or parsed.
    const QString sigStation = chooseSigStation ? chooseSigStation() : QString();
    if (sigStation.isEmpty())
        return 0;
    try {
        return StoreImportedTerm(db, data, sigStation);
    } catch (const DbException& e) {
        ReportDBException(e);
        return 0;
    }
}
