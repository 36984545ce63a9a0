#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

FileDialogHook g_hook;

} // namespace

QString ToQtFilter(const QString& filter)
{
    // Qt splits a filter's patterns at blanks only, so "(*.fw9;*.fw13)" would be
    // one pattern that matches nothing; a name without parentheses would be
    // taken as a pattern itself.
    static const QRegularExpression trailingPatterns(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        const QRegularExpressionMatch match = trailingPatterns.match(parts[i]);
        const QString shown = match.hasMatch() ? match.captured(2) : parts[i + 1];
        const QStringList patterns = shown.split(separators, Qt::SkipEmptyParts);
        if (patterns.isEmpty() || (match.hasMatch() && !shown.contains(QLatin1Char(';'))))
            names << parts[i];
        else
            names << (match.hasMatch() ? match.captured(1).trimmed() : parts[i].trimmed()) +
                         QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return names.join(QStringLiteral(";;"));
}

QString GetFileName(const FileDialogRequest& request)
{
    QString path;
    if (g_hook) {
        path = g_hook(request);
    } else {
        QFileDialog dialog(request.pParent, request.strTitle, QDir::currentPath(),
                           ToQtFilter(request.strFilter));
        dialog.setAcceptMode(request.bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.bFolder ? QFileDialog::Directory
                           : request.bSave ? QFileDialog::AnyFile
                                           : QFileDialog::ExistingFile);
        if (request.bFolder) {
            dialog.setOption(QFileDialog::ShowDirsOnly);
            if (!request.strFileName.isEmpty())
                dialog.setDirectory(request.strFileName);
        }
        if (!request.bOverwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.strDefExt.isEmpty())
            dialog.setDefaultSuffix(request.strDefExt);
        if (!request.strFileName.isEmpty() && !request.bFolder)
            dialog.selectFile(request.strFileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return path;
    if (!request.bFolder && !request.strDefExt.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + request.strDefExt;
    return QFileInfo(path).absoluteFilePath();
}

QStringList GetFileNames(const FileDialogRequest& request)
{
    QStringList paths;
    if (g_hook) {
        const QString answer = g_hook(request);
        if (!answer.isEmpty())
            paths = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } else {
        QFileDialog dialog(request.pParent, request.strTitle, QDir::currentPath(),
                           ToQtFilter(request.strFilter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (!request.strDefExt.isEmpty())
            dialog.setDefaultSuffix(request.strDefExt);
        if (dialog.exec() != QDialog::Accepted)
            return QStringList();
        paths = dialog.selectedFiles();
    }
    for (QString& path : paths)
        path = QFileInfo(path).absoluteFilePath();
    return paths;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    std::swap(g_hook, hook);
    return hook;
}
