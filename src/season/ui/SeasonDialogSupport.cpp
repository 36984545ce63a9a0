/*
 * Small helpers shared by the season dialogs: they fill and read variable lists, step the sort
 * order, compile variables and show messages. A list stores each variable's zero-based index as
 * item data, which SelectedVarID turns back into an ID.
 */
#include "season/ui/SeasonDialogSupport.h"

#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "platform/ui/MessageBox.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"

#include <QComboBox>

void FillVariableCombo(QComboBox* combo, const std::vector<SeasonVariable>& vars)
{
    // Clearing and refilling would otherwise signal selection changes to the dialog, the reset to
    // -1 included. That reset is needed because a combo box selects its first entry as soon as one
    // is added.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const SeasonVariable& v : vars)
        combo->addItem(v.name, v.varIndex);
    combo->setCurrentIndex(-1);
}

int SelectedVarID(const QComboBox* combo)
{
    const QVariant data = combo->currentData();
    // Item data 11 gives ID 12, which leaves 0 free to mean no selection.
    return combo->currentIndex() >= 0 && data.isValid() ? data.toInt() + 1 : 0;
}

void ShowSortOrderText(int order)
{
    if (CMainFrame* main = CMainFrame::Get())
        main->SetStatusText(GetSortOrderText(order));
}

std::vector<SeasonVariable> StepSortOrder(Database* db, const QString& filter)
{
    const int order = StepVarSortOrder(db);
    std::vector<SeasonVariable> vars = ReadVariables(db, filter, order);
    ShowSortOrderText(order);
    return vars;
}

std::unique_ptr<CClimAnalysis> CompileSeason(CVantrelSet* pSet, std::vector<int> varIndexes)
{
    auto engine = std::make_unique<CClimAnalysis>(pSet->m_pDatabase);
    if (engine->CompileWithProgress(std::move(varIndexes), pSet) != 1)
        return nullptr;
    return engine;
}

void SeasonMessage(QWidget* parent, const QString& text)
{
    AppMessageBox(text, MsgButtons::Ok, MsgIcon::None, parent);
}
