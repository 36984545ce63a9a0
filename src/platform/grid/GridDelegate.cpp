#include "platform/grid/GridDelegate.h"

#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridModel.h"
#include "platform/text/TypedNumber.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>

namespace {

QDate ToQDate(const DateTime& d)
{
    return d.GetStatus() == DateTime::valid ? QDate(d.GetYear(), d.GetMonth(), d.GetDay())
                                            : QDate();
}

// Typing in a drop list's editor: the keys typed since its list opened pick
// the first item that begins with them ("2012" picks 2012, not the first
// item beginning with "2"); a key that would match nothing is refused. Enter
// or a click makes the choice; Backspace takes back a key.
class DropListTyping : public QObject
{
public:
    // The list (and its popup) exist before the filters go in.
    explicit DropListTyping(QComboBox* combo)
        : QObject(combo), m_combo(combo), m_list(combo->view())
    {
        combo->installEventFilter(this);
        m_list->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        QAbstractItemView* list = m_list;
        if (object == list && event->type() == QEvent::Show)
            m_typed.clear();
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool open = list->isVisible();
        // Esc in the open list drops the whole edit, as in the closed box.
        // The list would close itself on the key's shortcut check, before
        // the key itself arrives.
        if (open && event->type() == QEvent::ShortcutOverride && key->matches(QKeySequence::Cancel)) {
            m_combo->hidePopup();
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
            QApplication::sendEvent(m_combo, &copy);
            key->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = key->text();
        const bool typed = !text.isEmpty() && text.at(0).isPrint() && key->key() != Qt::Key_Space;
        if (!typed) {
            if (open && key->key() == Qt::Key_Backspace) {
                m_typed.chop(1);
                Pick(m_typed);
                return true;
            }
            // Keys sent to the closed box's place go to its open list.
            if (open && object == m_combo) {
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
        const int row = typed.isEmpty() ? m_combo->currentIndex()
                                        : m_combo->findText(typed, Qt::MatchStartsWith);
        if (row < 0)
            return false;
        m_list->setCurrentIndex(m_combo->model()->index(row, m_combo->modelColumn()));
        return true;
    }

    QComboBox* m_combo;
    QAbstractItemView* m_list;
    QString m_typed;
};

// Places an editor over its cell, widened to the width it needs; a wider
// editor keeps inside the view, shifted left when the cell is near its edge.
void FitEditor(QWidget* editor, const QRect& cell, int needed)
{
    QRect r = cell;
    const QWidget* area = editor->parentWidget();
    if (needed > r.width()) {
        const int room = area ? area->width() : needed;
        r.setWidth(std::min(needed, std::max(room, cell.width())));
        if (area && r.right() >= room)
            r.moveRight(room - 1);
        if (r.left() < 0)
            r.moveLeft(0);
    }
    editor->setGeometry(r);
}

// The width a line edit needs to show all its text: the text, the edit's
// own margins and room for the cursor.
int LineEditWidth(const QLineEdit& edit, const QString& shown)
{
    const QMargins text = edit.textMargins();
    const QMargins frame = edit.contentsMargins();
    constexpr int kInnerMargin = 2; // the edit's fixed margin on each side
    return edit.fontMetrics().horizontalAdvance(shown) + text.left() + text.right() +
           frame.left() + frame.right() + 2 * kInnerMargin + 2;
}

// A date picker as wide as its size hint, and wider when the hint leaves
// its text field short of a date in its format (the hint is tight by a few
// pixels in some fonts).
void FitPicker(QDateEdit* picker, const QRect& cell)
{
    FitEditor(picker, cell, picker->sizeHint().width());
    const auto* field = picker->findChild<QLineEdit*>();
    if (!field)
        return;
    // The field takes its place on a resize; a hidden picker gets it later.
    QResizeEvent placed(picker->size(), picker->size());
    QApplication::sendEvent(picker, &placed);
    const QString widest = QLocale::c().toString(QDate(2000, 12, 28), picker->displayFormat());
    const int shortBy = LineEditWidth(*field, widest) - field->width();
    if (shortBy > 0) {
        FitEditor(picker, cell, picker->width() + shortBy);
        QResizeEvent again(picker->size(), picker->size());
        QApplication::sendEvent(picker, &again);
    }
}

} // namespace

CellLineEdit::CellLineEdit(QWidget* parent, const GridNumericEdit* numeric) : QLineEdit(parent)
{
    setFrame(false);
    if (numeric) {
        m_numeric = *numeric;
        m_bNumeric = true;
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QRegularExpression::anchoredPattern(m_numeric.Pattern())), this));
    }
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_cell.isValid())
            FitEditor(this, m_cell, LineEditWidth(*this, text()));
    });
}

void CellLineEdit::SetCellRect(const QRect& cell)
{
    m_cell = cell;
    FitEditor(this, m_cell, LineEditWidth(*this, text()));
}

GridDelegate::GridDelegate(GridCtrl& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

QAbstractItemDelegate* GridDelegate::Registered(const QModelIndex& index, GridCell* pCell) const
{
    GridCell cell;
    m_grid.GetColDefault(index.column(), cell);
    if (pCell)
        *pCell = cell;
    if (m_grid.IsDateType(cell.cellType))
        return nullptr;
    return m_grid.GetCellType(cell.cellType);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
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
    if (button && !cell.readOnly && (!cell.buttonOnlyCurrent || index == m_grid.currentIndex())) {
        QStyleOption arrow;
        const int side = qMin(option.rect.height(), 14);
        arrow.rect = QRect(option.rect.right() - side,
                           option.rect.top() + (option.rect.height() - side) / 2, side, side);
        arrow.palette = option.palette;
        arrow.state = QStyle::State_Enabled;
        m_grid.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
    }
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (QAbstractItemDelegate* type = Registered(index))
        return type->editorEvent(event, model, option, index);
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Enter ends an edit of the grid's own editors at once: the cell holds
// its value before the key can reach a default button, and no commit is
// left queued for an editor the view may close first.
bool GridDelegate::eventFilter(QObject* object, QEvent* event)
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

bool GridDelegate::CommitAndClose(QWidget* editor, EndEditHint hint)
{
    // The commit may have ended the edit already (the view closes an editor
    // that loses its focus).
    const QPointer<QWidget> open(editor);
    emit commitData(editor);
    if (open)
        emit closeEditor(editor, hint);
    return true;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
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
            const_cast<GridDelegate*>(this)->CommitAndClose(combo, NoHint);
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

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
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
        // A number the program put in the cell is edited as the user types it.
        edit->setText(cell.DisplayText());
        const auto* line = dynamic_cast<CellLineEdit*>(edit);
        if (line && line->Numeric() && !line->Numeric()->Accepts(edit->text()))
            edit->clear();
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const
{
    if (QAbstractItemDelegate* type = Registered(index))
        return type->setModelData(editor, model, index);
    const int col = index.column();
    const int row = index.row();
    GridCell cell;
    m_grid.GetCell(col, row, cell);
    m_grid.m_editIndex = index;
    m_grid.m_editBefore = cell;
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
        cell.text =
            param.text.isEmpty() ? QString::fromStdString(picked.Format("%m/%d/%Y")) : param.text;
        m_grid.m_pSource->SetCell(col, row, cell);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const auto* line = dynamic_cast<CellLineEdit*>(edit);
        const GridNumericEdit* numeric = line ? line->Numeric() : nullptr;
        const bool numberColumn = numeric || cell.IsNumberColumn();
        // A number left as its editor showed it keeps every digit it has.
        const bool asShown = numberColumn && cell.hasNumber && edit->text() == cell.DisplayText();
        if (!asShown)
            cell.text = edit->text().trimmed();
        // A number column takes the number typed, read the one way, or
        // refuses it in words, whatever the cell held; an empty cell holds
        // no number.
        if (numberColumn && !asShown) {
            const TypedNumberReading typed = numeric ? numeric->Read(cell.text) : ReadTyped(cell.text);
            if (typed.kind == TypedNumberReading::Refused) {
                m_grid.RefuseEdit(QStringLiteral("ERROR: %1: %2").arg(m_grid.CellName(col, row), typed.why));
                return;
            }
            cell.hasNumber = typed.kind == TypedNumberReading::Number;
            cell.number = cell.hasNumber ? typed.value : 0.0;
        }
        m_grid.m_pSource->SetCell(col, row, cell);
    }
    static_cast<GridModel*>(model)->CellChanged(col, row);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (QAbstractItemDelegate* type = Registered(index))
        return type->updateEditorGeometry(editor, option, index);
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    if (auto* line = dynamic_cast<CellLineEdit*>(editor))
        line->SetCellRect(editor->geometry());
    else if (auto* picker = qobject_cast<QDateEdit*>(editor))
        FitPicker(picker, editor->geometry());
    else if (qobject_cast<QComboBox*>(editor))
        FitEditor(editor, editor->geometry(), editor->sizeHint().width());
}
