/*
 * Holds an open recordset for a document and shows its rows in a table that sorts and deletes
 * through one model. A derived view calls AttachRecordset, which builds the model, takes columns
 * and sort text from that class's AddColumns and SortString, and swaps the empty label for the
 * grid. Until then there is no model, so sorting and deleting return at once and the delete
 * command stays grey. The view gets the recordset as a plain pointer and does not own it, so the
 * set has to outlive its use here.
 */
#include "stations/ui/CRecordsetGridView.h"

#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "shell/ui/CDelRecsDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

CRecordsetDoc::~CRecordsetDoc()
{
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

void CRecordsetDoc::SetRecordset(std::unique_ptr<Recordset> rs)
{
    // The set held before is destroyed here, so a pointer taken earlier from GetRecordset dangles
    // afterwards.
    m_pSet = std::move(rs);
}

Database* CRecordsetDoc::GetProjectDatabase() const
{
    return m_pSet ? m_pSet->m_pDatabase : nullptr;
}

CRecordsetGridView::CRecordsetGridView(QWidget* parent)
    : View(parent), m_pEmpty(new QLabel(tr("No records"), this)), m_pGrid(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_pEmpty);
    layout->addWidget(m_pGrid);
    m_pEmpty->setAlignment(Qt::AlignCenter);
    m_pGrid->hide();
    m_pGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_pGrid->verticalHeader()->setDefaultSectionSize(20);
    m_pGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A table view reports this position in viewport coordinates, hence the mapping through the
    // viewport. Right of the last column columnAt gives -1, which ShowSortMenu ignores.
    connect(m_pGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ShowSortMenu(m_pGrid->viewport()->mapToGlobal(pos), m_pGrid->columnAt(pos.x()));
    });
    m_pGrid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pGrid->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                ShowSortMenu(m_pGrid->horizontalHeader()->mapToGlobal(pos),
                             m_pGrid->horizontalHeader()->logicalIndexAt(pos));
            });
    const auto withRows = [this](CmdUI& ui) { EnableWithRows(ui); };
    OnCommand(RecCmd::DataDeleteRecords, [this] { OnDeleteRecords(); });
    CmdTarget::OnUpdate(RecCmd::DataDeleteRecords, withRows);
}

void CRecordsetGridView::EnableWithRows(CmdUI& ui) const
{
    ui.EnableOr(GetRowCount() > 0, QStringLiteral("No records are listed in this window."));
}

void CRecordsetGridView::AttachRecordset(Recordset* rs, int lockedColumns)
{
    m_pModel = std::make_unique<RecordsetTableModel>(rs);
    // Never from inside an edit's commit: the model says an edit's refusal
    // once the edit is over.
    m_pModel->onError = [](const QString& error) { GetPrompt().Message(error, MsgIcon::Exclamation); };
    // Columns and sort callback are in place before setModel, so the grid never meets a half-built
    // model.
    AddColumns(*m_pModel, rs);
    m_pModel->sortString = [this](int col, Qt::SortOrder order) {
        return SortString(col, order == Qt::AscendingOrder);
    };
    m_pGrid->setModel(m_pModel.get());
    m_pEmpty->hide();
    m_pGrid->show();
    if (lockedColumns > 0)
        FreezeLeadingColumns(m_pGrid, lockedColumns);
}

void CRecordsetGridView::ShowSortMenu(const QPoint& globalPos, int col)
{
    if (!m_pModel || col < 0)
        return;
    if (const std::optional<bool> ascending = AskSortOrder(this, globalPos))
        SortColumn(col, *ascending);
}

void CRecordsetGridView::SortColumn(int col, bool ascending)
{
    if (!m_pModel)
        return;
    // An empty text from the derived class means the column does not sort; the present order
    // stays.
    const QString sort = SortString(col, ascending);
    if (sort.isEmpty())
        return;
    WaitCursor wait;
    m_pModel->SetSort(sort);
    // Rows have moved, so the cursor goes to the first one in the same column; with no current
    // cell, column -1 becomes 0.
    if (m_pModel->rowCount() > 0)
        m_pGrid->setCurrentIndex(m_pModel->index(0, std::max(0, m_pGrid->currentIndex().column())));
}

void CRecordsetGridView::DeleteRecords(int first, int last)
{
    if (!m_pModel || first < 1 || last < first)
        return;
    // Records count from 1, model rows from 0: with 10 rows, records 8 to 15 become 8 to 10 and
    // rows 7 to 9 go.
    last = std::min(last, m_pModel->rowCount());
    WaitCursor wait;
    m_pModel->DeleteRows(first - 1, last - 1);
}

void CRecordsetGridView::OnDeleteRecords()
{
    if (!m_pModel || m_pModel->rowCount() == 0)
        return;
    // The dialog is offered the current record counted from 1: row 4 gives 5, and no current row
    // (-1) gives 1.
    const int current = std::max(0, m_pGrid->currentIndex().row()) + 1;
    CDelRecsDialog dlg(this, m_pModel->GetRecordset(), m_pModel->rowCount(), current, 0);
    if (dlg.exec() == QDialog::Accepted)
        DeleteRecords(dlg.m_nStart, dlg.m_nEnd);
    m_pGrid->viewport()->update();
}
