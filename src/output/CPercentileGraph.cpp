#include "output/CPercentileGraph.h"

#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

namespace {

// Clear pixels between a text and any other text or line.
constexpr int kGap = 2;

// The ink of rows of texts about a top anchor at 0.
QRect InkOfRows(const QFont& font, const std::vector<QString>& texts)
{
    QRect ink;
    for (const QString& text : texts) {
        ink = ink.united(TextInkRect(font, 0, 0, text, TA_LEFT | TA_TOP));
    }
    return ink;
}

} // namespace

CPercentileGraph::Layout CPercentileGraph::LayOut(int L, int T, int R, int B, const GraphDrawContext& context) const
{
    Layout layout;
    if (context.bPrinting) {
        L = 0;
        T = 0;
        R = context.page.width();
        B = context.page.height();
    }
    const int lm = (R - L) / 10;
    const int t = (B - T) / 10;
    layout.left = L;
    layout.top = T;
    layout.right = R;
    layout.bottom = B;
    layout.plotLeft = L + lm;
    layout.plotRight = R - lm / 10;
    layout.plotTop = T + t;
    layout.plotBottom = B - 2 * t;
    const int PL = layout.plotLeft, PR = layout.plotRight, PT = layout.plotTop, PB = layout.plotBottom;
    const int W = layout.PlotWidth(), H = layout.PlotHeight();
    const QFont titleFont = MakeGraphFont((PT - T) / 2, lm / 6, 700, 0);
    const QFont verticalFont = MakeGraphFont(lm / 4, (PT - T) / 4, 700, 900);
    const QFont tickFont = MakeGraphFont((PT - T) / 3, lm / 10, 400, 0);
    // Where ink may go: two clear pixels inside the frame's lines.
    const QRect inside(QPoint(L + 1 + kGap, T + 1 + kGap), QPoint(R - 2 - kGap, B - 2 - kGap));
    LabelBoxes boxes(kGap);
    auto add = [&](const QString& text, const QFont& font, int x, int y, int align, int escapement = 0) {
        const QRect ink = TextInkRect(font, x, y, text, align, escapement);
        if (!ink.isEmpty() && (!inside.contains(ink) || boxes.Overlap(ink))) {
            layout.whole = false;
        }
        boxes.AddText(ink, font);
        layout.texts.push_back({text, font, QPoint(x, y), align, escapement, ink});
        return ink;
    };

    // The percent axis: its labels right of the tick's end by a space,
    // moved left where a face's digits reach within two pixels of it.
    const QFontMetrics tickMetrics(tickFont);
    const int q = tickMetrics.height() / 4;
    const int space = std::max(2, tickMetrics.horizontalAdvance(' '));
    const int tickEnd = PL - lm / 10;
    int labelsLeft = tickEnd - space;
    for (int k = 1; k <= 10; ++k) {
        const int y = PB - (k * H) / 10;
        layout.percentTicks.push_back(y);
        const QString label = CFormat("%d", 10 * k);
        const QRect ink = TextInkRect(tickFont, tickEnd - space, y + q, label, TA_RIGHT | TA_BASELINE);
        const int dx = std::min(0, tickEnd - 1 - kGap - ink.right());
        labelsLeft = std::min(labelsLeft, add(label, tickFont, tickEnd - space + dx, y + q, TA_RIGHT | TA_BASELINE).left());
    }

    // The value axis, its minimum snapped to a multiple of the step. No
    // values (or none spread) leaves no range: one step's axis then.
    const double step = m_dTickStep > 0 ? m_dTickStep : 1;
    double minimum = 0;
    if (m_dMin < 0) {
        int u = -1;
        while (u * step > m_dMin) {
            --u;
        }
        minimum = u * step;
    }
    const double spread = m_dMax - minimum;
    layout.minimum = minimum;
    layout.step = step;
    layout.range = spread > 0 && std::isfinite(spread) ? spread : step;
    const int valueTickEnd = PB + (B - PB) / 10;
    int labelsBottom = valueTickEnd;
    for (int k = 0; W > 0 && H > 0; ++k) {
        const int x = PL + int(k * step / layout.range * W);
        if (x > PR) {
            break;
        }
        layout.valueTicks.push_back(x);
        const double value = minimum + k * step;
        const QString label = step < 1 ? CFormat("%.1f ", value)
                              : step < 10 ? CFormat("%.0f ", value)
                                          : CFormat("%5.0f ", value);
        // Two clear pixels below the tick's end; the label at the right
        // end moved in to stay whole.
        const int labelY =
            valueTickEnd + std::max(0, valueTickEnd + 1 + kGap - TextInkRect(tickFont, x, valueTickEnd, label, TA_CENTER | TA_TOP).top());
        const QRect box = TextInkRect(tickFont, x, labelY, label, TA_CENTER | TA_TOP);
        const int dx = std::min(0, inside.right() - box.right());
        labelsBottom = std::max(labelsBottom, add(label, tickFont, x + dx, labelY, TA_CENTER | TA_TOP).bottom());
    }

    // The title lines above the plot, smaller or side by side where they
    // have no room stacked.
    {
        QFont font = titleFont;
        const QString years = m_nYears >= 2 ? CFormat("%d - %d", m_nFirstYear, m_nFirstYear + m_nYears - 1)
                                            : CFormat("%d", m_nFirstYear);
        const QRect band(QPoint(PL + 2 + kGap, inside.top()), QPoint(inside.right(), PT - 2 - kGap));
        const std::vector<PlacedText> placed =
            FitTitleLines(font, {m_strTitle, years}, PL + W / 2, band, TA_CENTER | TA_BASELINE, kGap + 1);
        if (placed.size() != 2 || placed[0].text != m_strTitle || placed[1].text != years) {
            layout.whole = false;
        }
        for (const PlacedText& line : placed) {
            add(line.text, font, line.anchor.x(), line.anchor.y(), TA_CENTER | TA_BASELINE);
        }
    }

    // The axis title upwards, between the frame and the percent labels.
    {
        QFont font = verticalFont;
        const int y = (PT + PB) / 2;
        const QString title = FitUpwardText(font, "Percentile", L + lm / 3, y, std::max(0, H));
        if (title != "Percentile") {
            layout.whole = false;
        }
        const QRect ink = TextInkRect(font, L + lm / 3, y, title, TA_CENTER | TA_BASELINE, 900);
        const int room = labelsLeft - 1 - kGap - inside.left();
        const int x = L + lm / 3 + inside.left() + (room - ink.width()) / 2 - ink.left();
        if (!title.isEmpty()) {
            add(title, font, x, y, TA_CENTER | TA_BASELINE, 900);
        }
    }

    // Under the value labels: at the right the model line, the
    // observations and the stamp, one a row, as low as the frame lets
    // them; the filter at the left on the last row, or on a row of its own
    // when the stamp leaves it no room; the variable's name centred where
    // it is clear of them, else on a row of its own above them.
    std::vector<QString> corner;
    if (m_nOptionType == 1 && !m_strModelCode.isEmpty()) {
        corner.push_back("Model: " + m_strModelCode);
    }
    corner.push_back(CFormat("%ld Wx Observations", long(m_values.size())));
    corner.push_back(GraphStamp(m_timeCreated));
    const QString filter = m_dFilterValue == -999
                               ? QString()
                               : CFormat(m_nFilterDirection == 0 ? "Filtered %d <= %.0f" : "Filtered %d >= %.0f",
                                         m_nFilteredOut, m_dFilterValue);
    std::vector<QString> rowTexts = corner;
    rowTexts.push_back(filter);
    rowTexts.push_back(m_strVarName);
    const QRect rowInk = InkOfRows(tickFont, rowTexts);
    const int rowStep = std::max(tickMetrics.height(), rowInk.height() + kGap + 1);
    const Layout above = layout;
    const LabelBoxes aboveBoxes = boxes;
    const int centre = PL + W / 2;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const bool filterRow = (attempt & 1) != 0, nameRow = (attempt & 2) != 0;
        layout = above;
        boxes = aboveBoxes;
        const int rows = int(corner.size()) + (filterRow ? 1 : 0) + (nameRow ? 1 : 0);
        // The top anchor of the first row, and its lowest place.
        const int highest = labelsBottom + 1 + kGap - rowInk.top();
        const int lowest = inside.bottom() - rowInk.bottom() - (rows - 1) * rowStep;
        const int first = std::max(highest, lowest);
        int row = first + (nameRow ? rowStep : 0);
        for (const QString& text : corner) {
            add(text, tickFont, PR, row, TA_RIGHT | TA_TOP);
            row += rowStep;
        }
        if (!filter.isEmpty()) {
            const int y = filterRow ? row : row - rowStep;
            const int x = inside.left() + std::max(0, inside.left() - TextInkRect(tickFont, inside.left(), y, filter, TA_LEFT | TA_TOP).left());
            const QRect ink = TextInkRect(tickFont, x, y, filter, TA_LEFT | TA_TOP);
            if (!filterRow && boxes.Overlap(ink.adjusted(-space, 0, space, 0))) {
                continue;
            }
            add(filter, tickFont, x, y, TA_LEFT | TA_TOP);
        }
        // The name in the title font where it stood, else in the tick font
        // there or on a row of the texts.
        const int nameY = PB + 2 * ((B - PB) / 3);
        std::vector<std::pair<QFont, int>> tries;
        if (nameRow) {
            tries.emplace_back(tickFont, first + tickMetrics.ascent());
        } else {
            tries = {{titleFont, nameY}, {tickFont, nameY}};
            for (int k = 0; k < rows; ++k) {
                tries.emplace_back(tickFont, first + k * rowStep + tickMetrics.ascent());
            }
        }
        bool named = m_strVarName.isEmpty();
        for (const auto& [font, y] : tries) {
            if (named) {
                break;
            }
            const LabelBoxes::Placed name =
                boxes.Place({font}, centre, y, m_strVarName, TA_CENTER | TA_BASELINE, inside.left(), inside.right());
            if (name.clear && name.text == m_strVarName && inside.contains(name.box) &&
                name.box.top() > labelsBottom + kGap && !boxes.Overlap(name.box.adjusted(-space, 0, space, 0))) {
                add(name.text, name.font, name.x, y, TA_CENTER | TA_BASELINE);
                named = true;
            }
        }
        if (!named && !nameRow) {
            continue;
        }
        if (!named || first + (rows - 1) * rowStep + rowInk.bottom() > inside.bottom()) {
            layout.whole = false;
        }
        break;
    }
    return layout;
}

QSize CPercentileGraph::LeastSize(QSize shown) const
{
    return LeastWholeSize(shown, kMadeForShape, [this](QSize size) {
        return LayOut(0, 0, size.width(), size.height(), GraphDrawContext{}).whole;
    });
}

void CPercentileGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b, const GraphDrawContext& context)
{
    const Layout layout = LayOut(l, t, r, b, context);
    const int L = layout.left, T = layout.top, R = layout.right, B = layout.bottom;
    const int PL = layout.plotLeft, PR = layout.plotRight, PT = layout.plotTop, PB = layout.plotBottom;
    const int W = layout.PlotWidth(), H = layout.PlotHeight();
    const int lm = PL - L;
    m_dMin = layout.minimum; // the read-outs use the drawn axis

    dc.save();
    BeginGraphPainting(dc);
    const QPen axisPen = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen cpPen = MakePen(PS_SOLID, 1, RGB(204, 0, 0));
    const QPen curvePen = MakePen(PS_SOLID, context.Scaled(2), RGB(0, 153, 0));

    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    dc.setPen(thinPen);
    DrawRectangle(dc, L, T, R, B);
    dc.drawPolyline(QPolygon({QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));
    dc.setPen(axisPen);
    dc.drawPolyline(QPolygon({QPoint(PR, PB), QPoint(PL, PB), QPoint(PL, PT)}));

    dc.setPen(thinPen);
    for (const int y : layout.percentTicks) {
        dc.drawLine(PL, y, PL - lm / 10, y);
    }
    for (const int x : layout.valueTicks) {
        dc.drawLine(x, PB, x, PB + (B - PB) / 10);
    }

    if (W > 0 && H > 0) {
        const double minimum = layout.minimum, range = layout.range;
        auto xOf = [&](double v) { return PL + int((v - minimum) / range * W); };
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
            const double v = minimum + k * curveStep;
            if (v > m_dMax) {
                break;
            }
            curve << QPoint(xOf(v), int(PB - Fraction(v) * H));
        }
        dc.drawPolyline(curve);
    }

    dc.setPen(QColor(Qt::black));
    DrawLaidTexts(dc, layout.texts);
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
