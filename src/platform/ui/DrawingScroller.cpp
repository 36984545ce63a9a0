#include "platform/ui/DrawingScroller.h"

#include "platform/ui/ScrollPlace.h"
#include "platform/ui/ScrolledView.h"

#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>

DrawingScroller::DrawingScroller(ScrolledView* view, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(view);
    KeepScrollPlace(this);
}

ScrolledView* DrawingScroller::GetView() const
{
    return qobject_cast<ScrolledView*>(widget());
}

void DrawingScroller::FitView()
{
    ScrolledView* view = GetView();
    // A hidden scroller is fitted once it shows, at the size it shows.
    if (!view || !isVisible()) {
        return;
    }
    const QSize full = contentsRect().size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = false, down = false;
    QSize drawn = full;
    if (full.width() >= 3 * bar && full.height() >= 3 * bar) {
        // A drawing too large for an area is too large for a smaller one:
        // the bars it had stay, and only what they leave is measured.
        if (full.width() <= m_fitted.width() && full.height() <= m_fitted.height()) {
            down = m_bDown;
            across = m_bAcross;
        }
        // A bar takes room from the other direction, which may call for the
        // other bar in turn.
        QSize shown(full.width() - (down ? bar : 0), full.height() - (across ? bar : 0));
        QSize least = view->LeastSize(shown);
        for (int pass = 0; pass < 3; ++pass) {
            const bool wantDown = least.height() > shown.height();
            const bool wantAcross = least.width() > shown.width();
            if (wantDown == down && wantAcross == across) {
                break;
            }
            down = down || wantDown;
            across = across || wantAcross;
            shown = QSize(full.width() - (down ? bar : 0), full.height() - (across ? bar : 0));
            least = view->LeastSize(shown);
        }
        drawn = least.expandedTo(shown);
    }
    m_bAcross = across;
    m_bDown = down;
    m_fitted = full;
    const Qt::ScrollBarPolicy acrossPolicy = across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy downPolicy = down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != acrossPolicy) {
        setHorizontalScrollBarPolicy(acrossPolicy);
    }
    if (verticalScrollBarPolicy() != downPolicy) {
        setVerticalScrollBarPolicy(downPolicy);
    }
    if (view->size() != drawn) {
        view->resize(drawn);
    }
}

QSize DrawingScroller::sizeHint() const
{
    const QWidget* view = widget();
    if (!view) {
        return QScrollArea::sizeHint();
    }
    const int frame = 2 * frameWidth();
    return view->sizeHint() + QSize(frame, frame);
}

void DrawingScroller::DrawingChanged()
{
    // A new drawing may need no bars where the old one did.
    m_fitted = QSize();
    updateGeometry();
    FitView();
}

void DrawingScroller::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    FitView();
}

void DrawingScroller::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    FitView();
}

void DrawingScroller::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    // The view moved by a copy of its pixels: it is painted whole again, so
    // a step that comes before an earlier one is painted (or a copy made by
    // the area round the window) leaves no piece of another position. An
    // update of the viewport would not do: it leaves out the view, which
    // covers it.
    if (QWidget* view = widget()) {
        view->update();
    }
}

DrawingScroller* DrawingScroller::InSplitter(QSplitter* splitter, ScrolledView* view)
{
    const int index = splitter->indexOf(view);
    auto* scroller = new DrawingScroller(nullptr);
    if (index >= 0) {
        splitter->replaceWidget(index, scroller);
    } else {
        splitter->addWidget(scroller);
    }
    scroller->setWidget(view);
    view->show();
    return scroller;
}

DrawingScroller* DrawingScroller::InFrame(QMdiSubWindow* frame, ScrolledView* view)
{
    // The view leaves the frame for the scroller, which the frame then holds.
    if (frame->widget() == view) {
        frame->setWidget(nullptr);
    }
    auto* scroller = new DrawingScroller(view);
    frame->setWidget(scroller);
    return scroller;
}

QWidget* DrawingScroller::PaneOf(QWidget* widget)
{
    auto* view = qobject_cast<ScrolledView*>(widget);
    DrawingScroller* scroller = view ? view->GetScroller() : nullptr;
    return scroller ? static_cast<QWidget*>(scroller) : widget;
}
