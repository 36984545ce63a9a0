#include "output/CStatsGraph.h"

#include "output/GraphContext.h"
#include "output/GraphHelpers.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

// The statistics graph's titles, its value axis with the labels, and the
// texts below the plot at the right.

QString CStatsGraph::DrawTitles(Drawing& d) const
{
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const int gap = kStatsTextGap;
    const int centre = layout.plotLeft + layout.plotWidth / 2;
    dc.setPen(QColor(Qt::black));

    // The graph title and the years above the plot: right of the value
    // axis, clear of the plot's top row and of the bars and markers that
    // reach above it.
    int plotReach = layout.plotTop;
    for (const QRect& mark : d.markBoxes) {
        plotReach = std::min(plotReach, mark.top());
    }
    const QString years = m_nYears >= 2 ? CFormat("%d - %d", m_nFirstYear, m_nFirstYear + m_nYears - 1)
                                        : CFormat("%d", m_nFirstYear);
    const QRect band(QPoint(layout.plotLeft + 2 + gap, d.inside.top()),
                     QPoint(d.inside.right(), plotReach - 1 - gap));
    QFont font = d.titleFont;
    const std::vector<PlacedText> placed =
        FitTitleLines(font, {m_strTitle, years}, centre, band, TA_CENTER | TA_BASELINE, gap + 1);
    dc.setFont(font);
    bool titleWritten = false;
    for (const PlacedText& line : placed) {
        d.Write(line.anchor.x(), line.anchor.y(), line.text, TA_CENTER | TA_BASELINE);
        d.yearsWritten = d.yearsWritten || line.text == years;
        titleWritten = titleWritten || line.text == m_strTitle;
    }
    if (!titleWritten) {
        d.LeftOut(m_strTitle);
    }
    if (!d.yearsWritten) {
        d.LeftOut(years);
    }

    // The period title is placed last, clear of the texts below the plot.
    QString periods = CFormat("%d Day Periods", m_nPeriodLength);
    if (!m_strModelCode.isEmpty() && m_bDailyExtremes && QString("VWXYZ").contains(m_strModelCode[0])) {
        periods += m_bHighIsCritical ? " - Daily Max" : " - Daily Min";
    }
    return periods;
}

void CStatsGraph::DrawVariableName(Drawing& d) const
{
    // Upwards, centred on the plot's height and no longer than it; after
    // the value labels, moved left towards the frame to clear them.
    const Layout& layout = d.layout;
    const int y = (layout.plotBottom + layout.plotTop) / 2;
    int x = layout.left + layout.leftMargin / 3;
    QFont font = d.verticalFont;
    const QString name = FitUpwardText(font, m_options.m_strVarName, x, y, layout.plotHeight);
    if (name != m_options.m_strVarName) {
        d.LeftOut(m_options.m_strVarName);
    }
    if (name.isEmpty()) {
        return;
    }
    for (;;) {
        const QRect box = TextInkRect(font, x, y, name, TA_CENTER | TA_BASELINE, 900);
        const QRect* label = d.textBoxes.Overlap(box);
        if (!label || box.left() <= d.inside.left()) {
            break;
        }
        x -= std::max(1, box.right() - label->left() + 1);
    }
    const QFont previous = d.dc.font();
    d.dc.setFont(font);
    d.WriteIfClear(x, y, name, TA_CENTER | TA_BASELINE, 900);
    d.dc.setFont(previous);
}

void CStatsGraph::DrawValueAxis(Drawing& d) const
{
    // From the snapped minimum up, a labelled tick per step while inside
    // the plot, with its grid line.
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const double step = layout.tickStep;
    const int tickLeft = layout.plotLeft - layout.leftMargin / 10;
    int tick = layout.firstTick;
    if (!(step > 0) || !(layout.Range() > 0) || layout.plotHeight <= 0) {
        return;
    }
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
        // A label with no room beside the one below it is left out; its
        // ink keeps two clear pixels off the tick whatever the face's space.
        dc.setPen(QColor(Qt::black));
        const QRect ink = TextInkRect(d.tickFont, tickLeft, y, label, TA_RIGHT | TA_BASELINE);
        const int dx = std::min(0, tickLeft - 1 - kStatsTextGap - ink.right());
        d.WriteIfClear(tickLeft + dx, y, label, TA_RIGHT | TA_BASELINE);
    }
}

std::vector<QString> CStatsGraph::CornerTexts(const Drawing& d, unsigned leaveOut) const
{
    // Worded once a drawing.
    if (d.observationsText.isEmpty()) {
        d.observationsText = CFormat("%ld Wx Observations", d.layout.observations);
        d.stampText = GraphStamp(m_timeCreated);
    }
    std::vector<QString> texts;
    if (m_options.m_nOptionType == 1 && !m_strModelCode.isEmpty() && !(leaveOut & kLeaveModel)) {
        texts.push_back("Model: " + m_strModelCode);
    }
    texts.push_back(d.observationsText);
    if (!(leaveOut & kLeaveStamp)) {
        texts.push_back(d.stampText);
    }
    return texts;
}

void CStatsGraph::DrawCornerTexts(Drawing& d) const
{
    // Texts below the plot at the right, in the last rows there; without
    // a row for each, the stamp is left out first, then the model line.
    unsigned leaveOut = d.leaveOut;
    std::vector<QString> texts = CornerTexts(d, leaveOut);
    const size_t rows = d.lowerRows.size();
    for (const unsigned least : {kLeaveStamp, kLeaveModel}) {
        if (texts.size() > rows) {
            leaveOut |= least;
            texts = CornerTexts(d, leaveOut);
        }
    }
    if (texts.size() > rows) {
        texts.erase(texts.begin(), texts.end() - int(rows));
    }
    for (const QString& text : CornerTexts(d)) {
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
            d.LeftOut(text);
        }
    }
    d.dc.setPen(QColor(Qt::black));
    const size_t first = rows - texts.size();
    for (size_t i = 0; i < texts.size(); ++i) {
        d.WriteIfClear(std::min(d.layout.plotRight, d.inside.right()), d.lowerRows[first + i], texts[i],
                       TA_RIGHT | TA_TOP);
    }
}
