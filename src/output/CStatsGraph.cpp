#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/LineStyles.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

double CriticalValue(const std::vector<double>& sorted, double p)
{
    if (sorted.empty()) {
        return 0;
    }
    const int n = int(sorted.size());
    return sorted[size_t(std::clamp(int(n * p), 0, n - 1))];
}

void CStatsGraph::FinishPrepare(std::vector<double> allValues)
{
    std::sort(allValues.begin(), allValues.end());
    m_dOverallCP1 = CriticalValue(allValues, m_options.m_dCP1);
    m_dOverallCP2 = CriticalValue(allValues, m_options.m_dCP2);
    if (m_dMax <= 0.1) {
        m_dMax = 0.1;
    }
    m_dTickStep = GetAxisTickStep(m_dMax - m_dMin);
}

namespace {

std::vector<int> StylePattern(int style, int dash, int dot, int gap)
{
    if (style <= 0) {
        return {};
    }
    if (style == 1 || style == 6) {
        return {dash, gap};
    }
    if (style == 2 || style == 7) {
        return {dot, gap};
    }
    const int dots = style == 3 || style == 8 ? 1 : style == 4 || style == 9 ? 2 : 3;
    std::vector<int> pattern = {dash, gap};
    for (int i = 0; i < dots; ++i) {
        pattern.push_back(dot);
        pattern.push_back(gap);
    }
    return pattern;
}

} // namespace

std::vector<int> OverlayPattern(int style, int w)
{
    return StylePattern(style, 2 * w, 1, style >= 6 ? 4 * w : 2 * w);
}

std::vector<int> ProjectionPattern(int style, int w)
{
    return StylePattern(style, 3 * w, w, style >= 6 ? 2 * w : w);
}

int CStatsGraph::YOf(double v) const
{
    const double range = m_dMax - m_dMin;
    if (range <= 0) {
        return m_PB;
    }
    return m_PB - int((v - m_dMin) / range * m_H);
}

void CStatsGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b)
{
    DrawGraph(dc, l, t, r, b, GraphDrawContext::FromPainter(dc));
}

void CStatsGraph::DrawGraph(QPainter& dc, int L, int T, int R, int B, const GraphDrawContext& context)
{
    if (context.bPrinting) {
        L = 0;
        T = 0;
        R = context.page.width();
        B = context.page.height();
    }
    const CGraphOptions& o = m_options;
    const int avgWidth = context.Scaled(o.m_nAvgWidth);
    const int cp1Width = context.Scaled(o.m_nCP1Width);
    const int cp2Width = context.Scaled(o.m_nCP2Width);
    const int maxsWidth = context.Scaled(o.m_nMaxsWidth);
    const int minsWidth = context.Scaled(o.m_nMinsWidth);

    dc.save();
    BeginGraphPainting(dc);
    if (!context.bPrinting) {
        dc.fillRect(QRect(QPoint(L, T), QPoint(R - 1, B - 1)), Qt::white);
    }

    // Layout.
    const int lm = (R - L) / 8;
    const int PL = L + lm;
    const int PR = R - (R - L) / 80;
    const int t = (B - T) / 10;
    const int PT = T + t;
    const int PB = B - 2 * t;
    const int W = PR - PL;
    const int H = PB - PT;
    m_PB = PB;
    m_H = H;

    m_legend.clear();
    m_fireLegend.clear();
    for (MarkerCounts& counts : m_markerCounts) {
        counts = {};
    }

    // Projected days widen the range (the tick step stays).
    for (double v : m_projectedDays) {
        m_dMax = std::max(m_dMax, v);
        m_dMin = std::min(m_dMin, v);
    }

    const QPen axisPen = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen cpTicPen = MakePen(PS_SOLID, 1, RGB(204, 0, 0));
    const QPen rangePen = MakePen(PS_SOLID, 1, RGB(200, 200, 200));
    const QPen hGridPen = MakePen(LineStyleFromName(o.m_strHorizontalLineStyle), 1, RGB(200, 200, 200));
    const QPen vGridPen = MakePen(LineStyleFromName(o.m_strVerticalLineStyle), 1, RGB(200, 200, 200));
    const QFont titleFont = MakeFont({"helvetica", (PT - T) / 2, lm / 6, 700, 0});
    const QFont verticalFont = MakeFont({"helvetica", lm / 4, (PT - T) / 4, 700, 900});
    const QFont tickFont = MakeFont({"helvetica", (PT - T) / 3, lm / 10, 400, 0});
    const QBrush barBrush = MakeSolidBrush(RGB(221, 221, 221));
    const QBrush whiteBrush = MakeSolidBrush(RGB(255, 255, 255));

    // Frame and axes.
    dc.setBrush(whiteBrush);
    dc.setPen(thinPen);
    DrawRectangle(dc, L, T, R, B);
    dc.drawPolyline(QPolygon({QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));
    dc.setPen(axisPen);
    dc.drawPolyline(QPolygon({QPoint(PL, PT), QPoint(PL, PB), QPoint(PR, PB)}));

    // Every text goes through write, which keeps its box so that the texts
    // placed later can keep clear of it.
    LabelBoxes boxes(2);
    auto write = [&](int x, int y, const QString& text, int align, int escapement = 0) {
        DrawAnchoredText(dc, x, y, text, align, escapement);
        boxes.Add(TextInkRect(dc.font(), x, y, text, align, escapement));
    };

    // Titles.
    dc.setPen(QColor(Qt::black));
    dc.setFont(titleFont);
    const int centre = PL + W / 2;
    write(centre, T + (PT - T) / 2 + 1, m_strTitle, TA_CENTER | TA_BASELINE);
    const QString years = m_nYears >= 2 ? CFormat("%d - %d", m_nFirstYear, m_nFirstYear + m_nYears - 1)
                                        : CFormat("%d", m_nFirstYear);
    write(centre, T + 5 * ((PT - T) / 6) + 4, years, TA_CENTER | TA_BASELINE);
    QString periods = CFormat("%d Day Periods", m_nPeriodLength);
    if (!m_strModelCode.isEmpty() && m_bDailyExtremes && QString("VWXYZ").contains(m_strModelCode[0])) {
        periods += m_bHighIsCritical ? " - Daily Max" : " - Daily Min";
    }
    // Placed last, clear of the texts below the plot.
    const int periodsY = PB + 2 * ((B - PB) / 3);
    dc.setFont(verticalFont);
    write(L + lm / 3, (PB + PT) / 2, o.m_strVarName, TA_CENTER | TA_BASELINE, 900);

    const int n = int(m_periods.size());
    dc.setFont(tickFont);
    const QSize mSize = TextExtent(dc, "M");
    const int h = mSize.height();
    // Fire marker sizes.
    const int mw = std::max(1, mSize.width() / 3);
    const int mh = std::max(1, h / 2);
    const int cr = std::max(1, mSize.width() / 6);
    const bool anyOverlay = std::any_of(std::begin(m_overlays), std::end(m_overlays),
                                        [](const Overlay& ov) { return ov.year > 0; });
    struct FireLegendRow
    {
        QString text;
        int shape; // 0 circle, 1 upward triangle, 2 downward triangle
    };
    std::vector<FireLegendRow> fireRows;
    if (o.m_bFireDays) fireRows.push_back({"Fire Day", 0});
    if (o.m_bLargeFireDays) fireRows.push_back({CFormat("Large Fire Day (%d+)", o.m_nLargeFireSize), 1});
    if (o.m_bMultiFireDays) fireRows.push_back({CFormat("Multi Fire Day (%d+)", o.m_nMultiFireCount), 2});
    m_nObservations = 0;
    if (n > 0 && H > 0 && W > 0) {
        // Value axis, its minimum snapped to a multiple of the step.
        const double step = m_dTickStep > 0 ? m_dTickStep : 1;
        int u = 0;
        if (m_dMin < 0) {
            u = -1;
            while (u * step > m_dMin) {
                --u;
            }
            m_dMin = u * step;
        } else {
            m_dMin = 0;
        }
        const double range = m_dMax - m_dMin;
        for (int k = 0;; ++k, ++u) {
            const int y = PB - int(k * step / range * H);
            if (y < PT) {
                break;
            }
            const double value = u * step;
            const QString label = step < 1 ? CFormat("%.2f ", value)
                                  : step < 10 ? CFormat("%.0f ", value)
                                              : CFormat("%5.0f ", value);
            dc.setPen(thinPen);
            dc.drawLine(PL - lm / 10, y, PL, y);
            if (o.m_bHorizontalLines) {
                dc.setPen(hGridPen);
                dc.drawLine(PL, y, PR, y);
            }
            dc.setPen(QColor(Qt::black));
            write(PL - lm / 10, y, label, TA_RIGHT | TA_BASELINE);
        }

        // The fire legend's place at the top left of the plot is kept free
        // of the labels below; it is drawn over the overlays further on.
        // Its white ground is kept whole, so no label hides under it.
        const int mx = PL + lm / 10;
        QRect legendGround;
        if (anyOverlay && !fireRows.empty()) {
            int right = mx + mw;
            for (const FireLegendRow& row : fireRows) {
                right = std::max(right, TextInkRect(tickFont, mx + mw + 1, PT, row.text, TA_LEFT | TA_TOP).right());
            }
            const int bottom = PT + int(fireRows.size()) * (h + h / 20);
            legendGround = QRect(QPoint(PL + 2, PT), QPoint(std::min(right + 2, PR - 1), std::min(bottom, PB - 2)));
            boxes.Add(legendGround);
        }

        // Overall percentile lines, both lines before their labels. A label
        // sits on its line, or under it when the other line or another text
        // is in the way, moved along the line when both places are taken.
        auto overallLine = [&](int on, int colour, double value) {
            if (on == 1) {
                const int y = YOf(value);
                dc.setPen(MakePen(PS_SOLID, 1, colour));
                dc.drawLine(PL, y, PR, y);
            }
        };
        auto overallLabel = [&](int on, int colour, double value, double fraction, int otherY) {
            if (on != 1) {
                return;
            }
            const int y = YOf(value);
            const QString label = CFormat("%.0f%%", fraction * 100);
            const int gap = std::max(2, mSize.width() / 2);
            auto crossesOther = [&](const QRect& box) {
                return otherY != y && otherY >= box.top() && otherY <= box.bottom();
            };
            struct Place
            {
                int anchorY;
                int align;
            };
            const Place places[2] = {{y - 1, TA_LEFT | TA_BASELINE}, {y + 1, TA_LEFT | TA_TOP}};
            dc.setPen(ColorFromRGB(colour));
            for (bool avoidLine : {true, false}) {
                for (bool shift : {false, true}) {
                    for (const Place& place : places) {
                        const QRect start = TextInkRect(tickFont, PL + 1, place.anchorY, label, place.align);
                        const QRect box = shift ? boxes.ShiftRight(start, gap, PR - 1) : start;
                        if (!boxes.Overlap(box) && !(avoidLine && crossesOther(box))) {
                            write(PL + 1 + box.left() - start.left(), place.anchorY, label, place.align);
                            return;
                        }
                    }
                }
            }
            write(PL + 1, y - 1, label, TA_LEFT | TA_BASELINE);
        };
        overallLine(o.m_nOverallCP1, o.m_nOverallCP1Color, m_dOverallCP1);
        overallLine(o.m_nOverallCP2, o.m_nOverallCP2Color, m_dOverallCP2);
        const int cp1Y = o.m_nOverallCP1 == 1 ? YOf(m_dOverallCP1) : std::numeric_limits<int>::min();
        const int cp2Y = o.m_nOverallCP2 == 1 ? YOf(m_dOverallCP2) : std::numeric_limits<int>::min();
        overallLabel(o.m_nOverallCP1, o.m_nOverallCP1Color, m_dOverallCP1, o.m_dCP1, cp2Y);
        overallLabel(o.m_nOverallCP2, o.m_nOverallCP2Color, m_dOverallCP2, o.m_dCP2, cp1Y);

        // Period geometry.
        int s = W / (n + 1);
        int g = s / n;
        if (n > 10 || g < 0) {
            g = 0;
            s = W / n;
        }
        if (s == 0) {
            s = 1;
            g = 0;
        }
        m_nSlot = s;
        m_nGap = g;
        const double d = n > 1 ? double(W) / (n - 1) : W / 2.0;
        const bool bars = o.m_nGraphType == 1;
        const bool rain = o.m_nVariable == 8;

        int labels = 0;
        auto periodTick = [&](int i, int x) {
            const Period& p = m_periods[size_t(i)];
            dc.setPen(thinPen);
            if (p.startDay != 1 && n >= 12 && i > 0) {
                dc.drawLine(x, PB, x, PB + (B - PB) / 15);
            } else {
                dc.drawLine(x, PB, x, PB + (B - PB) / 10);
                const int y = PB + (B - PB) / 10 + (labels % 2 == 1 ? h : 0);
                ++labels;
                dc.setPen(QColor(Qt::black));
                // A label at either end of the axis is moved in to stay whole.
                const QString label = CFormat("%d/%d", p.startMonth, p.startDay);
                const QRect box = TextInkRect(tickFont, x, y, label, TA_CENTER | TA_TOP);
                int dx = std::min(0, R - 2 - box.right());
                dx = std::max(dx, L + 1 - box.left());
                write(x + dx, y, label, TA_CENTER | TA_TOP);
            }
            if (o.m_bVerticalLines) {
                dc.setPen(vGridPen);
                dc.drawLine(x, PB, x, PT);
            }
        };

        int x0 = PL + g;
        for (int i = 0; i < n; ++i, x0 += s + g) {
            const Period& p = m_periods[size_t(i)];
            m_nObservations += p.count;
            if (!bars) {
                continue;
            }
            if (p.count > 0) {
                const int yMean = YOf(p.mean);
                int yTop = PB - int((p.mean + p.sd - m_dMin) / range * H);
                int yBot = PB - int((p.mean - p.sd - m_dMin) / range * H);
                if (rain) {
                    const int e = int(p.sd / range * H);
                    yTop = yMean - e;
                    yBot = yMean + e;
                }
                if (yTop == yBot) {
                    --yTop;
                    ++yBot;
                }
                dc.setPen(thinPen);
                dc.setBrush(barBrush);
                DrawRectangle(dc, x0, yTop, x0 + s, std::min(yBot, PB));
                dc.setPen(axisPen);
                dc.drawLine(x0, yMean, x0 + s, yMean);
                if (o.m_bRangeTics) {
                    const int yHigh = YOf(p.highMean);
                    const int yLow = YOf(p.lowMean);
                    dc.setPen(rangePen);
                    dc.drawLine(x0, yHigh, x0 + s, yHigh);
                    dc.drawLine(x0, yLow, x0 + s, yLow);
                    dc.drawLine(x0 + s / 2, yHigh, x0 + s / 2, yLow);
                }
                if (o.m_bCPTics) {
                    const int y = YOf(p.cp1);
                    dc.setPen(cpTicPen);
                    dc.drawLine(x0, y, x0 + s, y);
                }
            }
            periodTick(i, x0);
        }

        if (!bars) {
            // A polyline through one value per period, broken at empty periods.
            auto polyline = [&](const QPen& pen, double Period::*value, bool ticks) {
                bool moved = false;
                QPoint last;
                for (int i = 0; i < n; ++i) {
                    const Period& p = m_periods[size_t(i)];
                    const int x = PL + int(i * d);
                    if (p.count == 0) {
                        moved = false;
                    } else {
                        const QPoint point(x, YOf(p.*value));
                        if (moved) {
                            dc.setPen(pen);
                            dc.drawLine(last, point);
                        }
                        last = point;
                        moved = true;
                    }
                    if (ticks) {
                        periodTick(i, x);
                    }
                }
            };
            const QPen avgPen = MakePen(PS_SOLID, avgWidth, o.m_nAvgColor);
            const QPen cp1Pen = MakePen(PS_SOLID, cp1Width, o.m_nCP1Color);
            const QPen cp2Pen = MakePen(PS_SOLID, cp2Width, o.m_nCP2Color);
            const QPen minsPen = MakePen(PS_SOLID, minsWidth, o.m_nMinsColor);
            const QPen maxsPen = MakePen(PS_SOLID, maxsWidth, o.m_nMaxsColor);
            polyline(avgPen, &Period::mean, true);
            if (o.m_bCP1Line) polyline(cp1Pen, &Period::cp1, false);
            if (o.m_bCP2Line) polyline(cp2Pen, &Period::cp2, false);
            if (o.m_bMinsLine) polyline(minsPen, &Period::lowMean, false);
            if (o.m_bMaxsLine) polyline(maxsPen, &Period::highMean, false);

            // Legend, left of the plot.
            struct Row { QPen pen; QString text; };
            std::vector<Row> rows = {{avgPen, "Avg"}};
            if (o.m_bMaxsLine) rows.push_back({maxsPen, "Max"});
            if (o.m_bMinsLine) rows.push_back({minsPen, "Min"});
            if (o.m_bCP1Line) rows.push_back({cp1Pen, CFormat("%.0f%%ile", o.m_dCP1 * 100)});
            if (o.m_bCP2Line) rows.push_back({cp2Pen, CFormat("%.0f%%ile", o.m_dCP2 * 100)});
            const int rCount = int(rows.size());
            int y = PB + (((6 - rCount) / 2) * (B - PB)) / 5;
            for (const Row& row : rows) {
                dc.setPen(row.pen);
                dc.drawLine(L + 5, y + h / 2, L + lm / 3, y + h / 2);
                dc.setPen(QColor(Qt::black));
                write(L + lm / 3 + 2, y, row.text, TA_LEFT | TA_TOP);
                y += (B - PB) / 5;
            }
        }

        // Texts below the plot at the right, lifted together when the last
        // would reach the frame.
        {
            dc.setPen(QColor(Qt::black));
            std::vector<std::pair<QString, int>> texts; // text, row in text heights
            if (o.m_nOptionType == 1 && !m_strModelCode.isEmpty()) {
                texts.push_back({"Model: " + m_strModelCode, 4});
            }
            texts.push_back({CFormat("%ld Wx Observations", m_nObservations), 5});
            texts.push_back({GraphStamp(m_timeCreated), 6});
            const int lowest = TextInkRect(tickFont, PR, PB + 6 * h, texts.back().first, TA_RIGHT | TA_BOTTOM).bottom();
            const int lift = std::max(0, lowest - (B - 2));
            for (const auto& [text, row] : texts) {
                write(PR, PB + row * h - lift, text, TA_RIGHT | TA_BOTTOM);
            }
        }

        // Overlays and their fire-day markers.
        auto pointX = [&](int j) { return bars ? PL + j * (s + g) + (s + g) / 2 : PL + int(j * d); };
        auto patternPath = [](QPainterPath& path, const std::vector<int>& pattern) {
            return CPatternLine(path, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
        };
        // Legend entry k below the plot: rows 3 to 5 of the first column,
        // then the second column, which starts past the first column's texts.
        // An entry of the second column that would cover another text takes
        // a lower row; one that still would, or one of the first column,
        // moves right.
        int firstColumnEnd = PL;
        auto legendEntry = [&](int k, const std::vector<int>& pattern, int colour, bool roundEnds, int w,
                               const QString& text) {
            const int column = k < 3 ? 0 : 1;
            const int gap = std::max(2, mSize.width() / 2);
            const int x0 = column == 0 ? PL : std::max(PL + W / 7, firstColumnEnd + gap);
            auto entryBox = [&](int x, int row) {
                const int y = PB + row * h;
                return TextInkRect(tickFont, x + W / 20 + 2, y + h / 2, text, TA_LEFT | TA_BOTTOM)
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
                if (!boxes.Overlap(entryBox(x0, candidate))) {
                    row = candidate;
                    placed = true;
                    break;
                }
            }
            for (size_t i = 0; i < rows.size() && !placed; ++i) {
                const QRect start = entryBox(x0, rows[i]);
                const QRect moved = boxes.ShiftRight(start, gap, R - 2);
                if (!boxes.Overlap(moved)) {
                    row = rows[i];
                    x0l = x0 + moved.left() - start.left();
                    placed = true;
                }
            }
            const int yl = PB + row * h;
            const QRect textBox = TextInkRect(tickFont, x0l + W / 20 + 2, yl + h / 2, text, TA_LEFT | TA_BOTTOM);
            QPainterPath sample;
            CPatternLine sampleLine = patternPath(sample, pattern);
            sampleLine.MoveTo(x0l, yl);
            sampleLine.LineTo(x0l + W / 20, yl);
            StrokePathWithPen(colour, dc, sample, roundEnds, w);
            dc.setPen(QColor(Qt::black));
            write(x0l + W / 20 + 2, yl + h / 2, text, TA_LEFT | TA_BOTTOM);
            if (column == 0) {
                firstColumnEnd = std::max(firstColumnEnd, textBox.right());
            }
            m_legend.push_back({row, column, text});
        };
        int drawn = 0;
        for (int slot = 0; slot < 3; ++slot) {
            const Overlay& ov = m_overlays[slot];
            if (ov.year <= 0) {
                continue;
            }
            const int w = context.Scaled(ov.width);
            const std::vector<int> pattern = OverlayPattern(ov.style, w);
            const QBrush brush = MakeSolidBrush(ov.colour);
            QPainterPath path;
            CPatternLine line = patternPath(path, pattern);
            bool moved = false;
            const int periods = std::min(n, int(ov.periods.size()));
            for (int j = 0; j < periods; ++j) {
                const OverlayPeriod& op = ov.periods[size_t(j)];
                if (!op.has) {
                    moved = false;
                    continue;
                }
                const int x = pointX(j);
                const int y = YOf(op.mean);
                if (moved) {
                    line.LineTo(x, y);
                } else {
                    line.MoveTo(x, y);
                    moved = true;
                }
            }
            StrokePathWithPen(ov.colour, dc, path, true, w);

            MarkerCounts& counts = m_markerCounts[slot];
            const int cause = o.m_nCause;
            dc.setPen(thinPen);
            dc.setBrush(brush);
            for (int j = 0; j < periods; ++j) {
                const OverlayPeriod& op = ov.periods[size_t(j)];
                if (!op.has || !op.fireRow || cause < 0 || cause > 2) {
                    continue;
                }
                const double size = cause == 0   ? op.maxLightningAcres + op.maxHumanAcres
                                    : cause == 1 ? op.maxLightningAcres
                                                 : op.maxHumanAcres;
                const int fires = cause == 0 ? op.lightningFires + op.humanFires
                                  : cause == 1 ? op.lightningFires
                                               : op.humanFires;
                const bool large = o.m_bLargeFireDays && size >= o.m_nLargeFireSize;
                const bool multi = o.m_bMultiFireDays && fires >= o.m_nMultiFireCount;
                const int x = pointX(j);
                const int y = YOf(op.mean);
                if (multi) {
                    dc.drawPolygon(QPolygon({QPoint(x, y + mh), QPoint(x - mw, y), QPoint(x + mw, y)}));
                    ++counts.multi;
                    ++counts.fire;
                }
                if (large) {
                    dc.drawPolygon(QPolygon({QPoint(x, y - mh), QPoint(x - mw, y), QPoint(x + mw, y)}));
                    ++counts.large;
                    if (!multi) {
                        ++counts.fire;
                    }
                }
                if (o.m_bFireDays && !multi && !large && fires > 0) {
                    dc.drawEllipse(QRect(QPoint(x - cr, y - cr), QPoint(x + cr - 1, y + cr - 1)));
                    ++counts.fire;
                }
            }

            QString text = CFormat("%d", ov.year);
            if (o.m_bFireDays || o.m_bLargeFireDays || o.m_bMultiFireDays) {
                QStringList parts;
                if (o.m_bFireDays) parts << QString::number(counts.fire);
                if (o.m_bLargeFireDays) parts << QString::number(counts.large);
                if (o.m_bMultiFireDays) parts << QString::number(counts.multi);
                text += " (" + parts.join('/') + ")";
            }
            legendEntry(drawn, pattern, ov.colour, true, w, text);
            ++drawn;
        }

        // Fire legend.
        if (anyOverlay) {
            // On a white ground, so no line runs through its texts.
            if (!legendGround.isEmpty()) {
                dc.fillRect(legendGround, Qt::white);
            }
            int top = PT;
            for (const FireLegendRow& row : fireRows) {
                const int cy = top + h / 2;
                dc.setPen(thinPen);
                dc.setBrush(whiteBrush);
                if (row.shape == 0) {
                    dc.drawEllipse(QRect(QPoint(mx - cr, cy - cr), QPoint(mx + cr - 1, cy + cr - 1)));
                } else if (row.shape == 1) {
                    dc.drawPolygon(QPolygon({QPoint(mx, cy - mh), QPoint(mx - mw, cy), QPoint(mx + mw, cy)}));
                } else {
                    dc.drawPolygon(QPolygon({QPoint(mx, cy + mh), QPoint(mx - mw, cy), QPoint(mx + mw, cy)}));
                }
                dc.setPen(QColor(Qt::black));
                DrawAnchoredText(dc, mx + mw + 1, top, row.text, TA_LEFT | TA_TOP); // its box is kept above
                m_fireLegend.push_back(row.text);
                top += h + h / 20;
            }
        }

        // Projection.
        const Projection& pj = m_projection;
        if (!pj.values.empty() && pj.firstPeriod >= 0) {
            const int w = context.Scaled(o.m_nProjWidth);
            if (pj.values.size() == 1 && pj.singleDay) {
                // The size of the fire-day markers, kept inside the plot: a radius
                // of the period step covered the graph with monthly periods.
                const int r = mw;
                const int cx = std::clamp(pointX(pj.firstPeriod), PL + r, std::max(PL + r, PR - r));
                const int cy = std::clamp(YOf(pj.values[0]), PT + r, std::max(PT + r, PB - r));
                dc.setPen(thinPen);
                dc.setBrush(MakeSolidBrush(pj.circleColour));
                dc.drawEllipse(QRect(QPoint(cx - r, cy - r), QPoint(cx + r - 1, cy + r - 1)));
            } else {
                const std::vector<int> pattern = ProjectionPattern(o.m_nProjStyle, w);
                QPainterPath path;
                CPatternLine line = patternPath(path, pattern);
                for (size_t i = 0; i < pj.values.size(); ++i) {
                    const int x = pointX(pj.firstPeriod + int(i));
                    const int y = YOf(pj.values[i]);
                    if (i == 0) {
                        line.MoveTo(x, y);
                    } else {
                        line.LineTo(x, y);
                    }
                }
                StrokePathWithPen(o.m_nProjColor, dc, path, false, w);
            }
            legendEntry(drawn, ProjectionPattern(o.m_nProjStyle, w), o.m_nProjColor, false, w, "Projected");
        }
    }
    dc.setPen(QColor(Qt::black));
    const LabelBoxes::Placed placed =
        boxes.Place({titleFont, tickFont}, centre, periodsY, periods, TA_CENTER | TA_BASELINE, L + 2, R - 3);
    dc.setFont(placed.font);
    write(placed.x, periodsY, placed.text, TA_CENTER | TA_BASELINE);
    m_bDrawn = true;
    dc.restore();
}

QString CStatsGraph::ReadOutX(int x, int w, int h) const
{
    if (!m_bDrawn || w <= 0 || h <= 0) {
        return {};
    }
    const int n = int(m_periods.size());
    const int lm = w / 8;
    const int PR = w - (w / 8) / 10;
    if (x < lm || x > PR || n == 0) {
        return "NA";
    }
    double f = 0;
    if (m_options.m_nGraphType == 1) {
        f = m_nSlot + m_nGap > 0 ? double(x - lm) / (m_nSlot + m_nGap) : 0;
    } else if (n > 1) {
        f = double(x - lm) / (double(PR - lm) / (n - 1));
    }
    const int i = int(std::clamp(f, 0.0, double(n - 1)));
    const Period& p = m_periods[size_t(i)];
    return CFormat("%d/%d - %d/%d", p.startMonth, p.startDay, p.endMonth, p.endDay);
}

QString CStatsGraph::ReadOutY(int y, int w, int h) const
{
    if (!m_bDrawn || w <= 0 || h <= 0) {
        return {};
    }
    const int t = h / 10;
    const int PB = h - 2 * t;
    if (y > PB || y < t || PB == t) {
        return "NA";
    }
    const double value = m_dMin - (m_dMax - m_dMin) * (y - PB) / (PB - t);
    return CFormat(IsRainOrGsi() ? "%.2f" : "%.0f", value);
}
