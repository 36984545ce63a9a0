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
    const CFireStats& s = *m_pStats;
    const int colours[3] = {kFireColour, kLargeColour, kMultiColour};
    const int onLarge[] = {2 * w, 2 * w};
    const int onMulti[] = {1, 2 * w};
    for (int m = 0; m < 3; ++m) {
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
        StrokePathWithPen(colours[m], painter, path, true, w);
    }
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

QSize CFireStatGraph::LeastSize(QSize shown) const
{
    return LeastWholeSize(shown.expandedTo(kLeastSize), kMadeForShape, [this](QSize size) { return Holds(size); });
}

CFireStatGraph::Layout CFireStatGraph::LayOut(int left, int top, int right, int bottom) const
{
    Layout lay;
    if (!m_pStats)
        return lay;
    const CFireStats& s = *m_pStats;
    FireGraphLayout& dc = lay.drawn;
    const int W = right - left, H = bottom - top;
    const int mL = W / 10, mT = H / 10;
    const int xL = left + mL, xR = right - mL / 10, yT = top + mT, yB = bottom - 2 * mT;
    const int PW = xR - xL, PH = yB - yT;
    const int xC = xL + PW / 2;
    const int r = std::max(2, W / 200);
    double min = 0.0, max = 1.0;
    ValueRange(min, max);
    const double R = max - min;
    lay.xL = xL, lay.xR = xR, lay.yT = yT, lay.yB = yB, lay.PW = PW, lay.PH = PH;
    lay.min = min, lay.R = R;

    const QPen penA = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen penB = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen penD = MakePen(PS_SOLID, 2, kLargeColour);
    const QPen penE = MakePen(PS_SOLID, 2, kMultiColour);
    const QFont titleFont = FireGraphFont(mT / 2, mL / 6, 700);
    const QFont axisFont = FireGraphFont(mL / 4, mT / 4, 700, 900);
    const QFont smallFont = FireGraphFont(mT / 3, mL / 10, 400);

    // White page in a black frame.
    dc.AddFill(MakeSolidBrush(RGB(255, 255, 255)), QRect(left, top, W, H));
    dc.AddPolyline(penA, Qt::NoBrush,
                   QPolygon({QPoint(left, top), QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1),
                             QPoint(right - 1, top), QPoint(left, top)}));
    // The value axis along the bottom, the probability axis on the left.
    dc.AddPolyline(penA, Qt::NoBrush, QPolygon({QPoint(xR, yB), QPoint(xL, yB), QPoint(xL, yT)}));

    // Every text is kept, so that later ones keep clear of it; one that
    // finds no room 2 pixels inside the frame's line is left out.
    LabelBoxes boxes(2);
    const QRect inside(QPoint(left + 3, top + 3), QPoint(right - 5, bottom - 5));
    // What is written under the plot stays below the value axis's ticks.
    const QRect under(QPoint(inside.left(), yB + (bottom - yB) / 10 + 3), inside.bottomRight());
    const auto clearIn = [&](const QRect& area, const QRect& box) { return area.contains(box) && !boxes.Overlap(box); };
    const auto clear = [&](const QRect& box) { return clearIn(inside, box); };
    const auto writeIn = [&](const QFont& font, const QRect& area, int x, int y, const QString& text, int align,
                             int escapement = 0) {
        QRect box = TextInkRect(font, x, y, text, align, escapement);
        // A text that ends at the plot's right end stays inside the frame.
        if ((align & TA_CENTER) == TA_RIGHT && box.right() > area.right()) {
            x -= box.right() - area.right();
            box = TextInkRect(font, x, y, text, align, escapement);
        }
        if (!clearIn(area, box)) {
            dc.leftOut = true;
            return false;
        }
        boxes.AddText(dc.AddText(font, x, y, text, align, escapement), font);
        return true;
    };
    const auto write = [&](const QFont& font, int x, int y, const QString& text, int align, int escapement = 0) {
        return writeIn(font, inside, x, y, text, align, escapement);
    };

    // Site, years and the annual window, each line below the one before,
    // the site's letters 2 pixels clear of the frame's top line.
    const QFontMetrics titleMetrics(titleFont);
    const int titleStep = titleMetrics.ascent() + titleMetrics.descent() + 1;
    const int siteY = std::max(top + mT / 3 + 1, top + 3 + titleMetrics.ascent());
    write(titleFont, xC, siteY, s.m_strSite, TA_CENTER | TA_BASELINE);
    const int y0 = s.m_startDate.GetYear(), y1 = s.m_endDate.GetYear();
    const int yearsY = std::max(top + 4 + 2 * (mT / 3), siteY + titleStep);
    write(titleFont, xC, yearsY, y1 > y0 ? CFormat("%d - %d", y0, y1) : CFormat("%d", y1), TA_CENTER | TA_BASELINE);
    write(titleFont, xC, std::max(yT + 5, yearsY + titleStep),
          CFormat("%d/%d - %d/%d", s.m_startDate.GetMonth(), s.m_startDate.GetDay(), s.m_endDate.GetMonth(),
                  s.m_endDate.GetDay()),
          TA_CENTER | TA_BASELINE);
    // What the left axis measures.
    write(axisFont, left + mL / 3, (yB + yT) / 2,
          s.m_bConditional ? QStringLiteral("Conditional Probability") : QStringLiteral("Probability"),
          TA_CENTER | TA_BASELINE, 900);

    // Left axis ticks, 10 to 100 percent; a label with no room beside the
    // one before it is left out.
    const int h = QFontMetrics(smallFont).height();
    for (int k = 10; k <= 100; k += 10) {
        const int y = yB - ((k / 10) * PH) / 10;
        const QString label = CFormat("%d", k);
        if (clear(LeftTickLabelInk(smallFont, xL, mL / 10, y + h / 4, label))) {
            boxes.AddText(dc.AddLeftTick(penB, smallFont, xL, y, mL / 10, y + h / 4, label), smallFont);
        } else {
            dc.leftOut = true;
            dc.AddLine(penB, xL, y, xL - mL / 10, y);
        }
    }
    // Value axis ticks: labels at their own values, so curves, markers
    // and ticks agree when the axis starts below 0.
    const double step = GetAxisTickStep(R);
    int k0 = 0;
    if (min < 0.0) {
        k0 = -1;
        while (k0 * step > min)
            --k0;
    }
    if (step > 0.0 && PW > 0) {
        const int tickEnd = yB + (bottom - yB) / 10;
        for (int t = 0;; ++t) {
            const double value = (k0 + t) * step;
            const int x = xL + int((value - min) / R * PW);
            if (x > xR)
                break;
            if (x < xL)
                continue;
            dc.AddLine(penB, x, yB, x, tickEnd);
            // The label's letters 2 clear pixels below the tick's end, the
            // one at the right end moved in to stay whole.
            const QString label = CFormat(step < 1.0 ? "%.1f " : "%.0f ", value);
            const QRect box = TextInkRect(smallFont, x, tickEnd + 3, label, TA_CENTER | TA_TOP);
            const int y = tickEnd + 3 + std::max(0, tickEnd + 3 - box.top());
            write(smallFont, x + std::min(0, inside.right() - box.right()), y, label, TA_CENTER | TA_TOP);
        }
    }

    // The observed share of each model's classes. A marker stays whole and
    // clear of the frame's line: one past the axis's ends, or so near its
    // right end that its 2-pixel outline would come within 2 pixels of the
    // frame's 2-pixel line, is drawn in from it.
    const QPen markerPens[3] = {penB, penD, penE};
    const Marker markers[3] = {Marker::Circle, Marker::Square, Marker::Diamond};
    const int markerRight = std::max(xL, right - 6 - r);
    for (int m = 0; m < 3; ++m) {
        for (int c = 0; c < s.m_nClasses[m] && size_t(c) < s.m_pClasses[m].size() && PW > 0; ++c) {
            const CFitClass& k = s.m_pClasses[m][size_t(c)];
            const int days = k.m_nObserved + k.m_nObservedNon;
            if (days <= 0)
                continue;
            const int x = std::clamp(xL + int((k.m_dMedian - min) / R * PW), xL, markerRight);
            const int y = yB - int(PH * double(k.m_nObserved) / days);
            lay.markers.push_back(ModelMarker(markers[m], markerPens[m], x, y, r));
        }
    }

    // Legend, bottom up: multi, large, fire day. A row whose text has no
    // room is left out with its sample.
    const int c = h;
    const int sRow = (5 * c) / 4;
    const int x0 = left + (mL / 2) / 4, L = mL / 2;
    // The lowest row's letters and marker kept inside, off the frame.
    const int lowest = std::max(
        TextInkRect(smallFont, 0, bottom - sRow, QStringLiteral("Mgjpqy/|"), TA_LEFT | TA_TOP)
            .bottom(),
        bottom - sRow + c / 2 + std::max(r, 2));
    const int last = bottom - sRow - std::max(0, lowest - inside.bottom());
    const int rows[3] = {last - 2 * sRow, last - sRow, last}; // fire, large, multi
    const char* const names[3] = {"Fire Day", "Large Fire Day", "Multi Fire Day"};
    const int colours[3] = {kFireColour, kLargeColour, kMultiColour};
    const int onLarge[] = {6, 6};
    const int onMulti[] = {1, 6};
    for (int m = 0; m < 3; ++m) {
        const int y = rows[m];
        // The sample's 3-pixel stroke and its marker.
        const QRect sample(QPoint(x0 - 1, std::min(y + c / 2 - r, y + c / 2 - 2)),
                           QPoint(x0 + L, std::max(y + c / 2 + r, y + c / 2 + 2)));
        // The text 2 clear pixels after the stroke.
        const QString name = QString::fromLatin1(names[m]);
        if (!clearIn(under, sample) || !clearIn(under, TextInkRect(smallFont, x0 + L + 4, y, name, TA_LEFT | TA_TOP))) {
            dc.leftOut = true;
            continue;
        }
        writeIn(smallFont, under, x0 + L + 4, y, name, TA_LEFT | TA_TOP);
        boxes.Add(sample);
        QPainterPath path;
        const int* pattern = m == 1 ? onLarge : onMulti;
        CPatternLine line(path, m == 0 ? nullptr : pattern, m == 0 ? 0 : 2);
        line.MoveTo(x0, y + c / 2);
        line.LineTo(x0 + L - 1, y + c / 2);
        dc.AddStroke(path, colours[m], 3, false);
        dc.shapes.push_back(ModelMarker(markers[m], markerPens[m], x0 + (L + 1) / 2, y + c / 2, r));
    }

    // The fire definitions and causes behind the run.
    const int xs = left + W / 4;
    writeIn(smallFont, under, xs, rows[2], CFormat("Multi = %d+", s.m_nMFDFires), TA_LEFT | TA_TOP);
    writeIn(smallFont, under, xs, rows[1], CFormat("Large = %d+", s.m_nLFAcres), TA_LEFT | TA_TOP);

    // When the run was made, and the model of its variable.
    writeIn(smallFont, under, xR, rows[2], GraphStamp(s.m_runTime), TA_RIGHT | TA_TOP);
    if (!s.m_strModel.isEmpty())
        writeIn(smallFont, under, xR, rows[2] - sRow, QStringLiteral("Model: ") + s.m_strModel, TA_RIGHT | TA_TOP);
    // A model that could not be fitted has no curve: say so.
    QStringList failed;
    for (int m = 0; m < 3; ++m) {
        if (s.FitFailed(m))
            failed << QString::fromLatin1(names[m]);
    }
    if (!failed.isEmpty())
        writeIn(smallFont, under, xR, rows[2] - 2 * sRow,
                QStringLiteral("No model fitted: ") + failed.join(QStringLiteral(", ")), TA_RIGHT | TA_TOP);
    // A few human causes named can run long: smaller or cut short where the
    // texts beside it leave no room.
    const QFont smaller = FireGraphSmaller(smallFont);
    const LabelBoxes::Placed cause = boxes.Place({smallFont, smaller}, xs, rows[0], s.CauseText(), TA_LEFT | TA_TOP,
                                                 under.left(), under.right());
    if (cause.text != s.CauseText())
        dc.leftOut = true;
    writeIn(cause.font, under, cause.x, rows[0], cause.text, TA_LEFT | TA_TOP);
    // The variable's name last, clear of the texts under the plot.
    const BandPlaced name = PlaceInBand(boxes, {titleFont, smallFont, smaller}, xC, yB + 2 * ((bottom - yB) / 3),
                                        s.m_strVarName, TA_CENTER | TA_BASELINE, under);
    if (name.placed.text != s.m_strVarName)
        dc.leftOut = true;
    writeIn(name.placed.font, under, name.placed.x, name.y, name.placed.text, TA_CENTER | TA_BASELINE);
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
