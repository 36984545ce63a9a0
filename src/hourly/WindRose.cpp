#include "hourly/WindRose.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LineTrace.h"
#include "platform/text/CFormat.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

const int kClassColours[10] = {0,
                               RGB(204, 0, 0),
                               RGB(96, 0, 0),
                               RGB(160, 160, 0),
                               RGB(192, 192, 0),
                               RGB(0, 204, 0),
                               RGB(0, 0, 204),
                               RGB(0, 0, 96),
                               RGB(102, 102, 0),
                               RGB(32, 32, 32)};
const char* const kLegend[10] = {"",         "  1 -  4", "  4 -  8", "  8 - 13", " 13 - 19",
                                 " 19 - 25", " 25 - 32", " 32 - 39", " 39 - 47", "  47 +"};

int Trunc(double v)
{
    return static_cast<int>(v);
}

const QString kRoseFace = QStringLiteral("helvetica");

QFont LargeRoseFont(int s)
{
    return MakeFont({kRoseFace, 25 * s, 10 * s, 400, 0});
}
QFont MediumRoseFont(int s)
{
    return MakeFont({kRoseFace, 20 * s, 8 * s, 400, 0});
}
QFont SmallRoseFont(int s)
{
    return MakeFont({kRoseFace, 15 * s, 6 * s, 400, 0});
}

QString DaysText(const WindRoseData& d)
{
    const int days = d.windowDays, complete = d.spareCount;
    return CFormat("Days: %d of %d (%d%%)", complete, days, days > 0 ? Trunc(double(complete) / days * 100) : 0);
}

QString ObservationsText(const WindRoseData& d)
{
    const int days = d.windowDays, obs = d.roseRecords;
    const int base = obs > days * 24 ? days * 48 : days * 24;
    return CFormat("Observations: %d (%d%%)", obs, base > 0 ? Trunc(double(obs) / base * 100) : 0);
}

} // namespace

RoseRingScale RoseRingScale::For(double m)
{
    static const struct
    {
        double atMost;
        int step, rings;
    } kRows[] = {{6, 1, 6},  {8, 2, 4},  {10, 2, 5}, {12, 2, 6}, {15, 3, 5}, {18, 3, 6},
                 {20, 4, 5}, {25, 5, 5}, {30, 5, 6}, {36, 6, 6}, {50, 10, 5}};
    for (const auto& row : kRows)
        if (m <= row.atMost)
            return {row.step, row.rings};
    return {10, 10};
}

RoseGeometry RoseGeometry::For(int w, int h)
{
    RoseGeometry g;
    g.s = h <= 1600 ? 1 : h <= 3000 ? 3 : std::min(h / 1000, 5);
    g.radius = h > 1600 ? (std::min(h, w) - 400) / 2 : (h - 100) / 2;
    g.radius = std::max(g.radius, 150);
    if (g.s > 3)
        g.radius = std::max(g.radius - 500, 150); // never below the floor on a narrow page
    g.centre = 50 * g.s + g.radius;
    return g;
}

void DrawWindRose(QPainter& dc, int width, int height, const WindRoseData& d)
{
    const RoseGeometry g = RoseGeometry::For(width, height);
    const int s = g.s, R = g.radius, c = g.centre;
    BeginGraphPainting(dc);
    dc.save();
    const QPen black = MakePen(PS_SOLID, s, 0), grey = MakePen(PS_SOLID, s, RGB(160, 160, 160));
    const QFont large = LargeRoseFont(s), medium = MediumRoseFont(s), small = SmallRoseFont(s);
    const QBrush white = MakeSolidBrush(RGB(255, 255, 255));

    dc.fillRect(0, 0, width, height, Qt::white);
    dc.setPen(black);
    dc.setBrush(white);
    const int centred = TA_BASELINE | TA_CENTER;

    // The rings, ticks and bars are drawn first and traced, so that the
    // compass and ring labels can keep clear of them.
    LineTrace trace(QRect(0, 0, width, height));
    const auto circle = [&](int r) {
        trace.Draw(dc, [&](QPainter& p) { p.drawEllipse(QPoint(c, c), r, r); });
    };
    // The scale reaches the longest arm drawn, and the rings run from the
    // calm circle out to the outer circle, which is the last ring: so every
    // arm ends inside it and the last ring label names it.
    double longest = d.largestDirectionTotal;
    for (int j = 0; j < 16; ++j) {
        double total = 0.0;
        for (int k = 1; k <= 9; ++k)
            total += std::max(0.0, d.percent[static_cast<size_t>(j)][static_cast<size_t>(k)]);
        longest = std::max(longest, total);
    }
    const RoseRingScale scale = RoseRingScale::For(longest);
    const int spacing = (R - 25 * s) / scale.rings;
    const int outer = 25 * s + scale.rings * spacing;
    circle(outer);
    dc.setPen(grey);
    dc.setBrush(Qt::NoBrush);
    for (int k = scale.rings - 1; k >= 1; --k)
        circle(25 * s + k * spacing);
    dc.setPen(black);
    dc.setBrush(white);
    circle(25 * s);
    for (int k = 0; k < 16; ++k) {
        const double a = k * 22.5 * std::numbers::pi / 180.0;
        trace.Line(dc, QPoint(Trunc(c + 0.98 * outer * std::sin(a)), Trunc(c - 0.98 * outer * std::cos(a))),
                   QPoint(Trunc(c + 1.02 * outer * std::sin(a)), Trunc(c - 1.02 * outer * std::cos(a))));
    }

    double drawn = 0.0;
    dc.setBrush(Qt::NoBrush);
    for (int j = 0; j < 16; ++j) {
        const double t = (j * 22.5 - 90.0) * std::numbers::pi / 180.0;
        const double ct = std::cos(t), st = std::sin(t);
        QPoint start(Trunc(c + 25 * s * ct), Trunc(c + 25 * s * st));
        for (int k = 1; k <= 9; ++k) {
            const double v = d.percent[static_cast<size_t>(j)][static_cast<size_t>(k)];
            if (v <= 0)
                continue;
            dc.setPen(MakePen(PS_SOLID, s, kClassColours[k]));
            const double length = v / scale.step * spacing;
            const QPoint end = start + QPoint(Trunc(length * ct), Trunc(length * st));
            const QPoint o(int(std::lround(-(k + s) * st)), int(std::lround((k + s) * ct)));
            trace.Polyline(dc, QPolygon({start + o, end + o, end - o, start - o, start + o}));
            drawn += v;
            start = end;
        }
    }

    // A compass label that meets a bar moves outward, else sideways, as
    // far as the window allows; ring labels then keep clear of both.
    LabelBoxes placed(2 * s);
    const QRect inside(1, 1, width - 2, height - 2);
    // The legend, drawn last, is in the way too where it comes near the rose.
    const int x0 = c + R + 15;
    placed.Add(TextInkRect(medium, x0 + 42 * s, c + R - 93 * s, QStringLiteral("MPH"), centred));
    for (int k = 1; k <= 9; ++k) {
        const double hw = 0.5 + k * s;
        const int y0 = c + R - 93 * s + 15 * s * (k - 1);
        placed.Add(QRect(QPoint(Trunc(x0 - hw), y0), QPoint(Trunc(x0 + hw), y0 + 15 * s)).adjusted(-s, -s, s, s));
        placed.Add(TextInkRect(small, x0 + 40 * s, y0 + 14 * s, QString::fromLatin1(kLegend[k]), centred));
    }
    const auto free = [&](const QRect& box) {
        return inside.contains(box) && !placed.Overlap(box) && trace.Clear(box, s + 2);
    };
    const auto write = [&](QPoint at, QPoint outward, const QString& text) {
        const QRect box = TextInkRect(dc.font(), at.x(), at.y(), text, centred);
        const QPoint sideways(-outward.y(), outward.x());
        QPoint shift(0, 0);
        for (int n = 0; n <= 40 && !free(box.translated(shift)); ++n) {
            for (const QPoint& tried : {outward * n, sideways * n, -sideways * n}) {
                if (free(box.translated(tried / 2))) {
                    shift = tried / 2;
                    break;
                }
            }
        }
        if (!free(box.translated(shift)))
            shift = QPoint(0, 0);
        DrawAnchoredText(dc, at.x() + shift.x(), at.y() + shift.y(), text, centred);
        placed.Add(box.translated(shift));
    };
    dc.setPen(black);
    dc.setFont(large);
    write(QPoint(c, 35 * s), QPoint(0, -2 * s), QStringLiteral("N"));
    write(QPoint(25 * s, c + 5 * s), QPoint(-2 * s, 0), QStringLiteral("W"));
    write(QPoint(c, c + R + 30 * s), QPoint(0, 2 * s), QStringLiteral("S"));
    write(QPoint(c + R + 15 * s, c + 5 * s), QPoint(2 * s, 0), QStringLiteral("E"));
    const auto q = [&](int m) {
        const double a = m * 22.5 * std::numbers::pi / 180.0;
        return QPoint(Trunc(c + 1.05 * R * std::sin(a)), Trunc(c + 1.05 * R * std::cos(a)));
    };
    const auto label = [&](int m, int dx, int dy, const char* text) {
        const double a = m * 22.5 * std::numbers::pi / 180.0;
        const QPoint outward(int(std::lround(2 * s * std::sin(a))), int(std::lround(2 * s * std::cos(a))));
        write(q(m) + QPoint(dx, dy), outward, QString::fromLatin1(text));
    };
    dc.setFont(medium);
    label(2, 3 * s, 12 * s, "SE");
    label(6, 3 * s, 0, "NE");
    label(10, -6 * s, 0, "NW");
    label(14, -6 * s, 12 * s, "SW");
    dc.setFont(small);
    label(1, 3 * s, 9 * s, "SSE");
    label(3, 6 * s, 12 * s, "ESE");
    label(5, 6 * s, 0, "ENE");
    label(7, 3 * s, -3 * s, "NNE");
    label(9, -6 * s, 0, "NNW");
    label(11, -9 * s, 0, "WNW");
    label(13, -9 * s, 9 * s, "WSW");
    if (R > 250)
        label(15, -6 * s, 12 * s, "SSW");

    // A ring label in the way of a compass label, a bar or another ring
    // moves right, down along its ring so that it stays just above it. Where
    // one finds no room there, they all go just below their rings instead;
    // where the rings lie too close for that too, a label is written
    // smaller, down to a graph's smallest letters, and else left out.
    const QFont smaller = MakeGraphFont(12 * s, 5 * s, 400), smallest = MakeGraphFont(10 * s, 5 * s, 400);
    struct RingLabel
    {
        QString text;
        QFont font;
        QPoint anchor;
        QRect box;
    };
    const auto ringLabels = [&](bool below, LabelBoxes& boxes, bool& allFound) {
        std::vector<RingLabel> labels;
        allFound = true;
        const auto clear = [&](const QRect& box) {
            return inside.contains(box) && !boxes.Overlap(box) && trace.Clear(box, s + 2) &&
                   !placed.Overlap(box.adjusted(-2 * s, -2 * s, 2 * s, 2 * s));
        };
        for (int i = 1; i <= scale.rings; ++i) {
            const int r = 25 * s + i * spacing;
            // Its letters stay 2 pixels clear of the ring.
            const QPoint anchor(c + 15 * s, c - r - 3 * s - i / 3);
            const QString text = CFormat("%2d%%", i * scale.step);
            const auto ringTop = [&](int x) {
                const double dx = std::min(double(r), std::abs(double(x - c)));
                return Trunc(c - std::sqrt(double(r) * r - dx * dx));
            };
            RingLabel found;
            bool ok = false;
            for (const QFont& f : {small, smaller, smallest}) {
                const QRect box = TextInkRect(f, anchor.x(), anchor.y(), text, centred);
                for (int dx = 0; dx <= R && !ok; dx += s) {
                    for (int dy = 0; dy <= 2 * s + i / 3 && !ok; ++dy) {
                        const int top = below ? ringTop(box.right() + dx) + 3 * s + dy
                                              : box.top() + dy + ringTop(box.left() + dx) - ringTop(box.left());
                        const QPoint shift(dx, top - box.top());
                        if (clear(box.translated(shift))) {
                            found = {text, f, anchor + shift, box.translated(shift)};
                            ok = true;
                        }
                    }
                }
                if (ok)
                    break;
            }
            allFound = allFound && ok;
            if (ok) {
                boxes.Add(found.box);
                labels.push_back(found);
            }
        }
        return labels;
    };
    LabelBoxes aboveBoxes = placed;
    bool allAbove = false, allBelow = false;
    std::vector<RingLabel> rings = ringLabels(false, aboveBoxes, allAbove);
    if (!allAbove) {
        LabelBoxes belowBoxes = placed;
        std::vector<RingLabel> under = ringLabels(true, belowBoxes, allBelow);
        if (allBelow)
            rings = under;
    }
    for (const RingLabel& label : rings) {
        dc.setFont(label.font);
        DrawAnchoredText(dc, label.anchor.x(), label.anchor.y(), label.text, centred);
    }
    dc.setFont(small);

    dc.setPen(black);
    dc.setFont(medium);
    DrawAnchoredText(dc, x0 + 42 * s, c + R - 93 * s, QStringLiteral("MPH"), centred);
    dc.setFont(small);
    for (int k = 1; k <= 9; ++k) {
        const double hw = 0.5 + k * s;
        const int y0 = c + R - 93 * s + 15 * s * (k - 1);
        dc.setPen(MakePen(PS_SOLID, s, kClassColours[k]));
        dc.drawRect(QRect(QPoint(Trunc(x0 - hw), y0), QPoint(Trunc(x0 + hw), y0 + 15 * s)));
        dc.setPen(black);
        DrawAnchoredText(dc, x0 + 40 * s, y0 + 14 * s, QString::fromLatin1(kLegend[k]), centred);
    }

    dc.setPen(black);
    DrawAnchoredText(dc, c, c - 3, QStringLiteral("calm"), centred);
    DrawAnchoredText(dc, c, c + 12 * s, CFormat("%3.1f%%", 100.0 - drawn), centred);

    const int left = TA_BASELINE | TA_LEFT;
    DrawAnchoredText(dc, 10 * s, 15 * s, d.stationsText, left);
    DrawAnchoredText(dc, 10 * s, 32 * s, d.hoursText, left);
    if (!d.windsText.isEmpty())
        DrawAnchoredText(dc, 10 * s, 49 * s, d.windsText, left);
    // The days line ends near the outer circle: smaller where it would touch it.
    const QString daysText = DaysText(d);
    if (!trace.Clear(TextInkRect(small, 10 * s, c + R - 9 * s, daysText, left), 3 * s))
        dc.setFont(smaller);
    DrawAnchoredText(dc, 10 * s, c + R - 9 * s, daysText, left);
    dc.setFont(small);
    DrawAnchoredText(dc, 10 * s, c + R + 8 * s, ObservationsText(d), left);
    DrawAnchoredText(dc, 10 * s, c + R + 25 * s, d.yearsText, left);
    DrawAnchoredText(dc, 10 * s, c + R + 42 * s, d.filterText, left);
    dc.restore();
}

int WindRoseWidth(int height, const WindRoseData& d)
{
    // The geometry of a window at least as wide as it is high.
    const RoseGeometry g = RoseGeometry::For(height, height);
    const int s = g.s, R = g.radius, c = g.centre;
    const int centred = TA_BASELINE | TA_CENTER, left = TA_BASELINE | TA_LEFT;
    const QFont large = LargeRoseFont(s), medium = MediumRoseFont(s), small = SmallRoseFont(s);
    // The east label, the legend and the texts down the left side.
    int right = TextInkRect(large, c + R + 15 * s, c + 5 * s, QStringLiteral("E"), centred).right();
    const int x0 = c + R + 15;
    right = std::max(right, TextInkRect(medium, x0 + 42 * s, c + R - 93 * s, QStringLiteral("MPH"), centred).right());
    for (int k = 1; k <= 9; ++k) {
        right = std::max(right, TextInkRect(small, x0 + 40 * s, c + R - 79 * s + 15 * s * (k - 1),
                                            QString::fromLatin1(kLegend[k]), centred)
                                    .right());
    }
    for (const QString& text : {d.stationsText, d.hoursText, d.windsText, DaysText(d), ObservationsText(d),
                                d.yearsText, d.filterText}) {
        right = std::max(right, TextInkRect(small, 10 * s, 0, text, left).right());
    }
    // Clear of the window's edge.
    return right + 2;
}

int WindRoseFittingHeight(int width, int height, const WindRoseData& d)
{
    if (height <= kRoseLeastHeight || WindRoseWidth(height, d) <= width)
        return height;
    // The widths grow with the height: the tallest that fits, by halving.
    int fits = kRoseLeastHeight, tooHigh = height;
    while (tooHigh - fits > 1) {
        const int mid = fits + (tooHigh - fits) / 2;
        if (WindRoseWidth(mid, d) <= width)
            fits = mid;
        else
            tooHigh = mid;
    }
    return fits;
}
