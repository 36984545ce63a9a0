/*
 * Runs the persistence report for one variable and its grid of classes. Choosing another variable
 * stores edited classes for the previous one before loading the new ones, and m_nLoadedVarID tells
 * whose classes the grid shows. accept validates the grid, stores the run, compiles the season for
 * that single variable and gives the stored classes to the report. Where a check or a database
 * call fails, the dialog stays open.
 */
#include "season/ui/CPProbDialog.h"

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

CPProbDialog::CPProbDialog(QWidget* parent, CVantrelSet* workingSet)
    : QDialog(parent), m_pWorkingSet(workingSet)
{
    setWindowTitle(QStringLiteral("Persistence Probabilities"));
    setProperty("helpPage", QStringLiteral("season-reports.html#persistence")); // the page F1 opens
    setObjectName(QStringLiteral("dialog160"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_pSort = new VariableOrderButton(QStringLiteral("Index:"), this);
    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName(QStringLiteral("1040"));
    m_pCombo->setMinimumWidth(240);
    top->addWidget(m_pSort);
    top->addWidget(m_pCombo, 1);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Display Ranges:"), this));
    m_pGrid = new PProbCUG(this);
    m_pGrid->setObjectName(QStringLiteral("1039"));
    m_pGrid->setMinimumWidth(300);
    layout->addWidget(m_pGrid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPProbDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPProbDialog::reject);
    m_pSort->onStep = [this] { OnSortOrder(); };
    connect(m_pCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeIndex(); });
    resize(420, 10);
    // Comes last because it needs the grid and combo to exist and the selection handler to be
    // connected.
    OnInitDialog();
}

CPProbDialog::~CPProbDialog() = default;

void CPProbDialog::OnInitDialog()
{
    m_pGrid->Setup();
    if (!m_pWorkingSet)
        return;
    try {
        FillVariableCombo(m_pCombo, ReadVariables(m_pWorkingSet->m_pDatabase, kAnyOptionType, theApp.m_nVarSortOrder));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

// Swaps the grid from one variable to the next in a fixed order: check and store the old classes,
// load the new ones, then move m_nLoadedVarID. Clearing the choice or picking the loaded variable
// again leaves the grid alone.
void CPProbDialog::OnSelchangeIndex()
{
    const int varID = SelectedVarID(m_pCombo);
    if (varID == 0 || varID == m_nLoadedVarID)
        return;
    try {
        // The classes shown go back to their variable only when they are
        // valid; otherwise the choice is refused so nothing typed is lost.
        if (m_nLoadedVarID != 0) {
            const SeasonBins shown = m_pGrid->ReadBins();
            const std::optional<SeasonBins> stored = LoadSeasonBins(m_pWorkingSet->m_pDatabase, m_nLoadedVarID);
            // Untouched classes skip both the check and the write. A variable with nothing stored
            // counts as changed.
            const bool changed = !stored || stored->min != shown.min || stored->max != shown.max;
            if (changed) {
                if (!CheckBins(shown)) {
                    SeasonMessage(this, kBinRulesMessage);
                    // Putting the old variable back would otherwise signal a new choice. The combo
                    // holds VarID minus 1, so loaded VarID 7 is looked up as 6.
                    const QSignalBlocker block(m_pCombo);
                    m_pCombo->setCurrentIndex(m_pCombo->findData(m_nLoadedVarID - 1));
                    return;
                }
                StoreSeasonBins(m_pWorkingSet->m_pDatabase, m_nLoadedVarID, shown);
            }
        }
        const std::optional<SeasonBins> bins = LoadSeasonBins(m_pWorkingSet->m_pDatabase, varID);
        if (bins)
            m_pGrid->LoadBins(*bins);
        else
            m_pGrid->ClearBins();
        // Last step on purpose: if loading throws, the id still names the variable whose classes
        // are in the grid, and the handler below returns the combo to it.
        m_nLoadedVarID = varID;
    } catch (const DbException& e) {
        ReportDBException(e);
        const QSignalBlocker block(m_pCombo);
        m_pCombo->setCurrentIndex(m_pCombo->findData(m_nLoadedVarID - 1));
    }
}

void CPProbDialog::OnSortOrder()
{
    FillVariableCombo(m_pCombo, StepSortOrder(m_pWorkingSet->m_pDatabase, kListedOptionTypes));
}

void CPProbDialog::accept()
{
    const int varID = SelectedVarID(m_pCombo);
    // Both are needed: a variable chosen in the combo, and classes loaded into the grid that can
    // be stored for it.
    if (m_nLoadedVarID == 0 || varID == 0) {
        SeasonMessage(this, QStringLiteral("Error: No variable selected."));
        return;
    }
    const SeasonBins bins = m_pGrid->ReadBins();
    // Checked again here because classes edited since the last choice have not passed through
    // OnSelchangeIndex.
    if (!CheckBins(bins)) {
        SeasonMessage(this, kBinRulesMessage);
        return;
    }
    try {
        StorePersistenceRun(m_pWorkingSet, varID, bins);
        // The engine wants the zero-based index, so VarID 7 goes in as 6; the filter below uses
        // the VarID itself. A null engine ends the attempt with the dialog still open.
        std::unique_ptr<CClimAnalysis> engine = CompileSeason(m_pWorkingSet, {varID - 1});
        if (!engine)
            return;
        // Opened after the store, so the report works with the classes just typed.
        CSeasonBinSet classes(m_pWorkingSet->m_pDatabase);
        classes.m_strFilter = CFormat("[VarID] = %d", varID);
        classes.Open();
        engine->PersistenceReport(&classes);
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}
