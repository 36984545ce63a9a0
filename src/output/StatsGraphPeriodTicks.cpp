#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QPainter>

#include <algorithm>

// The statistics graph's period ticks below the plot, their date labels in
// two alternating rows, and the vertical grid lines.

void CStatsGraph::DrawPeriodTick(Drawing& d, int i, int x) const
{
    QPainter& dc = d.dc;
    const Layout& layout = d.layout;
    const int plotBottom = layout.plotBottom, bottom = layout.bottom;
    const Period& p = m_periods[size_t(i)];
    dc.setPen(d.thinPen);
    if (p.startDay != 1 && layout.periods >= 12 && i > 0) {
        dc.drawLine(x, plotBottom, x, plotBottom + (bottom - plotBottom) / 15);
    } else {
        const int tickEnd = plotBottom + (bottom - plotBottom) / 10;
        dc.drawLine(x, plotBottom, x, tickEnd);
        // Its ink starts below the tick's end, with the gap.
        const QString label = CFormat("%d/%d", p.startMonth, p.startDay);
        const int inkTop = TextInkRect(d.tickFont, x, 0, label, TA_CENTER | TA_TOP).top();
        const int y = std::max(tickEnd, tickEnd + kStatsTextGap + 1 - inkTop) +
                      (d.periodLabels % 2 == 1 ? d.textHeight : 0);
        ++d.periodLabels;
        dc.setPen(QColor(Qt::black));
        // A label at either end of the axis is moved in to stay whole and
        // clear of the frame, and right past the line legend.
        QRect box = TextInkRect(d.tickFont, x, y, label, TA_CENTER | TA_TOP);
        int dx = std::min(0, layout.right - 2 - kStatsTextGap - box.right());
        dx = std::max(dx, layout.left + 1 + kStatsTextGap - box.left());
        box.translate(dx, 0);
        if (d.textBoxes.Overlap(box)) {
            dx += d.textBoxes.ShiftRight(box, 1, layout.right - 2 - kStatsTextGap).left() - box.left();
        }
        d.Write(x + dx, y, label, TA_CENTER | TA_TOP);
    }
    if (m_options.m_bVerticalLines) {
        dc.setPen(d.verticalGridPen);
        dc.drawLine(x, plotBottom, x, layout.plotTop);
    }
}
