#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QGroupBox;
class QRadioButton;
class QWidget;

// Pieces the export dialogs share.

// The save dialog of an export, opened in the last-used folder with an
// overwrite prompt; empty when cancelled.
QString AskExportPath(QWidget* parent, const QString& defExt, const QString& filter);
// After an export: the project folder current again, the file's folder the
// last-used one.
void FinishExport(const QString& path);

// A group box of radio buttons, one a line, named by the ids given; the
// first is checked.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& texts,
                      const std::vector<int>& ids, std::vector<QRadioButton*>& radios);
// Index of the checked radio, 0 when none is.
int CheckedIndex(const std::vector<QRadioButton*>& radios);

// The delimiter of the "Space", "Comma", "None" radios.
QString DelimiterOf(const std::vector<QRadioButton*>& radios);
