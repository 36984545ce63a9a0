#include "hourly/WindRose.h"

#include "output/GraphHelpers.h"
#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"

#include <QFont>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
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
constexpr int kBlack = RGB(0, 0, 0);
constexpr int kGrey = RGB(160, 160, 160);
constexpr int kCentred = TA_BASELINE | TA_CENTER;
constexpr int kLeft = TA_BASELINE | TA_LEFT;

int Trunc(double v)
{
    return static_cast<int>(v);
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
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
// The small font, then two smaller ones no smaller than a graph's letters,
// for texts that have to fit a tight place.
std::vector<QFont> ShrinkingFonts(int s)
{
    return {SmallRoseFont(s), MakeGraphFont(12 * s, 5 * s, 400), MakeGraphFont(10 * s, 5 * s, 400)};
}

// "%d%%" of the percentage cut to a whole number, or no value.
QString WholePercentText(double part, double whole)
{
    const std::optional<double> percent = PercentOf(part, whole);
    return percent ? CFormat("%d%%", Trunc(part / whole * 100)) : QString::fromLatin1(kNoValueText);
}

QString DaysText(const WindRoseData& d)
{
    const int days = d.windowDays, complete = d.spareCount;
    if (complete < 0 || (d.roseRecords <= 0 && days > 0)) {
        // Days of hours never observed are not days of complete winds; a
        // count never made is no count.
        const QString none = QString::fromLatin1(kNoValueText);
        return QStringLiteral("Days: %1 of %2 (%1)").arg(none).arg(days);
    }
    return CFormat("Days: %d of %d (", complete, days) + WholePercentText(complete, days) + QLatin1Char(')');
}

QString ObservationsText(const WindRoseData& d)
{
    const int days = d.windowDays, obs = d.roseRecords;
    const int base = obs > days * 24 ? days * 48 : days * 24;
    return CFormat("Observations: %d (", obs) + WholePercentText(obs, base) + QLatin1Char(')');
}

// The calm share: what the bars drawn leave of 100 percent; none without
// observations, whose hours are not calm.
std::optional<double> CalmShare(const WindRoseData& d, double drawn)
{
    if (d.roseRecords <= 0)
        return std::nullopt;
    // Rounding of percentages that add up to 100 reads 0.0, not -0.0.
    return std::abs(100.0 - drawn) < 0.05 ? 0.0 : 100.0 - drawn;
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

LaidText Moved(LaidText t, QPoint shift)
{
    t.anchor += shift;
    t.ink.translate(shift);
    return t;
}

// The rings: the scale reaches the longest arm drawn, and they run from the
// calm circle out to the outer circle, which is the last ring, so every arm
// ends inside it and the last ring label names it.
struct RoseRings
{
    RoseRingScale scale;
    int spacing = 0;

    int Radius(int s, int ring) const { return 25 * s + ring * spacing; }
};

RoseRings RingsOf(const WindRoseData& d, const RoseGeometry& g)
{
    RoseRings rings;
    rings.scale = RoseRingScale::For(LongestArm(d));
    rings.spacing = (g.radius - 25 * g.s) / rings.scale.rings;
    return rings;
}

void AddCircles(RoseLayout& lay, const RoseRings& rings)
{
    const int s = lay.geometry.s;
    lay.circles.push_back({rings.Radius(s, rings.scale.rings), kBlack, true});
    for (int k = rings.scale.rings - 1; k >= 1; --k)
        lay.circles.push_back({rings.Radius(s, k), kGrey, false});
    lay.circles.push_back({25 * s, kBlack, true});
}

void AddTicks(RoseLayout& lay, const RoseRings& rings)
{
    const int c = lay.geometry.centre;
    const int outer = rings.Radius(lay.geometry.s, rings.scale.rings);
    for (int k = 0; k < 16; ++k) {
        const double a = Radians(k * 22.5);
        const QPoint from(Trunc(c + 0.98 * outer * std::sin(a)),
                          Trunc(c - 0.98 * outer * std::cos(a)));
        const QPoint to(Trunc(c + 1.02 * outer * std::sin(a)),
                        Trunc(c - 1.02 * outer * std::cos(a)));
        lay.outlines.push_back({QPolygon({from, to}), kBlack});
    }
}

// Each sector's bars, stacked outward from the calm circle; returns the sum
// of the percentages drawn.
double AddBars(RoseLayout& lay, const RoseRings& rings, const WindRoseData& d)
{
    const int s = lay.geometry.s, c = lay.geometry.centre;
    double drawn = 0.0;
    for (int j = 0; j < 16; ++j) {
        const double t = Radians(j * 22.5 - 90.0);
        const double ct = std::cos(t), st = std::sin(t);
        QPoint start(Trunc(c + 25 * s * ct), Trunc(c + 25 * s * st));
        for (int k = 1; k <= 9; ++k) {
            const double v = d.percent[static_cast<size_t>(j)][static_cast<size_t>(k)];
            if (v <= 0)
                continue;
            const double length = v / rings.scale.step * rings.spacing;
            const QPoint end = start + QPoint(Trunc(length * ct), Trunc(length * st));
            const QPoint o(int(std::lround(-(k + s) * st)), int(std::lround((k + s) * ct)));
            lay.outlines.push_back(
                {QPolygon({start + o, end + o, end - o, start - o, start + o}), kClassColours[k]});
            drawn += v;
            start = end;
        }
    }
    return drawn;
}

// The legend's top, and the middle of its boxes.
int LegendTop(const RoseGeometry& g)
{
    return g.centre + g.radius - 93 * g.s;
}
int LegendX(const RoseGeometry& g)
{
    return g.centre + g.radius + 15;
}

void AddLegendBoxes(RoseLayout& lay)
{
    const RoseGeometry& g = lay.geometry;
    const int x0 = LegendX(g);
    for (int k = 1; k <= 9; ++k) {
        const double hw = 0.5 + k * g.s;
        const int y0 = LegendTop(g) + 15 * g.s * (k - 1);
        const QRect box(QPoint(Trunc(x0 - hw), y0), QPoint(Trunc(x0 + hw), y0 + 15 * g.s));
        lay.outlines.push_back({QPolygon(box, true), kClassColours[k]});
    }
}

// What the lines of a layout take: a text keeps clear of them.
class RoseLines
{
public:
    explicit RoseLines(const RoseLayout& lay) : m_lay(lay)
    {
        for (const RoseOutline& o : lay.outlines)
            m_bounds.push_back(o.points.boundingRect());
    }

    // True when no line comes within pad clear pixels of the box.
    bool Clear(const QRect& box, int pad) const
    {
        const int s = m_lay.geometry.s, c = m_lay.geometry.centre;
        // A circle's pixels lie within half the pen and half a pixel of its
        // radius.
        const double around = pad + s / 2.0 + 0.5;
        const double nearX = std::max({0, box.left() - c, c - box.right()});
        const double nearY = std::max({0, box.top() - c, c - box.bottom()});
        const double farX = std::max(std::abs(box.left() - c), std::abs(box.right() - c));
        const double farY = std::max(std::abs(box.top() - c), std::abs(box.bottom() - c));
        const double nearest = std::hypot(nearX, nearY), farthest = std::hypot(farX, farY);
        for (const RoseCircle& circle : m_lay.circles) {
            if (farthest > circle.radius - around && nearest < circle.radius + around)
                return false;
        }
        // A line's pixels lie within half the pen of it.
        const int reach = pad + s / 2;
        const QRect grown = box.adjusted(-reach, -reach, reach, reach);
        for (size_t i = 0; i < m_bounds.size(); ++i) {
            if (!m_bounds[i].intersects(grown))
                continue;
            const QPolygon& points = m_lay.outlines[i].points;
            for (qsizetype p = 1; p < points.size(); ++p)
                if (LineMeetsBox(points[p - 1], points[p], grown))
                    return false;
        }
        return true;
    }

private:
    const RoseLayout& m_lay;
    std::vector<QRect> m_bounds;
};

// True when the text keeps pad clear pixels off each of the others, and a
// space off one on its row.
bool ApartFrom(const std::vector<LaidText>& others, const LaidText& t, int pad)
{
    return std::none_of(others.begin(), others.end(), [&](const LaidText& o) {
        return o.ink.adjusted(-pad, -pad, pad, pad).intersects(t.ink) || TextsNear(o, t);
    });
}

// Where the texts of a rose may go, and what is placed so far.
class RoseTexts
{
public:
    RoseTexts(RoseLayout& lay, const RoseLines& lines)
        : m_lay(lay), m_lines(lines), m_s(lay.geometry.s),
          m_inside(1, 1, lay.width - 2, lay.height - 2)
    {
    }

    // Inside the drawing, linePad clear of the lines and textPad clear of
    // the texts placed.
    bool Free(const LaidText& t, int linePad, int textPad) const
    {
        return !t.ink.isEmpty() && m_inside.contains(t.ink) && m_lines.Clear(t.ink, linePad) &&
               ApartFrom(m_lay.texts, t, textPad);
    }
    bool Free(const LaidText& t) const { return Free(t, m_s + 2, 2 * m_s); }
    // A compass label is a word of its own: two spaces off a text on its
    // row, where one would let "2020" and "SSW" read as one phrase.
    bool OwnWord(const LaidText& t) const
    {
        return std::none_of(m_lay.texts.begin(), m_lay.texts.end(), [&](const LaidText& o) {
            const int apart = 2 * std::max(TextSpace(o.font), TextSpace(t.font));
            return o.ink.adjusted(-apart, 0, apart, 0).intersects(t.ink);
        });
    }

    void Put(const LaidText& t)
    {
        Reach(t);
        m_lay.texts.push_back(t);
    }
    // A text that stands where it is; the layout is not whole when it has
    // no room there.
    void PutFixed(const LaidText& t)
    {
        if (t.text.trimmed().isEmpty())
            return;
        Need(Free(t, m_s + 1, 2 * m_s));
        Put(t);
    }
    // A text moved outward, else sideways, as far as the drawing allows,
    // until it is free; left where it stands, and the layout not whole,
    // when no place is.
    void PutMovable(const LaidText& t, QPoint outward)
    {
        // Its own place counts for the width the rose needs, so a window
        // too narrow for it is not taken for one that fits.
        Reach(t);
        const QPoint sideways(-outward.y(), outward.x());
        for (int n = 0; n <= 40; ++n) {
            for (const QPoint& tried : {outward * n, sideways * n, -sideways * n}) {
                const LaidText moved = Moved(t, tried / 2);
                if (Free(moved) && OwnWord(moved)) {
                    Put(moved);
                    return;
                }
            }
        }
        Need(false);
        Put(t);
    }
    void Need(bool found) { m_lay.whole = m_lay.whole && found; }

private:
    // A clear pixel right of the text, as inside the drawing.
    void Reach(const LaidText& t)
    {
        if (!t.ink.isEmpty())
            m_lay.neededWidth = std::max(m_lay.neededWidth, t.ink.right() + 2);
    }

    RoseLayout& m_lay;
    const RoseLines& m_lines;
    int m_s;
    QRect m_inside;
};

// The legend, and the lines at the left above and below the rose.
void PlaceSideTexts(RoseTexts& texts, const RoseGeometry& g, const WindRoseData& d)
{
    const int s = g.s, c = g.centre, R = g.radius;
    const int x0 = LegendX(g);
    texts.PutFixed(
        LayText(MediumRoseFont(s), x0 + 42 * s, LegendTop(g), QStringLiteral("MPH"), kCentred));
    for (int k = 1; k <= 9; ++k) {
        const int y0 = LegendTop(g) + 15 * s * (k - 1);
        texts.PutFixed(LayText(SmallRoseFont(s), x0 + 40 * s, y0 + 14 * s,
                               QString::fromLatin1(kLegend[k]), kCentred));
    }
    const QFont small = SmallRoseFont(s);
    texts.PutFixed(LayText(small, 10 * s, 15 * s, d.stationsText, kLeft));
    texts.PutFixed(LayText(small, 10 * s, 32 * s, d.hoursText, kLeft));
    texts.PutFixed(LayText(small, 10 * s, 49 * s, d.windsText, kLeft));
    // The days line ends near the outer circle: smaller where it would come
    // near it.
    const QString days = DaysText(d);
    const std::vector<QFont> fonts = ShrinkingFonts(s);
    std::optional<LaidText> daysLine;
    for (const QFont& font : fonts) {
        const LaidText t = LayText(font, 10 * s, c + R - 9 * s, days, kLeft);
        if (texts.Free(t, s + 1, 2 * s)) {
            daysLine = t;
            break;
        }
    }
    texts.PutFixed(daysLine ? *daysLine
                            : LayText(fonts.back(), 10 * s, c + R - 9 * s, days, kLeft));
    texts.PutFixed(LayText(small, 10 * s, c + R + 8 * s, ObservationsText(d), kLeft));
    texts.PutFixed(LayText(small, 10 * s, c + R + 25 * s, d.yearsText, kLeft));
    texts.PutFixed(LayText(small, 10 * s, c + R + 42 * s, d.filterText, kLeft));
}

// A compass label at the point of direction m (a multiple of 22.5 degrees
// from the south through the east) on a circle a little outside the rose.
void PlaceCompassPoint(RoseTexts& texts, const RoseGeometry& g, const QFont& font, int m,
                       QPoint offset, const char* text)
{
    const int s = g.s, c = g.centre, R = g.radius;
    const double a = Radians(m * 22.5);
    const QPoint q(Trunc(c + 1.05 * R * std::sin(a)), Trunc(c + 1.05 * R * std::cos(a)));
    const QPoint outward(int(std::lround(2 * s * std::sin(a))),
                         int(std::lround(2 * s * std::cos(a))));
    const QPoint at = q + offset;
    texts.PutMovable(LayText(font, at.x(), at.y(), QString::fromLatin1(text), kCentred), outward);
}

void PlaceCompass(RoseTexts& texts, const RoseGeometry& g)
{
    const int s = g.s, c = g.centre, R = g.radius;
    const QFont large = LargeRoseFont(s), medium = MediumRoseFont(s), small = SmallRoseFont(s);
    texts.PutMovable(LayText(large, c, 35 * s, QStringLiteral("N"), kCentred), QPoint(0, -2 * s));
    texts.PutMovable(LayText(large, 25 * s, c + 5 * s, QStringLiteral("W"), kCentred),
                     QPoint(-2 * s, 0));
    texts.PutMovable(LayText(large, c, c + R + 30 * s, QStringLiteral("S"), kCentred),
                     QPoint(0, 2 * s));
    texts.PutMovable(LayText(large, c + R + 15 * s, c + 5 * s, QStringLiteral("E"), kCentred),
                     QPoint(2 * s, 0));
    const struct
    {
        const QFont& font;
        int m, dx, dy;
        const char* text;
    } points[] = {{medium, 2, 3, 12, "SE"},
                  {medium, 6, 3, 0, "NE"},
                  {medium, 10, -6, 0, "NW"},
                  {medium, 14, -6, 12, "SW"},
                  {small, 1, 3, 9, "SSE"},
                  {small, 3, 6, 12, "ESE"},
                  {small, 5, 6, 0, "ENE"},
                  {small, 7, 3, -3, "NNE"},
                  {small, 9, -6, 0, "NNW"},
                  {small, 11, -9, 0, "WNW"},
                  {small, 13, -9, 9, "WSW"},
                  // Written at every size, so that a smaller window shows what
                  // a larger one does.
                  {small, 15, -6, 12, "SSW"}};
    for (const auto& p : points)
        PlaceCompassPoint(texts, g, p.font, p.m, QPoint(p.dx * s, p.dy * s), p.text);
}

// Whether the box lies inside the calm circle, every corner clear of its
// inner edge and of the bars' ends there.
bool InCalm(const RoseGeometry& g, const RoseLines& lines, const QRect& box)
{
    const int s = g.s, c = g.centre;
    const double room = 25 * s - s - 3;
    const double dx = std::max(std::abs(box.left() - c), std::abs(box.right() - c));
    const double dy = std::max(std::abs(box.top() - c), std::abs(box.bottom() - c));
    return std::hypot(dx, dy) <= room && lines.Clear(box, s + 2);
}

// "calm" above its percentage inside the calm circle, both as low as there
// is room for: the percentage in the first font that fits, the pair moved up
// where the circle is too narrow at their place. A percentage too wide for
// the circle in every font ("100.0%" in a wide face) goes just below it,
// clear of the bars.
void PlaceCalm(RoseTexts& texts, const RoseGeometry& g, const RoseLines& lines,
               const std::optional<double>& share)
{
    const int s = g.s, c = g.centre;
    const QString calm = share ? CFormat("%3.1f%%", *share) : QString::fromLatin1(kNoValueText);
    const LaidText word = LayText(SmallRoseFont(s), c, c - 3, QStringLiteral("calm"), kCentred);
    for (const QFont& font : ShrinkingFonts(s)) {
        for (int y = c + 12 * s; y >= c; --y) {
            const LaidText percent = LayText(font, c, y, calm, kCentred);
            // The word's ink ends at least a pixel above the percentage's.
            const int lift = std::max(0, word.ink.bottom() - (percent.ink.top() - 1 - s));
            const LaidText lifted = Moved(word, QPoint(0, -lift));
            if (InCalm(g, lines, percent.ink) && InCalm(g, lines, lifted.ink)) {
                texts.Put(lifted);
                texts.Put(percent);
                return;
            }
        }
    }
    texts.Need(InCalm(g, lines, word.ink));
    texts.Put(word);
    texts.PutMovable(LayText(SmallRoseFont(s), c, c + 12 * s, calm, kCentred), QPoint(0, 2 * s));
}

// Ring label i, just above its ring (or just below it), moved right along
// the ring past what is in its way, in the first font that finds room; none
// when no font does.
std::optional<LaidText> FindRingLabel(const RoseTexts& texts, const std::vector<LaidText>& rings,
                                      const RoseGeometry& g, const RoseRings& scale, int i,
                                      bool below)
{
    const int s = g.s, c = g.centre, R = g.radius;
    const int r = scale.Radius(s, i);
    const QString text = CFormat("%2d%%", i * scale.scale.step);
    const auto ringTop = [&](int x) {
        const double dx = std::min(double(r), std::abs(double(x - c)));
        return Trunc(c - std::sqrt(double(r) * r - dx * dx));
    };
    // Its letters stay 2 pixels clear of the ring; a big page is searched
    // in coarser steps.
    const QPoint anchor(c + 15 * s, c - r - 3 * s - i / 3);
    const int stepX = std::max(s, R / 150);
    for (const QFont& font : ShrinkingFonts(s)) {
        const LaidText start = LayText(font, anchor.x(), anchor.y(), text, kCentred);
        const QRect box = start.ink;
        for (int dx = 0; dx <= R; dx += stepX) {
            for (int dy = 0; dy <= 2 * s + i / 3; ++dy) {
                const int top =
                    below ? ringTop(box.right() + dx) + 3 * s + dy
                          : box.top() + dy + ringTop(box.left() + dx) - ringTop(box.left());
                const LaidText moved = Moved(start, QPoint(dx, top - box.top()));
                if (texts.Free(moved, s + 2, 4 * s) && ApartFrom(rings, moved, 2 * s))
                    return moved;
            }
        }
    }
    return std::nullopt;
}

// Every ring's label found above the rings, or below them, or as many as
// can be.
std::vector<LaidText> FindRingLabels(const RoseTexts& texts, const RoseGeometry& g,
                                     const RoseRings& scale, bool below, bool& allFound)
{
    std::vector<LaidText> labels;
    allFound = true;
    for (int i = 1; i <= scale.scale.rings; ++i) {
        const std::optional<LaidText> found = FindRingLabel(texts, labels, g, scale, i, below);
        allFound = allFound && found;
        if (found)
            labels.push_back(*found);
    }
    return labels;
}

void PlaceRingLabels(RoseTexts& texts, const RoseGeometry& g, const RoseRings& scale)
{
    bool allAbove = false, allBelow = false;
    std::vector<LaidText> labels = FindRingLabels(texts, g, scale, false, allAbove);
    if (!allAbove) {
        std::vector<LaidText> under = FindRingLabels(texts, g, scale, true, allBelow);
        if (allBelow || under.size() > labels.size())
            labels = std::move(under);
    }
    texts.Need(allAbove || allBelow);
    for (const LaidText& label : labels)
        texts.Put(label);
}

} // namespace

RoseLayout LayOutRose(int width, int height, const WindRoseData& d)
{
    RoseLayout lay;
    lay.width = width;
    lay.height = height;
    lay.geometry = RoseGeometry::For(width, height);
    const RoseRings rings = RingsOf(d, lay.geometry);
    AddCircles(lay, rings);
    AddTicks(lay, rings);
    const double drawn = AddBars(lay, rings, d);
    AddLegendBoxes(lay);
    for (const RoseOutline& outline : lay.outlines)
        lay.neededWidth = std::max(lay.neededWidth, outline.points.boundingRect().right() + 2);

    // The lines first, so that the texts keep clear of them: the texts
    // that stand where they are, then the compass labels, the calm circle's
    // and the rings' labels around them.
    const RoseLines lines(lay);
    RoseTexts texts(lay, lines);
    PlaceSideTexts(texts, lay.geometry, d);
    PlaceCompass(texts, lay.geometry);
    PlaceCalm(texts, lay.geometry, lines, CalmShare(d, drawn));
    PlaceRingLabels(texts, lay.geometry, rings);
    return lay;
}

RoseLayout LayOutRoseInWindow(int width, int height, const WindRoseData& d)
{
    const int tall = std::max(height, kRoseLeastHeight);
    RoseLayout lay = LayOutRose(width, tall, d);
    if (tall > RoseGeometry::kTallestUnscaled && !(lay.whole && lay.neededWidth <= width)) {
        // A window's rose in a page's letters that does not hold: the
        // tallest in a screen's letters instead.
        lay = LayOutRose(width, RoseGeometry::kTallestUnscaled, d);
    }
    if (lay.neededWidth > width && lay.height > kRoseLeastHeight) {
        // The right side (the east label and the legend) comes in with the
        // diameter: the radius shorter by half of what is lacking.
        const int radius = lay.geometry.radius - (lay.neededWidth - width + 1) / 2;
        const int shorter = std::clamp(RoseGeometry::TallestWithRadius(radius), kRoseLeastHeight, lay.height);
        lay = LayOutRose(width, shorter, d);
    }
    lay.whole = lay.whole && lay.neededWidth <= width;
    return lay;
}
