#include "output/CPercentileGraph.h"

#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void CPercentileGraph::AddFiltered(double value)
{
    if (m_dFilterValue != -999
        && ((m_nFilterDirection == 0 && value <= m_dFilterValue)
            || (m_nFilterDirection == 1 && value >= m_dFilterValue))) {
        ++m_nFilteredOut;
        return;
    }
    m_values.push_back(value);
}

void CPercentileGraph::Finish()
{
    std::sort(m_values.begin(), m_values.end());
    if (m_values.empty()) {
        m_dMax = 0;
        m_dMin = 0;
    } else {
        m_dMax = m_values.back();
        m_dMin = m_values.front() > 0 ? 0 : m_values.front();
    }
    if (m_dMax == 0) {
        m_dMax = 1;
    }
    if (m_dMax <= m_dMin) {
        // All values equal and negative: a range of 1, not an empty one.
        m_dMax = m_dMin + 1;
    }
    m_dTickStep = GetAxisTickStep(m_dMax - m_dMin);
}

double CPercentileGraph::Fraction(double v) const
{
    if (m_values.empty() || v < m_values.front()) {
        return 0;
    }
    if (v >= m_values.back()) {
        return 1;
    }
    // The largest index of a value not above v.
    const auto it = std::upper_bound(m_values.begin(), m_values.end(), v);
    return double(it - m_values.begin() - 1) / double(m_values.size());
}

double CPercentileGraph::ValueAt(double p) const
{
    return CriticalValue(m_values, p);
}

void CPercentileGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b)
{
    DrawGraph(dc, l, t, r, b, GraphDrawContext::FromPainter(dc));
}

void CPercentileGraph::DrawGraph(QPainter& dc, int L, int T, int R, int B, const GraphDrawContext& context)
{
    if (context.bPrinting) {
        L = 0;
        T = 0;
        R = context.page.width();
        B = context.page.height();
    }
    const int lm = (R - L) / 10;
    const int PL = L + lm;
    const int PR = R - lm / 10;
    const int t = (B - T) / 10;
    const int PT = T + t;
    const int PB = B - 2 * t;
    const int W = PR - PL;
    const int H = PB - PT;

    dc.save();
    BeginGraphPainting(dc);
    const QPen axisPen = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen cpPen = MakePen(PS_SOLID, 1, RGB(204, 0, 0));
    const QPen curvePen = MakePen(PS_SOLID, context.Scaled(2), RGB(0, 153, 0));
    const QFont titleFont = MakeGraphFont((PT - T) / 2, lm / 6, 700, 0);
    const QFont verticalFont = MakeGraphFont(lm / 4, (PT - T) / 4, 700, 900);
    const QFont tickFont = MakeGraphFont((PT - T) / 3, lm / 10, 400, 0);

    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    dc.setPen(thinPen);
    DrawRectangle(dc, L, T, R, B);
    dc.drawPolyline(QPolygon({QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));
    dc.setPen(axisPen);
    dc.drawPolyline(QPolygon({QPoint(PR, PB), QPoint(PL, PB), QPoint(PL, PT)}));

    const int centre = PL + W / 2;
    dc.setPen(QColor(Qt::black));
    dc.setFont(titleFont);
    DrawAnchoredText(dc, centre, T + (PT - T) / 2 + 1, m_strTitle, TA_CENTER | TA_BASELINE);
    const QString years = m_nYears >= 2 ? CFormat("%d - %d", m_nFirstYear, m_nFirstYear + m_nYears - 1)
                                        : CFormat("%d", m_nFirstYear);
    DrawAnchoredText(dc, centre, T + 5 * ((PT - T) / 6) + 4, years, TA_CENTER | TA_BASELINE);
    dc.setFont(verticalFont);
    DrawAnchoredText(dc, L + lm / 3, (PT + PB) / 2, "Percentile", TA_CENTER | TA_BASELINE, 900);

    // Texts below the plot, kept so that the variable's name, written last,
    // keeps clear of them.
    LabelBoxes boxes(2);

    // Percent axis.
    dc.setFont(tickFont);
    const int q = TextExtent(dc, "M").height() / 4;
    // A space between a label and the end of its tick, as on the statistics graph.
    const int space = std::max(2, TextExtent(dc, " ").width());
    for (int k = 1; k <= 10; ++k) {
        const int y = PB - (k * H) / 10;
        dc.setPen(thinPen);
        dc.drawLine(PL, y, PL - lm / 10, y);
        dc.setPen(QColor(Qt::black));
        // Moved left where a face's digits reach within two pixels of the tick.
        const QString label = CFormat("%d", 10 * k);
        const int tickEnd = PL - lm / 10;
        const QRect ink = TextInkRect(tickFont, tickEnd - space, y + q, label, TA_RIGHT | TA_BASELINE);
        const int dx = std::min(0, tickEnd - 3 - ink.right());
        DrawAnchoredText(dc, tickEnd - space + dx, y + q, label, TA_RIGHT | TA_BASELINE);
    }

    if (W > 0 && H > 0) {
        // Value axis, its minimum snapped to a multiple of the step.
        const double step = m_dTickStep > 0 ? m_dTickStep : 1;
        if (m_dMin < 0) {
            int u = -1;
            while (u * step > m_dMin) {
                --u;
            }
            m_dMin = u * step;
        } else {
            m_dMin = 0;
        }
        // No values (or none spread) leaves no range: one step's axis then.
        const double spread = m_dMax - m_dMin;
        const double range = spread > 0 && std::isfinite(spread) ? spread : step;
        auto xOf = [&](double v) { return PL + int((v - m_dMin) / range * W); };
        for (int k = 0;; ++k) {
            const int x = PL + int(k * step / range * W);
            if (x > PR) {
                break;
            }
            const double value = m_dMin + k * step;
            const QString label = step < 1 ? CFormat("%.1f ", value)
                                  : step < 10 ? CFormat("%.0f ", value)
                                              : CFormat("%5.0f ", value);
            dc.setPen(thinPen);
            dc.drawLine(x, PB, x, PB + (B - PB) / 10);
            dc.setPen(QColor(Qt::black));
            // The label at the right end is moved in to stay whole.
            // Two clear pixels below the tick's end and off the frame.
            const int tickEnd = PB + (B - PB) / 10;
            const int labelY = tickEnd + std::max(0, tickEnd + 3 - TextInkRect(tickFont, x, tickEnd, label, TA_CENTER | TA_TOP).top());
            const QRect box = TextInkRect(tickFont, x, labelY, label, TA_CENTER | TA_TOP);
            const int dx = std::min(0, R - 4 - box.right());
            DrawAnchoredText(dc, x + dx, labelY, label, TA_CENTER | TA_TOP);
            boxes.Add(box.translated(dx, 0));
        }

        // Critical percentiles.
        dc.setPen(cpPen);
        for (double p : {m_dCP1, m_dCP2}) {
            const int y = int(PB - p * H + 1);
            const double v = ValueAt(p);
            const int x = xOf(v);
            dc.drawLine(PL, y, x, y);
            dc.drawLine(x, int(PB - Fraction(v) * H + 1), x, PB);
        }

        // The curve.
        const double curveStep = m_nVariable == 8 ? 0.05 : m_nVariable == 39 ? 0.1 : 1.0;
        dc.setPen(curvePen);
        QPolygon curve;
        curve << QPoint(PL, PB);
        for (int k = 0;; ++k) {
            const double v = m_dMin + k * curveStep;
            if (v > m_dMax) {
                break;
            }
            curve << QPoint(xOf(v), int(PB - Fraction(v) * H));
        }
        dc.drawPolyline(curve);
    }

    // Texts that end at the plot's right edge, lifted together when the last
    // would reach the frame.
    dc.setPen(QColor(Qt::black));
    const int h = TextExtent(dc, "M").height();
    const QString stamp = GraphStamp(m_timeCreated);
    // Two clear pixels above the frame's bottom line at B - 1.
    const int lift = std::max(0, TextInkRect(tickFont, PR, PB + 6 * h, stamp, TA_RIGHT | TA_BOTTOM).bottom() - (B - 4));
    auto write = [&](int x, int y, const QString& text, int align) {
        DrawAnchoredText(dc, x, y, text, align);
        boxes.Add(TextInkRect(dc.font(), x, y, text, align));
    };
    if (m_nOptionType == 1 && !m_strModelCode.isEmpty()) {
        write(PR, PB + 4 * h - lift, "Model: " + m_strModelCode, TA_RIGHT | TA_BOTTOM);
    }
    write(PR, PB + 5 * h - lift, CFormat("%ld Wx Observations", long(m_values.size())), TA_RIGHT | TA_BOTTOM);
    write(PR, PB + 6 * h - lift, stamp, TA_RIGHT | TA_BOTTOM);
    if (m_dFilterValue != -999) {
        const char* format = m_nFilterDirection == 0 ? "Filtered %d <= %.0f" : "Filtered %d >= %.0f";
        write(L + 4, PB + 6 * h - lift, CFormat(format, m_nFilteredOut, m_dFilterValue), TA_LEFT | TA_BOTTOM);
    }
    const int nameY = PB + 2 * ((B - PB) / 3);
    const LabelBoxes::Placed name =
        boxes.Place({titleFont, tickFont}, centre, nameY, m_strVarName, TA_CENTER | TA_BASELINE, L + 2, R - 3);
    dc.setFont(name.font);
    DrawAnchoredText(dc, name.x, nameY, name.text, TA_CENTER | TA_BASELINE);
    dc.restore();
}

QString CPercentileGraph::ReadOutX(int x, int w, int h) const
{
    if (w <= 0 || h <= 0) {
        return {};
    }
    const int lm = w / 10;
    const int PR = w - w / 100;
    if (x < lm || x > PR || PR == lm) {
        return "NA";
    }
    const double value = double(x - lm) / (PR - lm) * (m_dMax - m_dMin) + m_dMin;
    return CFormat(IsRainOrGsi() ? "%.2f" : "%.0f", value);
}

QString CPercentileGraph::ReadOutY(int y, int w, int h) const
{
    if (w <= 0 || h <= 0) {
        return {};
    }
    const int PB = h - 2 * (h / 10);
    const int PT = h / 10;
    if (y > PB || y < PT || PB == PT) {
        return "NA";
    }
    return CFormat("%.0f", double(y - PB) / (PB - PT) * -100 + 0.0); // no "-0"
}
