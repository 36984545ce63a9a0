#include "shell/ui/ReportTextFile.h"

#include "platform/ui/FileDialog.h"
#include "shell/CVantrelApp.h"

#include <QDir>

QString AskReportTextPath(QWidget* parent)
{
    QDir::setCurrent(theApp.m_strLastDir);
    FileDialogRequest request;
    request.bSave = true;
    request.strDefExt = QStringLiteral("txt");
    request.strFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.bOverwritePrompt = true;
    request.pParent = parent;
    const QString path = GetFileName(request);
    QDir::setCurrent(theApp.m_strDataDir);
    return path;
}
