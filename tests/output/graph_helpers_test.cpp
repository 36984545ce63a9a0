#include "output/GraphHelpers.h"
#include "output/LineStyles.h"

#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <set>

TEST(GraphHelpers, TickStepBounds)
{
    const struct { double range, step; } cases[] = {
        {0, 0.01}, {0.1, 0.01}, {0.15, 0.05}, {1.24, 0.1}, {2.5, 0.5}, {9.99, 1}, {10, 2},
        {99, 10}, {100, 20}, {9999, 1000}, {10000, 1000}, {25000, 2000}, {37000, 3000},
        {99999, 9000}, {123456, 10000},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GetAxisTickStep(c.range), c.step) << c.range;
    }
}

TEST(GraphHelpers, StyleNames)
{
    const struct { const char* name; int style; } cases[] = {
        {"Solid", 0}, {"Dash", 1}, {"Dot", 2}, {"DashDot", 3}, {"DashDotDot", 4},
        {"", 0}, {"dash", 0}, {"Dash ", 0}, {"DashDotDotX", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineStyleFromName(c.name), c.style) << c.name;
    }
    for (int style = 0; style < 5; ++style) {
        EXPECT_EQ(LineStyleFromName(LineStyleName(style)), style);
    }
    EXPECT_EQ(LineStyleName(7), "Solid");
    EXPECT_EQ(LineStyleName(-1), "Solid");
    EXPECT_EQ(LineStyleList(), "Solid\nDash\nDot\nDashDot\nDashDotDot\n");
}

namespace {

// The path's pieces as (start, end) pairs of its line elements.
std::vector<std::pair<QPoint, QPoint>> Dashes(const QPainterPath& path)
{
    std::vector<std::pair<QPoint, QPoint>> out;
    QPoint at;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPoint p(int(e.x), int(e.y));
        if (e.isLineTo()) out.emplace_back(at, p);
        at = p;
    }
    return out;
}

using Dash = std::pair<QPoint, QPoint>;

} // namespace

TEST(PatternLine, DashesFollowThePatternAcrossCorners)
{
    QPainterPath path;
    const int pattern[] = {4, 2};
    CPatternLine line(path, pattern, 2);
    line.MoveTo(0, 0);
    line.LineTo(10, 0);
    line.LineTo(10, 7);
    // 4 on, 2 off along x, then the pattern carries on round the corner.
    const std::vector<Dash> want = {
        {{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}, {{10, 2}, {10, 6}},
    };
    EXPECT_EQ(Dashes(path), want);
}

TEST(PatternLine, MoveToRestartsThePattern)
{
    QPainterPath path;
    const int pattern[] = {3, 3};
    CPatternLine line(path, pattern, 2);
    line.MoveTo(0, 0);
    line.LineTo(4, 0); // ends inside a gap
    line.MoveTo(0, 5);
    line.LineTo(5, 5);
    const std::vector<Dash> want = {{{0, 0}, {3, 0}}, {{0, 5}, {3, 5}}};
    EXPECT_EQ(Dashes(path), want);
}

TEST(PatternLine, DiagonalStepsAndZeroLength)
{
    QPainterPath path;
    const int pattern[] = {100};
    CPatternLine line(path, pattern, 1);
    line.MoveTo(0, 0);
    line.LineTo(0, 0); // inside a dash: a zero-length line, which the path drops
    line.LineTo(3, 9); // y is the major axis
    const std::vector<Dash> want = {{{0, 0}, {3, 9}}};
    EXPECT_EQ(Dashes(path), want);
    EXPECT_EQ(line.Current(), QPoint(3, 9));

    // A shallow line: the minor axis moves when the error term runs out.
    QPainterPath shallow;
    const int dashes[] = {3, 2};
    CPatternLine walker(shallow, dashes, 2);
    walker.MoveTo(0, 0);
    walker.LineTo(10, 5);
    const std::vector<Dash> steps = {{{0, 0}, {3, 1}}, {{5, 2}, {8, 4}}};
    EXPECT_EQ(Dashes(shallow), steps);
}

TEST(PatternLine, NoSegmentsDrawsSolid)
{
    QPainterPath path;
    CPatternLine line(path, nullptr, 0);
    line.MoveTo(1, 1);
    line.LineTo(20, 1);
    line.LineTo(20, 30);
    const std::vector<Dash> want = {{{1, 1}, {20, 1}}, {{20, 1}, {20, 30}}};
    EXPECT_EQ(Dashes(path), want);
}

TEST(PatternLine, StrokedEndsRoundOrFlat)
{
    auto stroke = [](bool round) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter dc(&image);
        BeginGraphPainting(dc);
        QPainterPath path;
        CPatternLine line(path, nullptr, 0);
        line.MoveTo(20, 20);
        line.LineTo(40, 20);
        StrokePathWithPen(RGB(0, 0, 204), dc, path, round, 10);
        dc.end();
        return image;
    };
    const QImage round = stroke(true);
    const QImage flat = stroke(false);
    // Flat ends stop at the end points; round ends reach half the width past.
    EXPECT_EQ(flat.pixel(30, 20), qRgb(0, 0, 204));
    EXPECT_EQ(round.pixel(30, 20), qRgb(0, 0, 204));
    EXPECT_EQ(flat.pixel(43, 20), qRgb(255, 255, 255));
    EXPECT_EQ(round.pixel(43, 20), qRgb(0, 0, 204));
    EXPECT_EQ(round.pixel(17, 20), qRgb(0, 0, 204));
    // Corners of a round end stay white.
    EXPECT_EQ(round.pixel(44, 16), qRgb(255, 255, 255));
}
