/*
 * Draws, measures and saves one percentile graph, m_graph, and turns mouse clicks into requests to
 * the parent frame. The frame is reached by dynamic_cast to an interface, so under a frame that
 * lacks it a click changes nothing here.
 */
#include "output/ui/CPercentileView.h"

#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/GraphReadOut.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"

#include <QMouseEvent>
#include <QPainter>

CPercentileView::CPercentileView() = default;

void CPercentileView::PaintGraph(QPainter& dc, const QRect& rect)
{
    const QRect r = rect.normalized();
    if (r.width() == 0 || r.height() == 0) {
        return;
    }
    // Right and bottom are passed as one past the last pixel: a 640 by 480 rect at 0,0 gives 640
    // and 480, where QRect::right() would give 639.
    DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QSize CPercentileView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    return m_graph.LeastSize(shown, guess);
}

void CPercentileView::SaveAsImage()
{
    SaveGraphImage(this, [this](int w, int h) { return RenderToBitmap(m_graph, w, h); });
}

void CPercentileView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (auto* sink = dynamic_cast<IGraphReadOut*>(GetParentFrame())) {
            const QPoint p = event->position().toPoint();
            const QString x = m_graph.ReadOutX(p.x(), width(), height());
            // An empty x leaves the previous read-out standing, y included.
            if (!x.isEmpty()) {
                sink->SetReadOut(x, m_graph.ReadOutY(p.y(), width(), height()));
            }
        }
    }
    View::mouseReleaseEvent(event);
}

void CPercentileView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (auto* frame = dynamic_cast<IPaneMaximizer*>(GetParentFrame())) {
        frame->MaximizePane(this);
    }
    event->accept(); // the frame's own double click must not follow
}
