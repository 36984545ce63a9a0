#include "shell/ui/HelpPlacement.h"

#include "platform/grid/GridCtrl.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Whether a widget of the window the explained window is in is part of what
// the help explains: the window itself, or what its main window shows round
// its document windows (the toolbar), not another document window.
bool InSight(const QWidget* w, const QWidget* explained)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p == explained)
            return true;
        if (qobject_cast<const QMdiSubWindow*>(p))
            return false;
    }
    return true;
}

bool IsButton(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// A grid or list the user can type into: it edits, and a cell of its first
// row can be edited.
bool TakesTyping(const QAbstractItemView* view)
{
    if (const auto* grid = qobject_cast<const GridCtrl*>(view))
        return grid->TakesTyping();
    const QAbstractItemModel* model = view->model();
    if (qobject_cast<const QHeaderView*>(view) || !model || view->editTriggers() == QAbstractItemView::NoEditTriggers)
        return false;
    for (int col = 0; col < model->columnCount(view->rootIndex()); ++col)
        if (model->flags(model->index(0, col, view->rootIndex())) & Qt::ItemIsEditable)
            return true;
    return false;
}

// A box that takes a value; the line edit inside a spin or combo box is
// part of that box.
bool IsInput(const QWidget* w)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
        return TakesTyping(view);
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) &&
               !qobject_cast<const QComboBox*>(edit->parentWidget());
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w);
}

QRect ScreenRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Where a window of the size goes at a side of the window, inside the
// screen, its top at the top given where the screen lets it.
QRect AtSide(const QRect& window, bool right, const QSize& size, int top, const QRect& screen)
{
    const int x = right ? window.right() + 1 : window.left() - size.width();
    return QRect(std::clamp(x, screen.left(), screen.right() + 1 - size.width()),
                 std::clamp(top, screen.top(), screen.bottom() + 1 - size.height()), size.width(),
                 size.height());
}

// Above or below the window, as tall as the room there up to the height.
QRect AboveOrBelow(const QRect& window, bool below, const QSize& size, const QRect& screen)
{
    const int room = below ? screen.bottom() - window.bottom() : window.top() - screen.top();
    const int h = std::min(room, size.height());
    const int x = std::clamp(window.left(), screen.left(), screen.right() + 1 - size.width());
    return QRect(x, below ? window.bottom() + 1 : window.top() - h, size.width(), std::max(h, 0));
}

// The places, up to height, in the column of the screen at x of the width
// between what blocks it, one for each free stretch, its top as near the
// top given as the stretch lets it.
std::vector<QRect> Between(const std::vector<QRect>& blocks, int x, int width, int height, int top,
                           const QRect& screen)
{
    x = std::clamp(x, screen.left(), screen.right() + 1 - width);
    const QRect column(x, screen.top(), width, screen.height());
    std::vector<std::pair<int, int>> taken;
    for (const QRect& b : blocks)
        if (b.intersects(column))
            taken.emplace_back(b.top(), b.bottom());
    std::sort(taken.begin(), taken.end());
    taken.emplace_back(screen.bottom() + 1, screen.bottom() + 1);
    std::vector<QRect> places;
    int from = screen.top();
    for (const auto& [first, last] : taken) {
        const int h = std::min(first - from, height);
        if (h > 0)
            places.emplace_back(x, std::clamp(top, from, first - h), width, h);
        from = std::max(from, last + 1);
    }
    return places;
}

} // namespace

HelpKeepOff HelpKeepOffOf(const QWidget* explained)
{
    const QWidget* top = explained->window();
    const auto shown = [&](const QWidget* w) {
        return w->isVisible() && w->window() == top && InSight(w, explained);
    };
    HelpKeepOff keepOff;
    for (const QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (IsButton(b) && shown(b))
            keepOff.buttons += b->visibleRegion().translated(b->mapToGlobal(QPoint(0, 0)));
    for (const QTabBar* bar : top->findChildren<QTabBar*>()) {
        if (!shown(bar))
            continue;
        QRegion tabs;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                tabs += bar->tabRect(i);
        keepOff.buttons += tabs.intersected(bar->visibleRegion()).translated(bar->mapToGlobal(QPoint(0, 0)));
    }
    for (const QWidget* w : top->findChildren<QWidget*>())
        if (IsInput(w) && shown(w) && !w->visibleRegion().isEmpty())
            keepOff.inputs.push_back(ScreenRect(w));
    // The input the keys go to, the box round an inner line edit.
    for (const QWidget* w = top->focusWidget(); w && w != top; w = w->parentWidget())
        if (IsInput(w) && shown(w)) {
            keepOff.focused = ScreenRect(w);
            break;
        }
    return keepOff;
}

QRect PlaceHelpBeside(const QRect& window, const HelpKeepOff& keepOff, const QSize& frame, const QSize& least,
                      const QRect& screen)
{
    const QSize size = frame.expandedTo(least).boundedTo(screen.size());
    const int roomRight = screen.right() - window.right();
    const int roomLeft = window.left() - screen.left();
    if (roomRight >= size.width())
        return AtSide(window, true, size, window.top(), screen);
    if (roomLeft >= size.width())
        return AtSide(window, false, size, window.top(), screen);

    // No room for all of it at a side: narrowed, shorter or over part of the
    // window, scored by what it covers (the window at all after its
    // inputs), then by how it stands (at a side or above or below before
    // across the window), then the taller, then the first found.
    const std::vector<QRect> buttons(keepOff.buttons.begin(), keepOff.buttons.end());
    std::vector<QRect> buttonsAndFocus = buttons;
    if (!keepOff.focused.isEmpty())
        buttonsAndFocus.push_back(keepOff.focused);
    std::vector<QRect> everything = buttonsAndFocus;
    everything.insert(everything.end(), keepOff.inputs.begin(), keepOff.inputs.end());
    const QSize leastSize = least.boundedTo(size);

    using Score = std::tuple<bool, bool, int, bool, int, int, int>;
    QRect best;
    Score bestScore;
    int found = 0;
    const auto consider = [&](const QRect& place, int standing) {
        if (place.height() < leastSize.height() || place.width() < leastSize.width())
            return;
        const auto covered = std::count_if(keepOff.inputs.begin(), keepOff.inputs.end(),
                                           [&](const QRect& r) { return r.intersects(place); });
        const Score score{!keepOff.focused.isEmpty() && keepOff.focused.intersects(place),
                          keepOff.buttons.intersects(place), int(covered), place.intersects(window), standing,
                          -place.height(), found++};
        if (best.isNull() || score < bestScore) {
            best = place;
            bestScore = score;
        }
    };
    const std::vector<QRect>* const blockSets[] = {&buttons, &buttonsAndFocus, &everything};
    const auto column = [&](int x, int width, int standing) {
        for (const std::vector<QRect>* blocks : blockSets)
            for (const QRect& place : Between(*blocks, x, width, size.height(), window.top(), screen))
                consider(place, standing);
    };

    // At a side, as wide as the room there but no narrower than the least.
    const bool moreRight = roomRight >= roomLeft;
    const auto widthAt = [&](bool right) {
        return std::clamp(right ? roomRight : roomLeft, leastSize.width(), size.width());
    };
    for (const bool right : {moreRight, !moreRight}) {
        const int width = widthAt(right);
        column(AtSide(window, right, QSize(width, size.height()), window.top(), screen).left(), width, 0);
    }
    for (const bool below : {true, false})
        consider(AboveOrBelow(window, below, size, screen), 0);
    // Across the window, at the least width, beside each thing it keeps off.
    const int width = leastSize.width();
    column(window.left(), width, 1);
    column(window.right() + 1 - width, width, 1);
    for (const QRect& b : everything) {
        column(b.right() + 1, width, 1);
        column(b.left() - width, width, 1);
    }
    // Buttons everywhere: the side with more room.
    consider(AtSide(window, moreRight, QSize(widthAt(moreRight), size.height()), window.top(), screen), 2);
    return best;
}
