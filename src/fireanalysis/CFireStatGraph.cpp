#include "fireanalysis/CFireStatGraph.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireGraphText.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kFireColour = RGB(0, 200, 200);
constexpr int kLargeColour = RGB(200, 0, 200);
constexpr int kMultiColour = RGB(200, 0, 0);

enum class Marker { Circle, Square, Diamond };

void DrawMarker(GraphCanvas& dc, Marker marker, int x, int y, int r)
{
    switch (marker) {
    case Marker::Circle:
        dc.drawEllipse(QRect(QPoint(x - r, y - r), QPoint(x + r - 1, y + r - 1)));
        break;
    case Marker::Square:
        dc.drawPolyline(QPolygon({QPoint(x - r, y - r), QPoint(x - r, y + r), QPoint(x + r, y + r),
                                  QPoint(x + r, y - r), QPoint(x - r, y - r)}));
        break;
    case Marker::Diamond:
        dc.drawPolyline(QPolygon({QPoint(x, y - r), QPoint(x - r, y), QPoint(x, y + r), QPoint(x + r, y),
                                  QPoint(x, y - r)}));
        break;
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
    painter.save();
    BeginGraphPainting(painter);
    GraphCanvas canvas(&painter);
    Lay(canvas, left, top, right, bottom, context.bPrinting && context.dpiRatio > 1.0 ? int(3 * context.dpiRatio) : 3);
    painter.restore();
}

bool CFireStatGraph::Holds(QSize size) const
{
    if (!m_pStats || size.isEmpty())
        return true;
    GraphCanvas canvas(nullptr);
    Lay(canvas, 0, 0, size.width(), size.height(), 3);
    return canvas.Whole(QRect(QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2)));
}

QSize CFireStatGraph::LeastSize(QSize shown) const
{
    return LeastHoldingSize(shown.expandedTo(kLeastSize), [this](QSize size) { return Holds(size); });
}

void CFireStatGraph::Lay(GraphCanvas& dc, int left, int top, int right, int bottom, int w) const
{
    const CFireStats& s = *m_pStats;
    const int W = right - left, H = bottom - top;
    const int mL = W / 10, mT = H / 10;
    const int xL = left + mL, xR = right - mL / 10, yT = top + mT, yB = bottom - 2 * mT;
    const int PW = xR - xL, PH = yB - yT;
    const int xC = xL + PW / 2;
    const int r = std::max(2, W / 200);
    double min = 0.0, max = 1.0;
    ValueRange(min, max);
    const double R = max - min;

    const QPen penA = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen penB = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen penD = MakePen(PS_SOLID, 2, kLargeColour);
    const QPen penE = MakePen(PS_SOLID, 2, kMultiColour);
    const QFont titleFont = FireGraphFont(mT / 2, mL / 6, 700);
    const QFont axisFont = FireGraphFont(mL / 4, mT / 4, 700, 900);
    const QFont smallFont = FireGraphFont(mT / 3, mL / 10, 400);

    // White page in a black frame.
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    dc.setPen(Qt::NoPen);
    if (dc.Painter())
        dc.Painter()->drawRect(QRect(left, top, W, H));
    dc.setPen(penA);
    dc.setBrush(Qt::NoBrush);
    dc.drawPolyline(QPolygon({QPoint(left, top), QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1),
                              QPoint(right - 1, top), QPoint(left, top)}));
    // The value axis along the bottom, the probability axis on the left.
    dc.drawPolyline(QPolygon({QPoint(xR, yB), QPoint(xL, yB), QPoint(xL, yT)}));

    // Every text is kept, so that later ones keep clear of it; one that
    // finds no room 2 pixels inside the frame's line is left out.
    LabelBoxes boxes(2);
    const QRect inside(QPoint(left + 3, top + 3), QPoint(right - 5, bottom - 5));
    // What is written under the plot stays below the value axis's ticks.
    const QRect under(QPoint(inside.left(), yB + (bottom - yB) / 10 + 3), inside.bottomRight());
    const auto clearIn = [&](const QRect& area, const QRect& box) { return area.contains(box) && !boxes.Overlap(box); };
    const auto clear = [&](const QRect& box) { return clearIn(inside, box); };
    const auto writeIn = [&](const QRect& area, int x, int y, const QString& text, int align, int escapement = 0) {
        QRect box = TextInkRect(dc.font(), x, y, text, align, escapement);
        // A text that ends at the plot's right end stays inside the frame.
        if ((align & TA_CENTER) == TA_RIGHT && box.right() > area.right()) {
            x -= box.right() - area.right();
            box = TextInkRect(dc.font(), x, y, text, align, escapement);
        }
        if (!clearIn(area, box)) {
            dc.LeftOut();
            return false;
        }
        DrawAnchoredText(dc, x, y, text, align, escapement);
        boxes.Add(box);
        return true;
    };
    const auto write = [&](int x, int y, const QString& text, int align, int escapement = 0) {
        return writeIn(inside, x, y, text, align, escapement);
    };

    // Site, years and the annual window.
    dc.setPen(QColor(Qt::black));
    dc.setFont(titleFont);
    // The site's letters 2 pixels clear of the frame's top line, each line
    // below the one before.
    const QFontMetrics titleMetrics(titleFont);
    const int titleStep = titleMetrics.ascent() + titleMetrics.descent() + 1;
    const int siteY = std::max(top + mT / 3 + 1, top + 3 + titleMetrics.ascent());
    write(xC, siteY, s.m_strSite, TA_CENTER | TA_BASELINE);
    const int y0 = s.m_startDate.GetYear(), y1 = s.m_endDate.GetYear();
    const int yearsY = std::max(top + 4 + 2 * (mT / 3), siteY + titleStep);
    write(xC, yearsY, y1 > y0 ? CFormat("%d - %d", y0, y1) : CFormat("%d", y1), TA_CENTER | TA_BASELINE);
    write(xC, std::max(yT + 5, yearsY + titleStep),
          CFormat("%d/%d - %d/%d", s.m_startDate.GetMonth(), s.m_startDate.GetDay(), s.m_endDate.GetMonth(),
                  s.m_endDate.GetDay()),
          TA_CENTER | TA_BASELINE);
    // What the left axis measures.
    dc.setFont(axisFont);
    write(left + mL / 3, (yB + yT) / 2,
          s.m_bConditional ? QStringLiteral("Conditional Probability") : QStringLiteral("Probability"),
          TA_CENTER | TA_BASELINE, 900);

    // Left axis ticks, 10 to 100 percent; a label with no room beside the
    // one before it is left out.
    dc.setFont(smallFont);
    const int h = TextExtent(dc, QStringLiteral("M")).height();
    for (int k = 10; k <= 100; k += 10) {
        const int y = yB - ((k / 10) * PH) / 10;
        const QString label = CFormat("%d", k);
        if (clear(LeftTickLabelInk(smallFont, xL, mL / 10, y + h / 4, label))) {
            boxes.Add(DrawLeftTick(dc, penB, xL, y, mL / 10, y + h / 4, label));
        } else {
            dc.LeftOut();
            dc.setPen(penB);
            dc.drawLine(xL, y, xL - mL / 10, y);
            dc.setPen(QColor(Qt::black));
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
            dc.setPen(penB);
            dc.drawLine(x, yB, x, tickEnd);
            dc.setPen(QColor(Qt::black));
            // The label's letters 2 clear pixels below the tick's end, the
            // one at the right end moved in to stay whole.
            const QString label = CFormat(step < 1.0 ? "%.1f " : "%.0f ", value);
            const QRect box = TextInkRect(smallFont, x, tickEnd + 3, label, TA_CENTER | TA_TOP);
            const int y = tickEnd + 3 + std::max(0, tickEnd + 3 - box.top());
            write(x + std::min(0, inside.right() - box.right()), y, label, TA_CENTER | TA_TOP);
        }
    }

    // Each model's fitted curve, then the observed share of its classes.
    // A marker stays whole and clear of the frame's line: one past the
    // axis's ends, or so near its right end that its 2-pixel outline would
    // come within 2 pixels of the frame's 2-pixel line, is drawn in from it.
    const int colours[3] = {kFireColour, kLargeColour, kMultiColour};
    const Marker markers[3] = {Marker::Circle, Marker::Square, Marker::Diamond};
    const int onLarge[] = {2 * w, 2 * w};
    const int onMulti[] = {1, 2 * w};
    const int markerRight = std::max(xL, right - 6 - r);
    for (int m = 0; m < 3 && dc.Painter(); ++m) {
        if (!s.FitFailed(m) && PW > 0) {
            QPainterPath path;
            const int* pattern = m == 1 ? onLarge : onMulti;
            CPatternLine line(path, m == 0 ? nullptr : pattern, m == 0 ? 0 : 2);
            for (int i = xL; i <= xR; ++i) {
                const double v = min + double(i - xL) / PW * R;
                const double p = 1.0 / (1.0 + std::exp(-s.m_dCoef[m][0] - s.m_dCoef[m][1] * v));
                const int y = yB - int(PH * p);
                if (i == xL)
                    line.MoveTo(i, y);
                else
                    line.LineTo(i, y);
            }
            StrokePathWithPen(colours[m], *dc.Painter(), path, true, w);
        }
        dc.setPen(m == 0 ? penB : (m == 1 ? penD : penE));
        dc.setBrush(m == 0 ? MakeSolidBrush(kFireColour) : QBrush(Qt::NoBrush));
        for (int c = 0; c < s.m_nClasses[m] && size_t(c) < s.m_pClasses[m].size(); ++c) {
            const CFitClass& k = s.m_pClasses[m][size_t(c)];
            const int days = k.m_nObserved + k.m_nObservedNon;
            if (days <= 0)
                continue;
            const int x = std::clamp(xL + int((k.m_dMedian - min) / R * PW), xL, markerRight);
            const int y = yB - int(PH * double(k.m_nObserved) / days);
            DrawMarker(dc, markers[m], x, y, r);
        }
        dc.setBrush(Qt::NoBrush);
    }

    // Legend, bottom up: multi, large, fire day. A row whose text has no
    // room is left out with its sample.
    dc.setFont(smallFont);
    const int c = TextExtent(dc, QStringLiteral("M")).height();
    const int sRow = (5 * c) / 4;
    const int x0 = left + (mL / 2) / 4, L = mL / 2;
    // The lowest row's letters and marker kept inside, off the frame.
    const int lowest = std::max(TextInkRect(smallFont, 0, bottom - sRow, QStringLiteral("Mgjpqy/|"), TA_LEFT | TA_TOP).bottom(),
                                bottom - sRow + c / 2 + std::max(r, 2));
    const int last = bottom - sRow - std::max(0, lowest - inside.bottom());
    const int rows[3] = {last - 2 * sRow, last - sRow, last}; // fire, large, multi
    const char* const names[3] = {"Fire Day", "Large Fire Day", "Multi Fire Day"};
    for (int m = 0; m < 3; ++m) {
        const int y = rows[m];
        // The sample's 3-pixel stroke and its marker.
        const QRect sample(QPoint(x0 - 1, std::min(y + c / 2 - r, y + c / 2 - 2)),
                           QPoint(x0 + L, std::max(y + c / 2 + r, y + c / 2 + 2)));
        // The text 2 clear pixels after the stroke.
        const QString name = QString::fromLatin1(names[m]);
        if (!clearIn(under, sample) || !clearIn(under, TextInkRect(smallFont, x0 + L + 4, y, name, TA_LEFT | TA_TOP))) {
            dc.LeftOut();
            continue;
        }
        dc.setPen(QColor(Qt::black));
        writeIn(under, x0 + L + 4, y, name, TA_LEFT | TA_TOP);
        boxes.Add(sample);
        QPainterPath path;
        const int* pattern = m == 1 ? onLarge : onMulti;
        CPatternLine line(path, m == 0 ? nullptr : pattern, m == 0 ? 0 : 2);
        line.MoveTo(x0, y + c / 2);
        line.LineTo(x0 + L - 1, y + c / 2);
        if (dc.Painter())
            StrokePathWithPen(colours[m], *dc.Painter(), path, false, 3);
        dc.setPen(m == 0 ? penB : (m == 1 ? penD : penE));
        dc.setBrush(m == 0 ? MakeSolidBrush(kFireColour) : QBrush(Qt::NoBrush));
        DrawMarker(dc, markers[m], x0 + (L + 1) / 2, y + c / 2, r);
        dc.setBrush(Qt::NoBrush);
    }

    // The fire definitions and causes behind the run.
    dc.setPen(QColor(Qt::black));
    const int xs = left + W / 4;
    writeIn(under, xs, rows[2], CFormat("Multi = %d+", s.m_nMFDFires), TA_LEFT | TA_TOP);
    writeIn(under, xs, rows[1], CFormat("Large = %d+", s.m_nLFAcres), TA_LEFT | TA_TOP);

    // When the run was made, and the model of its variable.
    writeIn(under, xR, rows[2], GraphStamp(s.m_runTime), TA_RIGHT | TA_TOP);
    if (!s.m_strModel.isEmpty())
        writeIn(under, xR, rows[2] - sRow, QStringLiteral("Model: ") + s.m_strModel, TA_RIGHT | TA_TOP);
    // A model that could not be fitted has no curve: say so.
    QStringList failed;
    for (int m = 0; m < 3; ++m) {
        if (s.FitFailed(m))
            failed << QString::fromLatin1(names[m]);
    }
    if (!failed.isEmpty())
        writeIn(under, xR, rows[2] - 2 * sRow,
                QStringLiteral("No model fitted: ") + failed.join(QStringLiteral(", ")), TA_RIGHT | TA_TOP);
    // A few human causes named can run long: smaller or cut short where the
    // texts beside it leave no room.
    const QFont smaller = FireGraphSmaller(smallFont);
    const LabelBoxes::Placed cause = boxes.Place({smallFont, smaller}, xs, rows[0], s.CauseText(), TA_LEFT | TA_TOP,
                                                 under.left(), under.right());
    dc.setFont(cause.font);
    if (cause.text != s.CauseText())
        dc.LeftOut();
    writeIn(under, cause.x, rows[0], cause.text, TA_LEFT | TA_TOP);
    // The variable's name last, clear of the texts under the plot.
    const BandPlaced name = PlaceInBand(boxes, {titleFont, smallFont, smaller}, xC, yB + 2 * ((bottom - yB) / 3),
                                        s.m_strVarName, TA_CENTER | TA_BASELINE, under);
    dc.setFont(name.placed.font);
    if (name.placed.text != s.m_strVarName)
        dc.LeftOut();
    writeIn(under, name.placed.x, name.y, name.placed.text, TA_CENTER | TA_BASELINE);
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
