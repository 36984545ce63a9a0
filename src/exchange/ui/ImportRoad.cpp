/*
 * Supports a file import run from picking the files to wording its closing message. A caller opens
 * an ImportLog, hands its File() to GuardedFileImport for each path, and leaves the loop once
 * busyFile is filled. The per-file counts then go through ImportCompleteText, and
 * RunOutcomeMessage decides whether that summary is shown alone, extended or replaced.
 * GuiWrccChooser lets an import ask its question from whatever thread it runs on.
 */
#include "exchange/ui/ImportRoad.h"

#include "database/ProjectFolder.h"
#include "database/common/TempReportFile.h"
#include "exchange/ui/CImportWRCCDialog.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/ShownFile.h"
#include "platform/file/WholeFileStream.h"
#include "platform/time/DateTime.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GuiCall.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

QStringList ChooseImportFiles(QWidget* parent, const QString& defExt, const QString& filter)
{
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.strDefExt = defExt;
    request.strFilter = filter;
    request.pParent = parent;
    const QStringList paths = GetFileNames(request);
    // Cancelling leaves the last-used folder as it was.
    if (!paths.isEmpty())
        theApp.SetLastFolder(paths.constFirst());
    return paths;
}

QString ImportLogTime()
{
    return QString::fromStdString(DateTime::GetCurrentTime().Format("%m/%d/%Y at %H:%M:%S"));
}

ImportLog::~ImportLog()
{
    Finish();
}

bool ImportLog::Open(const char* title)
{
    const QString what = QStringLiteral("import log file");
    // The returned name is a C allocation owned here, so it is copied into m_strPath before being
    // freed.
    char* reserved = GetTempReportFileName(m_pDb);
    if (!reserved) {
        GetPrompt().Message(TempReportNameFailure(what), MsgIcon::Stop);
        return false;
    }
    m_strPath = QString::fromUtf8(reserved);
    std::free(reserved);
    // The log gathers in memory and reaches its reserved name whole at the
    // end; the file is never written through.
    m_pStream = std::make_unique<WholeFileStream>();
    if (!m_pStream->File()) {
        // Read errno first: the cleanup calls below may overwrite it.
        const int error = errno;
        m_pStream.reset();
        AbandonTempReportFileName(m_strPath);
        GetPrompt().Message(ReportFileFailure(what, QFileInfo(m_strPath).absolutePath(), error), MsgIcon::Stop);
        // Cleared only after the message has taken the folder from it; an empty path is what marks
        // a log as absent.
        m_strPath.clear();
        return false;
    }
    WriteStamped(title);
    return true;
}

void ImportLog::WriteStamped(const char* format)
{
    WriteLog(File(), QString::fromUtf8(format).replace(QStringLiteral("%s"), ImportLogTime()));
}

bool ImportLog::Finish()
{
    // Without a stream the log was never opened or has already ended, and the path tells which: it
    // survives only a successful commit. This makes a repeated call, such as the destructor's,
    // harmless.
    if (!m_pStream)
        return !m_strPath.isEmpty();
    // Moving the stream out marks the log as ended before the commit, so File() is null from here
    // on.
    const std::unique_ptr<WholeFileStream> stream = std::move(m_pStream);
    if (CommitShownStream(*stream, m_strPath)) {
        ReleaseTempReportFileName(m_strPath);
        return true;
    }
    AbandonTempReportFileName(m_strPath);
    GetPrompt().Message(QStringLiteral("Error: The import log file %1 could not be written.").arg(m_strPath),
                        MsgIcon::Stop);
    m_strPath.clear();
    return false;
}

long GuardedFileImport(const QString& path, FILE* log, QString& busyFile, const std::function<long()>& import,
                       long* stored)
{
    try {
        // Normally the import's own error count is returned. Exceptions other than DbException
        // pass through to the caller.
        return import();
    } catch (const DbException& e) {
        // The file's transaction has rolled back: nothing of it is stored.
        if (stored)
            *stored = 0;
        WriteLog(log, QStringLiteral("\tError: %1\n").arg(e.m_strError));
        WriteLog(log, QStringLiteral("File %1 was not imported.\n").arg(path));
        if (IsProjectBusy(e))
            busyFile = path;
        return 1;
    }
}

QString RunOutcomeMessage(const QStringList& paths, const QString& busyFile, const QString& summary)
{
    if (busyFile.isEmpty())
        return summary;
    // Index 0 is the first file, and -1, a path not in the list, is treated alike. With a, b, c
    // and b busy, the index is 1, so the summary is kept and b is named.
    if (paths.indexOf(busyFile) <= 0)
        return DbException::BusyText();
    return summary + QStringLiteral("\nThe project is in use by another program: %1 and the files after it "
                                    "were not imported.")
                         .arg(QFileInfo(busyFile).fileName());
}

QString ImportedCountsText(const std::vector<std::pair<QString, long>>& files)
{
    long total = 0;
    for (const auto& file : files)
        total += file.second;
    if (total == 0)
        return QStringLiteral("Nothing was imported.\n");
    QString text = QStringLiteral("Records imported: %1\n").arg(total);
    // Counts of 3 and 0 give a total of 3 and two lines, the zero included. The two-argument arg()
    // substitutes in one pass, so a "%2" inside a file name stays intact.
    if (files.size() > 1)
        for (const auto& [path, count] : files)
            text += QStringLiteral("   %1: %2\n").arg(QFileInfo(path).fileName(), QString::number(count));
    return text;
}

QString ImportCompleteText(long errors, const std::vector<std::pair<QString, long>>& files)
{
    // Both forms of the counts text end in a newline, which chopped(1) removes.
    return (QStringLiteral("Import Complete.\n%1 errors were encountered.\n").arg(errors) + ImportedCountsText(files))
        .chopped(1);
}

WrccChooser::Choice GuiWrccChooser::Choose(const QString& message, const QString& first,
                                           const QString& second)
{
    // Stays Skip unless the dialog is accepted.
    Choice choice = Skip;
    // Becomes null if the widget is destroyed while the dialog is open.
    QPointer<QWidget> raise(m_pRaise);
    // The lambda captures locals by reference, so the call must not return before it has run.
    CallOnGuiThread([&] {
        CImportWRCCDialog dlg(message, first, second);
        if (dlg.exec() == QDialog::Accepted)
            choice = dlg.m_nAnswer == 1 ? Second : First;
        if (raise) {
            raise->raise();
            raise->activateWindow();
        }
    });
    return choice;
}
