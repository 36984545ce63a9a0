/*
 * Builds and runs two option dialogs over one stored row of fire analysis options. The main dialog
 * opens the row, takes a snapshot of it, shows its values and, on OK, writes the controls back
 * before it hands a request to the analysis. The dialog closes as accepted when that run reports
 * success. Otherwise it stays open with the row already changed, and Cancel then uses the snapshot
 * to undo the change. The cause dialog edits a copy of the cause mask, which reaches the row with
 * the next OK.
 */
#include "fireanalysis/ui/CFireAnalysisDialog.h"

#include "database/CClimateSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/ui/TypedNumberValidator.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/VariableOrderButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdint>
#include <iterator>

namespace {

// Hands back the widget it was given, so that a control can be created, named and stored in one
// expression.
template <class W> W* Named(W* widget, const char* id)
{
    widget->setObjectName(QLatin1String(id));
    return widget;
}

} // namespace

CFireCauseFilterDialog::CFireCauseFilterDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("fire-analysis.html#options")); // the page F1 opens
    setObjectName(QStringLiteral("401"));
    setWindowTitle(QStringLiteral("Fire Cause Codes"));
    auto* heading = Named(new QLabel(QStringLiteral("Human Cause Codes (normalized to ZOLT)"), this), "1371");
    static const char* const texts[] = {"2 - Equipment", "3 - Smoking",  "4 - Campfire",
                                        "5 - Debris Burning", "6 - Railroad", "7 - Arson",
                                        "8 - Children", "9 - Miscellaneous", "10 - User defined / Other"};
    // Label i belongs to cause kFirstHumanCause + i. A changed cause range must therefore stop the
    // build until the labels follow it.
    static_assert(std::size(texts) == kChoosableHumanCauses);
    auto* boxes = new QVBoxLayout;
    for (int i = 0; i < kChoosableHumanCauses; ++i) {
        m_pCause[i] = new QCheckBox(QLatin1String(texts[i]), this);
        m_pCause[i]->setObjectName(QString::number(1612 + i));
        boxes->addWidget(m_pCause[i]);
    }
    // Which fires no box names, and when they count.
    m_pOtherCauses = new QLabel(QString::fromLatin1(kOtherCausesNote), this);
    m_pOtherCauses->setObjectName(QStringLiteral("otherCauses"));
    m_pOtherCauses->setWordWrap(true);
    boxes->addWidget(m_pOtherCauses);
    auto* selectAll = Named(new QPushButton(QStringLiteral("Select All"), this), "1507");
    auto* clearAll = Named(new QPushButton(QStringLiteral("Clear All"), this), "1508");
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), "1");
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "2");
    // Enter presses Select All here, not OK, unless the focus is on another of the buttons.
    selectAll->setDefault(true);
    connect(selectAll, &QPushButton::clicked, this, &CFireCauseFilterDialog::OnSelectAll);
    connect(clearAll, &QPushButton::clicked, this, &CFireCauseFilterDialog::OnClearAll);
    connect(ok, &QPushButton::clicked, this, &CFireCauseFilterDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {selectAll, clearAll, ok, cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(boxes);
    body->addLayout(buttons);
    auto* top = new QVBoxLayout(this);
    top->addWidget(heading);
    top->addLayout(body);
}

// The constructor does not call this. The opener sets m_nCauseMask first, then calls it, then runs
// the dialog, as OnMore does; otherwise the boxes would all start clear.
void CFireCauseFilterDialog::OnInitDialog()
{
    // Read as bits, a negative mask such as -1 has its high bits and possibly all others set,
    // which would tick boxes nobody chose. The flag one past the last offered cause leaves every
    // box clear.
    if (m_nCauseMask < 0)
        m_nCauseMask = int(HumanCauseFlag(kLastChoosableCause + 1));
    for (int c = kFirstHumanCause; c <= kLastChoosableCause; ++c)
        m_pCause[c - kFirstHumanCause]->setChecked((std::uint32_t(m_nCauseMask) & HumanCauseFlag(c)) != 0);
}

void CFireCauseFilterDialog::OnSelectAll()
{
    for (QCheckBox* box : m_pCause)
        box->setChecked(true);
}

void CFireCauseFilterDialog::OnClearAll()
{
    for (QCheckBox* box : m_pCause)
        box->setChecked(false);
}

// Rebuilds the mask from zero, so flags that belong to no box are dropped: a mask of 1024 shows no
// ticks and comes back as 0 after OK. Cancel goes to QDialog::reject and skips this step.
void CFireCauseFilterDialog::accept()
{
    std::uint32_t mask = 0;
    for (int c = kFirstHumanCause; c <= kLastChoosableCause; ++c) {
        if (m_pCause[c - kFirstHumanCause]->isChecked())
            mask |= HumanCauseFlag(c);
    }
    m_nCauseMask = int(mask);
    QDialog::accept();
}

// Opens the options row, builds the controls and fills them from the row. The working set is
// borrowed and must outlive the dialog, because the later handlers still use its database.
CFireAnalysisDialog::CFireAnalysisDialog(QWidget* parent, CVantrelSet* workingSet, int nelson, int halfNelson)
    : QDialog(parent), m_pWorkingSet(workingSet), m_bNelson(nelson), m_bHalfNelson(halfNelson)
{
    setObjectName(QStringLiteral("205"));
    setProperty("helpPage", QStringLiteral("fire-analysis.html#options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Fire Analysis Options"));

    m_fireOptions = OpenFireOptions(workingSet->m_pDatabase, workingSet->m_SIGStation);
    // The snapshot must be taken while the row still holds what was found in it. StoreOptions
    // overwrites the row, and reject can restore no more than was copied here.
    m_pFoundOptions = std::make_unique<FireOptionsSnapshot>(*m_fireOptions);
    m_nCauseMask = int(m_fireOptions->m_CauseFlag);

    auto* cause = new QGroupBox(QStringLiteral("Fire Cause"), this);
    m_pLightning = Named(new QRadioButton(QStringLiteral("Lightning"), cause), "1063");
    m_pHuman = Named(new QRadioButton(QStringLiteral("Human"), cause), "1185");
    m_pAll = Named(new QRadioButton(QStringLiteral("All"), cause), "1186");
    m_pMore = Named(new QPushButton(QStringLiteral("More"), cause), "32995");
    auto* causeLayout = new QGridLayout(cause);
    causeLayout->addWidget(m_pLightning, 0, 0);
    causeLayout->addWidget(m_pHuman, 1, 0);
    causeLayout->addWidget(m_pMore, 1, 1);
    causeLayout->addWidget(m_pAll, 2, 0);
    // The clicked signal comes from the user and not from setChecked, which is why OnInitDialog
    // has to call UpdateMore itself.
    connect(m_pLightning, &QRadioButton::clicked, this, [this] { UpdateMore(); });
    connect(m_pHuman, &QRadioButton::clicked, this, [this] { UpdateMore(); });
    connect(m_pAll, &QRadioButton::clicked, this, [this] { UpdateMore(); });
    connect(m_pMore, &QPushButton::clicked, this, &CFireAnalysisDialog::OnMore);

    // Qt makes radio buttons exclusive among those with the same parent. The separate group boxes
    // are what let a cause and an analysis type be chosen independently.
    auto* type = new QGroupBox(QStringLiteral("Analysis Type"), this);
    m_pCumulative = Named(new QRadioButton(QStringLiteral("Cumulative Analysis"), type), "1187");
    m_pProbability = Named(new QRadioButton(QStringLiteral("Probability Analysis"), type), "1188");
    m_pBoth = Named(new QRadioButton(QStringLiteral("Both"), type), "1189");
    auto* typeLayout = new QVBoxLayout(type);
    for (QRadioButton* b : {m_pCumulative, m_pProbability, m_pBoth})
        typeLayout->addWidget(b);

    auto* order = new VariableOrderButton(QStringLiteral("Analysis Variable"), this);
    order->onStep = [this] { OnSortOrder(); };
    m_pSortOrder = order;
    m_pVariable = Named(new QComboBox(this), "1040");
    m_pVariable->setMinimumContentsLength(24);

    auto* definitions = new QGroupBox(QStringLiteral("Fire Definitions"), this);
    m_pLFAcres = Named(new QSpinBox(definitions), "1302");
    m_pMFDFires = Named(new QSpinBox(definitions), "1301");
    auto* defLayout = new QFormLayout(definitions);
    defLayout->addRow(QStringLiteral("Large Fire (Acres):"), m_pLFAcres);
    defLayout->addRow(QStringLiteral("Multi Fire Day (Fires):"), m_pMFDFires);
    m_pConditional =
        Named(new QCheckBox(QStringLiteral("Conditional Probability Analysis- FireDays Only"), this), "1021");

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = Named(buttons->addButton(QDialogButtonBox::Ok), "1");
    Named(buttons->addButton(QDialogButtonBox::Cancel), "2");
    ok->setDefault(true);
    // Without this, a focused More button would take over Enter from OK.
    m_pMore->setAutoDefault(false);
    // OK goes to OnOK and not straight to accept, since a refused input or run has to leave the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CFireAnalysisDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* variable = new QHBoxLayout;
    variable->addWidget(m_pSortOrder);
    variable->addWidget(m_pVariable, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(cause);
    groups->addWidget(type);
    groups->addWidget(definitions);
    auto* top = new QVBoxLayout(this);
    top->addLayout(groups);
    top->addLayout(variable);
    top->addWidget(m_pConditional);
    top->addWidget(buttons);

    // Runs after every control has been created, because it sets values through nearly all of
    // their pointers.
    OnInitDialog();
    KeepTypedNumbers(this);
}

CFireAnalysisDialog::~CFireAnalysisDialog()
{
    if (m_fireOptions && m_fireOptions->IsOpen())
        m_fireOptions->Close();
}

// Copies the row into the controls without writing anything back. FillVariables has to run here
// too, since it both lists the variables and selects the stored one.
void CFireAnalysisDialog::OnInitDialog()
{
    const CFireOptionsSet& o = *m_fireOptions;
    m_bConditional = o.m_Conditional == 1 ? 1 : 0;
    m_pConditional->setChecked(m_bConditional != 0);
    FillVariables();
    // The ranges come before the values because a new QSpinBox stops at 99: a stored 300 would be
    // cut to 99 if it were set first. A stored value outside 1 to 30000 is shown as the nearer
    // limit, so 0 appears as 1.
    m_pLFAcres->setRange(1, 30000);
    m_pMFDFires->setRange(1, 30000);
    m_pLFAcres->setValue(int(o.m_LFAcres));
    m_pMFDFires->setValue(int(o.m_MFDFires));
    // The first flag found set wins, and a row with neither flag falls through to Both. The cause
    // flags below are read the same way, with All as the fallback.
    if (o.m_Cumulative)
        m_pCumulative->setChecked(true);
    else if (o.m_Probability)
        m_pProbability->setChecked(true);
    else
        m_pBoth->setChecked(true);
    if (o.m_Lightning)
        m_pLightning->setChecked(true);
    else if (o.m_Human)
        m_pHuman->setChecked(true);
    else
        m_pAll->setChecked(true);
    UpdateMore();
    m_nCauseMask = int(o.m_CauseFlag);
}

void CFireAnalysisDialog::UpdateMore()
{
    m_pMore->setEnabled(m_pHuman->isChecked());
}

// Rebuilds the list in the current sort order and selects the variable stored in the row. If that
// variable is not listed, findData returns -1 and the box has no selection, a state OnOK refuses.
void CFireAnalysisDialog::FillVariables()
{
    m_pVariable->clear();
    CClimateSet climate(m_pWorkingSet->m_pDatabase);
    climate.m_strFilter =
        QStringLiteral("[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 3 Or [OptionType] = 4");
    climate.m_strSort = VariableSort(theApp.m_nVarSortOrder);
    climate.Open();
    for (; !climate.IsEOF(); climate.MoveNext()) {
        const int varId = int(climate.m_VarID);
        // A Nelson run offers only variables of option type 1 with ids up to 20, except 15. Thus
        // 14 and 20 stay, while 15 and 21 are left out.
        if (m_bNelson && !(climate.m_OptionType == 1 && varId <= 20 && varId != 15))
            continue;
        m_pVariable->addItem(climate.m_VariableName, varId);
    }
    climate.Close();
    m_pVariable->setCurrentIndex(m_pVariable->findData(int(m_fireOptions->m_VarID)));
}

// Works on a copy of the mask: Cancel leaves m_nCauseMask as it was, and even an accepted mask is
// not written to the row until StoreOptions.
void CFireAnalysisDialog::OnMore()
{
    CFireCauseFilterDialog dialog(this);
    dialog.m_nCauseMask = m_nCauseMask;
    dialog.OnInitDialog();
    if (dialog.exec() == QDialog::Accepted)
        m_nCauseMask = dialog.m_nCauseMask;
}

// The step comes before the refill because FillVariables and the status text both read
// theApp.m_nVarSortOrder. A database error is reported here so that it does not leave the Qt
// signal handler.
void CFireAnalysisDialog::OnSortOrder()
{
    try {
        StepVarSortOrder(m_pWorkingSet->m_pDatabase);
        FillVariables();
        if (CMainFrame* main = CMainFrame::Get())
            main->SetStatusText(GetSortOrderText(theApp.m_nVarSortOrder));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

// Writes the controls to the row and brings m_bConditional up to date for SaveRun and the request.
// A variable must be selected, because an empty choice would be stored as id 0; OnOK checks this
// first.
void CFireAnalysisDialog::StoreOptions()
{
    CFireOptionsSet& o = *m_fireOptions;
    m_bConditional = m_pConditional->isChecked() ? 1 : 0;
    o.Edit();
    o.m_VarID = static_cast<unsigned char>(m_pVariable->currentData().toInt());
    o.m_LFAcres = m_pLFAcres->value();
    o.m_MFDFires = m_pMFDFires->value();
    o.m_CauseFlag = m_nCauseMask;
    o.m_Cumulative = m_pCumulative->isChecked() ? 1 : 0;
    o.m_Probability = m_pProbability->isChecked() ? 1 : 0;
    // Derived from the other two flags, so that exactly one of the three is 1. m_All below is
    // formed in the same way.
    o.m_Both = !o.m_Cumulative && !o.m_Probability ? 1 : 0;
    o.m_Lightning = m_pLightning->isChecked() ? 1 : 0;
    o.m_Human = m_pHuman->isChecked() ? 1 : 0;
    o.m_All = !o.m_Lightning && !o.m_Human ? 1 : 0;
    o.m_Conditional = m_bConditional;
    o.Update();
    // Set after Update has returned. If the update throws, the flag keeps its former value and
    // does not claim a store that failed.
    m_bStored = true;
}

// Restores the row if an earlier OK changed it, then closes. A failed restore is reported but does
// not keep the dialog open.
void CFireAnalysisDialog::reject()
{
    // A run OK refused leaves its choices stored; Cancel takes them back.
    if (m_bStored) {
        try {
            m_pFoundOptions->Restore(*m_fireOptions);
            m_bStored = false;
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
    QDialog::reject();
}

// Records the run and its options when saving is switched on. It reads the row's m_VarID and
// m_bConditional, so StoreOptions must have run before it.
void CFireAnalysisDialog::SaveRun()
{
    CRunSave save(m_pWorkingSet->m_pDatabase);
    if (!save.IsSaveOn())
        return;
    save.SaveRun(QStringLiteral("Fires Analysis"), m_pWorkingSet);
    save.SaveClimateOptions(m_pWorkingSet);
    save.SaveFireOptions(m_pWorkingSet);
    save.SaveOption(g_nCurrentRunID, 16, 0, QStringLiteral("varID"),
                    CFormat("%d", int(m_fireOptions->m_VarID)), m_pWorkingSet);
    // The format pads to two characters, so 1 is stored as " 1" with a leading space.
    save.SaveOption(g_nCurrentRunID, 16, 0, QStringLiteral("check_conditional"),
                    CFormat("%2d", m_bConditional), m_pWorkingSet);
}

// Checks the input, stores it, saves the run and starts the analysis, in that order. Each early
// return leaves the dialog open for another try.
void CFireAnalysisDialog::OnOK()
{
    // Comes first so that typed numbers are settled before StoreOptions reads the spin boxes.
    if (!TakeTypedNumbers(this))
        return;
    WaitCursor wait;
    if (m_pVariable->currentIndex() < 0) {
        GetPrompt().Message(QStringLiteral("ERROR: No analysis variable selected.\n"));
        return;
    }
    try {
        StoreOptions();
        if (!m_bNelson)
            SaveRun();
        FireAnalysisRequest request;
        request.workingSet = m_pWorkingSet;
        request.options = m_fireOptions.get();
        request.conditional = m_bConditional != 0;
        // Each part runs unless the other was chosen alone. Cumulative gives probability false and
        // cumulative true, while Both leaves the two flags at 0 and so turns both parts on.
        request.probability = !m_fireOptions->m_Cumulative;
        request.cumulative = !m_fireOptions->m_Probability;
        request.nelson = m_bNelson != 0;
        request.halfNelson = m_bHalfNelson != 0;
        // When this returns false the dialog stays open and m_bStored stays true, which lets a
        // later Cancel restore the row.
        if (RunFireAnalysisFromDialog(this, request))
            accept();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}
