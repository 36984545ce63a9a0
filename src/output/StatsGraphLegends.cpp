#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <vector>

// The statistics graph's legends: the line legend left below the plot, the
// overlay and projection entries below it, and the fire-day legend inside.

void CStatsGraph::DrawLineLegend(Drawing& d, const std::vector<std::pair<QPen, QString>>& rows) const
{
    // Left of the plot, in the tick font: a sample line from a margin off
    // the frame, its text after it, clear of the first period's tick at the
    // plot's left (the period labels there move right past it). The rows
    // are packed closer, and only then made smaller, when they do not fit
    // above the frame.
    QPainter& dc = d.dc;
    const Layout& layout = d.layout;
    const int left = layout.left, bottom = layout.bottom, plotBottom = layout.plotBottom;
    const int rowCount = int(rows.size());
    const int margin = std::max(5, d.letterM.width());
    QFont font = d.tickFont;
    int y = plotBottom + (((6 - rowCount) / 2) * (bottom - plotBottom)) / 5;
    int step = (bottom - plotBottom) / 5;
    // The rows' ink, from the first row's top y.
    auto inkOf = [&](const QFont& rowFont, int first, int rowStep) {
        QRect ink;
        for (int i = 0; i < rowCount; ++i) {
            ink = ink.united(TextInkRect(rowFont, left, first + i * rowStep, rows[size_t(i)].second, TA_LEFT | TA_TOP));
        }
        return ink;
    };
    const int lowest = bottom - 2 - kStatsTextGap; // above the frame's bottom line
    const int highest = plotBottom + 2 + kStatsTextGap; // below the value axis' last tick
    for (int px = font.pixelSize(); px > 1; font.setPixelSize(--px)) {
        const QFontMetrics metrics(font);
        const int inkHeight = inkOf(font, 0, 0).height();
        step = std::min((bottom - plotBottom) / 5, std::max(inkHeight + 2 + kStatsTextGap, metrics.height()));
        if (rowCount > 1 && inkOf(font, y, step).bottom() > lowest) {
            step = std::max(inkHeight + 1, (lowest - highest + 1 - inkHeight) / (rowCount - 1));
        }
        const QRect ink = inkOf(font, y, step);
        y -= std::max(0, ink.bottom() - lowest);
        y += std::max(0, highest - inkOf(font, y, step).top());
        if (inkOf(font, y, step).bottom() <= lowest) {
            break;
        }
    }
    dc.setFont(font);
    // The texts end clear of the first period's tick; the samples give
    // way when the texts are wide.
    int textX = left + layout.leftMargin / 3 + kStatsTextGap + 1;
    int widest = 0;
    for (const auto& row : rows) {
        textX = std::max(textX, InkStartAnchor(font, textX, y, row.second, TA_LEFT | TA_TOP));
        widest = std::max(widest, TextInkRect(font, textX, y, row.second, TA_LEFT | TA_TOP).right());
    }
    textX -= std::max(0, widest - (layout.plotLeft - 2 - kStatsTextGap));
    textX = std::max(textX, left + margin + 4);
    for (const auto& [pen, text] : rows) {
        const QRect ink = TextInkRect(font, textX, y, text, TA_LEFT | TA_TOP);
        const int middle = ink.isEmpty() ? y + QFontMetrics(font).height() / 2 : ink.center().y();
        const int reach = (pen.width() + 1) / 2; // a wide pen's round cap
        dc.setPen(pen);
        dc.drawLine(left + margin, middle, std::max(left + margin, ink.left() - 1 - kStatsTextGap - reach), middle);
        dc.setPen(QColor(Qt::black));
        d.Write(textX, y, text, TA_LEFT | TA_TOP);
        y += step;
    }
    dc.setFont(d.tickFont);
}

void CStatsGraph::DrawLegendEntry(Drawing& d, int k, const std::vector<int>& pattern, int colour, bool roundEnds,
                                  int w, const QString& text) const
{
    // Legend entry k below the plot: rows 3 to 5 of the first column,
    // then the second column, which starts past the first column's texts.
    // An entry of the second column that would cover another text takes
    // a lower row; one that still would, or one of the first column,
    // moves right.
    const Layout& layout = d.layout;
    const int plotLeft = layout.plotLeft, plotBottom = layout.plotBottom, plotWidth = layout.plotWidth;
    const int textHeight = d.textHeight;
    const int sampleLength = plotWidth / 20;
    const int column = k < 3 ? 0 : 1;
    const int gap = std::max(2, d.letterM.width() / 2);
    const int columnX = column == 0 ? plotLeft : std::max(plotLeft + plotWidth / 7, d.legendFirstColumnEnd + gap);
    // The text's ink starts past the sample line's end and round cap.
    const int textOffset =
        InkStartAnchor(d.tickFont, sampleLength + (w + 1) / 2 + kStatsTextGap + 1, 0, text, TA_LEFT | TA_BOTTOM);
    auto entryBox = [&](int x, int row) {
        const int y = plotBottom + row * textHeight;
        return TextInkRect(d.tickFont, x + textOffset, y + textHeight / 2, text, TA_LEFT | TA_BOTTOM)
            .united(QRect(x, y - w / 2, sampleLength + 1, w + 1));
    };
    std::vector<int> rows = {k < 3 ? k + 3 : k};
    if (column == 1) {
        for (int more = k + 1; more <= 5; ++more) {
            rows.push_back(more);
        }
    }
    int row = rows.front();
    int x = columnX;
    bool placed = false;
    for (int candidate : rows) {
        if (!d.textBoxes.Overlap(entryBox(columnX, candidate))) {
            row = candidate;
            placed = true;
            break;
        }
    }
    for (size_t i = 0; i < rows.size() && !placed; ++i) {
        const QRect start = entryBox(columnX, rows[i]);
        const QRect moved = d.textBoxes.ShiftRight(start, gap, layout.right - 2 - kStatsTextGap);
        if (!d.textBoxes.Overlap(moved)) {
            row = rows[i];
            x = columnX + moved.left() - start.left();
            placed = true;
        }
    }
    const int y = plotBottom + row * textHeight;
    const QRect textBox = TextInkRect(d.tickFont, x + textOffset, y + textHeight / 2, text, TA_LEFT | TA_BOTTOM);
    QPainterPath sample;
    CPatternLine sampleLine = StatsPatternPath(sample, pattern);
    sampleLine.MoveTo(x, y);
    sampleLine.LineTo(x + sampleLength, y);
    StrokePathWithPen(colour, d.dc, sample, roundEnds, w);
    d.dc.setPen(QColor(Qt::black));
    d.Write(x + textOffset, y + textHeight / 2, text, TA_LEFT | TA_BOTTOM);
    if (column == 0) {
        d.legendFirstColumnEnd = std::max(d.legendFirstColumnEnd, textBox.right());
    }
    d.legend.push_back({row, column, text});
}

void CStatsGraph::PlaceFireLegend(Drawing& d) const
{
    // Markers in a column, each text after its marker; the block goes on
    // a white ground in the first place of the plot that no percentile
    // line, curve, bar or marker crosses, the corners first. Only the grid
    // lines run under it.
    if (!d.layout.fireMarks || d.fireLegendRows.empty()) {
        return;
    }
    const Layout& layout = d.layout;
    const int textHeight = d.textHeight;
    const int rowStep = textHeight + textHeight / 20;
    const int halfWidth = std::max(d.markerHalfWidth, d.circleRadius);
    int textX = 2 * halfWidth + kStatsTextGap + 1; // from the block's left
    QRect block(0, 0, 2 * halfWidth + 1, 1);
    for (size_t i = 0; i < d.fireLegendRows.size(); ++i) {
        const int top = int(i) * rowStep;
        textX = std::max(textX, InkStartAnchor(d.tickFont, textX, top, d.fireLegendRows[i].text, TA_LEFT | TA_TOP));
    }
    for (size_t i = 0; i < d.fireLegendRows.size(); ++i) {
        const int top = int(i) * rowStep;
        const int cy = top + textHeight / 2;
        block = block.united(QRect(QPoint(0, cy - d.markerHeight), QPoint(2 * halfWidth, cy + d.markerHeight)));
        block = block.united(TextInkRect(d.tickFont, textX, top, d.fireLegendRows[i].text, TA_LEFT | TA_TOP));
    }
    const QRect ground = block.adjusted(-kStatsTextGap - 1, -kStatsTextGap - 1, kStatsTextGap + 1, kStatsTextGap + 1);
    // The room inside the axes: right of the two-pixel axis, above the
    // bottom one.
    const int left = layout.plotLeft + 2, right = layout.plotRight - 1;
    const int top = layout.plotTop + 1, bottom = layout.plotBottom - 2;
    auto clear = [&](const QRect& at) {
        return at.left() >= left && at.right() <= right && at.top() >= top && at.bottom() <= bottom &&
               std::none_of(d.percentileRows.begin(), d.percentileRows.end(),
                            [&](int y) { return y >= at.top() - 1 && y <= at.bottom() + 1; }) &&
               !d.MeetsObstacle(at) && !d.textBoxes.Overlap(at);
    };
    const int xs[] = {left, right - ground.width() + 1};
    const int ys[] = {top, bottom - ground.height() + 1};
    std::vector<QPoint> tries;
    for (const int y : ys) {
        for (const int x : xs) {
            tries.emplace_back(x, y);
        }
    }
    // Then down the sides, and across the plot row by row.
    const int down = std::max(2, textHeight / 4), across = std::max(2, d.letterM.width());
    for (int y = top; y + ground.height() - 1 <= bottom; y += down) {
        for (const int x : xs) {
            tries.emplace_back(x, y);
        }
    }
    for (int y = top; y + ground.height() - 1 <= bottom; y += down) {
        for (int x = left; x + ground.width() - 1 <= right; x += across) {
            tries.emplace_back(x, y);
        }
    }
    QPoint at(left, top); // where it went before, when nothing is clear
    for (const QPoint& p : tries) {
        if (clear(ground.translated(p - ground.topLeft()))) {
            at = p;
            break;
        }
    }
    const QPoint shift = at - ground.topLeft();
    d.fireLegendGround = ground.translated(shift);
    d.fireLegendMarker = QPoint(shift.x() + halfWidth, shift.y());
    d.fireLegendTextX = shift.x() + textX;
    d.textBoxes.Add(d.fireLegendGround);
}

void CStatsGraph::DrawFireLegend(Drawing& d) const
{
    if (d.fireLegendGround.isEmpty()) {
        return;
    }
    QPainter& dc = d.dc;
    const int markerX = d.fireLegendMarker.x(), halfWidth = d.markerHalfWidth, height = d.markerHeight;
    const int radius = d.circleRadius, textHeight = d.textHeight;
    dc.fillRect(d.fireLegendGround, Qt::white);
    int top = d.fireLegendMarker.y();
    for (const Drawing::FireLegendRow& row : d.fireLegendRows) {
        const int cy = top + textHeight / 2;
        dc.setPen(d.thinPen);
        dc.setBrush(d.whiteBrush);
        if (row.shape == 0) {
            dc.drawEllipse(QRect(QPoint(markerX - radius, cy - radius), QPoint(markerX + radius - 1, cy + radius - 1)));
        } else if (row.shape == 1) {
            dc.drawPolygon(QPolygon({QPoint(markerX, cy - height), QPoint(markerX - halfWidth, cy),
                                     QPoint(markerX + halfWidth, cy)}));
        } else {
            dc.drawPolygon(QPolygon({QPoint(markerX, cy + height), QPoint(markerX - halfWidth, cy),
                                     QPoint(markerX + halfWidth, cy)}));
        }
        dc.setPen(QColor(Qt::black));
        DrawAnchoredText(dc, d.fireLegendTextX, top, row.text, TA_LEFT | TA_TOP); // its ground is kept above
        d.fireLegend.push_back(row.text);
        top += textHeight + textHeight / 20;
    }
}
