/*
 * Shows the fuel model parameters as a read-only grid whose leftmost columns stay in view while
 * the rest scroll sideways. A second table view lies over the left edge and shares the main view's
 * model and selection, with the vertical scroll bars linked both ways. OnSetup gives the columns
 * their headings, widths and check-box cell type. Rows are then made with AppendRow, because the
 * setters fill existing cells and ignore missing ones.
 */
#include "FMPViewCUG.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

// The order is the column order. Each heading has two lines; "\nDepth" opens with a break so that
// its word sits on the lower one.
const char* const kHeadings[FMPViewCUG::kColumns] = {
    "Fuel\nModel",          "88\nModel",
    "1 Hour\nLoading",      "10 Hour\nLoading",
    "100 Hour\nLoading",    "1000 Hour\nLoading",
    "Herb\nLoading",        "Woody\nLoading",
    "Drought\nLoading",     "1 Hour\nSA : Vol",
    "10 Hour\nSA : Vol",    "100 Hour\nSA : Vol",
    "1000 Hour\nSA : Vol",  "Herb\nSA : Vol",
    "Woody\nSA : Vol",      "Heating\n#",
    "Moisture\nExtinction", "\nDepth",
    "Wind\nFactor",         "Max\nSC",
};

// Index under which the grid registers its check-box cell type.
constexpr int kCheckBoxCellType = 1;

} // namespace

FMPViewCUG::FMPViewCUG(QWidget* parent) : QTableView(parent), m_model(0, kColumns)
{
    setModel(&m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();

    // The locked columns: a second view over the left edge, on the same
    // model and selection.
    m_locked = new QTableView(this);
    m_locked->setModel(&m_model);
    // This must follow setModel, which gives a view a new selection model of its own. Sharing one
    // keeps the current cell the same in both views.
    m_locked->setSelectionModel(selectionModel());
    // Without focus of its own, the overlay leaves the keys to the main view and its
    // keyPressEvent.
    m_locked->setFocusPolicy(Qt::NoFocus);
    m_locked->setEditTriggers(NoEditTriggers);
    m_locked->verticalHeader()->hide();
    m_locked->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_locked->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_locked->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_locked->setVerticalScrollMode(ScrollPerPixel);
    m_locked->setFrameShape(QFrame::NoFrame);
    // Keeps the overlay above the main viewport, which would otherwise cover it.
    viewport()->stackUnder(m_locked);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < kLockedColumns) {
                    m_locked->setColumnWidth(section, size);
                    UpdateLockedGeometry();
                }
            });
    // The two links don't chase each other, because setting a scroll bar to the value it already
    // has emits no signal.
    connect(m_locked->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_locked->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

FMPViewCUG::~FMPViewCUG()
{
    // The views go before the model and cell type they show.
    delete m_locked;
    // Members are destroyed before the QTableView base, so the base must let go of the delegate
    // and the model here or it would be left pointing at dead objects.
    setItemDelegateForColumn(1, nullptr);
    setModel(nullptr);
}

void FMPViewCUG::OnSetup()
{
    m_nCheckBoxIndex = kCheckBoxCellType;
    m_checkBox.SetCellTypeIndex(m_nCheckBoxIndex);

    // One twelfth of the width at the time of the call: 960 pixels give columns of 80, and those
    // beyond the twelfth are reached by scrolling.
    const int width = contentsRect().width() / 12;
    // Room for two lines of text plus 4 pixels; a font height of 16 gives 36.
    const int headingHeight = 2 * QFontMetrics(font()).height() + 4;
    QStringList headings;
    for (const char* h : kHeadings)
        headings << QString::fromLatin1(h);
    m_model.setHorizontalHeaderLabels(headings);
    // Both headers need the same height, or the locked rows would sit higher or lower than the
    // rows they continue.
    for (QHeaderView* header : {horizontalHeader(), m_locked->horizontalHeader()}) {
        header->setFixedHeight(headingHeight);
        header->setDefaultAlignment(Qt::AlignCenter);
    }
    for (int col = 0; col < kColumns; ++col) {
        setColumnWidth(col, width);
        m_locked->setColumnWidth(col, width);
        m_locked->setColumnHidden(col, col >= kLockedColumns);
    }
    setItemDelegateForColumn(1, &m_checkBox);
    m_locked->setItemDelegateForColumn(1, &m_checkBox);
    UpdateLockedGeometry();
}

// The flags leave out editing, and the read-only role tells the check-box cell type the same.
// Column 1 also gets the alignment style for its box.
void FMPViewCUG::InitCell(QStandardItem* item, int col)
{
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(1, CExtCheckBox::ReadOnlyRole);
    if (col == 0)
        item->setData(int(Qt::AlignHCenter | Qt::AlignVCenter), Qt::TextAlignmentRole);
    if (col == 1) {
        item->setData(CExtCheckBox::UseAlign, CExtCheckBox::ExtendedStyleRole);
        item->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
    }
}

// Negative counts become 0. Rows added by raising the count hold no items, so QuickSetText and
// QuickSetNumber do nothing on them; AppendRow makes rows that can be filled.
void FMPViewCUG::SetNumberRows(int rows)
{
    m_model.setRowCount(rows < 0 ? 0 : rows);
}

int FMPViewCUG::AppendRow()
{
    QList<QStandardItem*> cells;
    for (int col = 0; col < kColumns; ++col) {
        auto* item = new QStandardItem;
        InitCell(item, col);
        cells << item;
    }
    // The model takes ownership of the items. The index returned below is the one to pass to the
    // setters.
    m_model.appendRow(cells);
    return m_model.rowCount() - 1;
}

// A row outside the table is ignored. Rows below the removed one move up, so indexes kept for them
// are out of date.
void FMPViewCUG::DeleteRow(int row)
{
    if (row >= 0 && row < m_model.rowCount())
        m_model.removeRow(row);
}

// Takes the column first, while the model takes the row first.
void FMPViewCUG::QuickSetText(int col, int row, const QString& text)
{
    if (QStandardItem* item = m_model.item(row, col))
        item->setText(text);
}

void FMPViewCUG::QuickSetNumber(int col, int row, double value)
{
    // Stored as a number, not as text. QStandardItem uses one value for editing and display, so
    // QuickGetText still returns it in written form.
    if (QStandardItem* item = m_model.item(row, col))
        item->setData(value, Qt::EditRole);
}

QString FMPViewCUG::QuickGetText(int col, int row) const
{
    const QStandardItem* item = m_model.item(row, col);
    return item ? item->text() : QString();
}

double FMPViewCUG::QuickGetNumber(int col, int row) const
{
    return CExtCheckBox::CellValue(m_model.index(row, col));
}

// A target outside the grid leaves the current cell alone; Tab handling relies on this at both
// ends of the table.
void FMPViewCUG::GotoCell(int col, int row)
{
    if (col < 0 || col >= kColumns || row < 0 || row >= m_model.rowCount())
        return;
    setCurrentIndex(m_model.index(row, col));
}

void FMPViewCUG::RedrawAll()
{
    viewport()->update();
    m_locked->viewport()->update();
}

void FMPViewCUG::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Shift+Tab may arrive as Backtab or as Tab with Shift held. Tab in the last column goes
        // to column 0 of the next row, and Shift+Tab in column 0 goes to the last column of the
        // row above. Past either end the cell stays put, yet the event is accepted, so focus
        // remains in the grid.
        const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        int col = GetCurrentCol();
        int row = GetCurrentRow();
        if (!back) {
            if (++col >= kColumns) {
                col = 0;
                ++row;
            }
        } else if (--col < 0) {
            col = kColumns - 1;
            --row;
        }
        GotoCell(col, row);
        event->accept();
        return;
    }
    // A typed character would start editing, which a read-only grid refuses.
    const QString text = event->text();
    // Left to the base class, a printable key would also start its keyboard search and move the
    // current cell. Space and Ctrl or Alt combinations still go through.
    if (key != Qt::Key_Space && !text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FMPViewCUG::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    UpdateLockedGeometry();
}

int FMPViewCUG::LockedWidth() const
{
    int width = 0;
    for (int col = 0; col < kLockedColumns; ++col)
        width += columnWidth(col);
    return width;
}

void FMPViewCUG::UpdateLockedGeometry()
{
    if (!m_locked)
        return;
    // Starts inside the frame and spans heading plus viewport, so it lines up with the main view
    // and leaves the horizontal scroll bar uncovered.
    m_locked->setGeometry(frameWidth(), frameWidth(), LockedWidth(),
                          viewport()->height() + horizontalHeader()->height());
}

QModelIndex FMPViewCUG::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep a cell that moves left from hiding under the locked columns.
    if (cursorAction == MoveLeft && current.column() >= kLockedColumns &&
        visualRect(current).topLeft().x() < LockedWidth()) {
        // With a locked width of 160 and the target cell at x 100, the bar moves by -60 and the
        // cell lands at 160, just clear of the overlay. This arithmetic needs the per-pixel
        // scrolling set in the constructor.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        visualRect(current).topLeft().x() - LockedWidth());
    }
    return current;
}

void FMPViewCUG::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A locked cell is already in view sideways, so the overlay does the scrolling and the linked
    // bars carry the main view to the same row without moving it horizontally.
    if (m_locked && index.column() < kLockedColumns)
        m_locked->scrollTo(index, hint);
    else
        QTableView::scrollTo(index, hint);
}
