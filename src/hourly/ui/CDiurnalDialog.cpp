/*
 * Lets the user pick weather variables, runs one diurnal analysis over them and opens a frame for
 * each. The lists carry a zero-based index, VarID - 1, which goes to the analysis and the frames
 * and is turned back into a VarID to look up names. The frames share one document, which takes
 * ownership of the analysis. Database errors are caught at the constructor, the sort button and
 * accept, so the helpers below them may throw.
 */
#include "hourly/ui/CDiurnalDialog.h"

#include "database/CClimateSet.h"
#include "database/CVantrelSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "hourly/ui/DiurnalWindows.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/text/CFormat.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/VariableOrderButton.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kVariableTypes[] = "[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 3 Or [OptionType] = 4";


} // namespace

CDiurnalDialog::CDiurnalDialog(QWidget* parent, CVantrelSet* workingSet)
    : QDialog(parent), m_pPicker(new FieldPicker(this)), m_pSet(workingSet)
{
    setObjectName(QStringLiteral("262"));
    setProperty("helpPage", QStringLiteral("diurnal.html#dialog")); // the page F1 opens
    setWindowTitle(QStringLiteral("Generate Diurnal Graphs"));
    auto* layout = new QVBoxLayout(this);
    auto* sortButton = new VariableOrderButton(QStringLiteral("Available Variables"), this);
    sortButton->setToolTip(QStringLiteral("Change the order of the variables"));
    sortButton->onStep = [this] { OnCycleSortOrder(); };
    // The sort button stands where the picker's first heading was.
    for (QLabel* label : m_pPicker->findChildren<QLabel*>()) {
        // The picker's headings are told apart by their text: the one reading "Available Fields"
        // makes way for the sort button, and any other label becomes the heading of the selected
        // list.
        if (label->text() == QStringLiteral("Available Fields"))
            label->hide();
        else
            label->setText(QStringLiteral("Selected Variables"));
    }
    if (auto* grid = qobject_cast<QGridLayout*>(m_pPicker->layout()))
        grid->addWidget(sortButton, 0, 0);
    m_pPicker->m_available->setMinimumWidth(210);
    m_pPicker->m_selected->setMinimumWidth(210);
    layout->addWidget(m_pPicker);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiurnalDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDiurnalDialog::reject);
    layout->addWidget(buttons);
    resize(600, 400);
    // A database error is reported here and does not leave the constructor, so the dialog still
    // opens, with whatever was listed before the failure.
    try {
        FillAvailable();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CDiurnalDialog::FillAvailable()
{
    // Variables already selected are left out of the refilled list, so a change of order neither
    // loses the selection nor offers a variable twice. They are matched by trimmed name, ignoring
    // case.
    QStringList chosen;
    for (int i = 0; i < m_pPicker->m_selected->count(); ++i)
        chosen << m_pPicker->m_selected->item(i)->text();
    m_pPicker->m_available->clear();
    CClimateSet set(m_pSet->m_pDatabase);
    set.m_strFilter = QString::fromLatin1(kVariableTypes);
    set.m_strSort = VariableSort(theApp.m_nVarSortOrder);
    set.Open();
    for (; !set.IsEOF(); set.MoveNext()) {
        const QString name = set.m_VariableName.trimmed();
        if (chosen.contains(name, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(name);
        // The index kept with the name is zero-based: VarID 1 is stored as 0.
        item->setData(Qt::UserRole, int(set.m_VarID) - 1);
        m_pPicker->m_available->addItem(item);
    }
}

std::vector<int> CDiurnalDialog::Chosen() const
{
    return m_pPicker->Selected();
}

void CDiurnalDialog::OnCycleSortOrder()
{
    try {
        StepVarSortOrder(m_pSet->m_pDatabase);
        // The refill has to follow the step, since it reads the sort order from theApp.
        FillAvailable();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    if (CMainFrame* main = CMainFrame::Get())
        main->SetStatusText(GetSortOrderText(theApp.m_nVarSortOrder));
}

// The dialog closes only when Run returns true; after an empty selection, a nonzero result or a
// database error it stays open with the selection intact.
void CDiurnalDialog::accept()
{
    bool done = false;
    try {
        done = Run();
    } catch (const DbException& e) {
        // An exception out of the analysis skips the line in Run that enables the dialog again, so
        // it is done here too.
        setEnabled(true);
        ReportDBException(e);
    }
    if (done)
        QDialog::accept();
}

bool CDiurnalDialog::Run()
{
    WaitCursor wait;
    const std::vector<int> chosen = Chosen();
    if (chosen.empty()) {
        AppMessageBox(QStringLiteral("ERROR: You must select at least one variable."), MsgButtons::Ok,
                      MsgIcon::None, this);
        return false;
    }
    auto analysis = std::make_unique<CDiurnalAnalysis>();
    setEnabled(false);
    const int result = analysis->Run(m_pSet, chosen);
    setEnabled(true);
    if (result != 0)
        return false;

    DocTemplate* tmpl = WinApp::Get() ? WinApp::Get()->FindTemplate(QStringLiteral("DiurnalView")) : nullptr;
    auto* doc = tmpl ? qobject_cast<CDiurnalDoc*>(tmpl->CreateNewDocument()) : nullptr;
    if (!doc)
        return true;
    DiurnalRunInfo& info = doc->m_info;
    info.observations = analysis->m_nRecords;
    info.startYear = int(m_pSet->m_StartYear);
    info.startMonth = MonthNameToNumber(m_pSet->m_StartMonth);
    info.startDay = int(m_pSet->m_StartDay);
    info.endYear = int(m_pSet->m_EndYear);
    info.endMonth = MonthNameToNumber(m_pSet->m_EndMonth);
    info.endDay = int(m_pSet->m_EndDay);
    info.station = analysis->m_strTitle.trimmed();
    info.model = analysis->m_strModel;
    info.stamp = analysis->m_strStamp;
    // The move leaves the local pointer null, so the title, model, stamp and record count must be
    // copied into m_info before it.
    doc->m_pAnalysis = std::move(analysis);
    doc->SetTitle(m_pSet->m_SIGStation + QStringLiteral(" - Diurnal Analysis"));

    CClimateSet set(m_pSet->m_pDatabase);
    set.m_strFilter = QString::fromLatin1(kVariableTypes);
    set.Open();
    for (int v : chosen) {
        auto* frame = qobject_cast<CDiurnalFrame*>(tmpl->CreateNewFrame(doc));
        if (!frame)
            continue;
        // Index and name are set before InitialUpdateFrame, so they are in place for whatever the
        // first update runs.
        frame->m_nVariableIndex = v;
        // Back from index to key: v = 4 looks up VarID 5. If no record matches, the name stays
        // empty and the frame still opens.
        set.m_strFilter = CFormat("[VarID] = %d", v + 1);
        set.Requery();
        frame->m_strVariableName = set.IsEOF() ? QString() : set.m_VariableName.trimmed();
        tmpl->InitialUpdateFrame(frame, doc);
        frame->setWindowTitle(m_pSet->m_SIGStation + QStringLiteral(" - ") + frame->m_strVariableName +
                              QStringLiteral(" Diurnal Analysis"));
    }
    doc->UpdateAllViews(nullptr);
    set.Close();
    return true;
}
