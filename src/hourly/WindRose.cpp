#include "hourly/WindRose.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LineTrace.h"
#include "platform/text/CFormat.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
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

// The longest arm the rose draws, in percent.
double LongestArm(const WindRoseData& d)
{
    double longest = d.largestDirectionTotal;
    for (int j = 0; j < 16; ++j) {
        double total = 0.0;
        for (int k = 1; k <= 9; ++k)
            total += std::max(0.0, d.percent[static_cast<size_t>(j)][static_cast<size_t>(k)]);
        longest = std::max(longest, total);
    }
    return longest;
}

// The fonts of the days line, largest first: it ends near the outer circle
// and is written smaller where it would come near it.
std::vector<QFont> DaysFonts(int s)
{
    return {SmallRoseFont(s), MakeGraphFont(12 * s, 5 * s, 400), MakeGraphFont(10 * s, 5 * s, 400)};
}

// The first of the days line's fonts that keeps it 3 clear pixels (times
// the scale) outside the circle of the rose's radius, which the outer
// circle and its ticks never pass, from the geometry alone; -1 when none
// does. The room grows with the rose, so a taller one never has less.
int DaysFontIndex(const WindRoseData& d, int s, int c, int radius, int y)
{
    const std::vector<QFont> fonts = DaysFonts(s);
    const QString text = DaysText(d);
    for (size_t i = 0; i < fonts.size(); ++i) {
        const QRect box = TextInkRect(fonts[i], 10 * s, y, text, TA_BASELINE | TA_LEFT);
        const double dx = std::max({0, box.left() - c, c - box.right()});
        const double dy = std::max({0, box.top() - c, c - box.bottom()});
        if (std::hypot(dx, dy) > 1.02 * radius + 3 * s + 1)
            return int(i);
    }
    return -1;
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

namespace {

// A text the layout placed, written as it stands.
struct RoseText
{
    QString text;
    QFont font;
    QPoint anchor;
    int align = 0;
};

struct RoseLayout
{
    std::vector<RoseText> texts;
    // Every text found a place inside the drawing, apart from the others
    // and clear of the lines.
    bool whole = true;
};

// Lays the rose out in the rectangle: its rings, ticks and bars are traced
// (and drawn on dc when one is given) so that the texts keep clear of them;
// the texts are placed from the fonts' metrics, not written.
RoseLayout LayOutRose(QPainter* dc, int width, int height, const WindRoseData& d)
{
    const RoseGeometry g = RoseGeometry::For(width, height);
    const int s = g.s, R = g.radius, c = g.centre;
    RoseLayout layout;
    const QPen black = MakePen(PS_SOLID, s, 0), grey = MakePen(PS_SOLID, s, RGB(160, 160, 160));
    const QFont large = LargeRoseFont(s), medium = MediumRoseFont(s), small = SmallRoseFont(s);
    const QFont smaller = MakeGraphFont(12 * s, 5 * s, 400), smallest = MakeGraphFont(10 * s, 5 * s, 400);
    const QBrush white = MakeSolidBrush(RGB(255, 255, 255));
    const int centred = TA_BASELINE | TA_CENTER, left = TA_BASELINE | TA_LEFT;

    QPen pen = black;
    const auto setPen = [&](const QPen& p) {
        pen = p;
        if (dc)
            dc->setPen(p);
    };
    const auto setBrush = [&](const QBrush& b) {
        if (dc)
            dc->setBrush(b);
    };
    if (dc) {
        dc->fillRect(0, 0, width, height, Qt::white);
        dc->setPen(black);
        dc->setBrush(white);
    }

    // The rings, ticks and bars come first, so that the texts can keep
    // clear of them.
    LineTrace trace(QRect(0, 0, width, height));
    const auto shape = [&](const std::function<void(QPainter&)>& draw) {
        if (dc)
            trace.Draw(*dc, draw);
        else
            trace.Trace(pen, draw);
    };
    const auto circle = [&](int r) { shape([&](QPainter& p) { p.drawEllipse(QPoint(c, c), r, r); }); };
    // The scale reaches the longest arm drawn, and the rings run from the
    // calm circle out to the outer circle, which is the last ring: so every
    // arm ends inside it and the last ring label names it.
    const RoseRingScale scale = RoseRingScale::For(LongestArm(d));
    const int spacing = (R - 25 * s) / scale.rings;
    const int outer = 25 * s + scale.rings * spacing;
    circle(outer);
    setPen(grey);
    setBrush(Qt::NoBrush);
    for (int k = scale.rings - 1; k >= 1; --k)
        circle(25 * s + k * spacing);
    setPen(black);
    setBrush(white);
    circle(25 * s);
    for (int k = 0; k < 16; ++k) {
        const double a = k * 22.5 * std::numbers::pi / 180.0;
        const QPoint from(Trunc(c + 0.98 * outer * std::sin(a)), Trunc(c - 0.98 * outer * std::cos(a)));
        const QPoint to(Trunc(c + 1.02 * outer * std::sin(a)), Trunc(c - 1.02 * outer * std::cos(a)));
        shape([&](QPainter& p) { p.drawLine(from, to); });
    }

    double drawn = 0.0;
    setBrush(Qt::NoBrush);
    for (int j = 0; j < 16; ++j) {
        const double t = (j * 22.5 - 90.0) * std::numbers::pi / 180.0;
        const double ct = std::cos(t), st = std::sin(t);
        QPoint start(Trunc(c + 25 * s * ct), Trunc(c + 25 * s * st));
        for (int k = 1; k <= 9; ++k) {
            const double v = d.percent[static_cast<size_t>(j)][static_cast<size_t>(k)];
            if (v <= 0)
                continue;
            setPen(MakePen(PS_SOLID, s, kClassColours[k]));
            const double length = v / scale.step * spacing;
            const QPoint end = start + QPoint(Trunc(length * ct), Trunc(length * st));
            const QPoint o(int(std::lround(-(k + s) * st)), int(std::lround((k + s) * ct)));
            const QPolygon outline({start + o, end + o, end - o, start - o, start + o});
            shape([&](QPainter& p) { p.drawPolyline(outline); });
            drawn += v;
            start = end;
        }
    }
    setPen(black);

    LabelBoxes placed(2 * s);
    const QRect inside(1, 1, width - 2, height - 2);
    const auto put = [&](const QString& text, const QFont& font, QPoint at, int align) {
        layout.texts.push_back({text, font, at, align});
        return TextInkRect(font, at.x(), at.y(), text, align);
    };

    // Texts that stand where they are: the legend, and the lines at the
    // left above and below the rose. The compass labels keep clear of them.
    const int x0 = c + R + 15;
    const auto fixed = [&](const QString& text, const QFont& font, QPoint at, int align) {
        const QRect box = put(text, font, at, align);
        if (!box.isEmpty() && (!inside.contains(box) || !trace.Clear(box, s + 1)))
            layout.whole = false;
        placed.Add(box);
    };
    fixed(QStringLiteral("MPH"), medium, QPoint(x0 + 42 * s, c + R - 93 * s), centred);
    for (int k = 1; k <= 9; ++k) {
        const double hw = 0.5 + k * s;
        const int y0 = c + R - 93 * s + 15 * s * (k - 1);
        placed.Add(QRect(QPoint(Trunc(x0 - hw), y0), QPoint(Trunc(x0 + hw), y0 + 15 * s)).adjusted(-s, -s, s, s));
        fixed(QString::fromLatin1(kLegend[k]), small, QPoint(x0 + 40 * s, y0 + 14 * s), centred);
    }
    fixed(d.stationsText, small, QPoint(10 * s, 15 * s), left);
    fixed(d.hoursText, small, QPoint(10 * s, 32 * s), left);
    if (!d.windsText.isEmpty())
        fixed(d.windsText, small, QPoint(10 * s, 49 * s), left);
    // The days line ends near the outer circle: smaller where it would
    // come near it.
    const int daysFont = DaysFontIndex(d, s, c, R, c + R - 9 * s);
    if (daysFont < 0)
        layout.whole = false;
    fixed(DaysText(d), DaysFonts(s)[size_t(daysFont < 0 ? 2 : daysFont)], QPoint(10 * s, c + R - 9 * s), left);
    fixed(ObservationsText(d), small, QPoint(10 * s, c + R + 8 * s), left);
    fixed(d.yearsText, small, QPoint(10 * s, c + R + 25 * s), left);
    fixed(d.filterText, small, QPoint(10 * s, c + R + 42 * s), left);

    // A compass label that meets a bar or a text moves outward, else
    // sideways, as far as the drawing allows.
    const auto free = [&](const QRect& box) {
        return inside.contains(box) && !placed.Overlap(box) && trace.Clear(box, s + 2);
    };
    const auto write = [&](const QFont& font, QPoint at, QPoint outward, const QString& text) {
        const QRect box = TextInkRect(font, at.x(), at.y(), text, centred);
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
        if (!free(box.translated(shift))) {
            shift = QPoint(0, 0);
            layout.whole = false;
        }
        placed.Add(put(text, font, at + shift, centred));
    };
    write(large, QPoint(c, 35 * s), QPoint(0, -2 * s), QStringLiteral("N"));
    write(large, QPoint(25 * s, c + 5 * s), QPoint(-2 * s, 0), QStringLiteral("W"));
    write(large, QPoint(c, c + R + 30 * s), QPoint(0, 2 * s), QStringLiteral("S"));
    write(large, QPoint(c + R + 15 * s, c + 5 * s), QPoint(2 * s, 0), QStringLiteral("E"));
    const auto label = [&](const QFont& font, int m, int dx, int dy, const char* text) {
        const double a = m * 22.5 * std::numbers::pi / 180.0;
        const QPoint q(Trunc(c + 1.05 * R * std::sin(a)), Trunc(c + 1.05 * R * std::cos(a)));
        const QPoint outward(int(std::lround(2 * s * std::sin(a))), int(std::lround(2 * s * std::cos(a))));
        write(font, q + QPoint(dx, dy), outward, QString::fromLatin1(text));
    };
    label(medium, 2, 3 * s, 12 * s, "SE");
    label(medium, 6, 3 * s, 0, "NE");
    label(medium, 10, -6 * s, 0, "NW");
    label(medium, 14, -6 * s, 12 * s, "SW");
    label(small, 1, 3 * s, 9 * s, "SSE");
    label(small, 3, 6 * s, 12 * s, "ESE");
    label(small, 5, 6 * s, 0, "ENE");
    label(small, 7, 3 * s, -3 * s, "NNE");
    label(small, 9, -6 * s, 0, "NNW");
    label(small, 11, -9 * s, 0, "WNW");
    label(small, 13, -9 * s, 9 * s, "WSW");
    // Written at every size, so that a smaller window shows what a larger
    // one does.
    label(small, 15, -6 * s, 12 * s, "SSW");

    // Calm, inside the calm circle: its percentage smaller where it is too
    // wide there.
    const auto inCalm = [&](const QRect& box) {
        // Every corner 2 pixels clear of the circle's inner edge, and of
        // the bars' ends there.
        const double room = 25 * s - s - 3;
        const double dx = std::max(std::abs(box.left() - c), std::abs(box.right() - c));
        const double dy = std::max(std::abs(box.top() - c), std::abs(box.bottom() - c));
        return std::hypot(dx, dy) <= room && trace.Clear(box, s + 2);
    };
    // The word above its percentage, both as low as there is room for: the
    // percentage in the first font that fits, the pair moved up where the
    // circle is too narrow at their place.
    // Rounding of percentages that add up to 100 reads 0.0, not -0.0.
    const double calmShare = std::abs(100.0 - drawn) < 0.05 ? 0.0 : 100.0 - drawn;
    const QString calm = CFormat("%3.1f%%", calmShare);
    const QString calmWord = QStringLiteral("calm");
    QPoint wordAt(c, c - 3), calmAt(c, c + 12 * s);
    const QFont* calmFont = &smallest;
    bool calmFound = false;
    for (const QFont* f : {&small, &smaller, &smallest}) {
        for (int y = c + 12 * s; y >= c && !calmFound; --y) {
            const QRect box = TextInkRect(*f, c, y, calm, centred);
            const QRect word = TextInkRect(small, c, c - 3, calmWord, centred);
            // The word's ink ends at least a pixel above the percentage's.
            const int wordY = std::min(c - 3, c - 3 - (word.bottom() - (box.top() - 1 - s)));
            if (inCalm(box) && inCalm(word.translated(0, wordY - (c - 3)))) {
                calmFont = f;
                calmAt = QPoint(c, y);
                wordAt = QPoint(c, wordY);
                calmFound = true;
            }
        }
        if (calmFound)
            break;
    }
    if (calmFound) {
        placed.Add(put(calmWord, small, wordAt, centred));
        placed.Add(put(calm, *calmFont, calmAt, centred));
    } else {
        // A percentage too wide for the circle in every font ("100.0%" in a
        // wide face) goes just below it, clear of the bars.
        const QRect word = put(calmWord, small, wordAt, centred);
        if (!inCalm(word))
            layout.whole = false;
        placed.Add(word);
        write(small, QPoint(c, c + 12 * s), QPoint(0, 2 * s), calm);
    }

    // A ring label in the way of a compass label, a bar or another ring
    // moves right, down along its ring so that it stays just above it. Where
    // one finds no room there, they all go just below their rings instead;
    // where the rings lie too close for that too, a label is written
    // smaller, down to a graph's smallest letters.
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
        if (allBelow || under.size() > rings.size())
            rings = under;
    }
    if (!allAbove && !allBelow)
        layout.whole = false;
    for (const RingLabel& ring : rings)
        put(ring.text, ring.font, ring.anchor, centred);

    // The legend's boxes, last.
    if (dc) {
        for (int k = 1; k <= 9; ++k) {
            const double hw = 0.5 + k * s;
            const int y0 = c + R - 93 * s + 15 * s * (k - 1);
            dc->setPen(MakePen(PS_SOLID, s, kClassColours[k]));
            dc->drawRect(QRect(QPoint(Trunc(x0 - hw), y0), QPoint(Trunc(x0 + hw), y0 + 15 * s)));
        }
        dc->setPen(black);
    }
    return layout;
}

} // namespace

void DrawWindRose(QPainter& dc, int width, int height, const WindRoseData& d)
{
    BeginGraphPainting(dc);
    dc.save();
    const RoseLayout layout = LayOutRose(&dc, width, height, d);
    dc.setPen(MakePen(PS_SOLID, 1, 0));
    for (const RoseText& t : layout.texts) {
        dc.setFont(t.font);
        DrawAnchoredText(dc, t.anchor.x(), t.anchor.y(), t.text, t.align);
    }
    dc.restore();
}

bool WindRoseIsWhole(int width, int height, const WindRoseData& d)
{
    return LayOutRose(nullptr, width, height, d).whole;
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

int WindRoseLeastHeight(const WindRoseData& d)
{
    // The rose's layout at the width its texts need at that height.
    const auto holds = [&](int h) { return WindRoseIsWhole(WindRoseWidth(h, d), h, d); };
    if (holds(kRoseLeastHeight))
        return kRoseLeastHeight;
    // Taller roses leave the texts more room: the least that holds, by
    // halving, up to the largest drawn at the screen's scale.
    int low = kRoseLeastHeight, high = 1600;
    if (!holds(high))
        return high;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        (holds(mid) ? high : low) = mid;
    }
    return high;
}

int WindRoseFittingHeight(int width, int height, const WindRoseData& d, int leastHeight)
{
    const int least = leastHeight > 0 ? leastHeight : WindRoseLeastHeight(d);
    if (height <= least)
        return least;
    if (WindRoseWidth(height, d) <= width && WindRoseIsWhole(width, height, d))
        return height;
    // The widths grow with the height: the tallest that fits, by halving;
    // the least height where the rose laid out there is not whole.
    int fits = least, tooHigh = height;
    while (tooHigh - fits > 1) {
        const int mid = fits + (tooHigh - fits) / 2;
        if (WindRoseWidth(mid, d) <= width)
            fits = mid;
        else
            tooHigh = mid;
    }
    return fits == least || WindRoseIsWhole(width, fits, d) ? fits : least;
}
