#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphFrame.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

// The statistics graph's texts: titles, labels and legends.

QString CStatsGraph::DrawTitles(Frame& f, int centre)
{
    QPainter& dc = f.dc;
    const int T = f.T, PT = f.PT;
    dc.setPen(QColor(Qt::black));
    dc.setFont(f.titleFont);
    f.Write(centre, T + (PT - T) / 2 + 1, m_strTitle, TA_CENTER | TA_BASELINE);
    const QString years = m_nYears >= 2 ? CFormat("%d - %d", m_nFirstYear, m_nFirstYear + m_nYears - 1)
                                        : CFormat("%d", m_nFirstYear);
    f.Write(centre, T + 5 * ((PT - T) / 6) + 4, years, TA_CENTER | TA_BASELINE);
    QString periods = CFormat("%d Day Periods", m_nPeriodLength);
    if (!m_strModelCode.isEmpty() && m_bDailyExtremes && QString("VWXYZ").contains(m_strModelCode[0])) {
        periods += m_bHighIsCritical ? " - Daily Max" : " - Daily Min";
    }
    return periods;
}

namespace {

// The anchor x that puts a left-aligned text's ink at least at left.
int InkStartAnchor(const QFont& font, int left, int y, const QString& text, int align)
{
    const QRect ink = TextInkRect(font, left, y, text, align);
    return ink.isEmpty() ? left : left + std::max(0, left - ink.left());
}

} // namespace

void CStatsGraph::DrawOverallLines(Frame& f)
{
    // Overall percentile lines, both lines before their labels. A label
    // sits on its line, or under it when the other line or another text
    // is in the way, moved along the line when both places are taken.
    QPainter& dc = f.dc;
    const CGraphOptions& o = m_options;
    auto overallLine = [&](int on, int colour, double value) {
        if (on == 1) {
            const int y = YOf(value);
            dc.setPen(MakePen(PS_SOLID, 1, colour));
            dc.drawLine(f.PL, y, f.PR, y);
        }
    };
    const int gap = kStatsTextGap;
    auto overallLabel = [&](int on, int colour, double value, double fraction, int otherY) {
        if (on != 1) {
            return;
        }
        const int y = YOf(value);
        const QString label = CFormat("%.0f%%", fraction * 100);
        const int step = std::max(2, f.mSize.width() / 4);
        // Its own line, the other one and the grid lines: a label keeps its
        // gap off each, and off the curves and marks drawn later.
        std::vector<int> across = f.gridYs;
        if (otherY != std::numeric_limits<int>::min()) // the other line is drawn
            across.push_back(otherY);
        across.push_back(y);
        auto crossesLine = [&](const QRect& box) {
            return std::any_of(across.begin(), across.end(),
                               [&](int lineY) { return lineY >= box.top() - gap && lineY <= box.bottom() + gap; }) ||
                   f.MeetsObstacle(box);
        };
        // Above its line or under it; where that crosses another line, just
        // beyond the nearest lines, nearer ones first.
        std::sort(across.begin(), across.end(),
                  [&](int a, int b) { return std::abs(a - y) < std::abs(b - y) || (std::abs(a - y) == std::abs(b - y) && a < b); });
        // Clear of the value axis, two pixels wide at PL.
        const int x = InkStartAnchor(f.tickFont, f.PL + 2 + gap, y, label, TA_LEFT | TA_BASELINE);
        const QRect ink = TextInkRect(f.tickFont, x, y, label, TA_LEFT | TA_BASELINE);
        std::vector<int> places;
        for (const int lineY : across) {
            if (std::abs(lineY - y) <= 3 * f.h) {
                places.push_back(lineY - gap - 1 - (ink.bottom() - y));
                places.push_back(lineY + gap + 1 + (y - ink.top()));
            }
        }
        dc.setPen(ColorFromRGB(colour));
        auto fits = [&](const QRect& box, bool avoidLine) {
            return !f.boxes.Overlap(box) && !(avoidLine && crossesLine(box)) && box.top() > f.PT &&
                   box.bottom() < f.PB - 1 - gap && box.right() < f.PR;
        };
        for (bool avoidLine : {true, false}) {
            for (const int anchorY : places) {
                const QRect start = TextInkRect(f.tickFont, x, anchorY, label, TA_LEFT | TA_BASELINE);
                // Along the line, in steps, to the first room there is.
                for (int dx = 0; start.right() + dx < f.PR; dx += step) {
                    if (fits(start.translated(dx, 0), avoidLine)) {
                        f.Write(x + dx, anchorY, label, TA_LEFT | TA_BASELINE);
                        return;
                    }
                }
            }
        }
        f.Write(x, places[0], label, TA_LEFT | TA_BASELINE);
    };
    overallLine(o.m_nOverallCP1, o.m_nOverallCP1Color, m_dOverallCP1);
    overallLine(o.m_nOverallCP2, o.m_nOverallCP2Color, m_dOverallCP2);
    const int cp1Y = o.m_nOverallCP1 == 1 ? YOf(m_dOverallCP1) : std::numeric_limits<int>::min();
    const int cp2Y = o.m_nOverallCP2 == 1 ? YOf(m_dOverallCP2) : std::numeric_limits<int>::min();
    overallLabel(o.m_nOverallCP1, o.m_nOverallCP1Color, m_dOverallCP1, o.m_dCP1, cp2Y);
    overallLabel(o.m_nOverallCP2, o.m_nOverallCP2Color, m_dOverallCP2, o.m_dCP2, cp1Y);
}

void CStatsGraph::DrawPeriodTick(Frame& f, int i, int x)
{
    QPainter& dc = f.dc;
    const int PB = f.PB, B = f.B;
    const Period& p = m_periods[size_t(i)];
    dc.setPen(f.thinPen);
    if (p.startDay != 1 && f.n >= 12 && i > 0) {
        dc.drawLine(x, PB, x, PB + (B - PB) / 15);
    } else {
        dc.drawLine(x, PB, x, PB + (B - PB) / 10);
        // Its ink starts below the tick's end, with the gap.
        const int tickEnd = PB + (B - PB) / 10;
        const QString label = CFormat("%d/%d", p.startMonth, p.startDay);
        const int inkTop = TextInkRect(f.tickFont, x, 0, label, TA_CENTER | TA_TOP).top();
        const int y = std::max(tickEnd, tickEnd + kStatsTextGap + 1 - inkTop) + (f.labels % 2 == 1 ? f.h : 0);
        ++f.labels;
        dc.setPen(QColor(Qt::black));
        // A label at either end of the axis is moved in to stay whole and
        // clear of the frame, and right past the line legend.
        QRect box = TextInkRect(f.tickFont, x, y, label, TA_CENTER | TA_TOP);
        int dx = std::min(0, f.R - 2 - kStatsTextGap - box.right());
        dx = std::max(dx, f.L + 1 + kStatsTextGap - box.left());
        box.translate(dx, 0);
        if (f.boxes.Overlap(box)) {
            dx += f.boxes.ShiftRight(box, 1, f.R - 2 - kStatsTextGap).left() - box.left();
        }
        f.Write(x + dx, y, label, TA_CENTER | TA_TOP);
    }
    if (m_options.m_bVerticalLines) {
        dc.setPen(f.vGridPen);
        dc.drawLine(x, PB, x, f.PT);
    }
}

void CStatsGraph::DrawLineLegend(Frame& f, const std::vector<std::pair<QPen, QString>>& rows)
{
    // Left of the plot, in the tick font: a sample line from a margin off
    // the frame, its text after it, clear of the first period's tick at PL
    // (the period labels there move right past it). The rows are packed
    // closer, and only then made smaller, when they do not fit above the
    // frame.
    QPainter& dc = f.dc;
    const int L = f.L, B = f.B, PB = f.PB;
    const int rCount = int(rows.size());
    const int margin = std::max(5, f.mSize.width());
    QFont font = f.tickFont;
    int y = PB + (((6 - rCount) / 2) * (B - PB)) / 5;
    int step = (B - PB) / 5;
    // The rows' ink, from the first row's top y.
    auto inkOf = [&](const QFont& rowFont, int first, int rowStep) {
        QRect ink;
        for (int i = 0; i < rCount; ++i) {
            ink = ink.united(TextInkRect(rowFont, L, first + i * rowStep, rows[size_t(i)].second, TA_LEFT | TA_TOP));
        }
        return ink;
    };
    const int lowest = B - 2 - kStatsTextGap; // above the frame's bottom line
    const int highest = PB + 2 + kStatsTextGap; // below the value axis' last tick
    for (int px = font.pixelSize(); px > 1; font.setPixelSize(--px)) {
        const QFontMetrics metrics(font);
        const int inkHeight = inkOf(font, 0, 0).height();
        step = std::min((B - PB) / 5, std::max(inkHeight + 2 + kStatsTextGap, metrics.height()));
        if (rCount > 1 && inkOf(font, y, step).bottom() > lowest) {
            step = std::max(inkHeight + 1, (lowest - highest + 1 - inkHeight) / (rCount - 1));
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
    int textX = L + f.lm / 3 + kStatsTextGap + 1;
    int widest = 0;
    for (const auto& row : rows) {
        textX = std::max(textX, InkStartAnchor(font, textX, y, row.second, TA_LEFT | TA_TOP));
        widest = std::max(widest, TextInkRect(font, textX, y, row.second, TA_LEFT | TA_TOP).right());
    }
    textX -= std::max(0, widest - (f.PL - 2 - kStatsTextGap));
    textX = std::max(textX, L + margin + 4);
    for (const auto& [pen, text] : rows) {
        const QRect ink = TextInkRect(font, textX, y, text, TA_LEFT | TA_TOP);
        const int middle = ink.isEmpty() ? y + QFontMetrics(font).height() / 2 : ink.center().y();
        const int reach = (pen.width() + 1) / 2; // a wide pen's round cap
        dc.setPen(pen);
        dc.drawLine(L + margin, middle, std::max(L + margin, ink.left() - 1 - kStatsTextGap - reach), middle);
        dc.setPen(QColor(Qt::black));
        f.Write(textX, y, text, TA_LEFT | TA_TOP);
        y += step;
    }
    dc.setFont(f.tickFont);
}

void CStatsGraph::DrawCornerTexts(Frame& f)
{
    // Texts below the plot at the right, lifted together when the last
    // would reach the frame.
    f.dc.setPen(QColor(Qt::black));
    std::vector<std::pair<QString, int>> texts; // text, row in text heights
    if (m_options.m_nOptionType == 1 && !m_strModelCode.isEmpty()) {
        texts.push_back({"Model: " + m_strModelCode, 4});
    }
    texts.push_back({CFormat("%ld Wx Observations", m_nObservations), 5});
    texts.push_back({GraphStamp(m_timeCreated), 6});
    const int lowest =
        TextInkRect(f.tickFont, f.PR, f.PB + 6 * f.h, texts.back().first, TA_RIGHT | TA_BOTTOM).bottom();
    const int lift = std::max(0, lowest - (f.B - 2 - kStatsTextGap));
    for (const auto& [text, row] : texts) {
        f.Write(f.PR, f.PB + row * f.h - lift, text, TA_RIGHT | TA_BOTTOM);
    }
}

void CStatsGraph::DrawLegendEntry(Frame& f, int k, const std::vector<int>& pattern, int colour, bool roundEnds, int w,
                                  const QString& text)
{
    // Legend entry k below the plot: rows 3 to 5 of the first column,
    // then the second column, which starts past the first column's texts.
    // An entry of the second column that would cover another text takes
    // a lower row; one that still would, or one of the first column,
    // moves right.
    const int PL = f.PL, PB = f.PB, W = f.W, h = f.h;
    const int column = k < 3 ? 0 : 1;
    const int gap = std::max(2, f.mSize.width() / 2);
    const int x0 = column == 0 ? PL : std::max(PL + W / 7, f.firstColumnEnd + gap);
    // The text's ink starts past the sample line's end and round cap.
    const int textOffset =
        InkStartAnchor(f.tickFont, W / 20 + (w + 1) / 2 + kStatsTextGap + 1, 0, text, TA_LEFT | TA_BOTTOM);
    auto entryBox = [&](int x, int row) {
        const int y = PB + row * h;
        return TextInkRect(f.tickFont, x + textOffset, y + h / 2, text, TA_LEFT | TA_BOTTOM)
            .united(QRect(x, y - w / 2, W / 20 + 1, w + 1));
    };
    std::vector<int> rows = {k < 3 ? k + 3 : k};
    if (column == 1) {
        for (int more = k + 1; more <= 5; ++more) {
            rows.push_back(more);
        }
    }
    int row = rows.front();
    int x0l = x0;
    bool placed = false;
    for (int candidate : rows) {
        if (!f.boxes.Overlap(entryBox(x0, candidate))) {
            row = candidate;
            placed = true;
            break;
        }
    }
    for (size_t i = 0; i < rows.size() && !placed; ++i) {
        const QRect start = entryBox(x0, rows[i]);
        const QRect moved = f.boxes.ShiftRight(start, gap, f.R - 2 - kStatsTextGap);
        if (!f.boxes.Overlap(moved)) {
            row = rows[i];
            x0l = x0 + moved.left() - start.left();
            placed = true;
        }
    }
    const int yl = PB + row * h;
    const QRect textBox = TextInkRect(f.tickFont, x0l + textOffset, yl + h / 2, text, TA_LEFT | TA_BOTTOM);
    QPainterPath sample;
    CPatternLine sampleLine = StatsPatternPath(sample, pattern);
    sampleLine.MoveTo(x0l, yl);
    sampleLine.LineTo(x0l + W / 20, yl);
    StrokePathWithPen(colour, f.dc, sample, roundEnds, w);
    f.dc.setPen(QColor(Qt::black));
    f.Write(x0l + textOffset, yl + h / 2, text, TA_LEFT | TA_BOTTOM);
    if (column == 0) {
        f.firstColumnEnd = std::max(f.firstColumnEnd, textBox.right());
    }
    m_legend.push_back({row, column, text});
}

void CStatsGraph::PlaceFireLegend(Frame& f) const
{
    // Markers in a column, each text after its marker; the block goes on
    // a white ground in the first place of the plot that no percentile
    // line, curve, bar or marker crosses, the corners first. Only the grid
    // lines run under it.
    if (!f.anyFireMarks || f.fireRows.empty()) {
        return;
    }
    const int rowStep = f.h + f.h / 20;
    const int mw = std::max(f.mw, f.cr);
    int textX = 2 * mw + kStatsTextGap + 1; // from the block's left
    QRect block(0, 0, 2 * mw + 1, 1);
    for (size_t i = 0; i < f.fireRows.size(); ++i) {
        const int top = int(i) * rowStep;
        textX = std::max(textX, InkStartAnchor(f.tickFont, textX, top, f.fireRows[i].text, TA_LEFT | TA_TOP));
    }
    for (size_t i = 0; i < f.fireRows.size(); ++i) {
        const int top = int(i) * rowStep;
        const int cy = top + f.h / 2;
        block = block.united(QRect(QPoint(0, cy - f.mh), QPoint(2 * mw, cy + f.mh)));
        block = block.united(TextInkRect(f.tickFont, textX, top, f.fireRows[i].text, TA_LEFT | TA_TOP));
    }
    const QRect ground = block.adjusted(-kStatsTextGap - 1, -kStatsTextGap - 1, kStatsTextGap + 1, kStatsTextGap + 1);
    // The room inside the axes: right of the two-pixel axis, above the
    // bottom one.
    const int left = f.PL + 2, right = f.PR - 1, top = f.PT + 1, bottom = f.PB - 2;
    auto clear = [&](const QRect& at) {
        return at.left() >= left && at.right() <= right && at.top() >= top && at.bottom() <= bottom &&
               std::none_of(f.overallYs.begin(), f.overallYs.end(),
                            [&](int y) { return y >= at.top() - 1 && y <= at.bottom() + 1; }) &&
               !f.MeetsObstacle(at) && !f.boxes.Overlap(at);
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
    const int down = std::max(2, f.h / 4), across = std::max(2, f.mSize.width());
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
    f.legendGround = ground.translated(shift);
    f.fireLegendAt = QPoint(shift.x() + mw, shift.y());
    f.fireTextX = shift.x() + textX;
    f.boxes.Add(f.legendGround);
}

void CStatsGraph::DrawFireLegend(Frame& f)
{
    if (f.legendGround.isEmpty()) {
        return;
    }
    QPainter& dc = f.dc;
    const int mx = f.fireLegendAt.x(), mw = f.mw, mh = f.mh, cr = f.cr, h = f.h;
    dc.fillRect(f.legendGround, Qt::white);
    int top = f.fireLegendAt.y();
    for (const Frame::FireLegendRow& row : f.fireRows) {
        const int cy = top + h / 2;
        dc.setPen(f.thinPen);
        dc.setBrush(f.whiteBrush);
        if (row.shape == 0) {
            dc.drawEllipse(QRect(QPoint(mx - cr, cy - cr), QPoint(mx + cr - 1, cy + cr - 1)));
        } else if (row.shape == 1) {
            dc.drawPolygon(QPolygon({QPoint(mx, cy - mh), QPoint(mx - mw, cy), QPoint(mx + mw, cy)}));
        } else {
            dc.drawPolygon(QPolygon({QPoint(mx, cy + mh), QPoint(mx - mw, cy), QPoint(mx + mw, cy)}));
        }
        dc.setPen(QColor(Qt::black));
        DrawAnchoredText(dc, f.fireTextX, top, row.text, TA_LEFT | TA_TOP); // its ground is kept above
        m_fireLegend.push_back(row.text);
        top += h + h / 20;
    }
}
