#include "platform/ui/DrawingScroller.h"

#include "platform/ui/ScrolledView.h"

#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>

#include <algorithm>

DrawingScroller::DrawingScroller(ScrolledView* view, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(view);
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &DrawingScroller::Settle);
}

ScrolledView* DrawingScroller::GetView() const
{
    return qobject_cast<ScrolledView*>(widget());
}

void DrawingScroller::FitView()
{
    ScrolledView* view = GetView();
    m_settle.stop();
    m_least = QSize();
    // A hidden scroller is fitted once it shows, at the size it shows.
    if (!view || !isVisible()) {
        return;
    }
    const QSize full = contentsRect().size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = false, down = false;
    QSize drawn = full;
    if (full.width() >= 3 * bar && full.height() >= 3 * bar) {
        // A bar takes room from the other direction, which may call for the
        // other bar in turn.
        QSize shown = full;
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
        m_least = least;
    }
    m_bAcross = across;
    m_bDown = down;
    setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Keep(full, drawn);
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

void DrawingScroller::Settle()
{
    FitView();
}

void DrawingScroller::DrawingChanged()
{
    m_fits.clear();
    FitView();
}

void DrawingScroller::Keep(QSize full, QSize drawn)
{
    // A user dragging a window edge goes through many sizes, and often back
    // through them.
    if (m_fits.size() >= 1024) {
        m_fits.clear();
    }
    m_fits[{full.width(), full.height()}] = Fit{drawn, m_least, m_bAcross, m_bDown};
}

bool DrawingScroller::FitAsBefore(QSize full)
{
    ScrolledView* view = GetView();
    const auto fit = m_fits.find({full.width(), full.height()});
    if (!view || !isVisible() || fit == m_fits.end()) {
        return false;
    }
    m_least = fit->second.least;
    m_bAcross = fit->second.across;
    m_bDown = fit->second.down;
    setHorizontalScrollBarPolicy(m_bAcross ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(m_bDown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (view->size() != fit->second.drawn) {
        view->resize(fit->second.drawn);
    }
    return true;
}

bool DrawingScroller::FitOnTheWay()
{
    ScrolledView* view = GetView();
    if (!view || !isVisible() || !m_least.isValid()) {
        return false;
    }
    const QSize full = contentsRect().size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (full.width() < 3 * bar || full.height() < 3 * bar) {
        return false;
    }
    const QSize shown(full.width() - (m_bDown ? bar : 0), full.height() - (m_bAcross ? bar : 0));
    // The area shown where there is no bar; the least size where there is.
    const QSize drawn(m_bAcross ? std::max(m_least.width(), shown.width()) : shown.width(),
                      m_bDown ? std::max(m_least.height(), shown.height()) : shown.height());
    // A bar with nothing to scroll is left to the exact fit.
    if ((drawn.width() > shown.width()) != m_bAcross || (drawn.height() > shown.height()) != m_bDown ||
        !view->HoldsAt(drawn, shown)) {
        return false;
    }
    Keep(full, drawn);
    if (view->size() != drawn) {
        view->resize(drawn);
    }
    return true;
}

void DrawingScroller::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The first step of a resize is fitted exactly; those that follow try
    // the last fit first, and the fit is made exact once the steps stop.
    const bool onTheWay = m_settle.isActive();
    if (!onTheWay || (!FitAsBefore(contentsRect().size()) && !FitOnTheWay())) {
        FitView();
    }
    m_settle.start();
}

void DrawingScroller::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    FitView();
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
