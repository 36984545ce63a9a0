#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QLatin1Char>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <vector>

// The statistics graph's period ticks below the plot, their date labels in
// two alternating rows, and the vertical grid lines.

namespace {

// More periods than this stand too close for a text between their ticks.
constexpr int kTickBand = 24;

} // namespace

bool CStatsGraph::Labelled(const Layout& layout, int i) const
{
    return m_periods[size_t(i)].startDay == 1 || layout.periods < 12 || i == 0;
}

void CStatsGraph::PlanRowsBelowPlot(Drawing& d) const
{
    // The labels' first row starts clear of the long ticks; the second is
    // a text height lower. The rows under them are kept as low as the
    // frame lets them, up to three, a text height apart or packed closer
    // to make room for a third.
    const Layout& layout = d.layout;
    const int gap = kStatsTextGap;
    const int tickEnd = layout.plotBottom + (layout.bottom - layout.plotBottom) / 10;
    const QRect labelInk = InkOfRows(d.tickFont, {"0123456789/"});
    // Under the two-pixel axis and the tick's end, the gap clear.
    d.labelRows[0] = std::max(tickEnd, std::max(layout.plotBottom + 2 + gap, tickEnd + gap + 1) - labelInk.top());
    d.labelRows[1] = d.labelRows[0] + std::max(d.textHeight, labelInk.height() + gap + 1);
    int labels = 0;
    for (int i = 0; i < layout.periods && labels < 2; ++i) {
        labels += Labelled(layout, i) ? 1 : 0;
    }
    const int free = labels == 0 ? d.labelRows[0] + labelInk.top() : d.labelRows[labels - 1] + labelInk.bottom() + gap + 1;

    std::vector<QString> texts = CornerTexts(d, d.leaveOut);
    for (const int slot : layout.drawnOverlays) {
        texts.push_back(OverlayLegendText(layout, slot));
    }
    if (HasProjection()) {
        texts.push_back("Projected");
    }
    d.lowerInk = InkOfRows(d.tickFont, texts);
    const QRect& ink = d.lowerInk;
    const int room = d.inside.bottom() - free + 1;
    const int closest = ink.height() + gap;
    const int count = room < ink.height() ? 0 : std::min(3, 1 + (room - ink.height()) / closest);
    const int step = count > 1 ? std::max(closest, std::min(d.textHeight, (room - ink.height()) / (count - 1))) : 0;
    d.lowerRows.clear();
    for (int i = 0; i < count; ++i) {
        d.lowerRows.push_back(d.inside.bottom() - ink.bottom() - (count - 1 - i) * step);
    }
}

void CStatsGraph::DrawPeriodTick(Drawing& d, int i, int x) const
{
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const int plotBottom = layout.plotBottom, bottom = layout.bottom;
    const Period& p = m_periods[size_t(i)];
    dc.setPen(d.thinPen);
    // The texts placed later keep off the tick; off the band of them where
    // they stand close.
    const bool band = layout.periods > kTickBand;
    if (band && i == 0) {
        d.textBoxes.Add(QRect(QPoint(std::min(x, layout.plotLeft), plotBottom),
                              QPoint(layout.plotRight, plotBottom + (bottom - plotBottom) / 10)));
    }
    if (!Labelled(layout, i)) {
        dc.drawLine(x, plotBottom, x, plotBottom + (bottom - plotBottom) / 15);
        if (!band) {
            d.textBoxes.Add(QRect(QPoint(x, plotBottom), QPoint(x, plotBottom + (bottom - plotBottom) / 15)));
        }
    } else {
        const int tickEnd = plotBottom + (bottom - plotBottom) / 10;
        dc.drawLine(x, plotBottom, x, tickEnd);
        if (!band) {
            d.textBoxes.Add(QRect(QPoint(x, plotBottom), QPoint(x, tickEnd)));
        }
        // Every second label a row lower.
        const QString label = QString::number(p.startMonth) + QLatin1Char('/') + QString::number(p.startDay);
        const int y = d.labelRows[d.periodLabels % 2];
        ++d.periodLabels;
        dc.setPen(QColor(Qt::black));
        // A label at either end of the axis is moved in to stay whole and
        // clear of the frame, and right past the line legend; one that
        // still meets a text, or has no room above the frame, is left out.
        QRect box = TextInkRect(d.tickFont, x, y, label, TA_CENTER | TA_TOP);
        int dx = std::min(0, d.inside.right() - box.right());
        dx = std::max(dx, d.inside.left() - box.left());
        box.translate(dx, 0);
        if (d.textBoxes.Overlap(box)) {
            dx += d.textBoxes.ShiftRight(box, 1, d.inside.right()).left() - box.left();
        }
        d.WriteIfClear(x + dx, y, label, TA_CENTER | TA_TOP);
    }
    if (m_options.m_bVerticalLines) {
        dc.setPen(d.verticalGridPen);
        dc.drawLine(x, plotBottom, x, layout.plotTop);
    }
}
