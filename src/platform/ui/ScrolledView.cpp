#include "platform/ui/ScrolledView.h"

#include "platform/draw/LeastWholeSize.h"
#include "platform/ui/DrawingScroller.h"

ScrolledView::ScrolledView(QWidget* parent) : View(parent) {}

QSize ScrolledView::LeastSize(QSize shown) const
{
    const auto key = std::make_pair(shown.width(), shown.height());
    const auto known = m_known.find(key);
    if (known != m_known.end()) {
        return known->second;
    }
    // Measuring reads the drawing's layout and changes nothing the user
    // sees. A size next to the last one measured most often needs what
    // that one needed.
    const QSize least = const_cast<ScrolledView*>(this)->MeasureLeastSize(shown, {m_lastShown, m_lastLeast});
    m_lastShown = shown;
    m_lastLeast = least;
    // A user dragging a window edge goes through many sizes, and often back
    // through them.
    if (m_known.size() >= 4096) {
        m_known.clear();
    }
    m_known[key] = least;
    return least;
}

void ScrolledView::SetLeastSize(QSize least)
{
    m_least = least;
    DrawingChanged();
}

void ScrolledView::DrawingChanged()
{
    ++m_version;
    m_known.clear();
    m_lastShown = QSize();
    updateGeometry();
    if (DrawingScroller* scroller = GetScroller()) {
        scroller->DrawingChanged();
    }
    update();
}

DrawingScroller* ScrolledView::GetScroller() const
{
    // The scroller holds the view in its viewport.
    QWidget* port = parentWidget();
    return port ? qobject_cast<DrawingScroller*>(port->parentWidget()) : nullptr;
}

bool ScrolledView::IsScrolling() const
{
    const DrawingScroller* scroller = GetScroller();
    return scroller && scroller->IsScrolling();
}

QSize ScrolledView::sizeHint() const
{
    const QSize hint = View::sizeHint();
    return hint.isValid() ? hint.expandedTo(LeastSize(hint)) : hint;
}

void ScrolledView::OnUpdate(View* sender, long hint, QObject* pHint)
{
    DrawingChanged();
    View::OnUpdate(sender, hint, pHint);
}

QSize ScrolledView::MeasureLeastSize(QSize, const LeastSizeGuess&)
{
    return m_least.isValid() ? m_least : QSize(0, 0);
}
