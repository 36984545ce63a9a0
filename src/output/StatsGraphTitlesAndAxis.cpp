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

namespace {

// The title lines stacked in the band above the plot, centred on the
// plot, each line's ink box. The font steps down until they fit, to the
// smallest letters; then the last line is left out, and a line still too
// wide is cut.
std::vector<QRect> FitTitleLines(QFont& font, std::vector<QString>& lines, int centre, const QRect& band)
{
    const int gap = kStatsTextGap;
    const int largest = font.pixelSize();
    const int smallest = std::min(largest, MakeFont({"helvetica", kStatsMinTextHeight, 0, 700, 0}).pixelSize());
    int cutWidth = band.width();
    while (!lines.empty() && band.height() > 0 && band.width() > 0) {
        for (int px = largest; px >= smallest; --px) {
            font.setPixelSize(px);
            std::vector<QRect> inks;
            int inkHeight = 0;
            bool narrow = true;
            for (const QString& line : lines) {
                inks.push_back(TextInkRect(font, centre, 0, line, TA_CENTER | TA_BASELINE));
                inkHeight += inks.back().height();
                narrow = narrow && inks.back().width() <= band.width();
            }
            // Between two lines half a line clear, or in the smallest
            // letters at least the gap and a pixel; the block in the middle
            // of the band.
            const int between = int(lines.size()) - 1;
            const int room = band.height() - inkHeight;
            const int clear = between == 0 ? 0 : px > smallest ? std::max(gap + 1, inks[0].height() / 2) : gap + 1;
            if (narrow && room >= between * clear) {
                int top = band.top() + (room - between * clear) / 2;
                for (QRect& ink : inks) {
                    ink.moveTop(top);
                    top += ink.height() + clear;
                }
                return inks;
            }
        }
        if (lines.size() > 1) {
            lines.pop_back();
            continue;
        }
        const QString cut = QFontMetrics(font).elidedText(lines[0], Qt::ElideRight, cutWidth);
        cutWidth = cutWidth * 9 / 10;
        if (cut.isEmpty() || cut == QString(QChar(0x2026)) || cutWidth <= 0) {
            break;
        }
        lines[0] = cut;
    }
    lines.clear();
    return {};
}

} // namespace

QString CStatsGraph::DrawTitles(Drawing& d) const
{
    QPainter& dc = d.dc;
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
    std::vector<QString> lines = {m_strTitle, years};
    const QRect band(QPoint(layout.plotLeft + 2 + gap, d.inside.top()),
                     QPoint(d.inside.right(), plotReach - 1 - gap));
    QFont font = d.titleFont;
    const std::vector<QRect> inks = FitTitleLines(font, lines, centre, band);
    dc.setFont(font);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Its baseline puts the ink where it was fitted, moved in from the
        // sides when the plot's centre is too near one.
        const QRect at = TextInkRect(font, centre, 0, lines[i], TA_CENTER | TA_BASELINE);
        const int dx = std::clamp(at.left(), band.left(), band.right() - at.width() + 1) - at.left();
        d.Write(centre + dx, inks[i].top() - at.top(), lines[i], TA_CENTER | TA_BASELINE);
    }

    DrawVariableName(d);
    // The period title is placed last, clear of the texts below the plot.
    QString periods = CFormat("%d Day Periods", m_nPeriodLength);
    if (!m_strModelCode.isEmpty() && m_bDailyExtremes && QString("VWXYZ").contains(m_strModelCode[0])) {
        periods += m_bHighIsCritical ? " - Daily Max" : " - Daily Min";
    }
    return periods;
}

void CStatsGraph::DrawVariableName(Drawing& d) const
{
    // Upwards, centred on the plot's height and no longer than it: the
    // letters are narrowed to fit, to an average width of half the smallest
    // letters' height, and then the name is cut.
    const Layout& layout = d.layout;
    const int x = layout.left + layout.leftMargin / 3, y = (layout.plotBottom + layout.plotTop) / 2;
    const int room = layout.plotHeight;
    QFont font = d.verticalFont;
    QString name = m_options.m_strVarName;
    auto length = [&] { return TextInkRect(font, x, y, name, TA_CENTER | TA_BASELINE, 900).height(); };
    while (length() > room && font.stretch() > 1) {
        const int stretch = std::max(1, std::min(font.stretch() - 1, font.stretch() * room / std::max(1, length())));
        QFont narrower = font;
        narrower.setStretch(stretch);
        if (QFontMetrics(narrower).averageCharWidth() < kStatsMinTextHeight / 2) {
            break;
        }
        font = narrower;
    }
    if (length() > room) {
        name = QFontMetrics(font).elidedText(name, Qt::ElideRight, room);
        while (!name.isEmpty() && length() > room) {
            name.chop(2);
            name += QChar(0x2026);
        }
        if (name.size() <= 1) {
            return;
        }
    }
    d.dc.setFont(font);
    d.WriteIfClear(x, y, name, TA_CENTER | TA_BASELINE, 900);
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
        // A label with no room beside the one below it is left out.
        dc.setPen(QColor(Qt::black));
        d.WriteIfClear(tickLeft, y, label, TA_RIGHT | TA_BASELINE);
    }
}

std::vector<QString> CStatsGraph::CornerTexts(const Layout& layout) const
{
    std::vector<QString> texts;
    if (m_options.m_nOptionType == 1 && !m_strModelCode.isEmpty()) {
        texts.push_back("Model: " + m_strModelCode);
    }
    texts.push_back(CFormat("%ld Wx Observations", layout.observations));
    texts.push_back(GraphStamp(m_timeCreated));
    return texts;
}

void CStatsGraph::DrawCornerTexts(Drawing& d) const
{
    // Texts below the plot at the right, in the last rows there; without
    // a row for each, the first ones are left out.
    const std::vector<QString> texts = CornerTexts(d.layout);
    d.dc.setPen(QColor(Qt::black));
    const int rows = int(d.lowerRows.size()), count = int(texts.size());
    for (int i = std::max(0, count - rows); i < count; ++i) {
        d.WriteIfClear(std::min(d.layout.plotRight, d.inside.right()), d.lowerRows[size_t(rows - count + i)],
                       texts[size_t(i)], TA_RIGHT | TA_TOP);
    }
}
