/*
 * Asks for a save path through the shared file dialog, starting in the application's last folder,
 * and hands back that dialog's answer unchanged.
 */
#include "shell/ui/ReportTextFile.h"

#include "platform/ui/FileDialog.h"
#include "shell/CVantrelApp.h"

QString AskReportTextPath(QWidget* parent)
{
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.bSave = true;
    request.strDefExt = QStringLiteral("txt");
    request.strFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.bOverwritePrompt = true;
    request.pParent = parent;
    return GetFileName(request);
}
