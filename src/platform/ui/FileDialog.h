#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

// File dialogs with the program's filter strings ("Text Files (*.txt)|*.txt|
// All Files (*.*)|*.*||"). Both open in the request's folder unless a name
// with a folder is given, add the default extension to a name without one,
// and return the chosen path, a relative one taken from that folder, or an
// empty text. Tests replace the dialogs.
struct FileDialogRequest
{
    bool bSave = false;
    bool bFolder = false; // pick a folder; strFileName is where to start
    QString strTitle;     // empty: the platform's
    QString strFilter;    // "|"-separated pairs
    QString strDefExt;    // without the dot
    QString strFileName;  // initial name
    QString strFolder;    // where the dialog opens; empty or missing: the working folder
    bool bOverwritePrompt = false;
    QWidget* pParent = nullptr;
    QString strHelpPage; // the help page F1 opens in it; empty: its parent's
};

QString GetFileName(const FileDialogRequest& request);
// Several existing files, in the order chosen; empty when cancelled. Under a
// test hook the hook's answer lists the paths one a line.
QStringList GetFileNames(const FileDialogRequest& request);

// The dialog the two functions show (several: that of GetFileNames), not yet
// shown; it goes before its parent. It guesses no file type from a file's
// contents, so no folder of devices or pipes can hang it. A name typed with
// a wildcard ("*", "*.txt", "a?c") shows the files it matches and the dialog
// stays open, so GetFileName never returns such a name.
std::unique_ptr<QFileDialog> CreateFileDialog(const FileDialogRequest& request, bool bSeveral = false);

using FileDialogHook = std::function<QString(const FileDialogRequest& request)>;
// Installs a hook (an empty one restores the real dialogs); returns the old one.
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// The extension a save dialog adds to a name typed without one: the first
// plain "*.ext" of the chosen Qt filter ("PNG Files (*.png)" gives "png"),
// else the default extension ("All Files (*.*)" adds it).
QString ChosenExtension(const QString& qtFilter, const QString& defExt);
// The path with that extension when it has none.
QString WithChosenExtension(const QString& path, const QString& qtFilter, const QString& defExt);

// True when the file name of path (what follows its folder) holds "*" or "?".
bool IsFileNamePattern(const QString& path);

// "A (*.a)|*.a|B (*.b;*.c)|*.b;*.c||" as Qt's "A (*.a);;B (*.b *.c)": each
// pattern of a pair becomes one Qt matches.
QString ToQtFilter(const QString& filter);
