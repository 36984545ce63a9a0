/*
 * Draws a grid cell's number as a check box and changes it by mouse or space bar. The view hands
 * events to editorEvent, which passes them to the click and key handlers; these test the read-only
 * role and the position, then call Toggle, which writes the next state to the model and emits
 * cellTypeNotify. Painting and hit testing both get the box from BoxGeometry, so what is drawn and
 * what can be clicked stay together. No cell state is kept here: value, style and colours are read
 * from the model each time.
 */
#include "platform/controls/CExtCheckBox.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

// A cell without this role gives 0 and so can be changed.
int ReadOnly(const QModelIndex& index)
{
    return index.data(CExtCheckBox::ReadOnlyRole).toInt();
}

// Without the role the result is 0: a plain two-state box with a cross, placed at the left.
int ExtendedStyle(const QModelIndex& index)
{
    return index.data(CExtCheckBox::ExtendedStyleRole).toInt();
}

// Takes a colour or a brush. False means the model gave nothing usable and the caller must choose
// a palette colour; color may have been overwritten even then.
bool ColorOf(const QVariant& v, QColor& color)
{
    if (v.typeId() == QMetaType::QColor) {
        color = v.value<QColor>();
        return color.isValid();
    }
    if (v.typeId() == QMetaType::QBrush) {
        color = v.value<QBrush>().color();
        return v.value<QBrush>().style() != Qt::NoBrush;
    }
    return false;
}

// Passes on whether an alignment was set at all, since a missing one also converts to 0.
CExtCheckBox::Box BoxOf(const QModelIndex& index, const QRect& cell)
{
    const QVariant align = index.data(Qt::TextAlignmentRole);
    return CExtCheckBox::BoxGeometry(cell, ExtendedStyle(index), Qt::Alignment(align.toInt()),
                                     align.isValid());
}

// Drawing from a current pen position.
class PenWalk
{
public:
    explicit PenWalk(QPainter& p) : m_p(p) {}
    void MoveTo(int x, int y) { m_at = QPoint(x, y); }
    void LineTo(int x, int y)
    {
        m_p.drawLine(m_at, QPoint(x, y));
        // The end becomes the next start, so the pen can be changed between two lines without
        // breaking the outline.
        m_at = QPoint(x, y);
    }

private:
    QPainter& m_p;
    QPoint m_at;
};

} // namespace

// The colours are taken from the application palette once, here. A later palette change does not
// reach these pens or the dither.
CExtCheckBox::CExtCheckBox(QObject* parent) : QStyledItemDelegate(parent)
{
    const QPalette palette = QGuiApplication::palette();
    m_shadowPen = QPen(palette.color(QPalette::Dark), 1);
    m_lightPen = QPen(QColor(225, 225, 225), 1);
    m_facePen = QPen(palette.color(QPalette::Button), 1);

    // 8 x 8 two-colour dither for indeterminate and read-only boxes.
    QImage dither(8, 8, QImage::Format_RGB32);
    // Neighbouring pixels differ in the parity of x + y, which gives a checkerboard that tiles
    // without a seam because 8 is even.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            dither.setPixelColor(x, y,
                                 ((x + y) % 2) ? palette.color(QPalette::Light)
                                               : palette.color(QPalette::Button));
    m_patternBrush = QBrush(dither);
}

QString CExtCheckBox::GetName() const
{
    return QStringLiteral("Standard CheckBox Type");
}

QUuid CExtCheckBox::GetTypeId() const
{
    return QUuid(QStringLiteral("{93AAB8D0-F749-11D0-9C7F-0080C83F712F}"));
}

// The box is at most 12 pixels wide and leaves 6 pixels of the cell's height free. A cell at (0,
// 0) and 20 high gives s = 12 and o = 4, so the box runs from (3, 4) to (15, 16); one 14 high
// gives s = 8 and o = 3.
CExtCheckBox::Box CExtCheckBox::BoxGeometry(const QRect& cell, int extStyle, Qt::Alignment align,
                                            bool hasAlign)
{
    const int left = cell.x();
    const int top = cell.y();
    const int right = cell.x() + cell.width();
    const int bottom = cell.y() + cell.height();
    const int h = bottom - top;
    const int s = std::min(12, h - 6);
    const int o = (h - s) / 2;

    int x = left + 3;
    int y = top + o;
    // The fixed offsets fit the full 12-pixel box: in a cell 60 wide, centring gives x = 30 - 6 =
    // 24 and right alignment gives x = 42, leaving 6 pixels free. An alignment with no vertical
    // flag puts the box 3 pixels below the top.
    if ((extStyle & UseAlign) && hasAlign) {
        if (align & Qt::AlignHCenter)
            x = left + (right - left) / 2 - 6;
        else if (align & Qt::AlignRight)
            x = right - 18;
        if (align & Qt::AlignVCenter)
            y = top + o;
        else if (align & Qt::AlignBottom)
            y = bottom - 18;
        else
            y = top + 3;
    }
    return Box{x, y, x + s, y + s, s};
}

// An empty cell counts as 0. Types not listed are read as text from the start as far as it forms a
// number, so "2 x" gives 2 and "abc" gives 0.
double CExtCheckBox::CellValue(const QModelIndex& index)
{
    const QVariant v = index.data(Qt::EditRole);
    if (!v.isValid() || v.isNull())
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return v.toDouble();
    default:
        break;
    }
    const QByteArray text = v.toString().toUtf8();
    // Made on the first text value and kept for the life of the program.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.constData(), nullptr, cLocale); // "." whatever the locale
}

// True means the cell was toggled. A press gives false even inside the box, so that only the
// release toggles.
bool CExtCheckBox::OnLClicked(QAbstractItemModel* model, const QModelIndex& index,
                              const QRect& cell, const QPoint& point, bool buttonDown)
{
    if (!model || !index.isValid() || ReadOnly(index) == 1)
        return false;
    const Box box = BoxOf(index, cell);
    const int px = point.x();
    const int py = point.y();
    bool inside;
    // The right and bottom edges count as inside only without UseAlign. For a box from 3 to 15, a
    // click at x = 15 toggles in the plain case and misses with UseAlign.
    if (ExtendedStyle(index) & UseAlign)
        inside = px >= box.x0 && px < box.x1 && py >= box.y0 && py < box.y1;
    else
        inside = px >= box.x0 && px <= box.x1 && py >= box.y0 && py <= box.y1;
    if (!inside || buttonDown)
        return false;
    Toggle(model, index);
    return true;
}

bool CExtCheckBox::OnDClicked(QAbstractItemModel* model, const QModelIndex& index,
                              const QRect& cell, const QPoint& point)
{
    // A double click never toggles.
    return OnLClicked(model, index, cell, point, true);
}

// The space bar acts on the grid's current cell, which need not be the cell that got the event.
// Both must be free of any read-only value.
bool CExtCheckBox::OnKeyDown(QAbstractItemModel* model, const QModelIndex& index,
                             const QModelIndex& current, int key)
{
    if (key != Qt::Key_Space || !model || ReadOnly(index) != 0)
        return false;
    if (!current.isValid() || ReadOnly(current) != 0)
        return false;
    Toggle(model, current);
    return true;
}

// Moves to the next state and wraps to 0: 0, 1, 0 with two states, and 0, 1, 2, 0 with ThreeState.
// Fractions are cut off first, so 1.7 counts as 1.
void CExtCheckBox::Toggle(QAbstractItemModel* model, const QModelIndex& index)
{
    const int states = (ExtendedStyle(index) & ThreeState) ? 3 : 2;
    const double value = std::trunc(CellValue(index));
    // Converting a double that is too large for the integer type is undefined in C++, hence the
    // clamp before the cast. Infinity and NaN count as 0, so the next state is 1.
    const long long whole =
        std::isfinite(value) ? static_cast<long long>(std::clamp(value, -1e15, 1e15)) : 0;
    const int state = static_cast<int>((whole + 1) % states);
    // The state is stored as a number; its text goes with it.
    model->setData(index, QVariant(state), Qt::EditRole);
    // Sent after the model has been written, so a slot that reads the cell finds what the model
    // now holds. The column comes before the row.
    emit cellTypeNotify(m_cellTypeIndex, index.column(), index.row(), kCheckBoxSet, state);
}

// False leaves the event to the view, which can then go on with its own handling, such as
// selection.
bool CExtCheckBox::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        return OnLClicked(model, index, option.rect, me->position().toPoint(),
                          event->type() == QEvent::MouseButtonPress);
    }
    case QEvent::MouseButtonDblClick: {
        const auto* me = static_cast<QMouseEvent*>(event);
        return OnDClicked(model, index, option.rect, me->position().toPoint());
    }
    case QEvent::KeyPress: {
        // The event's own cell stands in when the widget is not an item view.
        QModelIndex current = index;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            current = view->currentIndex();
        return OnKeyDown(model, index, current, static_cast<QKeyEvent*>(event)->key());
    }
    default:
        return false;
    }
}

QWidget* CExtCheckBox::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr; // the box is the only way to change the value
}

// Paints in layers: background, box frame, interior, mark, then label. The frame code shifts the
// local corners inward as it goes, and the interior and mark are placed from the shifted values,
// so the order of these steps matters.
void CExtCheckBox::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect cell = option.rect;
    // The current cell is coloured like a selected one, even when it is not selected.
    const bool highlighted =
        (option.state & QStyle::State_Selected) || (option.state & QStyle::State_HasFocus);

    QColor back;
    if (highlighted) {
        if (!ColorOf(index.data(HighlightBackRole), back))
            back = option.palette.color(QPalette::Highlight);
    } else if (!ColorOf(index.data(Qt::BackgroundRole), back)) {
        back = option.palette.color(QPalette::Base);
    }
    painter->fillRect(cell, back);

    const int ext = ExtendedStyle(index);
    const double value = CellValue(index);
    const Box box = BoxOf(index, cell);
    const QColor window = option.palette.color(QPalette::Base);
    const QPen black(Qt::black, 1);

    // Cells less than 12 pixels high get no box, as their size is below 6; the label is still
    // drawn.
    if (box.size >= 6) {
        int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
        PenWalk pen(*painter);
        // Sunken wins when both frame bits are set. Each of the two frames is a pair of nested
        // outlines, dark and light on opposite sides; the corners move in by one pixel between
        // them.
        if (ext & Sunken) {
            painter->setPen(m_shadowPen);
            pen.MoveTo(x0, y1);
            pen.LineTo(x0, y0);
            pen.LineTo(x1, y0);
            painter->setPen(m_lightPen);
            pen.LineTo(x1, y1);
            pen.LineTo(x0, y1);
            ++x0, ++y0, --x1, --y1;
            painter->setPen(m_facePen);
            pen.MoveTo(x0, y1);
            pen.LineTo(x1, y1);
            pen.LineTo(x1, y0);
            painter->setPen(black);
            pen.LineTo(x0, y0);
            pen.LineTo(x0, y1);
        } else if (ext & Raised) {
            painter->setPen(m_lightPen);
            pen.MoveTo(x0, y1);
            pen.LineTo(x0, y0);
            pen.LineTo(x1, y0);
            painter->setPen(black);
            pen.LineTo(x1, y1);
            pen.LineTo(x0, y1);
            ++x0, ++y0, --x1, --y1;
            painter->setPen(m_shadowPen);
            pen.MoveTo(x0, y1);
            pen.LineTo(x1, y1);
            pen.LineTo(x1, y0);
            painter->setPen(m_facePen);
            pen.LineTo(x0, y0);
            pen.LineTo(x0, y1);
        } else {
            painter->setPen(black);
            pen.MoveTo(x0, y0);
            pen.LineTo(x1, y0);
            pen.LineTo(x1, y1);
            pen.LineTo(x0, y1);
            pen.LineTo(x0, y0);
        }
        // Steps past the left and top frame lines; the right and bottom ones stay clear because
        // the rectangle ends one pixel before x1 and y1. The plain box from (3, 4) to (15, 16)
        // gets an 11 by 11 interior starting at (4, 5).
        ++x0, ++y0;

        const QRect interior(x0, y0, x1 - x0, y1 - y0);
        // A value above 1 shows the dither even when ThreeState is not set. Only read-only value 1
        // does the same; other non-zero values, which still block the space bar, keep the plain
        // interior.
        if (value > 1 || index.data(ReadOnlyRole).toInt() == 1)
            painter->fillRect(interior, m_patternBrush.style() != Qt::NoBrush ? m_patternBrush
                                                                              : QBrush(window));
        else
            painter->fillRect(interior, window);

        // Zero and negative values leave the box empty. Above 1 the mark is drawn in the shadow
        // colour to show the third state.
        if (value > 0) {
            painter->setPen(value > 1 ? m_shadowPen : black);
            if (ext & TickMark) {
                // The tick reaches outside the box: with the interior corners (4, 5) and (15, 16)
                // it runs (6, 12), (8, 14), (18, 4).
                pen.MoveTo(x0 + 2, y1 - 4);
                pen.LineTo(x0 + 4, y1 - 2);
                pen.LineTo(x1 + 3, y0 - 1);
                // Larger boxes get extra strokes beside the first ones, which thickens the mark.
                if (box.size > 9) {
                    pen.MoveTo(x0 + 2, y1 - 5);
                    pen.LineTo(x0 + 4, y1 - 3);
                    pen.LineTo(x1 + 3, y0 - 2);
                    pen.MoveTo(x0 + 5, y1 - 2);
                    pen.LineTo(x1 + 4, y0 - 1);
                    pen.MoveTo(x0 + 2, y1 - 6);
                    pen.LineTo(x0 + 5, y1 - 3);
                }
            } else {
                // Insets the cross from the frame. With the same corners the first diagonal runs
                // from (5, 6) to (14, 15), the second from (5, 14) to (14, 5).
                const int a0 = x0 + 1, b0 = y0 + 1, a1 = x1 - 2, b1 = y1 - 2;
                pen.MoveTo(a0, b0);
                pen.LineTo(a1 + 1, b1 + 1);
                pen.MoveTo(a0, b1);
                pen.LineTo(a1 + 1, b0 - 1);
                if (box.size > 9) {
                    pen.MoveTo(a0 + 1, b0);
                    pen.LineTo(a1 + 1, b1);
                    pen.MoveTo(a0, b1 - 1);
                    pen.LineTo(a1, b0 - 1);
                    pen.MoveTo(a0, b0 + 1);
                    pen.LineTo(a1, b1 + 1);
                    pen.MoveTo(a0 + 1, b1);
                    pen.LineTo(a1 + 1, b0);
                }
            }
        }
    }

    if (!(ext & UseAlign)) {
        const QString label = index.data(LabelRole).toString();
        if (!label.isEmpty()) {
            QRect text = cell;
            // Leaves a gap after the box: size 12 starts the text 18 pixels into the cell, 3 past
            // the box's right edge at 15.
            text.setLeft(cell.left() + box.size + 6);
            const QVariant align = index.data(Qt::TextAlignmentRole);
            // Here the cell's alignment places the text alone, as the box ignores it without
            // UseAlign.
            const int flags =
                align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            painter->setFont(option.font);
            painter->setPen(
                option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(text, flags, label);
        }
    }
    painter->restore();
}
