#pragma once

#include "output/ui/GraphPane.h"
#include "season/CTermGraphPlot.h"

#include <QRect>

class CTermAnalysis;

// The right pane of a term window: the term's waiting-time graph. Moving the
// pointer reads the curve out into the frame's status bar; a double click
// gives the graph the whole window. A window too small for its texts
// scrolls.
class CTermGraph : public GraphPane
{
    Q_OBJECT

public:
    explicit CTermGraph(QWidget* parent = nullptr);

    // The term is the document's; the view only reads it.
    void SetTerm(const CTermAnalysis* term);
    void PaintGraph(QPainter& dc, const QRect& rect) override;
    // Draws into left, top, right, bottom (screen, printer or image).
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);
    // File > Save > Graph: a 640 x 480 image.
    void SaveAsImage();
    // The read-out for a pointer at x.
    void ReadOutAt(int x);

    CTermGraphPlot m_plot;

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
