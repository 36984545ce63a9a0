/*
 * Runs an editable table whose cells join values from a data source with properties from column
 * defaults, and repeats the leftmost columns in a second view that stays put while the main one
 * scrolls sideways. Writes go to the source first, and the model is told once the source accepts
 * them. Editing starts in edit(), which picks a path by cell type, and ends in commitData(), where
 * RefuseEdit() can put the old value back. Refusals, and database errors on the GUI thread, are
 * said only after the commit.
 */
#include "platform/grid/GridCtrl.h"

#include "platform/controls/CExtCheckBox.h"
#include "platform/db/DbException.h"
#include "platform/grid/GridDateTimeType.h"
#include "platform/grid/EditRefusal.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/ColorDialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// While it lives, a database error reported on the GUI thread (by a data
// source, the owner or what it notifies) is said once the edit is over, as
// the reporter in place would say it.
class SaidAfterCommit
{
public:
    // The earlier reporter sits behind a shared pointer because the new one, which captures it,
    // must exist before SetDbErrorReporter can hand the earlier one back.
    explicit SaidAfterCommit(const QObject* grid) : m_previous(std::make_shared<DbErrorReporter>())
    {
        QThread* const gui = grid->thread();
        *m_previous = SetDbErrorReporter([previous = m_previous, gui, grid](const QString& text) {
            DbErrorReporter say = *previous;
            if (!say)
                say = [](const QString& words) { std::fprintf(stderr, "%s\n", words.toLocal8Bit().constData()); };
            // Another thread's error is said at once: SayAfterEdit keeps its waiting list without
            // a lock, for the GUI thread alone.
            if (QThread::currentThread() == gui)
                SayAfterEdit(text, grid, say);
            else
                say(text);
        });
    }
    ~SaidAfterCommit() { SetDbErrorReporter(*m_previous); }
    SaidAfterCommit(const SaidAfterCommit&) = delete;
    SaidAfterCommit& operator=(const SaidAfterCommit&) = delete;

private:
    std::shared_ptr<DbErrorReporter> m_previous;
};

} // namespace

GridCtrl::GridCtrl(QWidget* parent)
    : QTableView(parent), m_model(std::make_unique<GridModel>(*this)),
      m_delegate(std::make_unique<GridDelegate>(*this))
{
    // Set before the locked view is built: setModel makes the selection model which that view
    // shares and the currentChanged connection below listens to.
    setModel(m_model.get());
    setItemDelegate(m_delegate.get());
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    // The locked columns: a second view over the left edge, on the same
    // model, selection and cell types.
    m_locked = new QTableView(this);
    m_locked->setModel(m_model.get());
    // Its own delegate (a child of the grid): a view hears the commits of
    // its delegate's editors, and every editor belongs to the main view.
    m_locked->setItemDelegate(new GridDelegate(*this));
    // One selection model gives both views the same current cell, so a click among the locked
    // columns moves the main view's too.
    m_locked->setSelectionModel(selectionModel());
    m_locked->setFocusPolicy(Qt::NoFocus);
    m_locked->setEditTriggers(NoEditTriggers);
    m_locked->verticalHeader()->hide();
    m_locked->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_locked->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_locked->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_locked->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_locked->setVerticalScrollMode(ScrollPerPixel);
    m_locked->setFrameShape(QFrame::NoFrame);
    m_locked->hide();
    // Keeps the locked view above the main viewport, whose own copies of those columns lie beneath
    // it.
    viewport()->stackUnder(m_locked);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // Widths flow one way, from the main header to the locked view, whose own header
                // is Fixed and cannot be dragged.
                if (section < m_nLocked) {
                    m_locked->setColumnWidth(section, size);
                    UpdateLockedGeometry();
                }
            });
    // The two scroll bars drive each other without looping, because setValue emits valueChanged
    // only when the value differs.
    connect(m_locked->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_locked->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { RedrawAll(); });
    for (QHeaderView* header : {horizontalHeader(), m_locked->horizontalHeader()}) {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QHeaderView::customContextMenuRequested, this,
                [this, header](const QPoint& at) { ShowHeadingMenu(header, at); });
    }
}

void GridCtrl::ShowHeadingMenu(QHeaderView* header, const QPoint& at)
{
    const int col = header->logicalIndexAt(at);
    if (col < 0)
        return;
    QMenu menu(this);
    OnHeadingMenuStart(col, menu);
    if (menu.isEmpty())
        return;
    // Each action's data carries the command number the owner gets back; an action without data
    // gives 0.
    if (QAction* chosen = menu.exec(header->mapToGlobal(at)))
        OnHeadingMenuCommand(col, chosen->data().toInt());
}

GridCtrl::~GridCtrl()
{
    // The views go before the model and cell types they use. An editor
    // still open is dropped uncommitted: the owner's cell types and data
    // source went with it.
    m_bClosing = true;
    // With no types registered and the grid back on its own cells, calls made while the views come
    // down do not reach the owner's objects.
    m_cellTypes.clear();
    m_pSource = &m_ownCells;
    delete m_locked;
    // RedrawAll, UpdateLockedGeometry and scrollTo test this pointer, in case detaching the model
    // still leads to them.
    m_locked = nullptr;
    setModel(nullptr);
}

void GridCtrl::AttachGrid(QWidget* placeholder)
{
    if (placeholder) {
        setParent(placeholder->parentWidget());
        setGeometry(placeholder->geometry());
        placeholder->hide();
        // setParent hides a widget, so it must be shown again.
        show();
    }
    OnSetup();
}

int GridCtrl::GetNumberCols() const { return m_model->columnCount(); }

void GridCtrl::SetNumberCols(int cols)
{
    // Sized before the model takes the count, so each new column already has its defaults. Columns
    // that remain keep their properties; a negative count empties the list.
    m_colDefaults.resize(cols < 0 ? 0 : cols);
    m_model->SetCols(cols);
    UpdateLockedGeometry();
}

long GridCtrl::GetNumberRows() const { return m_pSource->GetNumRows(); }

void GridCtrl::SetNumberRows(long rows)
{
    m_model->Reset();
    m_pSource->SetNumRows(rows);
    m_model->Reset();
}

long GridCtrl::AppendRow()
{
    // The new row's index is the count before the append: with three rows it is 3.
    const int row = static_cast<int>(m_pSource->GetNumRows());
    m_model->BeginAppend(row);
    const bool ok = m_pSource->AppendRow();
    m_model->EndAppend();
    return ok ? row : -1;
}

void GridCtrl::DeleteRow(long row)
{
    m_model->Reset();
    m_pSource->DeleteRow(row);
    m_model->Reset();
}

void GridCtrl::QuickSetText(int col, long row, const QString& text)
{
    // Row -1 stands for the heading, which the model keeps, not the data source.
    if (row == -1) {
        m_model->SetHeading(col, text);
        return;
    }
    GridCell cell;
    // The cell is read, changed and written back whole, so the parts of its value not set here
    // survive.
    m_pSource->GetCell(col, row, cell);
    cell.text = text;
    if (m_pSource->SetCell(col, row, cell))
        m_model->CellChanged(col, row);
}

void GridCtrl::QuickSetNumber(int col, long row, double number)
{
    GridCell cell;
    m_pSource->GetCell(col, row, cell);
    // A text already in the cell stays, and DisplayText() prefers it, so the number shows only
    // where the text is empty.
    cell.SetNumber(number);
    if (m_pSource->SetCell(col, row, cell))
        m_model->CellChanged(col, row);
}

void GridCtrl::QuickSetDate(int col, long row, const DateTime& date, const QString& text)
{
    GridCell cell;
    m_pSource->GetCell(col, row, cell);
    // The text is not derived from the date here; the caller must pass one that matches it.
    cell.date = date;
    cell.text = text;
    if (m_pSource->SetCell(col, row, cell))
        m_model->CellChanged(col, row);
}

QString GridCtrl::QuickGetText(int col, long row) const
{
    if (row == -1)
        return m_model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    GridCell cell;
    GetCell(col, row, cell);
    return cell.text;
}

void GridCtrl::QuickSetBackColor(int col, long row, const QColor& color)
{
    GridCell cell;
    m_pSource->GetCell(col, row, cell);
    cell.backColor = color;
    if (m_pSource->SetCell(col, row, cell))
        m_model->CellChanged(col, row);
}

QColor GridCtrl::QuickGetBackColor(int col, long row) const
{
    GridCell cell;
    GetCell(col, row, cell);
    return cell.backColor;
}

bool GridCtrl::ChooseCellColor(int col, long row)
{
    GridCell cell;
    if (!GetCell(col, row, cell) || row < 0 || cell.readOnly)
        return false;
    QColor color = cell.backColor.isValid() ? cell.backColor : palette().color(QPalette::Base);
    if (!ChooseColor(color, this))
        return false;
    // Stored before the notice, so the owner already finds the new colour in the cell.
    QuickSetBackColor(col, row, color);
    GridNotifyParam param;
    // The mask drops the alpha byte and leaves 0xRRGGBB: pure red arrives as 0xFF0000, which is
    // 16711680.
    param.number = static_cast<double>(color.rgb() & 0xFFFFFF);
    OnCellTypeNotify(kCellTypeColorButton, col, row, kNotifyColorChosen, param);
    return true;
}

bool GridCtrl::GetCell(int col, long row, GridCell& cell) const
{
    // Defaults go in first and the source fills in on top, so properties the source leaves alone
    // are the column's.
    GetColDefault(col, cell);
    if (col < 0 || col >= GetNumberCols())
        return false;
    const bool found = m_pSource->GetCell(col, row, cell);
    // A row within the count is a success even if the source finds no cell there; the caller then
    // gets the column's defaults.
    return found || (row >= 0 && row < m_pSource->GetNumRows());
}

bool GridCtrl::SetCell(int col, long row, const GridCell& cell)
{
    if (col < 0 || col >= GetNumberCols() || !m_pSource->SetCell(col, row, cell))
        return false;
    m_model->CellChanged(col, row);
    return true;
}

void GridCtrl::GetColDefault(int col, GridCell& cell) const
{
    // Starts from a blank cell, so nothing the caller had in it survives, even for a column out of
    // range.
    cell = GridCell();
    if (col >= 0 && col < static_cast<int>(m_colDefaults.size()))
        cell.CopyProperties(m_colDefaults[col]);
}

void GridCtrl::SetColDefault(int col, const GridCell& cell)
{
    if (col < 0 || col >= static_cast<int>(m_colDefaults.size()))
        return;
    // Copies properties only; a value in the given cell is ignored.
    m_colDefaults[col].CopyProperties(cell);
    RedrawAll();
}

void GridCtrl::SetColWidth(int col, int width)
{
    if (col < 0 || col >= GetNumberCols())
        return;
    // A width of 0 or less hides the column. GetColWidth reports a hidden column as 0, so
    // LockedWidth leaves it out of its sum.
    setColumnHidden(col, width <= 0);
    if (width > 0)
        setColumnWidth(col, width);
    if (col < m_nLocked) {
        m_locked->setColumnHidden(col, width <= 0);
        if (width > 0)
            m_locked->setColumnWidth(col, width);
        UpdateLockedGeometry();
    }
}

int GridCtrl::GetColWidth(int col) const
{
    return isColumnHidden(col) ? 0 : columnWidth(col);
}

void GridCtrl::LockColumns(int n)
{
    m_nLocked = n < 0 ? 0 : n;
    for (int col = 0; col < GetNumberCols(); ++col) {
        // The locked view has the model's full set of columns and hides the rest: with n = 2 only
        // columns 0 and 1 can show, and only if the main view shows them.
        m_locked->setColumnHidden(col, col >= m_nLocked || isColumnHidden(col));
        if (col < m_nLocked)
            m_locked->setColumnWidth(col, columnWidth(col));
    }
    m_locked->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_locked->setVisible(m_nLocked > 0);
    UpdateLockedGeometry();
}

int GridCtrl::AddCellType(QAbstractItemDelegate* type)
{
    if (!type)
        return -1;
    const int id = m_nNextCellType++;
    m_cellTypes[id] = type;
    if (auto* check = qobject_cast<CExtCheckBox*>(type)) {
        // The check box learns its id so that its notices can name the type they come from.
        check->SetCellTypeIndex(id);
        connect(check, &CExtCheckBox::cellTypeNotify, this, &GridCtrl::NotifyCheckBox);
    }
    return id;
}

QAbstractItemDelegate* GridCtrl::GetCellType(int id) const
{
    const auto it = m_cellTypes.find(id);
    return it == m_cellTypes.end() ? nullptr : it->second;
}

bool GridCtrl::IsDateType(int cellType) const
{
    return qobject_cast<GridDateTimeType*>(GetCellType(cellType)) != nullptr;
}

void GridCtrl::NotifyCheckBox(int typeId, int col, int row, int msg, int param)
{
    GridNotifyParam p;
    p.number = param;
    OnCellTypeNotify(typeId, col, row, msg, p);
}

void GridCtrl::SetDataSource(GridDataSource* source)
{
    m_model->Reset();
    // A null source puts the grid back on its own cells, so other methods use m_pSource without a
    // null check.
    m_pSource = source ? source : &m_ownCells;
    m_model->Reset();
}

void GridCtrl::GotoCell(int col, long row)
{
    if (col < 0 || col >= GetNumberCols() || row < 0 || row >= GetNumberRows())
        return;
    setCurrentIndex(m_model->index(static_cast<int>(row), col));
}

bool GridCtrl::StartEdit(int col, long row)
{
    GotoCell(col, row);
    // Passed as a double click, so it opens no editor where the grid's triggers leave that out.
    return edit(m_model->index(static_cast<int>(row), col), DoubleClicked, nullptr);
}

void GridCtrl::RedrawAll()
{
    viewport()->update();
    if (m_locked)
        m_locked->viewport()->update();
}

void GridCtrl::AdjustComponentSizes()
{
    updateGeometries();
    UpdateLockedGeometry();
    RedrawAll();
}

bool GridCtrl::OnEditStart(int col, long, GridNumericEdit*&)
{
    GridCell cell;
    GetColDefault(col, cell);
    // edit() sends drop lists down their own path before asking this, so for its calls the base
    // answer is true.
    return cell.cellType != kCellTypeDropList;
}

bool GridCtrl::TakesTyping() const
{
    if (editTriggers() == NoEditTriggers)
        return false;
    // One column that is both writable and visible is enough; a hidden one has width 0 and does
    // not count.
    for (size_t col = 0; col < m_colDefaults.size(); ++col)
        if (!m_colDefaults[col].readOnly && GetColWidth(int(col)) > 0)
            return true;
    return false;
}

// The base answer is non-zero because edit() takes 0 for kNotifyDropListStart as a refusal to open
// the list.
int GridCtrl::OnCellTypeNotify(long, int, long, long, GridNotifyParam&) { return 1; }

// Qt calls this for mouse and key events alike, many of which start nothing. The order of tests
// matters: types with their own handling leave first, then come the trigger, an editor already
// open and read-only, so the owner is asked only when an editor may really open.
bool GridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid())
        return QTableView::edit(index, trigger, event);
    GridCell cell;
    GetColDefault(index.column(), cell);
    // Registered types (check boxes) work through their own events.
    if (GetCellType(cell.cellType) && !IsDateType(cell.cellType))
        return QTableView::edit(index, trigger, event);
    // Tested before the trigger check, so a click opens the dialog even under NoEditTriggers; only
    // readOnly bars it.
    if (cell.cellType == kCellTypeColorButton) {
        // A click or F2 opens the colour dialog; no editor.
        const bool click = event && event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (!cell.readOnly && (click || trigger == EditKeyPressed))
            ChooseCellColor(index.column(), index.row());
        return false;
    }
    // AllEditTriggers is what Qt's plain edit(index) passes, a request from code, and needs no
    // enabled trigger. Others must be enabled, or the base class deals with them.
    if (trigger != AllEditTriggers && !(editTriggers() & trigger))
        return QTableView::edit(index, trigger, event);
    // A cell already being edited keeps its editor as it is.
    if (QWidget* open = indexWidget(index)) {
        open->setFocus();
        return true;
    }
    if (cell.readOnly || state() == EditingState)
        return false;
    // The trigger was checked above, so AllEditTriggers is passed on to get by Qt's own check.
    // Typing stays AnyKeyPressed, since Qt forwards the key to the new editor only for that
    // trigger.
    const bool typing = trigger == AnyKeyPressed;
    if (cell.cellType == kCellTypeDropList) {
        // A drop list changes only by a choice: a key typed into the cell
        // opens the list at the item it begins, Enter or a click takes it.
        GridNotifyParam param;
        if (!OnCellTypeNotify(cell.cellType, index.column(), index.row(), kNotifyDropListStart, param))
            return false;
        return QTableView::edit(index, typing ? AnyKeyPressed : AllEditTriggers, event);
    }
    GridNumericEdit* numeric = nullptr;
    if (!OnEditStart(index.column(), index.row(), numeric))
        return false;
    // The editor copies the settings while it is made, inside the call;
    // a key that started the edit is handed on to it.
    m_pEditNumeric = numeric;
    const bool started = QTableView::edit(index, typing ? AnyKeyPressed : AllEditTriggers, event);
    // Cleared at once, so an editor made later by another path does not pick up this cell's
    // settings.
    m_pEditNumeric = nullptr;
    return started;
}

const GridNumericEdit* GridCtrl::CurrentNumericEdit() const
{
    // Null while the current cell has no editor open, or one that is not a CellLineEdit.
    const auto* line = dynamic_cast<const CellLineEdit*>(indexWidget(currentIndex()));
    return line ? line->Numeric() : nullptr;
}

void GridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // A click on the selected cell opens its editor inside the release,
    // after which the view would take itself for idle.
    if (state() != EditingState && indexWidget(currentIndex()))
        setState(EditingState);
}

void GridCtrl::commitData(QWidget* editor)
{
    // The second flag stops a commit that a hook sets off from inside this one, which would
    // overwrite the state RefuseEdit() needs.
    if (m_bClosing || m_bCommitting)
        return;
    const QScopedValueRollback<bool> committing(m_bCommitting, true);
    const SaidAfterCommit dbErrors(this);
    // Cleared first, so whatever these hold after the base call comes from this commit alone.
    m_pendingChoice = QModelIndex();
    m_editIndex = QModelIndex();
    m_bEditRefused = false;
    QTableView::commitData(editor);
    // A refusal ends the commit here: neither the drop list notice nor OnEditCommitted follows.
    if (m_bEditRefused)
        return;
    if (m_pendingChoice.isValid()) {
        const QModelIndex choice = m_pendingChoice;
        // Copied and cleared before the owner is told, so nothing the notice starts finds the
        // choice still pending.
        m_pendingChoice = QModelIndex();
        GridCell cell;
        GetColDefault(choice.column(), cell);
        GridNotifyParam param;
        param.text = QuickGetText(choice.column(), choice.row());
        OnCellTypeNotify(cell.cellType, choice.column(), choice.row(), kNotifyDropListSelect,
                         param);
        if (m_bEditRefused)
            return;
    }
    // m_editIndex is still set during this call, so the owner can refuse here too and have the old
    // value restored. Once it is cleared, RefuseEdit() only speaks.
    OnEditCommitted(editor);
    m_editIndex = QModelIndex();
}

QString GridCtrl::CellName(int col, long) const
{
    // The base name is the column's heading, the same for each row.
    return QuickGetText(col, -1).trimmed();
}

void GridCtrl::RefuseEdit(const QString& why)
{
    m_bEditRefused = true;
    if (m_editIndex.isValid()) {
        const int col = m_editIndex.column();
        const int row = m_editIndex.row();
        // Cleared before the write back, so a further refusal raised by that write does not
        // restore the cell again.
        m_editIndex = QModelIndex();
        if (m_pSource->SetCell(col, row, m_editBefore))
            m_model->CellChanged(col, row);
    }
    // Given no context, the words go to the program's prompt even if the grid has gone by then.
    SayAfterEdit(why);
}

void GridCtrl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    UpdateLockedGeometry();
}

void GridCtrl::keyPressEvent(QKeyEvent* event)
{
    // F4 and Alt+Down open a drop list or picker, as a double click does.
    const QModelIndex current = currentIndex();
    // With an editor open these keys are left to the base class, so they do not start a second
    // edit.
    if (current.isValid() && state() != EditingState && !indexWidget(current) &&
        (event->key() == Qt::Key_F4 ||
         (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)))) {
        edit(current, DoubleClicked, event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
    // Enter and Esc belong to the grid while it has a current cell: they end
    // its edits and never press the dialog's default or cancel button.
    const int key = event->key();
    // This is the cell that was current before the base class handled the key, which may have
    // moved it since.
    if (current.isValid() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape))
        event->accept();
}

int GridCtrl::LockedWidth() const
{
    int width = 0;
    // More columns may be locked than exist, hence both bounds. Widths of 80, 0 (hidden) and 50
    // give 130.
    for (int col = 0; col < m_nLocked && col < GetNumberCols(); ++col)
        width += GetColWidth(col);
    return width;
}

void GridCtrl::UpdateLockedGeometry()
{
    if (!m_locked || m_nLocked == 0)
        return;
    m_locked->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Set inside the frame and as tall as heading and viewport together, so its rows line up with
    // the main view's.
    m_locked->setGeometry(frameWidth(), frameWidth(), LockedWidth(),
                          viewport()->height() + horizontalHeader()->height());
}

QModelIndex GridCtrl::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep a cell that moves left from hiding under the locked columns.
    if (cursorAction == MoveLeft && current.column() >= m_nLocked &&
        visualRect(current).topLeft().x() < LockedWidth()) {
        // visualRect counts from the viewport's left edge, and the bar moves by pixels. With 100
        // pixels locked and the cell at 60, the bar goes back by 40 and the cell then begins at
        // 100.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        visualRect(current).topLeft().x() - LockedWidth());
    }
    return current;
}

void GridCtrl::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A locked column needs no sideways scroll in the main view; the linked vertical bars bring
    // the main view to the same row.
    if (m_locked && index.column() < m_nLocked)
        m_locked->scrollTo(index, hint);
    else
        QTableView::scrollTo(index, hint);
}
