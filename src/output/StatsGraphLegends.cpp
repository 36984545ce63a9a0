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
    // the frame, its text after it, clear of the first period's tick at
    // the plot's left (the period labels there move right past it). The
    // rows start below the value axis' last label and are packed closer
    // when they do not fit above the frame; the last ones are left out
    // when even that is too little.
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const int left = layout.left, bottom = layout.bottom, plotBottom = layout.plotBottom;
    std::vector<QString> texts;
    for (const auto& row : rows) {
        texts.push_back(row.second);
    }
    const QRect ink = InkOfRows(d.tickFont, texts);
    const int margin = std::max(5, d.letterM.width());
    const int highest = plotBottom + 2 + kStatsTextGap; // below the value axis' last tick
    const int room = d.inside.bottom() - highest + 1;
    const int closest = ink.height() + kStatsTextGap + 1;
    const int count = room < ink.height() ? 0 : std::min(int(rows.size()), 1 + (room - ink.height()) / closest);
    for (size_t i = size_t(count); i < rows.size(); ++i) {
        d.LeftOut(rows[i].second);
    }
    if (count == 0) {
        return;
    }
    int step = (bottom - plotBottom) / 5;
    if (count > 1) {
        step = std::max(closest, std::min(step, (room - ink.height()) / (count - 1)));
    }
    int y = plotBottom + (((6 - int(rows.size())) / 2) * (bottom - plotBottom)) / 5;
    y = std::max(y, highest - ink.top());
    y = std::min(y, d.inside.bottom() - ink.bottom() - (count - 1) * step);

    const QFont& font = d.tickFont;
    dc.setFont(font);
    // The texts end clear of the first period's tick; the samples give
    // way when the texts are wide.
    int textX = left + layout.leftMargin / 3 + kStatsTextGap + 1;
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const QString& text = rows[size_t(i)].second;
        textX = std::max(textX, InkStartAnchor(font, textX, y, text, TA_LEFT | TA_TOP));
        widest = std::max(widest, TextInkRect(font, textX, y, text, TA_LEFT | TA_TOP).right());
    }
    textX -= std::max(0, widest - (layout.plotLeft - 2 - kStatsTextGap));
    // Every sample stays long enough to show its colour and width, the
    // texts moving right for it in a narrow window.
    int reach = 0;
    for (int i = 0; i < count; ++i) {
        reach = std::max(reach, (rows[size_t(i)].first.width() + 1) / 2);
    }
    const int leastSample = std::max(d.letterM.width(), 4 * reach + 4);
    const int samplesEnd = left + margin + leastSample + reach + 1 + kStatsTextGap;
    for (int i = 0; i < count; ++i) {
        textX = std::max(textX, InkStartAnchor(font, samplesEnd, y, rows[size_t(i)].second, TA_LEFT | TA_TOP));
    }
    for (int i = 0; i < count; ++i, y += step) {
        const auto& [pen, text] = rows[size_t(i)];
        const QRect textInk = TextInkRect(font, textX, y, text, TA_LEFT | TA_TOP);
        const int middle = textInk.isEmpty() ? y + QFontMetrics(font).height() / 2 : textInk.center().y();
        const int reach = (pen.width() + 1) / 2; // a wide pen's round cap
        const int end = std::max(left + margin, textInk.left() - 1 - kStatsTextGap - reach);
        dc.setPen(pen);
        dc.drawLine(left + margin, middle, end, middle);
        d.textBoxes.Add(QRect(QPoint(left + margin - reach, middle - reach), QPoint(end + reach, middle + reach)));
        dc.setPen(QColor(Qt::black));
        d.Write(textX, y, text, TA_LEFT | TA_TOP);
    }
}

void CStatsGraph::DrawLegendEntry(Drawing& d, int k, const std::vector<int>& pattern, int colour, bool roundEnds,
                                  int w, const QString& text) const
{
    // Legend entry k below the plot, on the rows under the period labels:
    // one entry a row in the first column, the rest in the second column,
    // which starts past the first column's texts. An entry of the second
    // column that would cover another text takes a lower row; one that
    // still would, or one of the first column, moves right; one with no
    // room even so is left out.
    const Layout& layout = d.layout;
    const int plotLeft = layout.plotLeft, plotWidth = layout.plotWidth;
    const int rowCount = int(d.lowerRows.size());
    if (d.leaveOut & LeaveLegendEntry(k)) {
        d.LeftOut(text);
        return;
    }
    if (k >= 2 * rowCount) {
        ++d.legendEntriesWithoutRoom;
        d.LeftOut(text);
        return;
    }
    const int sampleLength = plotWidth / 20;
    const int column = k < rowCount ? 0 : 1;
    const int gap = std::max(2, d.letterM.width() / 2);
    const int columnX = column == 0 ? plotLeft : std::max(plotLeft + plotWidth / 7, d.legendFirstColumnEnd + gap);
    // The text's ink starts past the sample line's end and round cap.
    const int textOffset =
        InkStartAnchor(d.tickFont, sampleLength + (w + 1) / 2 + kStatsTextGap + 1, 0, text, TA_LEFT | TA_TOP);
    const int middleOffset = d.lowerInk.center().y();
    auto sampleBox = [&](int x, int row) {
        const int middle = d.lowerRows[size_t(row)] + middleOffset;
        return QRect(x - w / 2, middle - w / 2, sampleLength + w + 1, w + 1);
    };
    auto entryBox = [&](int x, int row) {
        return TextInkRect(d.tickFont, x + textOffset, d.lowerRows[size_t(row)], text, TA_LEFT | TA_TOP)
            .united(sampleBox(x, row));
    };
    auto fits = [&](const QRect& box) { return d.inside.contains(box) && !d.textBoxes.Overlap(box); };
    std::vector<int> rows = {column == 0 ? k : k - rowCount};
    for (int more = rows.front() + 1; column == 1 && more < rowCount; ++more) {
        rows.push_back(more);
    }
    int row = -1;
    int x = columnX;
    for (const int candidate : rows) {
        if (fits(entryBox(columnX, candidate))) {
            row = candidate;
            break;
        }
    }
    for (size_t i = 0; i < rows.size() && row < 0; ++i) {
        const QRect start = entryBox(columnX, rows[i]);
        const QRect moved = d.textBoxes.ShiftRight(start, gap, d.inside.right());
        if (fits(moved)) {
            row = rows[i];
            x = columnX + moved.left() - start.left();
        }
    }
    if (row < 0) {
        ++d.legendEntriesWithoutRoom;
        d.LeftOut(text);
        return;
    }
    const int y = d.lowerRows[size_t(row)];
    const int middle = y + middleOffset;
    const QRect textBox = TextInkRect(d.tickFont, x + textOffset, y, text, TA_LEFT | TA_TOP);
    if (d.dc.Painting()) {
        QPainterPath sample;
        CPatternLine sampleLine = StatsPatternPath(sample, pattern);
        sampleLine.MoveTo(x, middle);
        sampleLine.LineTo(x + sampleLength, middle);
        d.dc.StrokePath(colour, sample, roundEnds, w);
    }
    d.textBoxes.Add(sampleBox(x, row));
    d.dc.setPen(QColor(Qt::black));
    d.Write(x + textOffset, y, text, TA_LEFT | TA_TOP);
    if (column == 0) {
        d.legendFirstColumnEnd = std::max(d.legendFirstColumnEnd, textBox.right());
    }
    d.legend.push_back({3 + row, column, text});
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
    std::vector<QString> texts;
    for (const Drawing::FireLegendRow& row : d.fireLegendRows) {
        texts.push_back(row.text);
    }
    const int rowStep = std::max(textHeight + textHeight / 20, InkOfRows(d.tickFont, texts).height() + kStatsTextGap + 1);
    d.fireLegendStep = rowStep;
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
    // Left out when no place is clear.
    const auto at = std::find_if(tries.begin(), tries.end(),
                                 [&](const QPoint& p) { return clear(ground.translated(p - ground.topLeft())); });
    if (at == tries.end()) {
        for (const QString& text : texts) {
            d.LeftOut(text);
        }
        return;
    }
    const QPoint shift = *at - ground.topLeft();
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
    StatsSheet& dc = d.dc;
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
        dc.Text(d.fireLegendTextX, top, row.text, TA_LEFT | TA_TOP); // its ground is kept above
        d.fireLegend.push_back(row.text);
        top += d.fireLegendStep;
    }
}
