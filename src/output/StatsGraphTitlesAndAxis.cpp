#include "output/CStatsGraph.h"

#include "output/GraphContext.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

// The statistics graph's titles, its value axis with the labels, and the
// texts below the plot at the right.

QString CStatsGraph::DrawTitles(Drawing& d) const
{
    QPainter& dc = d.dc;
    const Layout& layout = d.layout;
    const int top = layout.top, plotTop = layout.plotTop;
    const int centre = layout.plotLeft + layout.plotWidth / 2;
    dc.setPen(QColor(Qt::black));
    dc.setFont(d.titleFont);
    d.Write(centre, top + (plotTop - top) / 2 + 1, m_strTitle, TA_CENTER | TA_BASELINE);
    const QString years = m_nYears >= 2 ? CFormat("%d - %d", m_nFirstYear, m_nFirstYear + m_nYears - 1)
                                        : CFormat("%d", m_nFirstYear);
    d.Write(centre, top + 5 * ((plotTop - top) / 6) + 4, years, TA_CENTER | TA_BASELINE);
    dc.setFont(d.verticalFont);
    d.Write(layout.left + layout.leftMargin / 3, (layout.plotBottom + plotTop) / 2, m_options.m_strVarName,
            TA_CENTER | TA_BASELINE, 900);
    // The period title is placed last, clear of the texts below the plot.
    QString periods = CFormat("%d Day Periods", m_nPeriodLength);
    if (!m_strModelCode.isEmpty() && m_bDailyExtremes && QString("VWXYZ").contains(m_strModelCode[0])) {
        periods += m_bHighIsCritical ? " - Daily Max" : " - Daily Min";
    }
    return periods;
}

void CStatsGraph::DrawValueAxis(Drawing& d) const
{
    // From the snapped minimum up, a labelled tick per step while inside
    // the plot, with its grid line.
    QPainter& dc = d.dc;
    const Layout& layout = d.layout;
    const double step = layout.tickStep;
    const int tickLeft = layout.plotLeft - layout.leftMargin / 10;
    int tick = layout.firstTick;
    for (int k = 0;; ++k, ++tick) {
        const int y = layout.plotBottom - int(k * step / layout.Range() * layout.plotHeight);
        if (y < layout.plotTop) {
            break;
        }
        const double value = tick * step;
        const QString label = step < 1 ? CFormat("%.2f ", value)
                              : step < 10 ? CFormat("%.0f ", value)
                                          : CFormat("%5.0f ", value);
        dc.setPen(d.thinPen);
        dc.drawLine(tickLeft, y, layout.plotLeft, y);
        if (m_options.m_bHorizontalLines) {
            dc.setPen(d.horizontalGridPen);
            dc.drawLine(layout.plotLeft, y, layout.plotRight, y);
            d.gridRows.push_back(y);
        }
        dc.setPen(QColor(Qt::black));
        d.Write(tickLeft, y, label, TA_RIGHT | TA_BASELINE);
    }
}

void CStatsGraph::DrawCornerTexts(Drawing& d) const
{
    // Texts below the plot at the right, lifted together when the last
    // would reach the frame.
    const Layout& layout = d.layout;
    const int plotBottom = layout.plotBottom, textHeight = d.textHeight;
    d.dc.setPen(QColor(Qt::black));
    std::vector<std::pair<QString, int>> texts; // text, row in text heights
    if (m_options.m_nOptionType == 1 && !m_strModelCode.isEmpty()) {
        texts.push_back({"Model: " + m_strModelCode, 4});
    }
    texts.push_back({CFormat("%ld Wx Observations", layout.observations), 5});
    texts.push_back({GraphStamp(m_timeCreated), 6});
    const int lowest = TextInkRect(d.tickFont, layout.plotRight, plotBottom + 6 * textHeight, texts.back().first,
                                   TA_RIGHT | TA_BOTTOM)
                           .bottom();
    const int lift = std::max(0, lowest - (layout.bottom - 2 - kStatsTextGap));
    for (const auto& [text, row] : texts) {
        d.Write(layout.plotRight, plotBottom + row * textHeight - lift, text, TA_RIGHT | TA_BOTTOM);
    }
}
