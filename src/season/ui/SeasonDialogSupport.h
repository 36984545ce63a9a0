#pragma once

#include "season/SeasonRuns.h"

#include <memory>
#include <vector>

class CClimAnalysis;
class CVantrelSet;
class QComboBox;
class QWidget;

// Replaces a variable list's entries (item data VarID - 1); none selected.
void FillVariableCombo(QComboBox* combo, const std::vector<SeasonVariable>& vars);
// The VarID of the selected entry, 0 without one.
int SelectedVarID(const QComboBox* combo);
// Steps the program's sort order (stored in vtlOpts) and shows its text in
// the status bar; the variables of the new order under `filter`.
std::vector<SeasonVariable> StepSortOrder(Database* db, const QString& filter);
// Shows the order's text in the status bar when there is a main window.
void ShowSortOrderText(int order);
// Compiles the variables of the working set behind the progress dialog;
// the engine when the compile completed, else null (the engine has shown
// why).
std::unique_ptr<CClimAnalysis> CompileSeason(CVantrelSet* pSet, std::vector<int> varIndexes);
// A message box over the dialog.
void SeasonMessage(QWidget* parent, const QString& text);
