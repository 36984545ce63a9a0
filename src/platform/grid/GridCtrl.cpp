#include "platform/grid/GridCtrl.h"

#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridDateTimeType.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/ColorDialog.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

QDate ToQDate(const DateTime& d)
{
    return d.GetStatus() == DateTime::valid ? QDate(d.GetYear(), d.GetMonth(), d.GetDay()) : QDate();
}

// Typing in a drop list's editor: the keys typed since its list opened pick
// the first item that begins with them ("2012" picks 2012, not the first
// item beginning with "2"); a key that would match nothing is refused. Enter
// or a click makes the choice; Backspace takes back a key.
class DropListTyping : public QObject
{
public:
    // The list (and its popup) exist before the filters go in.
    explicit DropListTyping(QComboBox* combo) : QObject(combo), m_combo(combo), m_list(combo->view())
    {
        combo->installEventFilter(this);
        m_list->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        QAbstractItemView* list = m_list;
        if (object == list && event->type() == QEvent::Show)
            m_typed.clear();
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool open = list->isVisible();
        const QString text = key->text();
        const bool typed = !text.isEmpty() && text.at(0).isPrint() && key->key() != Qt::Key_Space;
        if (!typed) {
            if (open && key->key() == Qt::Key_Backspace) {
                m_typed.chop(1);
                Pick(m_typed);
                return true;
            }
            // Keys sent to the closed box's place go to its open list.
            if (open && object == m_combo && key->key() != Qt::Key_Escape) {
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), text);
                QApplication::sendEvent(list, &copy);
                return true;
            }
            return false;
        }
        if (!open) {
            m_combo->setProperty("vtOpened", true);
            m_combo->showPopup();
            m_typed.clear();
        }
        if (Pick(m_typed + text))
            m_typed += text;
        else
            QApplication::beep();
        return true;
    }

private:
    bool Pick(const QString& typed)
    {
        const int row = typed.isEmpty() ? m_combo->currentIndex() : m_combo->findText(typed, Qt::MatchStartsWith);
        if (row < 0)
            return false;
        m_list->setCurrentIndex(m_combo->model()->index(row, m_combo->modelColumn()));
        return true;
    }

    QComboBox* m_combo;
    QAbstractItemView* m_list;
    QString m_typed;
};

// The plain in-cell editor; a numeric one keeps its own copy of the settings
// it was built with, whatever later edits of the grid ask for.
class CellLineEdit : public QLineEdit
{
public:
    CellLineEdit(QWidget* parent, const GridNumericEdit* numeric) : QLineEdit(parent)
    {
        setFrame(false);
        if (numeric) {
            m_numeric = *numeric;
            m_bNumeric = true;
            setValidator(new QRegularExpressionValidator(
                QRegularExpression(QRegularExpression::anchoredPattern(m_numeric.Pattern())), this));
        }
    }
    const GridNumericEdit* Numeric() const { return m_bNumeric ? &m_numeric : nullptr; }

private:
    GridNumericEdit m_numeric;
    bool m_bNumeric = false;
};

} // namespace

// The grid's cells as Qt sees them: values from the data source, properties
// from the column defaults, headings in the horizontal header.
class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(GridCtrl& grid) : m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_grid.m_pSource->GetNumRows());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_nCols;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        GridCell cell;
        if (!index.isValid() || !m_grid.GetCell(index.column(), index.row(), cell))
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_grid.GetCellType(cell.cellType) && !m_grid.IsDateType(cell.cellType)
                       ? QVariant()
                       : QVariant(cell.DisplayText());
        case Qt::EditRole:
            return cell.hasNumber ? QVariant(cell.number) : QVariant(cell.text);
        case Qt::BackgroundRole:
            return cell.backColor.isValid() ? QVariant(cell.backColor) : QVariant();
        case Qt::TextAlignmentRole:
            return cell.alignment ? QVariant(cell.alignment)
                                  : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
        case CExtCheckBox::ReadOnlyRole:
            return cell.readOnly ? 1 : 0;
        case CExtCheckBox::ExtendedStyleRole:
            return cell.extStyle;
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        GridCell cell;
        m_grid.GetCell(index.column(), index.row(), cell);
        if (value.typeId() == QMetaType::QString) {
            cell.text = value.toString();
        } else {
            cell.SetNumber(value.toDouble());
        }
        if (!m_grid.m_pSource->SetCell(index.column(), index.row(), cell))
            return false;
        emit dataChanged(index, index);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < static_cast<int>(m_headings.size()))
            return m_headings[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        GridCell cell;
        m_grid.GetColDefault(index.column(), cell);
        if (!cell.readOnly)
            f |= Qt::ItemIsEditable;
        return f;
    }

    void SetCols(int cols)
    {
        beginResetModel();
        m_nCols = cols < 0 ? 0 : cols;
        m_headings.resize(m_nCols);
        endResetModel();
    }
    void SetHeading(int col, const QString& text)
    {
        if (col < 0 || col >= m_nCols)
            return;
        m_headings[col] = text;
        emit headerDataChanged(Qt::Horizontal, col, col);
    }
    void BeginAppend(int row) { beginInsertRows({}, row, row); }
    void EndAppend() { endInsertRows(); }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void CellChanged(int col, long row)
    {
        const QModelIndex i = index(static_cast<int>(row), col);
        emit dataChanged(i, i);
    }

private:
    GridCtrl& m_grid;
    int m_nCols = 0;
    std::vector<QString> m_headings;
};

// Draws and edits cells by their cell type: drop lists, date pickers and
// numeric editors here, registered types (check boxes) by their own delegate.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(GridCtrl& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    QAbstractItemDelegate* Registered(const QModelIndex& index, GridCell* pCell = nullptr) const
    {
        GridCell cell;
        m_grid.GetColDefault(index.column(), cell);
        if (pCell)
            *pCell = cell;
        if (m_grid.IsDateType(cell.cellType))
            return nullptr;
        return m_grid.GetCellType(cell.cellType);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        GridCell cell;
        if (QAbstractItemDelegate* type = Registered(index, &cell)) {
            type->paint(painter, option, index);
            return;
        }
        if (cell.cellType == kCellTypeColorButton) {
            // The colour fills the button, selected or not.
            GridCell value;
            m_grid.GetCell(index.column(), index.row(), value);
            QStyleOptionButton button;
            button.rect = option.rect;
            button.palette = option.palette;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            m_grid.style()->drawControl(QStyle::CE_PushButtonBevel, &button, painter);
            if (value.backColor.isValid())
                painter->fillRect(option.rect.adjusted(3, 3, -3, -3), value.backColor);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        const bool button = cell.cellType == kCellTypeDropList || m_grid.IsDateType(cell.cellType);
        if (button && !cell.readOnly &&
            (!cell.buttonOnlyCurrent || index == m_grid.currentIndex())) {
            QStyleOption arrow;
            const int side = qMin(option.rect.height(), 14);
            arrow.rect = QRect(option.rect.right() - side, option.rect.top() +
                                   (option.rect.height() - side) / 2, side, side);
            arrow.palette = option.palette;
            arrow.state = QStyle::State_Enabled;
            m_grid.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (QAbstractItemDelegate* type = Registered(index))
            return type->editorEvent(event, model, option, index);
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Enter ends an edit of the grid's own editors at once: the cell holds
    // its value before the key can reach a default button, and no commit is
    // left queued for an editor the view may close first.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                    // An open list takes the key and makes the choice.
                    if (combo->view()->isVisible())
                        return false;
                    return CommitAndClose(editor);
                }
                if (auto* picker = qobject_cast<QDateEdit*>(editor)) {
                    picker->interpretText();
                    return CommitAndClose(editor);
                }
                if (auto* line = dynamic_cast<CellLineEdit*>(editor)) {
                    if (!line->hasAcceptableInput())
                        return true;
                    return CommitAndClose(editor);
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    bool CommitAndClose(QWidget* editor)
    {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        GridCell cell;
        if (QAbstractItemDelegate* type = Registered(index, &cell))
            return type->createEditor(parent, option, index);
        if (cell.cellType == kCellTypeDropList) {
            auto* combo = new QComboBox(parent);
            combo->addItems(cell.choices.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
            new DropListTyping(combo);
            // A choice ends the edit at once.
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
                auto* self = const_cast<GridDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            // Opened once, after the view has placed the editor; not again
            // when keys opened it first or the editor is on its way out.
            QTimer::singleShot(0, combo, [combo] {
                if (combo->isVisible() && !combo->view()->isVisible() &&
                    !combo->property("vtOpened").toBool())
                    combo->showPopup();
            });
            return combo;
        }
        if (m_grid.IsDateType(cell.cellType)) {
            auto* picker = new QDateEdit(parent);
            picker->setDisplayFormat(QStringLiteral("MM/dd"));
            picker->setCalendarPopup(true);
            return picker;
        }
        return new CellLineEdit(parent, m_grid.m_pEditNumeric);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        GridCell cell;
        if (QAbstractItemDelegate* type = Registered(index))
            return type->setEditorData(editor, index);
        m_grid.GetCell(index.column(), index.row(), cell);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(combo->findText(cell.text));
        } else if (auto* picker = qobject_cast<QDateEdit*>(editor)) {
            const QDate d = ToQDate(cell.date);
            picker->setDate(d.isValid() ? d : QDate::currentDate());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(cell.DisplayText());
            const auto* line = dynamic_cast<CellLineEdit*>(edit);
            if (line && line->Numeric() && !line->Numeric()->Accepts(edit->text()))
                edit->clear();
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (QAbstractItemDelegate* type = Registered(index))
            return type->setModelData(editor, model, index);
        const int col = index.column();
        const int row = index.row();
        GridCell cell;
        m_grid.GetCell(col, row, cell);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() < 0)
                return;
            cell.text = combo->currentText();
            m_grid.m_pSource->SetCell(col, row, cell);
            m_grid.m_pendingChoice = index;
        } else if (auto* picker = qobject_cast<QDateEdit*>(editor)) {
            const QDate d = picker->date();
            DateTime picked;
            const DateTime& old = cell.date;
            const bool hasTime = old.GetStatus() == DateTime::valid;
            picked.SetDateTime(d.year(), d.month(), d.day(), hasTime ? old.GetHour() : 0,
                               hasTime ? old.GetMinute() : 0, hasTime ? old.GetSecond() : 0);
            GridNotifyParam param;
            param.date = picked;
            m_grid.OnCellTypeNotify(cell.cellType, col, row, kNotifyDateDisplayText, param);
            cell.date = picked;
            cell.text = param.text.isEmpty() ? QString::fromStdString(picked.Format("%m/%d/%Y"))
                                             : param.text;
            m_grid.m_pSource->SetCell(col, row, cell);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            cell.text = edit->text();
            const auto* line = dynamic_cast<CellLineEdit*>(edit);
            if (const GridNumericEdit* numeric = line ? line->Numeric() : nullptr) {
                cell.hasNumber = !cell.text.isEmpty();
                QString t = cell.text;
                t.replace(numeric->GetDecimalSeparator(), QLatin1Char('.'));
                cell.number = cell.hasNumber ? t.toDouble() : 0.0;
            } else if (cell.hasNumber) {
                // The typed text is the value now: a number the cell held
                // follows it (a text that reads as no number drops it).
                double typed = 0.0;
                const bool ok = ReadTypedNumber(cell.text, typed);
                cell.hasNumber = ok;
                cell.number = ok ? typed : 0.0;
            }
            m_grid.m_pSource->SetCell(col, row, cell);
        }
        static_cast<GridModel*>(model)->CellChanged(col, row);
    }

private:
    GridCtrl& m_grid;
};

GridCtrl::GridCtrl(QWidget* parent)
    : QTableView(parent), m_model(std::make_unique<GridModel>(*this)),
      m_delegate(std::make_unique<GridDelegate>(*this))
{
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
    viewport()->stackUnder(m_locked);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < m_nLocked) {
                    m_locked->setColumnWidth(section, size);
                    UpdateLockedGeometry();
                }
            });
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
    if (QAction* chosen = menu.exec(header->mapToGlobal(at)))
        OnHeadingMenuCommand(col, chosen->data().toInt());
}

GridCtrl::~GridCtrl()
{
    // The views go before the model and cell types they use. An editor
    // still open is dropped uncommitted: the owner's cell types and data
    // source went with it.
    m_bClosing = true;
    m_cellTypes.clear();
    m_pSource = &m_ownCells;
    delete m_locked;
    m_locked = nullptr;
    setModel(nullptr);
}

void GridCtrl::AttachGrid(QWidget* placeholder)
{
    if (placeholder) {
        setParent(placeholder->parentWidget());
        setGeometry(placeholder->geometry());
        placeholder->hide();
        show();
    }
    OnSetup();
}

int GridCtrl::GetNumberCols() const { return m_model->columnCount(); }

void GridCtrl::SetNumberCols(int cols)
{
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
    if (row == -1) {
        m_model->SetHeading(col, text);
        return;
    }
    GridCell cell;
    m_pSource->GetCell(col, row, cell);
    cell.text = text;
    if (m_pSource->SetCell(col, row, cell))
        m_model->CellChanged(col, row);
}

void GridCtrl::QuickSetNumber(int col, long row, double number)
{
    GridCell cell;
    m_pSource->GetCell(col, row, cell);
    cell.SetNumber(number);
    if (m_pSource->SetCell(col, row, cell))
        m_model->CellChanged(col, row);
}

void GridCtrl::QuickSetDate(int col, long row, const DateTime& date, const QString& text)
{
    GridCell cell;
    m_pSource->GetCell(col, row, cell);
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
    QuickSetBackColor(col, row, color);
    GridNotifyParam param;
    param.number = static_cast<double>(color.rgb() & 0xFFFFFF);
    OnCellTypeNotify(kCellTypeColorButton, col, row, kNotifyColorChosen, param);
    return true;
}

bool GridCtrl::GetCell(int col, long row, GridCell& cell) const
{
    GetColDefault(col, cell);
    if (col < 0 || col >= GetNumberCols())
        return false;
    const bool found = m_pSource->GetCell(col, row, cell);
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
    cell = GridCell();
    if (col >= 0 && col < static_cast<int>(m_colDefaults.size()))
        cell.CopyProperties(m_colDefaults[col]);
}

void GridCtrl::SetColDefault(int col, const GridCell& cell)
{
    if (col < 0 || col >= static_cast<int>(m_colDefaults.size()))
        return;
    m_colDefaults[col].CopyProperties(cell);
    RedrawAll();
}

void GridCtrl::SetColWidth(int col, int width)
{
    if (col < 0 || col >= GetNumberCols())
        return;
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
    return cell.cellType != kCellTypeDropList;
}

int GridCtrl::OnCellTypeNotify(long, int, long, long, GridNotifyParam&) { return 1; }

bool GridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid())
        return QTableView::edit(index, trigger, event);
    GridCell cell;
    GetColDefault(index.column(), cell);
    // Registered types (check boxes) work through their own events.
    if (GetCellType(cell.cellType) && !IsDateType(cell.cellType))
        return QTableView::edit(index, trigger, event);
    if (cell.cellType == kCellTypeColorButton) {
        // A click or F2 opens the colour dialog; no editor.
        const bool click = event && event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (!cell.readOnly && (click || trigger == EditKeyPressed))
            ChooseCellColor(index.column(), index.row());
        return false;
    }
    if (trigger != AllEditTriggers && !(editTriggers() & trigger))
        return QTableView::edit(index, trigger, event);
    // A cell already being edited keeps its editor as it is.
    if (QWidget* open = indexWidget(index)) {
        open->setFocus();
        return true;
    }
    if (cell.readOnly || state() == EditingState)
        return false;
    const bool typing = trigger == AnyKeyPressed;
    if (cell.cellType == kCellTypeDropList) {
        // A drop list changes only by a choice; typing starts nothing.
        if (typing)
            return false;
        GridNotifyParam param;
        OnCellTypeNotify(cell.cellType, index.column(), index.row(), kNotifyDropListStart, param);
        return QTableView::edit(index, AllEditTriggers, event);
    }
    GridNumericEdit* numeric = nullptr;
    if (!OnEditStart(index.column(), index.row(), numeric))
        return false;
    // The editor copies the settings while it is made, inside the call;
    // a key that started the edit is handed on to it.
    m_pEditNumeric = numeric;
    const bool started = QTableView::edit(index, typing ? AnyKeyPressed : AllEditTriggers, event);
    m_pEditNumeric = nullptr;
    return started;
}

const GridNumericEdit* GridCtrl::CurrentNumericEdit() const
{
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
    if (m_bClosing)
        return;
    m_pendingChoice = QModelIndex();
    QTableView::commitData(editor);
    if (m_pendingChoice.isValid()) {
        const QModelIndex choice = m_pendingChoice;
        m_pendingChoice = QModelIndex();
        GridCell cell;
        GetColDefault(choice.column(), cell);
        GridNotifyParam param;
        param.text = QuickGetText(choice.column(), choice.row());
        OnCellTypeNotify(cell.cellType, choice.column(), choice.row(), kNotifyDropListSelect,
                         param);
    }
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
    if (current.isValid() && state() != EditingState && !indexWidget(current) &&
        (event->key() == Qt::Key_F4 ||
         (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)))) {
        edit(current, DoubleClicked, event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

int GridCtrl::LockedWidth() const
{
    int width = 0;
    for (int col = 0; col < m_nLocked && col < GetNumberCols(); ++col)
        width += GetColWidth(col);
    return width;
}

void GridCtrl::UpdateLockedGeometry()
{
    if (!m_locked || m_nLocked == 0)
        return;
    m_locked->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_locked->setGeometry(frameWidth(), frameWidth(), LockedWidth(),
                          viewport()->height() + horizontalHeader()->height());
}

QModelIndex GridCtrl::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep a cell that moves left from hiding under the locked columns.
    if (cursorAction == MoveLeft && current.column() >= m_nLocked &&
        visualRect(current).topLeft().x() < LockedWidth()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        visualRect(current).topLeft().x() - LockedWidth());
    }
    return current;
}

void GridCtrl::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_locked && index.column() < m_nLocked)
        m_locked->scrollTo(index, hint);
    else
        QTableView::scrollTo(index, hint);
}
