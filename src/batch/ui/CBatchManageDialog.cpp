/*
 * Shows the batches of a project in a sortable grid and starts running, editing, creating and
 * deleting them. LoadBatches sets the filter on the shared batch recordset, requeries it and has
 * ShowRows copy the records into the grid; the actions then take their batch id back from the
 * grid's text through SelectedBatch. Edit and delete narrow the same recordset to one batch, so
 * each ends with LoadBatches to bring the full list back. The sort order stays in the recordset
 * and so outlives these reloads. Deleting goes through a second dialog that asks first and reports
 * the outcome.
 */
#include "batch/ui/CBatchManageDialog.h"

#include "batch/BatchEdit.h"
#include "batch/CBatchRunList.h"
#include "batch/ui/BatchUiHelpers.h"
#include "batch/ui/CBatchRunsDialog.h"
#include "database/CBatchSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunsSet.h"
#include "database/CVantrelSet.h"
#include "platform/draw/WaitCursor.h"
#include "platform/text/CFormat.h"
#include "shell/MainViewReports.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using batchui::Button;
using batchui::Guarded;
using batchui::Say;

namespace {

// An inner join: a run without a row in vtlRunDescription does not appear, so this set can be
// empty while vtlRuns is not.
const QString kJoinedRuns = QStringLiteral(
    "SELECT *  FROM vtlRuns, vtlRunDescription WHERE vtlRuns.runID = vtlRunDescription.runID ORDER BY vtlRuns.runID");

} // namespace

// Row -1 is the heading row. The headings get their own menu handler because contextMenuEvent
// looks up cells only.
void BatchManageCUG::OnSetup()
{
    SetNumberCols(4);
    const char* headings[] = {"BatchID", "Description", "CreatedOn", "LastRun"};
    for (int c = 0; c < 4; ++c)
        QuickSetText(c, -1, QString::fromLatin1(headings[c]));
    FitColumns();
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int col = horizontalHeader()->logicalIndexAt(pos);
        // logicalIndexAt gives -1 beyond the last heading, and this test drops that case too.
        if (col >= 1) // no menu on the BatchID heading
            SortMenu(col, horizontalHeader()->mapToGlobal(pos));
    });
}

// The width is split into 28 units, 3 + 15 + 5 + 5. With 840 pixels a unit is 30, so BatchID gets
// 90 and each time column 150, unless the stamp text needs more. The description then gets 840 -
// 90 - 300 - 4 = 446, and never less than 6 units. Below 560 pixels the columns keep the sizes for
// 560.
void BatchManageCUG::FitColumns()
{
    // 3, 15, 5 and 5 parts of the width; the time columns never cut their
    // stamps, the description takes what is left.
    const int client = std::max(viewport()->width(), 560);
    const int u = client / 28;
    const int stamp = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00-00:00:00")) + 14;
    const int time = std::max(5 * u, stamp);
    SetColWidth(0, 3 * u);
    SetColWidth(2, time);
    SetColWidth(3, time);
    SetColWidth(1, std::max(client - 3 * u - 2 * time - 4, 6 * u));
}

void BatchManageCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    FitColumns();
}

// indexAt expects viewport coordinates, so the position is mapped from the global one. Unlike the
// headings, cells of the BatchID column do offer the menu. The event is accepted even off the
// cells, which keeps it from going on to the parent.
void BatchManageCUG::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    event->accept();
    if (index.isValid())
        SortMenu(index.column(), event->globalPos());
}

// Waits until the menu closes. exec returns null when it is dismissed, and then onSort is not
// called, so the present order stays.
void BatchManageCUG::SortMenu(int col, const QPoint& global)
{
    QMenu menu(this);
    QAction* up = menu.addAction(QStringLiteral("Sort &Ascending"));
    up->setObjectName(QStringLiteral("32864"));
    QAction* down = menu.addAction(QStringLiteral("Sort &Descending"));
    down->setObjectName(QStringLiteral("32865"));
    QAction* chosen = menu.exec(global);
    if (chosen && onSort)
        onSort(col, chosen == down);
}

// The recordset and the holder are kept as plain pointers and not owned, so both must outlive the
// dialog. The grid is set up and its sort callback installed before the first load fills it.
CBatchManageDialog::CBatchManageDialog(QWidget* parent, CBatchSet* batches, CVantrelSet* holder)
    : QDialog(parent), m_pBatches(batches), m_pHolder(holder)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#manage")); // the page F1 opens
    setWindowTitle(QStringLiteral("Batch Management"));
    setObjectName(QStringLiteral("332"));
    m_pGrid = new BatchManageCUG(this);
    m_pGrid->setObjectName(QStringLiteral("1039"));
    m_pGrid->setMinimumSize(640, 260);
    m_pGrid->Setup();
    m_pGrid->onSort = [this](int col, bool descending) { SortBy(col, descending); };

    auto* classic = Button(this, "Run Classic", 1474);
    auto* autoSave = Button(this, "Run Auto-Save", 1478);
    auto* create = Button(this, "Create New", 1477);
    auto* edit = Button(this, "Edit / View", 1475);
    auto* del = Button(this, "Delete", 1476);
    auto* close = Button(this, "Close", 2);
    close->setDefault(true);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {classic, autoSave})
        side->addWidget(b);
    side->addSpacing(20);
    for (QPushButton* b : {edit, del, create})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(side);
    setSizeGripEnabled(false);

    connect(classic, &QPushButton::clicked, this, [this] { OnRunClassic(); });
    connect(autoSave, &QPushButton::clicked, this, [this] { OnRunAutoSave(); });
    connect(create, &QPushButton::clicked, this, [this] { OnCreateNew(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEditView(); });
    connect(del, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    WaitCursor wait;
    Guarded([this] { LoadBatches(); });
}

// The filter is set before the recordset is opened or requeried, since it takes effect only then.
// This also undoes the one-batch filter that OnEditView and OnDelete leave behind.
void CBatchManageDialog::LoadBatches()
{
    m_pBatches->m_strFilter = QStringLiteral("[batchID] > -1");
    if (!m_pBatches->IsOpen())
        m_pBatches->Open();
    m_pBatches->Requery();
    ShowRows();
}

// Rebuilds the grid from the recordset in its current filter and order, one grid row for each
// record. Afterwards the first batch is the current row, or none when the set is empty.
void CBatchManageDialog::ShowRows()
{
    m_pGrid->SetNumberRows(0);
    long row = 0;
    for (m_pBatches->MoveFirst(); !m_pBatches->IsEOF(); m_pBatches->MoveNext(), ++row) {
        m_pGrid->AppendRow();
        m_pGrid->QuickSetText(0, row, QString::number(m_pBatches->IsFieldNull(&m_pBatches->m_batchID)
                                                          ? 0L
                                                          : long(m_pBatches->m_batchID)));
        m_pGrid->QuickSetText(1, row, m_pBatches->m_Description);
        m_pGrid->QuickSetText(2, row, m_pBatches->m_CreatedOn);
        m_pGrid->QuickSetText(3, row, m_pBatches->m_LastRun);
    }
    if (row > 0) {
        m_pBatches->MoveFirst();
        m_pGrid->GotoCell(0, 0);
    }
    m_pGrid->RedrawAll();
}

// Reads the id from the grid text, not from the recordset, whose position does not follow the
// grid. "12" gives 12 and "0" is a valid id; empty, non-numeric or negative text gives -1, which
// the callers treat as no selection.
int CBatchManageDialog::SelectedBatch() const
{
    const long row = m_pGrid->GetCurrentRow();
    if (row < 0)
        return -1;
    const QString text = m_pGrid->QuickGetText(0, row).trimmed();
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id >= 0 ? id : -1;
}

// Only m_strSort changes, so the filter in force stays. The rows are filled anew and the selection
// returns to the first one.
void CBatchManageDialog::SortBy(int col, bool descending)
{
    Guarded([this, col, descending] {
        m_pBatches->m_strSort = BatchSortFor(col, descending);
        m_pBatches->Requery();
        ShowRows();
    });
}

void CBatchManageDialog::OnRunClassic()
{
    Run(false);
}

void CBatchManageDialog::OnRunAutoSave()
{
    Run(true);
}

// The id is taken before the dialog is disabled and the run starts. A classic run closes the
// dialog afterwards; an auto-save run keeps it open and reloads the list, so that values changed
// by the run show up.
void CBatchManageDialog::Run(bool autoSave)
{
    const int batchID = SelectedBatch();
    if (batchID < 0) {
        Say(this, QStringLiteral("Please select a batch to run."));
        return;
    }
    setEnabled(false);
    Guarded([&] { RunBatch(*m_pBatches, batchID, m_pHolder->m_pDatabase, autoSave); });
    setEnabled(true);
    if (!autoSave) {
        accept();
        return;
    }
    WaitCursor wait;
    Guarded([this] { LoadBatches(); });
}

// Narrows the shared recordset to the chosen batch to see whether it still exists, because the
// grid may be older than the table. The reload at the end runs on each path past the selection
// check, so the list does not stay cut down to one batch.
void CBatchManageDialog::OnEditView()
{
    const int batchID = SelectedBatch();
    if (batchID < 0) {
        Say(this, QStringLiteral("Please select a batch to edit or view."));
        return;
    }
    Guarded([this, batchID] {
        Database* db = m_pHolder->m_pDatabase;
        m_pBatches->m_strFilter = CFormat("[batchID] = %d", batchID);
        m_pBatches->Requery();
        const bool found = !m_pBatches->IsEOF();
        CRunSaveViewSet joined(db);
        joined.Open(Recordset::dynaset, kJoinedRuns);
        CRunsSet runs(db);
        runs.Open();
        if (runs.IsEOF())
            Say(this, QStringLiteral("ERROR: No runs found."));
        else if (!found)
            Say(this, QStringLiteral("Please select a batch to edit or view."));
        else {
            // The marks must be set before the requery: joined was opened earlier, and the dialog
            // should see the rows as MarkBatchRuns leaves them.
            MarkBatchRuns(*db, batchID);
            joined.Requery();
            CBatchRunsDialog edit(this, m_pHolder, &joined, &runs, batchID);
            edit.exec();
        }
    });
    Guarded([this] { LoadBatches(); });
}

// The batch is looked up again first, which also supplies the description for the confirmation.
// The return inside the lambda leaves only the lambda, so LoadBatches still restores the filter.
void CBatchManageDialog::OnDelete()
{
    const int batchID = SelectedBatch();
    if (batchID < 0) {
        Say(this, QStringLiteral("Please select a batch to delete."));
        return;
    }
    Guarded([this, batchID] {
        m_pBatches->m_strFilter = CFormat("[batchID] = %d", batchID);
        m_pBatches->Requery();
        if (m_pBatches->IsEOF()) {
            Say(this, QStringLiteral("Please select a batch to delete."));
            return;
        }
        CBatchDeleteConfirmDialog confirm(this, m_pHolder, m_pBatches->m_Description, batchID);
        confirm.exec();
    });
    Guarded([this] { LoadBatches(); });
}

// Needs at least one run with a description. Whether a batch was created or no run was found, the
// return leaves only the lambda, and the dialog is enabled again and closed.
void CBatchManageDialog::OnCreateNew()
{
    setEnabled(false);
    Guarded([this] {
        Database* db = m_pHolder->m_pDatabase;
        CRunSaveViewSet joined(db);
        joined.Open(Recordset::dynaset, kJoinedRuns);
        CRunsSet runs(db);
        runs.Open();
        if (joined.IsEOF()) {
            Say(this, NoRunsText(QStringLiteral("No runs found. You must run and save at least one report before "
                                                "creating a new batch."),
                                 db));
            return;
        }
        CBatchRunsDialog create(this, m_pHolder, &joined, &runs);
        create.exec();
    });
    setEnabled(true);
    reject();
}

// The description is shown read-only so the user can check which batch is meant; the deletion
// itself goes by batchID alone.
CBatchDeleteConfirmDialog::CBatchDeleteConfirmDialog(QWidget* parent, CVantrelSet* holder,
                                                     const QString& description, int batchID)
    : QDialog(parent), m_pHolder(holder), m_nBatchID(batchID)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#manage")); // the page F1 opens
    setWindowTitle(QStringLiteral("Delete batch"));
    setObjectName(QStringLiteral("335"));
    auto* label = new QLabel(QStringLiteral("Delete this batch? (Runs associated with the batch will not be deleted.)"),
                             this);
    auto* desc = new QLineEdit(description, this);
    desc->setObjectName(QStringLiteral("1472"));
    desc->setReadOnly(true);
    desc->setAlignment(Qt::AlignCenter);
    auto* ok = Button(this, "Delete batch", 1);
    ok->setDefault(true);
    auto* cancel = Button(this, "Exit without deleting", 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(desc);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog closes only after a successful delete. If DeleteBatch finds no such id, the message
// appears and the dialog stays open.
void CBatchDeleteConfirmDialog::OnOK()
{
    Guarded([this] {
        if (!DeleteBatch(*m_pHolder->m_pDatabase, m_nBatchID)) {
            Say(this, QStringLiteral("ERROR: Batch ID not found."));
            return;
        }
        Say(this, QStringLiteral("Batch deleted."));
        accept();
    });
}
