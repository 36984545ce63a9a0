/*
 * Paints the graph over the view's whole rectangle, skipping views without area.
 */
#include "output/ui/GraphPane.h"

#include <QPainter>

GraphPane::GraphPane(QWidget* parent) : ScrolledView(parent) {}

void GraphPane::OnDraw(QPainter& dc)
{
    if (width() > 0 && height() > 0) {
        PaintGraph(dc, rect());
    }
}
