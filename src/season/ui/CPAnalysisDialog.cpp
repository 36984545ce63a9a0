/*
 * Runs the probability analysis report for two different variables, each with an editable grid of
 * display ranges. Choosing a variable in a combo first writes changed ranges back to the variable
 * shown before, then loads those of the new one. m_nVarID1 and m_nVarID2 record whose ranges each
 * grid holds, with 0 for none, and must change only together with the grid. accept checks both
 * sides, stores the run, compiles the season and passes the stored ranges to the report.
 */
#include "season/ui/CPAnalysisDialog.h"

#include "climatology/CClimAnalysis.h"
#include "database/CSeasonBinSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/text/CFormat.h"
#include "season/SeasonBins.h"
#include "season/ui/PProbCUG.h"
#include "season/ui/SeasonDialogSupport.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/VariableOrderButton.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTwoIndices = QStringLiteral(
    "ERROR: You must select two different indices and\ncomplete the display ranges table for each index.");

} // namespace

CPAnalysisDialog::CPAnalysisDialog(QWidget* parent, CVantrelSet* workingSet)
    : QDialog(parent), m_pWorkingSet(workingSet)
{
    setObjectName(QStringLiteral("dialog164"));
    setWindowTitle(QStringLiteral("Probability Analysis Report"));
    setProperty("helpPage", QStringLiteral("season-reports.html#probability")); // the page F1 opens
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QGridLayout;
    // Builds one column for index 1 or 2 and fills the member pointers through the references. The
    // connected handlers copy index, because the parameter is gone by the time a signal arrives.
    auto make = [&](int index, QPushButton*& sort, QComboBox*& combo, PProbCUG*& grid) {
        const int col = index - 1;
        auto* order =
            new VariableOrderButton(QStringLiteral("Index %1:").arg(index), this, index == 1 ? 32991 : 32996);
        order->onStep = [this] { OnSortOrder(); };
        sort = order;
        combo = new QComboBox(this);
        combo->setObjectName(index == 1 ? QStringLiteral("1040") : QStringLiteral("1095"));
        combo->setMinimumWidth(220);
        auto* row = new QHBoxLayout;
        row->addWidget(sort);
        row->addWidget(combo, 1);
        columns->addLayout(row, 0, col);
        columns->addWidget(new QLabel(QStringLiteral("Index %1 Display Ranges").arg(index), this), 1, col);
        grid = new PProbCUG(this);
        grid->setObjectName(index == 1 ? QStringLiteral("1039") : QStringLiteral("1041"));
        grid->setMinimumWidth(300);
        columns->addWidget(grid, 2, col);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index] { OnSelchangeIndex(index); });
    };
    make(1, m_pSort1, m_pCombo1, m_pGrid1);
    make(2, m_pSort2, m_pCombo2, m_pGrid2);
    layout->addLayout(columns, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPAnalysisDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPAnalysisDialog::reject);
    // The height of 10 is only a lower request; the layout enlarges the dialog to its minimum
    // height.
    resize(700, 10);

    // The grids are set up before the combos get their variables, since a combo choice loads
    // ranges straight into its grid.
    m_pGrid1->Setup();
    m_pGrid2->Setup();
    if (!m_pWorkingSet)
        return;
    try {
        const auto vars = ReadVariables(m_pWorkingSet->m_pDatabase, kAnyOptionType, theApp.m_nVarSortOrder);
        FillVariableCombo(m_pCombo1, vars);
        FillVariableCombo(m_pCombo2, vars);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

CPAnalysisDialog::~CPAnalysisDialog() = default;

void CPAnalysisDialog::OnSelchangeIndex(int index)
{
    QComboBox* combo = IndexCombo(index);
    PProbCUG* grid = Grid(index);
    // A reference, so that the assignment after loading updates the member belonging to this
    // index.
    int& loaded = index == 1 ? m_nVarID1 : m_nVarID2;
    const int varID = SelectedVarID(combo);
    // Choosing the variable already shown must not reload the grid, as that would discard edits
    // not yet stored.
    if (varID == 0 || varID == loaded)
        return;
    Database* db = m_pWorkingSet->m_pDatabase;
    try {
        // The ranges shown go back to their variable only when they are
        // valid; otherwise the choice is refused so nothing typed is lost.
        if (loaded != 0) {
            const SeasonBins shown = grid->ReadBins();
            const std::optional<SeasonBins> stored = LoadSeasonBins(db, loaded);
            // Ranges equal to the stored ones are not written again. A variable without stored
            // ranges counts as changed, so its grid must pass CheckBins before another variable
            // can be chosen.
            if (!stored || stored->min != shown.min || stored->max != shown.max) {
                if (!CheckBins(shown)) {
                    SeasonMessage(this, BinRulesMessageForIndex(index));
                    // The blocker keeps the return to the old choice from calling this method
                    // again. Combo data is VarID minus 1, so VarID 12 is found under 11.
                    const QSignalBlocker block(combo);
                    combo->setCurrentIndex(combo->findData(loaded - 1));
                    return;
                }
                StoreSeasonBins(db, loaded, shown);
            }
        }
        const std::optional<SeasonBins> bins = LoadSeasonBins(db, varID);
        if (bins)
            grid->LoadBins(*bins);
        else
            grid->ClearBins();
        // Set only once the grid holds the new ranges; earlier, a failed load would tie the old
        // ranges to the new variable.
        loaded = varID;
    } catch (const DbException& e) {
        ReportDBException(e);
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->findData(loaded - 1));
    }
}

// Either button steps the one order shared by the program, so both combos are refilled from the
// same list.
void CPAnalysisDialog::OnSortOrder()
{
    const auto vars = StepSortOrder(m_pWorkingSet->m_pDatabase, kListedOptionTypes);
    FillVariableCombo(m_pCombo1, vars);
    FillVariableCombo(m_pCombo2, vars);
}

void CPAnalysisDialog::accept()
{
    // The comparison uses the loaded ids because the ranges in the grids belong to them.
    if (SelectedVarID(m_pCombo1) == 0 || SelectedVarID(m_pCombo2) == 0 || m_nVarID1 == m_nVarID2 ||
        m_nVarID1 == 0 || m_nVarID2 == 0) {
        SeasonMessage(this, kTwoIndices);
        return;
    }
    const SeasonBins bins1 = m_pGrid1->ReadBins();
    const SeasonBins bins2 = m_pGrid2->ReadBins();
    // Both grids are checked before anything is stored, so a fault in index 2 does not leave index
    // 1 stored alone.
    for (int index : {1, 2}) {
        if (!CheckBins(index == 1 ? bins1 : bins2)) {
            SeasonMessage(this, BinRulesMessageForIndex(index));
            return;
        }
    }
    try {
        StoreProbabilityRun(m_pWorkingSet, m_nVarID1, bins1, m_nVarID2, bins2);
        // CompileSeason takes zero-based indexes: VarIDs 5 and 9 go in as 4 and 8. Without an
        // engine the dialog stays open, though the run is already stored.
        std::unique_ptr<CClimAnalysis> engine = CompileSeason(m_pWorkingSet, {m_nVarID1 - 1, m_nVarID2 - 1});
        if (!engine)
            return;
        // The report reads the ranges from these sets, not from the grids, so they are opened
        // after the store.
        CSeasonBinSet first(m_pWorkingSet->m_pDatabase);
        first.m_strFilter = CFormat("[VarID] = %d", m_nVarID1);
        first.Open();
        CSeasonBinSet second(m_pWorkingSet->m_pDatabase);
        second.m_strFilter = CFormat("[VarID] = %d", m_nVarID2);
        second.Open();
        engine->ProbabilityAnalysisReport(&first, &second, 0, 1);
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}
