/*
 * Links the plot in m_plot to its window: it hands the plot the term, the area to draw in and the
 * pointer position. Screen painting goes through DrawGraph, which the frame also calls to print,
 * so both give the same picture. Read-out, printing and maximizing are passed to the parent
 * CTermFrame, and nothing happens when the parent is another kind of frame.
 */
#include "season/ui/CTermGraph.h"

#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/ui/Document.h"
#include "season/ui/CTermFrame.h"

#include <QMouseEvent>
#include <QPainter>

CTermGraph::CTermGraph(QWidget* parent) : GraphPane(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the read-out would
    // not follow a free pointer.
    setMouseTracking(true);
    setMinimumSize(0, 0);
    OnCommand(57607, [this] {
        if (auto* frame = qobject_cast<CTermFrame*>(GetParentFrame()))
            frame->OnPrintGraph();
    });
}

void CTermGraph::SetTerm(const CTermAnalysis* term)
{
    m_plot.SetTerm(term);
    DrawingChanged();
}

QSize CTermGraph::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    return m_plot.LeastSize(shown, guess);
}

void CTermGraph::PaintGraph(QPainter& dc, const QRect& rect)
{
    // Adds the width instead of using QRect::right(), which is one less: a rectangle at 0 of width
    // 640 ends at 640 here, not 639.
    DrawGraph(dc, rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
}

void CTermGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom)
{
    m_plot.DrawGraph(dc, left, top, right, bottom);
}

void CTermGraph::SaveAsImage()
{
    SaveGraphImageOfSize(this, 640, 480, [this](int w, int h) { return RenderToBitmap(*this, w, h); });
}

void CTermGraph::ReadOutAt(int x)
{
    auto* frame = qobject_cast<CTermFrame*>(GetParentFrame());
    if (!frame || (width() == 0 && height() == 0))
        return;
    QString date, probability;
    m_plot.ReadOut(x, width(), date, probability);
    frame->SetReadOut(date, probability);
}

void CTermGraph::mouseMoveEvent(QMouseEvent* event)
{
    ReadOutAt(event->position().toPoint().x());
    GraphPane::mouseMoveEvent(event);
}

void CTermGraph::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (auto* frame = qobject_cast<CTermFrame*>(GetParentFrame()))
            frame->MaximizeGraph();
    }
    GraphPane::mouseDoubleClickEvent(event);
}
