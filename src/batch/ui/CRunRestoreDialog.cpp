/*
 * Lets the user name a saved run by number or pick it from a filtered list, and puts its settings
 * back into the working set. The first dialog fills its grid from the run recordset handed in and
 * reopens that recordset for each change of filter or order. Loading settles on a run id, checks
 * it and opens the second dialog, which checks once more, restores the run and sets
 * g_nCurrentRunID. The result of the second dialog decides whether the first one closes.
 */
#include "batch/ui/CRunRestoreDialog.h"

#include "batch/RunRestore.h"
#include "batch/ui/BatchUiHelpers.h"
#include "batch/ui/SavedRunGrid.h"
#include "batch/ui/SavedRunPicker.h"
#include "database/CRunSave.h"
#include "database/CRunSaveViewSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedNumberValidator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


CRunRestoreDialog::CRunRestoreDialog(QWidget* parent, CRunSaveViewSet* runs, CVantrelSet* workingSet)
    : QDialog(parent), m_pRuns(runs), m_pWorkingSet(workingSet)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#restore")); // the page F1 opens
    setWindowTitle(QStringLiteral("Restore settings from a previously saved run"));
    setObjectName(QStringLiteral("168"));

    auto* select = new QGroupBox(QStringLiteral("Select a run..."), this);
    auto* selectLayout = new QHBoxLayout(select);
    selectLayout->addWidget(new QLabel(QStringLiteral("Run ID:"), select));
    m_pRunID = new QLineEdit(QStringLiteral("0"), select);
    m_pRunID->setObjectName(QStringLiteral("1458"));
    // The upper limit of 999999999 lies below the int limit of 2147483647, so an id in this range
    // survives the cast to int in OnOK.
    m_pRunID->setValidator(new TypedNumberValidator(0, 999999999, 0, m_pRunID));
    m_pRunID->setMaximumWidth(90);
    selectLayout->addWidget(m_pRunID);
    selectLayout->addStretch();

    // The filter button becomes the dialog's default while the three buttons below give up
    // autoDefault, so Enter in a field asks for a new list and does not start a restore.
    const SavedRunFilterBox filter = MakeSavedRunFilterBox(this, 3, true);
    m_pSigFilter = filter.sig;
    m_pDescFilter = filter.desc;
    auto* filterButton = filter.button;

    auto* top = new QHBoxLayout;
    top->addWidget(select, 1);
    top->addWidget(filter.box, 2);

    // The empty heading and false leave out the check box and batch columns. The widths are lower
    // limits, since FitColumns can widen a column but not narrow it.
    m_pGrid = new SavedRunGrid(QString(), false, {60, 60, 65, 87, 370, 120, 120}, this);
    m_pGrid->setObjectName(QStringLiteral("1039"));
    m_pGrid->Setup();

    auto* reverse = new QPushButton(QStringLiteral("Reverse sort"), this);
    reverse->setObjectName(QStringLiteral("6"));
    reverse->setAutoDefault(false);
    auto* load = new QPushButton(QStringLiteral("Load settings"), this);
    load->setObjectName(QStringLiteral("1"));
    load->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reverse);
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addSpacing(100);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("... or select from a list:"), this));
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(buttons);
    setMinimumSize(450, 300);
    resize(1000, 420);

    connect(filterButton, &QPushButton::clicked, this, [this] { OnFilterList(); });
    connect(reverse, &QPushButton::clicked, this, [this] { OnReverseSort(); });
    connect(load, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    WaitCursor wait;
    // The first list comes from the recordset as the caller passed it; the filter and order of
    // this dialog come into play when OnFilterList reopens it.
    batchui::Guarded([this] { m_pGrid->SetRows(ReadSavedRuns(*m_pRuns)); });
}

void CRunRestoreDialog::OnReverseSort()
{
    // The flag has to flip first because OnFilterList reads it. The new list also takes up the
    // text in the filter fields, even if the filter button was not pressed.
    m_bReverse = m_bReverse ? 0 : 1;
    OnFilterList();
}

void CRunRestoreDialog::OnFilterList()
{
    batchui::Guarded([this] {
        OpenSavedRuns(*m_pRuns, m_pSigFilter->text(), m_pDescFilter->text(), m_bReverse != 0);
        // SetRows moves to the first row, so the row chosen before a filter or sort change is not
        // kept.
        m_pGrid->SetRows(ReadSavedRuns(*m_pRuns));
    });
}

void CRunRestoreDialog::OnOK()
{
    batchui::Guarded([this] {
        // A typed id that is no whole number in range is refused in words.
        if (!TakeTypedNumbers(this))
            return;
        // A typed id wins over the list. The initial "0" is below 1 and so means the current row;
        // with an empty list that gives 0 as well, which then goes through the same check.
        int runID = int(ReadTyped(m_pRunID->text(), true).value);
        if (runID < 1)
            runID = int(m_pGrid->CurrentRunID());
        const QString error = CheckRestoreRunID(m_pWorkingSet->m_pDatabase, runID);
        if (!error.isEmpty()) {
            AppMessageBox(error, MsgButtons::Ok, MsgIcon::None, this);
            return;
        }
        // A cancelled or failed restore leaves this dialog open, so another run can be chosen.
        if (ConfirmAndRestore(runID))
            accept();
    });
}

bool CRunRestoreDialog::ConfirmAndRestore(int runID)
{
    // The restore itself happens in the OnOK of this modal dialog, so Accepted means that the
    // settings have already been replaced.
    CRunLoadDialog load(this, runID, m_pWorkingSet);
    return load.exec() == QDialog::Accepted;
}

CRunLoadDialog::CRunLoadDialog(QWidget* parent, int runID, CVantrelSet* workingSet)
    : QDialog(parent), m_nRunID(runID), m_pWorkingSet(workingSet)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#restore")); // the page F1 opens
    setWindowTitle(QStringLiteral("Restore settings from previously saved run..."));
    setObjectName(QStringLiteral("328"));
    auto* text = new QLabel(QStringLiteral("You are about to restore the settings from a previously saved run ID:"),
                            this);
    auto* id = new QLineEdit(QString::number(runID), this);
    id->setObjectName(QStringLiteral("1460"));
    // The field is for display; the restore uses m_nRunID and does not read this text back.
    id->setReadOnly(true);
    id->setAlignment(Qt::AlignCenter);
    id->setMaximumWidth(100);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(id, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CRunLoadDialog::OnOK()
{
    batchui::Guarded([this] {
        // The dialog does not rely on its caller having checked the id, so it can also be opened
        // on its own.
        const QString error = CheckRestoreRunID(m_pWorkingSet->m_pDatabase, m_nRunID);
        if (!error.isEmpty()) {
            AppMessageBox(error, MsgButtons::Ok, MsgIcon::None, this);
            return;
        }
        WaitCursor wait;
        // On failure the dialog stays open and g_nCurrentRunID keeps its earlier value, because
        // the assignment comes after this test.
        if (!RestoreSavedRun(m_nRunID, m_pWorkingSet)) {
            AppMessageBox(CFormat("ERROR: The selected run ID (%d) was not found.", m_nRunID),
                          MsgButtons::Ok, MsgIcon::None, this);
            return;
        }
        // Reports that follow print the run they came from.
        g_nCurrentRunID = m_nRunID;
        AppMessageBox(CFormat("Settings have been restored from saved run #%d.\n", m_nRunID),
                      MsgButtons::Ok, MsgIcon::None, this);
        accept();
    });
}
