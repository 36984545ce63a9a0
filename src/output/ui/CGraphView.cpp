/*
 * Shows one statistics graph in a pane and connects it to menu commands, mouse read-outs and image
 * saving. The graph object m_graph holds both the options and the drawing code, while the analysis
 * is borrowed and may be null. An update takes the analysis data into the graph before the pane
 * handles it, and a changed option goes through DrawingChanged. Window and saved image both rely
 * on the least size worked out from the graph's own layouts.
 */
#include "output/ui/CGraphView.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphHandOff.h"
#include "climatology/StatsGraphPrepare.h"
#include "output/ImageSaving.h"
#include "output/TextReport.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/GraphReadOut.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QSize>

void CGraphView::OnUpdate(View* sender, long hint, QObject* pHint)
{
    // Done before the base class handles the update, so the drawing that follows uses the new
    // data. Without an analysis the graph keeps what it has.
    if (m_pAnalysis)
        PrepareData(m_graph, *m_pAnalysis);
    GraphPane::OnUpdate(sender, hint, pHint);
}

CGraphView::CGraphView()
{
    OnCommand(32787, [this] { SetGraphType(1); });
    OnCommand(32788, [this] { SetGraphType(0); });
    OnCommand(32894, [this] { OnViewHeaderInfo(); });
    OnCommand(32896, [this] {
        if (m_pAnalysis)
            m_pAnalysis->FireDayClimoStats(m_graph.m_options.m_nVariable, 1);
    });
    // The class name is needed: this class's own OnUpdate hides the CmdTarget function of the same
    // name.
    CmdTarget::OnUpdate(32896, [this](CmdUI& ui) { ui.Enable(m_pAnalysis != nullptr); });
    CmdTarget::OnUpdate(32787, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_graph.m_options.m_nGraphType == 1);
    });
    CmdTarget::OnUpdate(32788, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_graph.m_options.m_nGraphType == 0);
    });
}

void CGraphView::PaintGraph(QPainter& dc, const QRect& rect)
{
    // A rectangle with negative extents is turned round first. The far edges are then left plus
    // width and top plus height, because QRect::right() is one less: a width of 640 from 0 gives
    // 640, not 639.
    const QRect r = rect.normalized();
    if (r.width() == 0 || r.height() == 0) {
        return;
    }
    DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CGraphView::MeasureGraph(QPainter& dc, const QRect& rect)
{
    // Drawn on a copy, so that anything the drawing stores in the graph object does not reach the
    // one on screen.
    CStatsGraph copy = m_graph;
    copy.DrawGraph(dc, rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
}

void CGraphView::SetGraphType(int type)
{
    if (m_graph.m_options.m_nGraphType == type) {
        return;
    }
    m_graph.m_options.m_nGraphType = static_cast<unsigned char>(type);
    DrawingChanged();
}

void CGraphView::SaveAsImage()
{
    // Drawn as large as a window showing the size would draw it, every
    // text whole.
    SaveGraphImage(this, [this](int w, int h) {
        // Each side grows by itself: for 640 x 480 and a least size of 700 x 400 the image is 700
        // x 480. SaveGraphImageOfSize then tells the user of the difference.
        const QSize size = QSize(w, h).expandedTo(LeastSize(QSize(w, h)));
        return RenderToBitmap(m_graph, size.width(), size.height());
    });
}

void CGraphView::OnViewHeaderInfo()
{
    if (!m_pAnalysis) {
        return;
    }
    const QString path = WriteGraphHeaderInfo(*m_pAnalysis);
    if (path.isEmpty()) {
        return; // WriteGraphHeaderInfo has said why
    }
    OpenTextReport(path, "Vantrel Header Information...", true, QStringLiteral("result-windows.html#header"));
}

void CGraphView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A parent frame without read-outs gives null here, and the click only goes on to the base
        // class.
        if (auto* sink = dynamic_cast<IGraphReadOut*>(GetParentFrame())) {
            const QPoint p = event->position().toPoint();
            const QSize size = this->size();
            const QString x = m_graph.ReadOutX(p.x(), size.width(), size.height());
            const QString y = m_graph.ReadOutY(p.y(), size.width(), size.height());
            // An empty x text leaves the earlier read-out standing, whatever y holds.
            if (!x.isEmpty()) {
                sink->SetReadOut(x, y);
            }
        }
    }
    View::mouseReleaseEvent(event);
}

void CGraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (auto* frame = dynamic_cast<IPaneMaximizer*>(GetParentFrame())) {
        frame->MaximizePane(this);
    }
    event->accept(); // the frame's own double click must not follow
}

QSize CGraphView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    // What a roomy drawing leaves out is measured once for each version
    // of the drawing.
    const QSize roomy = CStatsGraph::RoomySize(shown);
    // The size is compared as well as the version, because resizing the pane can change the roomy
    // size while the drawing stays the same. All three cached values must be replaced together.
    if (m_roomyVersion != DrawingVersion() || m_roomySize != roomy) {
        m_roomyLeftOut = m_graph.LeftOutAt(roomy);
        m_roomySize = roomy;
        m_roomyVersion = DrawingVersion();
    }
    return m_graph.LeastSize(shown, m_roomyLeftOut, guess);
}
