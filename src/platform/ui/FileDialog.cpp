/*
 * Asks the user for a file, several files or a folder and returns absolute paths, or nothing when
 * the user cancels. GetFileName and GetFileNames settle the start folder, then take the answer
 * from the hook if one is set, otherwise from the dialog CreateFileDialog builds. ToQtFilter turns
 * the caller's '|'-separated label and pattern pairs into Qt's filter form, and ChosenExtension
 * reads an extension back out of the chosen filter for names typed without one.
 */
#include "platform/ui/FileDialog.h"

#include "platform/file/PathParts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMimeType>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

namespace {

// While set, it answers in place of the dialog in both GetFileName and GetFileNames.
FileDialogHook g_hook;

QString StartFolder(const FileDialogRequest& request)
{
    // A folder that is empty, missing or not a directory falls back to the current directory.
    if (!request.strFolder.isEmpty() && QFileInfo(request.strFolder).isDir())
        return QFileInfo(request.strFolder).absoluteFilePath();
    return QDir::currentPath();
}

// Icons and type names from the name alone. The platform's provider reads a
// file's first bytes to guess its type, and a read of a pipe, a device or a
// file such as /proc/kmsg may never return.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        // Calls the overload taking an icon type, which the using declaration keeps visible beside
        // this override.
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        // MatchExtension looks at the name only and never opens the file. An unknown extension
        // yields the default type, and the name is then built from the suffix, or is plain "File"
        // without one.
        const QMimeType mime = m_mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (!mime.isDefault())
            return mime.comment();
        return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix() + QStringLiteral(" File");
    }

private:
    QMimeDatabase m_mimes;
};

QAbstractFileIconProvider& NameOnlyIcons()
{
    // The dialogs do not own their icon provider, so one shared object outlives them all.
    static NameOnlyIconProvider provider;
    return provider;
}

// A typed name with a wildcard shows the files it matches, as file dialogs
// do, and the dialog stays open: such a name is never a file to write.
class PatternFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // A folder request skips the wildcard handling and is accepted as usual.
        if (fileMode() != QFileDialog::Directory && ShowTypedPattern())
            return;
        QFileDialog::accept();
    }

private:
    bool ShowTypedPattern()
    {
        // This is the object name of the name box in Qt's own dialog, which CreateFileDialog
        // insists on. Without the box the text is empty, hence no pattern, so edit is not null
        // below the next check.
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text().trimmed() : QString();
        if (!IsFileNamePattern(typed))
            return false;
        const int cut = LastPathSeparator(typed);
        const QString pattern = typed.mid(cut + 1);
        if (cut >= 0) {
            const QString folder = QDir(directory()).absoluteFilePath(cut == 0 ? typed.left(1) : typed.left(cut));
            if (QFileInfo(folder).isDir())
                setDirectory(folder);
        }
        // The model of the list, so the chosen type stays in its box; choosing
        // a type again filters by the type.
        if (auto* model = findChild<QFileSystemModel*>())
            model->setNameFilters(QStringList(pattern));
        else
            setNameFilter(pattern);
        edit->setText(pattern);
        return true;
    }
};

} // namespace

bool IsFileNamePattern(const QString& path)
{
    // Only the last part of the path counts; a wildcard in a folder's name does not make it a
    // pattern.
    const QString name = path.mid(LastPathSeparator(path) + 1);
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// "Text (*.txt;*.log)|*.txt;*.log|All (*.*)|*.*||" becomes "Text (*.txt *.log);;All (*.*)". A
// label without parentheses takes its patterns from the second half of the pair: "Text|*.txt"
// becomes "Text (*.txt)".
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
        // An empty label ends the list, as a closing "||" produces.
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

// Takes the first pattern that is just "*." and a simple extension: "Text (*.txt *.log)" gives
// "txt", while "All (*.*)" has none and gives defExt.
QString ChosenExtension(const QString& qtFilter, const QString& defExt)
{
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression plain(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    const QRegularExpressionMatch match = patterns.match(qtFilter);
    const QString list = match.hasMatch() ? match.captured(1) : qtFilter;
    for (const QString& pattern : list.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch ext = plain.match(pattern);
        if (ext.hasMatch())
            return ext.captured(1);
    }
    return defExt;
}

QString WithChosenExtension(const QString& path, const QString& qtFilter, const QString& defExt)
{
    // Any suffix already there is kept, so "report.v2" stays as it is while "report" with "txt"
    // becomes "report.txt".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    const QString ext = ChosenExtension(qtFilter, defExt);
    return ext.isEmpty() ? path : path + QLatin1Char('.') + ext;
}

std::unique_ptr<QFileDialog> CreateFileDialog(const FileDialogRequest& request, bool bSeveral)
{
    const QString folder = StartFolder(request);
    std::unique_ptr<QFileDialog> dialog = std::make_unique<PatternFileDialog>(
        request.pParent, request.strTitle, folder, ToQtFilter(request.strFilter));
    // The platform's own dialog would guess types from contents as well.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!request.strHelpPage.isEmpty())
        dialog->setProperty("helpPage", request.strHelpPage);
    dialog->setIconProvider(&NameOnlyIcons());
    dialog->setAcceptMode(request.bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Choosing several files always means existing ones, so the folder, overwrite and filter steps
    // below do not apply.
    if (bSeveral) {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        if (!request.strDefExt.isEmpty())
            dialog->setDefaultSuffix(request.strDefExt);
        return dialog;
    }
    dialog->setFileMode(request.bFolder ? QFileDialog::Directory
                        : request.bSave ? QFileDialog::AnyFile
                                        : QFileDialog::ExistingFile);
    if (request.bFolder) {
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // For a folder request the file name is a folder to start in, relative to the start folder
        // unless absolute.
        if (!request.strFileName.isEmpty())
            dialog->setDirectory(QFileInfo(QDir(folder), request.strFileName).absoluteFilePath());
    }
    if (!request.bOverwritePrompt)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.bFolder) {
        // The dialog adds the chosen filter's extension itself, so its
        // overwrite question is about the file really written.
        const bool bSave = request.bSave;
        const QString defExt = request.strDefExt;
        const auto suffixFor = [bSave, defExt](const QString& filter) {
            // Saving follows the chosen filter; opening keeps the caller's default extension.
            return bSave ? ChosenExtension(filter, defExt) : defExt;
        };
        QFileDialog* shown = dialog.get();
        // Set once by hand, because filterSelected reports only later choices by the user.
        shown->setDefaultSuffix(suffixFor(shown->selectedNameFilter()));
        QObject::connect(shown, &QFileDialog::filterSelected, shown,
                         [shown, suffixFor](const QString& filter) {
                             // The lambda holds copies of the values, not the request, which may
                             // be gone while the dialog lives on.
                             shown->setDefaultSuffix(suffixFor(filter));
                         });
        if (!request.strFileName.isEmpty())
            shown->selectFile(request.strFileName);
    }
    return dialog;
}

QString GetFileName(const FileDialogRequest& request)
{
    const QString folder = StartFolder(request);
    QString path;
    if (g_hook) {
        path = g_hook(request);
    } else {
        const std::unique_ptr<QFileDialog> dialog = CreateFileDialog(request);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return QString();
        path = dialog->selectedFiles().constFirst();
        if (request.bSave && !request.bFolder)
            path = WithChosenExtension(path, dialog->selectedNameFilter(), request.strDefExt);
    }
    // A pattern is no name to write or read (only an answer of a test hook
    // can be one).
    if (path.isEmpty() || (!request.bFolder && IsFileNamePattern(path)))
        return QString();
    // The empty filter holds no pattern, so a name still without a suffix, such as one from the
    // hook, gets strDefExt.
    if (!request.bFolder)
        path = WithChosenExtension(path, QString(), request.strDefExt);
    // A relative answer is resolved against the start folder; an absolute one is kept.
    return QFileInfo(QDir(folder), path).absoluteFilePath();
}

QStringList GetFileNames(const FileDialogRequest& request)
{
    const QString folder = StartFolder(request);
    QStringList paths;
    if (g_hook) {
        const QString answer = g_hook(request);
        // The hook gives several files as one string, one path per line; blank lines are dropped.
        if (!answer.isEmpty())
            paths = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } else {
        FileDialogRequest open = request;
        open.bSave = false;
        const std::unique_ptr<QFileDialog> dialog = CreateFileDialog(open, true);
        if (dialog->exec() != QDialog::Accepted)
            return QStringList();
        paths = dialog->selectedFiles();
    }
    for (QString& path : paths)
        path = QFileInfo(QDir(folder), path).absoluteFilePath();
    return paths;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    // The previous hook is returned, so a caller can put it back afterwards; an empty one brings
    // the dialog back.
    std::swap(g_hook, hook);
    return hook;
}
