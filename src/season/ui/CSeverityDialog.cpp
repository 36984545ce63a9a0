/*
 * Asks for an index, a percentile and a side of it, then compiles the season and writes either the
 * severity list or the summary. The constructor only builds the controls and fills the combo from
 * the working set's database. All the work happens in accept(), which checks the input, saves the
 * run, compiles under a temporary period length and reports. Bad input, a database error or a
 * compile without result leaves the dialog open for another try.
 */
#include "season/ui/CSeverityDialog.h"

#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/ui/TypedNumberValidator.h"
#include "season/SeasonRuns.h"
#include "season/ui/SeasonDialogSupport.h"
#include "shell/CVantrelApp.h"
#include "shell/ReportCommand.h"
#include "shell/ui/VariableOrderButton.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CSeverityDialog::CSeverityDialog(QWidget* parent, CVantrelSet* workingSet, int bSummary)
    : QDialog(parent), m_pWorkingSet(workingSet), m_bSummary(bSummary)
{
    setObjectName(QStringLiteral("dialog162"));
    setProperty("helpPage", QStringLiteral("severity.html#dialog")); // the page F1 opens
    setWindowTitle(bSummary ? QStringLiteral("Generate Seasonal Severity Summary")
                            : QStringLiteral("Seasonal Severity List"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_pSort = new VariableOrderButton(QStringLiteral("Index:"), this);
    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName(QStringLiteral("1040"));
    m_pCombo->setMinimumWidth(240);
    grid->addWidget(m_pSort, 0, 0);
    grid->addWidget(m_pCombo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Critical Percentile:"), this), 1, 0);
    m_pSpin = new QSpinBox(this);
    m_pSpin->setObjectName(QStringLiteral("1429"));
    m_pSpin->setRange(1, 100);
    m_pSpin->setValue(1);
    m_pSpin->setGroupSeparatorShown(false);
    KeepTypedInteger(m_pSpin);
    grid->addWidget(m_pSpin, 1, 1, Qt::AlignLeft);
    layout->addLayout(grid);
    auto* box = new QGroupBox(QStringLiteral("Display Values"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_pGreater = new QRadioButton(QStringLiteral("Greater Than Critical Percentile"), box);
    m_pGreater->setObjectName(QStringLiteral("1099"));
    m_pLess = new QRadioButton(QStringLiteral("Less Than Critical Percentile"), box);
    m_pLess->setObjectName(QStringLiteral("1100"));
    m_pGreater->setChecked(true);
    boxLayout->addWidget(m_pGreater);
    boxLayout->addWidget(m_pLess);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSeverityDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSeverityDialog::reject);
    // Stepping the sort order reads the variables again and refills the combo with them in the new
    // order.
    m_pSort->onStep = [this] {
        FillVariableCombo(m_pCombo, StepSortOrder(m_pWorkingSet->m_pDatabase, kListedOptionTypes));
    };
    // Without a working set there is no database to read, and the combo stays empty.
    if (m_pWorkingSet) {
        try {
            FillVariableCombo(m_pCombo,
                              ReadVariables(m_pWorkingSet->m_pDatabase, kListedOptionTypes, theApp.m_nVarSortOrder));
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
}

CSeverityDialog::~CSeverityDialog() = default;

void CSeverityDialog::accept()
{
    // 0 stands for no selection.
    const int varID = SelectedVarID(m_pCombo);
    if (varID == 0) {
        SeasonMessage(this, QStringLiteral("ERROR: You must select an index."));
        return;
    }
    // Has to come before value() is read; when it refuses the typed text, the dialog stays open.
    if (!TakeTypedInteger(m_pSpin))
        return;
    const int percentile = m_pSpin->value();
    // The two radio buttons share one group box and so exclude each other: Greater unchecked means
    // Less.
    const bool bLessThan = !m_pGreater->isChecked();
    try {
        // Saved ahead of the compile, so the choices are passed on even when no engine comes back.
        SaveSeverityRun(m_pWorkingSet, m_bSummary != 0, varID, percentile, bLessThan);
        // Declared outside the block so that the engine outlives the guard: the guard ends with
        // the compile, before a report is written.
        std::unique_ptr<CClimAnalysis> engine;
        {
            // One-day periods for the compile; the working set keeps its own.
            PeriodLengthGuard period(*m_pWorkingSet, QStringLiteral("1"), false);
            // Variable ids count from 1 here while the compile is given them from 0: id 14 goes in
            // as 13.
            engine = CompileSeason(m_pWorkingSet, {varID - 1});
        }
        if (!engine)
            return;
        // Only this flag separates the two reports; percentile and side are passed alike.
        if (m_bSummary)
            engine->SeveritySummaryReport(percentile, bLessThan, 0);
        else
            engine->SeverityListReport(percentile, bLessThan, 0);
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}
