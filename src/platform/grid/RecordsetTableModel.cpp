/*
 * Shows a recordset as a table by moving its one current record to whichever row is asked about
 * and reading the bound members there. Each read or write of a cell therefore goes through MoveTo
 * first, and m_nCurRow remembers where the set stands so that neighbouring cells cost no further
 * move. Whatever leaves that position in doubt sets it to -1. Requery, sort and delete all end in
 * Recount, which resets the model and puts the set on its first row. The free functions at the end
 * fit headers, freeze leading columns and ask for a sort order.
 */
#include "platform/grid/RecordsetTableModel.h"

#include "platform/db/DbException.h"
#include "platform/grid/EditRefusal.h"
#include "platform/text/TypedNumber.h"

#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <cmath>
#include <limits>

RecordsetTableModel::RecordsetTableModel(Recordset* rs, QObject* parent)
    : QAbstractTableModel(parent), m_rs(rs)
{
    Recount();
}

int RecordsetTableModel::AddColumn(Column column)
{
    // Qt must be told before the vector grows; until then columnCount() is the new column's index.
    beginInsertColumns({}, columnCount(), columnCount());
    m_columns.push_back(std::move(column));
    endInsertColumns();
    return columnCount() - 1;
}

int RecordsetTableModel::AddColumn(const QString& heading, FieldKind kind, void* member,
                                   const QString& field, int decimals)
{
    Column c;
    c.heading = heading;
    c.kind = kind;
    c.member = member;
    c.field = field;
    c.decimals = decimals;
    return AddColumn(std::move(c));
}

// Const because data() calls it, although it moves the set; the remembered row is mutable for that
// reason.
bool RecordsetTableModel::MoveTo(int row) const
{
    if (!m_rs || !m_rs->IsOpen() || row < 0 || row >= m_nRows)
        return false;
    // The remembered row counts only while the set still stands on a live record. Someone else may
    // have run it off either end or deleted the record.
    if (m_nCurRow == row && !m_rs->IsBOF() && !m_rs->IsEOF() && !m_rs->IsDeleted())
        return true;
    // The ends are reached directly and other rows by a relative move: from row 4 to row 7 is
    // Move(3). Without a known position the row is set absolutely, and since those positions start
    // at 1, row 7 becomes position 8.
    if (row == 0) {
        m_rs->MoveFirst();
    } else if (row == m_nRows - 1) {
        m_rs->MoveLast();
    } else if (m_nCurRow >= 0 && !m_rs->IsBOF() && !m_rs->IsEOF()) {
        m_rs->Move(row - m_nCurRow);
    } else {
        m_rs->SetAbsolutePosition(row + 1);
    }
    m_nCurRow = row;
    // Landing on no record leaves nothing to count a relative move from, so the position is marked
    // unknown.
    if (m_rs->IsBOF() || m_rs->IsEOF()) {
        m_nCurRow = -1;
        return false;
    }
    return true;
}

void RecordsetTableModel::Recount()
{
    beginResetModel();
    m_nRows = 0;
    m_nCurRow = -1;
    // Database errors are caught inside the reset so that endResetModel follows beginResetModel on
    // that path too. The count falls back to 0, and views then ask for no rows.
    try {
        if (m_rs && m_rs->IsOpen()) {
            m_nRows = static_cast<int>(m_rs->GetRecordCount());
            if (m_nRows > 0)
                m_rs->MoveFirst();
            m_nCurRow = m_nRows > 0 ? 0 : -1;
        }
    } catch (const DbException& e) {
        m_nRows = 0;
        if (onError)
            onError(e.m_strError);
        else
            ReportDBException(e);
    }
    endResetModel();
}

void RecordsetTableModel::Requery()
{
    try {
        if (m_rs && m_rs->IsOpen())
            m_rs->Requery();
    } catch (const DbException& e) {
        if (onError)
            onError(e.m_strError);
        else
            ReportDBException(e);
    }
    // Done after a failed requery as well, so that the row count and the remembered row are taken
    // afresh from the set.
    Recount();
}

void RecordsetTableModel::SetSort(const QString& sort)
{
    if (m_rs)
        m_rs->m_strSort = sort;
    Requery();
}

bool RecordsetTableModel::DeleteRows(int first, int last)
{
    bool ok = true;
    try {
        // Going from the last row to the first keeps the numbers of the rows still to be deleted:
        // for 2 to 4 the order is 4, 3, 2.
        for (int row = last; row >= first; --row) {
            if (!MoveTo(row))
                continue;
            m_rs->Delete();
            // The set now stands on a deleted record, so the next move must not be counted from
            // it.
            m_nCurRow = -1;
        }
    } catch (const DbException& e) {
        ok = false;
        if (onError)
            onError(e.m_strError);
        else
            ReportDBException(e);
    }
    // Needed after an error too, since some of the rows may already be gone.
    Requery();
    return ok;
}

// The kind decides how the bound memory is read: Int is a short, Bool an int and Byte an unsigned
// char. A column whose kind does not fit its member would read the wrong bytes.
static double NumberOf(FieldKind kind, const void* p)
{
    switch (kind) {
    case FieldKind::Long:
        return static_cast<double>(*static_cast<const long*>(p));
    case FieldKind::Int:
        return *static_cast<const short*>(p);
    case FieldKind::Bool:
        return *static_cast<const int*>(p);
    case FieldKind::Byte:
        return *static_cast<const unsigned char*>(p);
    case FieldKind::Single:
        return *static_cast<const float*>(p);
    case FieldKind::Double:
        return *static_cast<const double*>(p);
    default:
        return 0.0;
    }
}

// The counterpart of NumberOf, with the same pairing of kind and member type. Integer kinds round
// to the nearest whole number with halves away from zero, so 2.5 is stored as 3, and Bool stores 1
// for anything but zero.
static void StoreNumber(FieldKind kind, void* p, double v)
{
    switch (kind) {
    case FieldKind::Long:
        *static_cast<long*>(p) = static_cast<long>(std::llround(v));
        break;
    case FieldKind::Int:
        *static_cast<short*>(p) = static_cast<short>(std::lround(v));
        break;
    case FieldKind::Bool:
        *static_cast<int*>(p) = v != 0.0 ? 1 : 0;
        break;
    case FieldKind::Byte:
        *static_cast<unsigned char*>(p) = static_cast<unsigned char>(std::lround(v));
        break;
    case FieldKind::Single:
        *static_cast<float*>(p) = static_cast<float>(v);
        break;
    case FieldKind::Double:
        *static_cast<double*>(p) = v;
        break;
    default:
        break;
    }
}

QString RecordsetTableModel::CellText(int col) const
{
    const Column& c = m_columns[col];
    // The hook comes before the member test, so a column without a bound member can still show
    // text.
    if (c.format)
        return c.format(*this);
    // NULL shows as empty text, the counterpart of WriteCell, which stores empty text as NULL
    // unless the column's parse hook decides otherwise.
    if (!c.member || m_rs->IsFieldNull(c.member))
        return {};
    switch (c.kind) {
    case FieldKind::Text:
        return *static_cast<const QString*>(c.member);
    case FieldKind::Date:
        return QString::fromStdString(static_cast<const DateTime*>(c.member)->Format());
    case FieldKind::Single:
    case FieldKind::Double:
        return NumberText(NumberOf(c.kind, c.member), c.decimals);
    default:
        return NumberText(NumberOf(c.kind, c.member), 0);
    }
}

QString RecordsetTableModel::NumberText(double value, int decimals)
{
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    // With 1 decimal 1234.5678 shows as 1234.6; a negative count gives six significant digits,
    // 1234.57. The decimal mark is the locale's.
    return decimals >= 0 ? local.toString(value, 'f', decimals) : local.toString(value, 'g', 6);
}

static bool IsWhole(FieldKind kind)
{
    return kind == FieldKind::Long || kind == FieldKind::Int || kind == FieldKind::Bool ||
           kind == FieldKind::Byte;
}

// The result is false each time, so a caller can give the reason and fail in one statement.
bool RecordsetTableModel::Refuse(const QString& why)
{
    SayAfterEdit(why, this, onError);
    return false;
}

// Writes to the set's current row, so MoveTo must have succeeded just before. The text is parsed
// and checked before Edit is called, so a refused entry leaves the record untouched.
bool RecordsetTableModel::WriteCell(int col, const QString& typed)
{
    const Column& c = m_columns[col];
    if (!c.member)
        return false;
    // The trimmed text is what gets judged, but a text column stores it as typed: spaces alone
    // become NULL, while spaces around a word are kept.
    const QString text = typed.trimmed();
    const QString heading = c.heading.trimmed();
    bool null = text.isEmpty();
    double number = 0.0;
    const bool numeric = c.kind != FieldKind::Text && c.kind != FieldKind::Date;
    // A parse hook is called for empty text too. It finds null already set to whether the text is
    // empty and may change that.
    if (c.parse) {
        if (!c.parse(text, number, null))
            return Refuse(QStringLiteral("ERROR: %1: \"%2\" can not be stored.").arg(heading, text));
    } else if (!null && numeric) {
        const TypedNumberReading reading = ReadTyped(text, IsWhole(c.kind));
        if (reading.kind != TypedNumberReading::Number)
            return Refuse(QStringLiteral("ERROR: %1: %2").arg(heading, reading.why));
        number = reading.value;
    }
    if (c.check && !null && numeric) {
        const QString why = c.check(number);
        if (!why.isEmpty())
            return Refuse(QStringLiteral("ERROR: %1: %2").arg(heading, why));
    }
    DateTime date;
    if (c.kind == FieldKind::Date && !null) {
        if (!date.ParseDateTime(text.toStdString()) || date.GetStatus() != DateTime::valid)
            return false;
    }
    try {
        m_rs->Edit();
        if (null) {
            m_rs->SetFieldNull(c.member, true);
        } else if (c.kind == FieldKind::Text) {
            *static_cast<QString*>(c.member) =
                c.maxLength > 0 ? typed.left(c.maxLength) : typed;
        } else if (c.kind == FieldKind::Date) {
            *static_cast<DateTime*>(c.member) = date;
        } else {
            StoreNumber(c.kind, c.member, number);
        }
        m_rs->Update();
    } catch (const DbException& e) {
        // Cancelling may itself fail; that second error is dropped so that the first one, the
        // reason for the failure, is what gets told.
        try {
            m_rs->CancelUpdate();
        } catch (const DbException&) {
        }
        return Refuse(e.m_strError);
    }
    return true;
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a cell has no children, which Qt expects a table to report
    // as 0.
    return parent.isValid() ? 0 : m_nRows;
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    // Other roles are turned away before MoveTo, so that a view asking for fonts or tool tips does
    // not move the set.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::BackgroundRole &&
        role != Qt::TextAlignmentRole)
        return {};
    // Alignment follows from the column alone and needs no record.
    if (role == Qt::TextAlignmentRole) {
        const FieldKind k = m_columns[index.column()].kind;
        return (k == FieldKind::Text || k == FieldKind::Date)
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignRight | Qt::AlignVCenter);
    }
    try {
        if (!MoveTo(index.row()))
            return {};
        if (role == Qt::BackgroundRole) {
            if (!background)
                return {};
            const QColor colour = background(index.column(), index.row());
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        return CellText(index.column());
    } catch (const DbException&) {
        // The failed move or read may have left the set anywhere, so the position is forgotten.
        // The error is not reported from here; the cell just stays empty.
        m_nCurRow = -1;
        return {};
    }
}

bool RecordsetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags are tested here as well, because code can call setData without going through an
    // editor.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool ok = false;
    // Moving comes first, since CellText and WriteCell both work on the set's current row.
    try {
        // An editor left as it opened changes nothing: what a column shows
        // (a cause with its name) need not read back.
        ok = MoveTo(index.row()) &&
             (value.toString() == CellText(index.column()) || WriteCell(index.column(), value.toString()));
    } catch (const DbException& e) {
        m_nCurRow = -1;
        Refuse(e.m_strError);
    }
    // Either way the cell shows what is stored now.
    emit dataChanged(index, index);
    return ok;
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= 0 && section < columnCount())
        return m_columns[section].heading;
    return {};
}

Qt::ItemFlags RecordsetTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A column without a bound member has nowhere to store a value and is never editable, whatever
    // its own flag says.
    if (index.isValid() && !m_bReadOnly && !m_columns[index.column()].readOnly &&
        m_columns[index.column()].member && m_rs && m_rs->CanUpdate())
        f |= Qt::ItemIsEditable;
    return f;
}

void RecordsetTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    // With the default rule, field "[Temp]" in descending order gives "[Temp] DESC". A column that
    // yields an empty string leaves the present order as it is.
    QString s;
    if (sortString)
        s = sortString(column, order);
    else if (!m_columns[column].field.isEmpty())
        s = m_columns[column].field +
            (order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    if (!s.isEmpty())
        SetSort(s);
}

void BestFitColumns(QTableView* view)
{
    view->resizeColumnsToContents();
}

namespace {

// Calls back when a widget changes size.
class ResizeWatcher : public QObject
{
public:
    // The watched widget becomes the parent, so the watcher is deleted along with it and needs no
    // other owner.
    ResizeWatcher(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), m_onResize(std::move(onResize))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        // False lets the event travel on to the widget, which still has to handle its own resize.
        return false;
    }

private:
    std::function<void()> m_onResize;
};

void SizeRowNumberHeader(QTableView* view)
{
    QHeaderView* header = view->verticalHeader();
    QAbstractItemModel* model = view->model();
    const int rows = model ? model->rowCount() : 0;
    // The last row's heading stands for the widest, as row numbers only grow longer: with 1000
    // rows it is "1000". An empty model is sized for "1".
    QString widest = QStringLiteral("1");
    if (rows > 0)
        widest = model->headerData(rows - 1, Qt::Vertical, Qt::DisplayRole).toString();
    if (widest.isEmpty())
        widest = QString::number(std::max(rows, 1));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    header->setFixedWidth(header->fontMetrics().horizontalAdvance(widest) + 2 * margin + 4);
}

} // namespace

void FitRowNumberHeader(QTableView* view)
{
    // Runs on each call, even when the connections below already exist.
    SizeRowNumberHeader(view);
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // Once per model: a second call must not double the connections.
    const char* fitted = "rowNumbersFitted";
    if (model->property(fitted).value<QObject*>() == view)
        return;
    model->setProperty(fitted, QVariant::fromValue<QObject*>(view));
    // The view is the context object of these connections, so they end with it and the captured
    // pointer is not used afterwards.
    const auto refit = [view] { SizeRowNumberHeader(view); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, refit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, refit);
}

// The view must already have its model and columns, because both are taken over here. The second
// view is a child of the first and is deleted with it.
QTableView* FreezeLeadingColumns(QTableView* view, int n)
{
    auto* frozen = new QTableView(view);
    frozen->setModel(view->model());
    // Must follow setModel, which installs a selection model of its own. Sharing one keeps the
    // selection and the current cell the same in both views.
    frozen->setSelectionModel(view->selectionModel());
    frozen->setFocusPolicy(Qt::NoFocus);
    frozen->verticalHeader()->hide();
    // Row heights have to agree, or the rows of the two views would not line up.
    frozen->verticalHeader()->setDefaultSectionSize(view->verticalHeader()->defaultSectionSize());
    frozen->verticalHeader()->setMinimumSectionSize(view->verticalHeader()->minimumSectionSize());
    frozen->setVerticalScrollMode(view->verticalScrollMode());
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setEditTriggers(view->editTriggers());
    frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    const int cols = view->model() ? view->model()->columnCount() : 0;
    for (int c = n; c < cols; ++c)
        frozen->setColumnHidden(c, true);
    auto place = [view, frozen, n] {
        // Headers still signal while the view is torn down: no longer a table then.
        if (!qobject_cast<QTableView*>(static_cast<QObject*>(view)))
            return;
        // The overlay starts just right of the row numbers and is as wide as the frozen columns:
        // with a 40 pixel row header, a frame of 1 and columns of 80 and 120, it sits at x 41 and
        // is 200 wide.
        int w = 0;
        for (int c = 0; c < n; ++c) {
            frozen->setColumnWidth(c, view->columnWidth(c));
            w += view->columnWidth(c);
        }
        frozen->horizontalHeader()->setFixedHeight(view->horizontalHeader()->height());
        frozen->setGeometry(view->verticalHeader()->width() + view->frameWidth(),
                            view->frameWidth(), w,
                            view->viewport()->height() + view->horizontalHeader()->height());
    };
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, frozen, place);
    // The scroll bars drive each other. This does not loop, because setValue signals only when the
    // value really changes.
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged,
                     frozen->verticalScrollBar(), &QScrollBar::setValue);
    QObject::connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged,
                     view->verticalScrollBar(), &QScrollBar::setValue);
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, frozen, place);
    QObject::connect(view->verticalHeader(), &QHeaderView::geometriesChanged, frozen, place);
    QObject::connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, frozen, place);
    // The row-number column may change width without its sections changing.
    new ResizeWatcher(view->verticalHeader(), [guard = QPointer<QTableView>(frozen), place] {
        if (guard)
            place();
    });
    // Placed once by hand, since the signals above report later changes only.
    place();
    frozen->show();
    return frozen;
}

std::optional<bool> AskSortOrder(QWidget* parent, const QPoint& globalPos)
{
    QMenu menu(parent);
    QAction* up = menu.addAction(QStringLiteral("Sort &Ascending"));
    QAction* down = menu.addAction(QStringLiteral("Sort &Descending"));
    QAction* chosen = menu.exec(globalPos);
    // Dismissing the menu gives a null action, which is neither of the two.
    if (chosen != up && chosen != down)
        return std::nullopt;
    return chosen == up;
}
