#include "fireanalysis/CFireStatGraph.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireGraphLayout.h"
#include "fireanalysis/FireGraphText.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFireColour = RGB(0, 200, 200);
constexpr int kLargeColour = RGB(200, 0, 200);
constexpr int kMultiColour = RGB(200, 0, 0);

enum class Marker { Circle, Square, Diamond };

// A model's marker centred on (x, y), of half-size r.
LaidShape ModelMarker(Marker marker, const QPen& pen, int x, int y, int r)
{
    FireGraphLayout one;
    switch (marker) {
    case Marker::Circle:
        one.AddEllipse(pen, MakeSolidBrush(kFireColour), QRect(QPoint(x - r, y - r), QPoint(x + r - 1, y + r - 1)));
        break;
    case Marker::Square:
        one.AddPolyline(pen, Qt::NoBrush,
                        QPolygon({QPoint(x - r, y - r), QPoint(x - r, y + r), QPoint(x + r, y + r),
                                  QPoint(x + r, y - r), QPoint(x - r, y - r)}));
        break;
    case Marker::Diamond:
        one.AddPolyline(pen, Qt::NoBrush,
                        QPolygon({QPoint(x, y - r), QPoint(x - r, y), QPoint(x, y + r), QPoint(x + r, y),
                                  QPoint(x, y - r)}));
        break;
    }
    return one.shapes.front();
}

constexpr int kLegendRows = 3;
const char* const kModelNames[kLegendRows] = {"Fire Day", "Large Fire Day", "Multi Fire Day"};
const int kModelColours[kLegendRows] = {kFireColour, kLargeColour, kMultiColour};
const Marker kModelMarkers[kLegendRows] = {Marker::Circle, Marker::Square, Marker::Diamond};

// The graph while it is laid out: its geometry, tools and what is written
// so far. Every text is kept, so that later ones keep clear of it; one that
// finds no room 2 pixels inside the frame's line is left out.
struct Laying
{
    Laying(CFireStatGraph::Layout& lay, const CFireStats& s, int left, int top, int right,
           int bottom, double min, double max)
        : lay(lay), dc(lay.drawn), s(s), left(left), top(top), right(right), bottom(bottom),
          W(right - left), H(bottom - top), mL(W / 10), mT(H / 10), xL(left + mL),
          xR(right - mL / 10), yT(top + mT), yB(bottom - 2 * mT), PW(xR - xL), PH(yB - yT),
          xC(xL + PW / 2), r(std::max(2, W / 200)), min(min), R(max - min),
          titleFont(FireGraphFont(mT / 2, mL / 6, 700)),
          axisFont(FireGraphFont(mL / 4, mT / 4, 700, 900)),
          smallFont(FireGraphFont(mT / 3, mL / 10, 400)), h(QFontMetrics(smallFont).height()),
          inside(QPoint(left + 3, top + 3), QPoint(right - 5, bottom - 5)),
          // What is written under the plot stays below the value axis's ticks.
          under(QPoint(inside.left(), yB + (bottom - yB) / 10 + 3), inside.bottomRight())
    {
        lay.xL = xL, lay.xR = xR, lay.yT = yT, lay.yB = yB, lay.PW = PW, lay.PH = PH;
        lay.min = min, lay.R = R;
    }

    bool ClearIn(const QRect& area, const QRect& box) const { return area.contains(box) && !boxes.Overlap(box); }
    bool Clear(const QRect& box) const { return ClearIn(inside, box); }
    bool WriteIn(const QFont& font, const QRect& area, int x, int y, const QString& text, int align,
                 int escapement = 0)
    {
        QRect box = TextInkRect(font, x, y, text, align, escapement);
        // A text that ends at the plot's right end stays inside the frame.
        if ((align & TA_CENTER) == TA_RIGHT && box.right() > area.right()) {
            x -= box.right() - area.right();
            box = TextInkRect(font, x, y, text, align, escapement);
        }
        if (!ClearIn(area, box)) {
            dc.leftOut = true;
            return false;
        }
        boxes.AddText(dc.AddText(font, x, y, text, align, escapement), font, escapement);
        return true;
    }
    bool Write(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
    {
        return WriteIn(font, inside, x, y, text, align, escapement);
    }

    CFireStatGraph::Layout& lay;
    FireGraphLayout& dc;
    const CFireStats& s;
    const int left, top, right, bottom, W, H, mL, mT;
    const int xL, xR, yT, yB, PW, PH, xC, r;
    const double min, R;
    const QPen penA = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen penB = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen penD = MakePen(PS_SOLID, 2, kLargeColour);
    const QPen penE = MakePen(PS_SOLID, 2, kMultiColour);
    // The outline of each model's marker.
    const QPen markerPens[kLegendRows] = {penB, penD, penE};
    const QFont titleFont, axisFont, smallFont;
    // The small font's line height.
    const int h;
    const QRect inside, under;
    LabelBoxes boxes{2};
    // The legend's rows, bottom up: fire, large, multi; the settings stand
    // on them too.
    int rows[kLegendRows] = {};
    int rowStep = 0;
};

// White page in a black frame; the value axis along the bottom, the
// probability axis on the left.
void LayFrameAndAxes(Laying& l)
{
    l.dc.AddFill(MakeSolidBrush(RGB(255, 255, 255)), QRect(l.left, l.top, l.W, l.H));
    l.dc.AddPolyline(l.penA, Qt::NoBrush,
                     QPolygon({QPoint(l.left, l.top), QPoint(l.left, l.bottom - 1), QPoint(l.right - 1, l.bottom - 1),
                               QPoint(l.right - 1, l.top), QPoint(l.left, l.top)}));
    l.dc.AddPolyline(l.penA, Qt::NoBrush, QPolygon({QPoint(l.xR, l.yB), QPoint(l.xL, l.yB), QPoint(l.xL, l.yT)}));
}

// Site, years and the annual window, each line below the one before, the
// site's letters 2 pixels clear of the frame's top line; then what the left
// axis measures.
void LayTitles(Laying& l)
{
    const CFireStats& s = l.s;
    const QFontMetrics titleMetrics(l.titleFont);
    const int titleStep = titleMetrics.ascent() + titleMetrics.descent() + 1;
    const int siteY = std::max(l.top + l.mT / 3 + 1, l.top + 3 + titleMetrics.ascent());
    l.Write(l.titleFont, l.xC, siteY, s.m_strSite, TA_CENTER | TA_BASELINE);
    const int y0 = s.m_startDate.GetYear(), y1 = s.m_endDate.GetYear();
    const int yearsY = std::max(l.top + 4 + 2 * (l.mT / 3), siteY + titleStep);
    l.Write(l.titleFont, l.xC, yearsY, y1 > y0 ? CFormat("%d - %d", y0, y1) : CFormat("%d", y1),
            TA_CENTER | TA_BASELINE);
    l.Write(l.titleFont, l.xC, std::max(l.yT + 5, yearsY + titleStep),
            CFormat("%d/%d - %d/%d", s.m_startDate.GetMonth(), s.m_startDate.GetDay(), s.m_endDate.GetMonth(),
                    s.m_endDate.GetDay()),
            TA_CENTER | TA_BASELINE);
    l.Write(l.axisFont, l.left + l.mL / 3, (l.yB + l.yT) / 2,
            s.m_bConditional ? QStringLiteral("Conditional Probability") : QStringLiteral("Probability"),
            TA_CENTER | TA_BASELINE, 900);
}

// Left axis ticks, 10 to 100 percent; a label with no room beside the one
// before it is left out.
void LayProbabilityScale(Laying& l)
{
    for (int k = 10; k <= 100; k += 10) {
        const int y = l.yB - ((k / 10) * l.PH) / 10;
        const QString label = CFormat("%d", k);
        if (l.Clear(LeftTickLabelInk(l.smallFont, l.xL, l.mL / 10, y + l.h / 4, label))) {
            l.boxes.AddText(l.dc.AddLeftTick(l.penB, l.smallFont, l.xL, y, l.mL / 10, y + l.h / 4, label),
                            l.smallFont);
        } else {
            l.dc.leftOut = true;
            l.dc.AddLine(l.penB, l.xL, y, l.xL - l.mL / 10, y);
        }
    }
}

// Value axis ticks: labels at their own values, so curves, markers and
// ticks agree when the axis starts below 0.
void LayValueScale(Laying& l)
{
    const double step = GetAxisTickStep(l.R);
    int k0 = 0;
    if (l.min < 0.0) {
        k0 = -1;
        while (k0 * step > l.min)
            --k0;
    }
    if (step <= 0.0 || l.PW <= 0)
        return;
    const int tickEnd = l.yB + (l.bottom - l.yB) / 10;
    for (int t = 0;; ++t) {
        const double value = (k0 + t) * step;
        const int x = l.xL + int((value - l.min) / l.R * l.PW);
        if (x > l.xR)
            break;
        if (x < l.xL)
            continue;
        l.dc.AddLine(l.penB, x, l.yB, x, tickEnd);
        // The label's letters 2 clear pixels below the tick's end, the one
        // at the right end moved in to stay whole.
        const QString label = CFormat(step < 1.0 ? "%.1f " : "%.0f ", value);
        const QRect box = TextInkRect(l.smallFont, x, tickEnd + 3, label, TA_CENTER | TA_TOP);
        const int y = tickEnd + 3 + std::max(0, tickEnd + 3 - box.top());
        l.Write(l.smallFont, x + std::min(0, l.inside.right() - box.right()), y, label, TA_CENTER | TA_TOP);
    }
}

// The observed share of each model's classes. A marker stays whole and
// clear of the frame's line: one past the axis's ends, or so near its right
// end that its 2-pixel outline would come within 2 pixels of the frame's
// 2-pixel line, is drawn in from it.
void LayMarkers(Laying& l)
{
    const CFireStats& s = l.s;
    const int markerRight = std::max(l.xL, l.right - 6 - l.r);
    for (int m = 0; m < kLegendRows; ++m) {
        for (int c = 0; c < s.m_nClasses[m] && size_t(c) < s.m_pClasses[m].size() && l.PW > 0; ++c) {
            const CFitClass& k = s.m_pClasses[m][size_t(c)];
            const int days = k.m_nObserved + k.m_nObservedNon;
            if (days <= 0)
                continue;
            const int x = std::clamp(l.xL + int((k.m_dMedian - l.min) / l.R * l.PW), l.xL, markerRight);
            const int y = l.yB - int(l.PH * double(k.m_nObserved) / days);
            l.lay.markers.push_back(ModelMarker(kModelMarkers[m], l.markerPens[m], x, y, l.r));
        }
    }
}

// Legend, bottom up: multi, large, fire day. A row whose text has no room
// is left out with its sample.
void LayLegend(Laying& l)
{
    const int c = l.h;
    l.rowStep = (5 * c) / 4;
    const int x0 = l.left + (l.mL / 2) / 4, L = l.mL / 2;
    // The lowest row's letters and marker kept inside, off the frame.
    const int lowest = std::max(
        TextInkRect(l.smallFont, 0, l.bottom - l.rowStep, QStringLiteral("Mgjpqy/|"), TA_LEFT | TA_TOP).bottom(),
        l.bottom - l.rowStep + c / 2 + std::max(l.r, 2));
    const int last = l.bottom - l.rowStep - std::max(0, lowest - l.inside.bottom());
    l.rows[0] = last - 2 * l.rowStep;
    l.rows[1] = last - l.rowStep;
    l.rows[2] = last;
    const int onLarge[] = {6, 6};
    const int onMulti[] = {1, 6};
    for (int m = 0; m < kLegendRows; ++m) {
        const int y = l.rows[m];
        // The sample's 3-pixel stroke and its marker.
        const QRect sample(QPoint(x0 - 1, std::min(y + c / 2 - l.r, y + c / 2 - 2)),
                           QPoint(x0 + L, std::max(y + c / 2 + l.r, y + c / 2 + 2)));
        // The text 2 clear pixels after the stroke.
        const QString name = QString::fromLatin1(kModelNames[m]);
        if (!l.ClearIn(l.under, sample) ||
            !l.ClearIn(l.under, TextInkRect(l.smallFont, x0 + L + 4, y, name, TA_LEFT | TA_TOP))) {
            l.dc.leftOut = true;
            continue;
        }
        l.WriteIn(l.smallFont, l.under, x0 + L + 4, y, name, TA_LEFT | TA_TOP);
        l.boxes.Add(sample);
        QPainterPath path;
        const int* pattern = m == 1 ? onLarge : onMulti;
        CPatternLine line(path, m == 0 ? nullptr : pattern, m == 0 ? 0 : 2);
        line.MoveTo(x0, y + c / 2);
        line.LineTo(x0 + L - 1, y + c / 2);
        l.dc.AddStroke(path, kModelColours[m], 3, false);
        l.dc.shapes.push_back(ModelMarker(kModelMarkers[m], l.markerPens[m], x0 + (L + 1) / 2, y + c / 2, l.r));
    }
}

// Beside the legend's rows: the fire definitions and causes behind the
// run; at the right, when it was made, the model of its variable and the
// models that could not be fitted.
void LaySettings(Laying& l)
{
    const CFireStats& s = l.s;
    const int xs = l.left + l.W / 4;
    l.WriteIn(l.smallFont, l.under, xs, l.rows[2], CFormat("Multi = %d+", s.m_nMFDFires), TA_LEFT | TA_TOP);
    l.WriteIn(l.smallFont, l.under, xs, l.rows[1], CFormat("Large = %d+", s.m_nLFAcres), TA_LEFT | TA_TOP);
    l.WriteIn(l.smallFont, l.under, l.xR, l.rows[2], GraphStamp(s.m_runTime), TA_RIGHT | TA_TOP);
    if (!s.m_strModel.isEmpty())
        l.WriteIn(l.smallFont, l.under, l.xR, l.rows[2] - l.rowStep, QStringLiteral("Model: ") + s.m_strModel,
                  TA_RIGHT | TA_TOP);
    // A model that could not be fitted has no curve: say so.
    QStringList failed;
    for (int m = 0; m < kLegendRows; ++m) {
        if (s.FitFailed(m))
            failed << QString::fromLatin1(kModelNames[m]);
    }
    if (!failed.isEmpty())
        l.WriteIn(l.smallFont, l.under, l.xR, l.rows[2] - 2 * l.rowStep,
                  QStringLiteral("No model fitted: ") + failed.join(QStringLiteral(", ")), TA_RIGHT | TA_TOP);
    // A few human causes named can run long: smaller or cut short where the
    // texts beside it leave no room.
    const QFont smaller = FireGraphSmaller(l.smallFont);
    const LabelBoxes::Placed cause = l.boxes.Place({l.smallFont, smaller}, xs, l.rows[0], s.CauseText(),
                                                   TA_LEFT | TA_TOP, l.under.left(), l.under.right());
    if (cause.text != s.CauseText())
        l.dc.leftOut = true;
    l.WriteIn(cause.font, l.under, cause.x, l.rows[0], cause.text, TA_LEFT | TA_TOP);
}

// The variable's name last, clear of the texts under the plot.
void LayVariableName(Laying& l)
{
    const CFireStats& s = l.s;
    const QFont smaller = FireGraphSmaller(l.smallFont);
    const BandPlaced name = PlaceInBand(l.boxes, {l.titleFont, l.smallFont, smaller}, l.xC,
                                        l.yB + 2 * ((l.bottom - l.yB) / 3), s.m_strVarName, TA_CENTER | TA_BASELINE,
                                        l.under);
    if (name.placed.text != s.m_strVarName)
        l.dc.leftOut = true;
    l.WriteIn(name.placed.font, l.under, name.placed.x, name.y, name.placed.text, TA_CENTER | TA_BASELINE);
}

// Each model's fitted curve through every pixel column of the plot, in
// curves of width w.
void PaintCurves(QPainter& painter, const CFireStats& s, const CFireStatGraph::Layout& lay, int w)
{
    const int onLarge[] = {2 * w, 2 * w};
    const int onMulti[] = {1, 2 * w};
    for (int m = 0; m < kLegendRows; ++m) {
        if (s.FitFailed(m) || lay.PW <= 0)
            continue;
        QPainterPath path;
        const int* pattern = m == 1 ? onLarge : onMulti;
        CPatternLine line(path, m == 0 ? nullptr : pattern, m == 0 ? 0 : 2);
        for (int i = lay.xL; i <= lay.xR; ++i) {
            const double v = lay.min + double(i - lay.xL) / lay.PW * lay.R;
            const double p = 1.0 / (1.0 + std::exp(-s.m_dCoef[m][0] - s.m_dCoef[m][1] * v));
            const int y = lay.yB - int(lay.PH * p);
            if (i == lay.xL)
                line.MoveTo(i, y);
            else
                line.LineTo(i, y);
        }
        StrokePathWithPen(kModelColours[m], painter, path, true, w);
    }
}

} // namespace

void CFireStatGraph::ValueRange(double& min, double& max) const
{
    min = 0.0;
    max = 1.0;
    if (!m_pStats || m_pStats->m_pAllDays.empty())
        return;
    const auto [lo, hi] = std::minmax_element(m_pStats->m_pAllDays.begin(), m_pStats->m_pAllDays.end());
    max = *hi == 0.0 ? 1.0 : *hi;
    min = *lo <= 0.0 ? *lo : 0.0;
    // All values equal and below 0: one unit of axis to the right.
    if (max <= min)
        max = min + 1.0;
}

void CFireStatGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CFireStatGraph::DrawGraph(QPainter& painter, int left, int top, int right, int bottom,
                               const GraphDrawContext& context) const
{
    if (!m_pStats)
        return;
    if (context.bPrinting) {
        left = top = 0;
        right = context.page.width();
        bottom = context.page.height();
    }
    const Layout lay = LayOut(left, top, right, bottom);
    const int w = context.bPrinting && context.dpiRatio > 1.0 ? int(3 * context.dpiRatio) : 3;
    painter.save();
    BeginGraphPainting(painter);
    PaintShapes(painter, lay.drawn.shapes);
    // Each model's fitted curve, then the observed share of its classes.
    PaintCurves(painter, *m_pStats, lay, w);
    PaintShapes(painter, lay.markers);
    painter.setPen(QColor(Qt::black));
    DrawLaidTexts(painter, lay.drawn.texts);
    painter.restore();
}

bool CFireStatGraph::Holds(QSize size) const
{
    if (!m_pStats || size.isEmpty())
        return true;
    return LayOut(0, 0, size.width(), size.height())
        .drawn.Whole(QRect(QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2)));
}

QSize CFireStatGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    return LeastWholeSize(shown.expandedTo(kLeastSize), kMadeForShape, [this](QSize size) { return Holds(size); }, guess);
}

CFireStatGraph::Layout CFireStatGraph::LayOut(int left, int top, int right, int bottom) const
{
    Layout lay;
    if (!m_pStats)
        return lay;
    double min = 0.0, max = 1.0;
    ValueRange(min, max);
    Laying l(lay, *m_pStats, left, top, right, bottom, min, max);
    LayFrameAndAxes(l);
    LayTitles(l);
    LayProbabilityScale(l);
    LayValueScale(l);
    LayMarkers(l);
    LayLegend(l);
    LaySettings(l);
    LayVariableName(l);
    return lay;
}

QString CFireStatGraph::ReadOutX(int x, int w, int h) const
{
    if (w <= 0 || h <= 0 || !m_pStats)
        return QString();
    const int xL = w / 10, xR = w - (w / 10) / 10;
    if (x < xL || x > xR)
        return QStringLiteral("NA");
    double min = 0.0, max = 1.0;
    ValueRange(min, max);
    const double value = min + double(x - xL) / (xR - xL) * (max - min);
    return CFormat(m_pStats->m_nVarID == 9 ? "%.2f" : "%.0f", value);
}

QString CFireStatGraph::ReadOutY(int y, int w, int h) const
{
    if (w <= 0 || h <= 0 || !m_pStats)
        return QString();
    const int yT = h / 10, yB = h - 2 * (h / 10);
    if (y > yB || y < yT)
        return QStringLiteral("NA");
    // The C library's "%.0f" keeps the sign of a negated zero ("-0" on the
    // axis itself).
    return CFormat("%.0f", -double(y - yB) / (yB - yT) * 100.0);
}
