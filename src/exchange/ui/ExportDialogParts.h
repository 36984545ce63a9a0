#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QLayout;
class QHBoxLayout;
class QRadioButton;
class QWidget;

// Pieces the export dialogs share.

// A save dialog opened in folder, with an overwrite prompt; empty when
// cancelled.
QString AskSavePath(QWidget* parent, const QString& folder, const QString& defExt,
                    const QString& filter);
// The same, opened in the last-used folder.
QString AskExportPath(QWidget* parent, const QString& defExt, const QString& filter);
// After an export: the file's folder the last-used one.
void FinishExport(const QString& path);
// Asks for the file (kept in *pPath) and writes it with the wait cursor up;
// a failure, a database error among them, is shown. True once written, the
// folders then set by FinishExport.
bool WriteExportFile(QWidget* parent, const QString& defExt, const QString& filter, QString* pPath,
                     const std::function<bool(const QString& path, QString* error)>& write);

// A group box of radio buttons, one a line, named by the ids given; the
// first is checked.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& texts,
                      const std::vector<int>& ids, std::vector<QRadioButton*>& radios);
// Index of the checked radio, 0 when none is.
int CheckedIndex(const std::vector<QRadioButton*>& radios);

// The delimiter of the "Space", "Comma", "None" radios.
QString DelimiterOf(const std::vector<QRadioButton*>& radios);

// The "Field Delimiter", "Date Format" and "Time Format" groups of a text
// export, side by side in `row`.
struct TextFormatGroups
{
    QGroupBox* delimiters;
    QGroupBox* dates;
    QGroupBox* times;
    QHBoxLayout* row;
};
TextFormatGroups AddTextFormatGroups(QWidget* parent, std::vector<QRadioButton*>& delimiters,
                                     std::vector<QRadioButton*>& dates, std::vector<QRadioButton*>& times);

// Lays the dialog out: `content`, then OK ("1") and Cancel ("2") below it;
// Cancel rejects. Returns the buttons, for OK to be connected.
QDialogButtonBox* LayOutWithOkCancel(QDialog* dialog, QLayout* content);
