#include "output/GraphHelpers.h"
#include "output/ImageSaving.h"
#include "output/LineStyles.h"

#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/layout_fonts.h"

#include <QFontInfo>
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

namespace {

// The lowest of the digits, each written on a white image, measured there
// in painted rows.
int PaintedDigitRows(const QFont& font)
{
    int lowest = -1;
    for (char digit = '0'; digit <= '9'; ++digit) {
        QImage image(60, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        TextRecorder recorder;
        {
            QPainter dc(&image);
            BeginGraphPainting(dc);
            dc.setFont(font);
            DrawAnchoredText(dc, 6, 30, QString(QLatin1Char(digit)), TA_LEFT | TA_BASELINE);
        }
        const int rows = DrawnDigitRows(image, recorder.m_texts.at(0));
        lowest = lowest < 0 ? rows : std::min(lowest, rows);
    }
    return lowest;
}

// The left edge of the ink in row y, or -1.
int InkLeft(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
            return x;
        }
    }
    return -1;
}

} // namespace

// The floor is what a reader sees: digits of at least kGraphMinDigitHeight
// rows of real ink, in each face, and a font the floor passes draws them so.
TEST(GraphFloor, PassedFontsPaintTheLeastDigitRowsInEachFace)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const int weight : {400, 700}) {
            for (const int width : {0, kGraphMinTextWidth}) {
                const QFont least = MakeGraphFont(kGraphMinTextHeight, width, weight);
                EXPECT_GE(PaintedDigitRows(least), kGraphMinDigitHeight) << face << ", weight " << weight;
                EXPECT_EQ(DigitHeight(least), PaintedDigitRows(least)) << face << ", weight " << weight;
            }
            // Every size the floor passes paints its digits tall enough.
            for (int px = 5; px <= 14; ++px) {
                QFont font = MakeFont({QStringLiteral("helvetica"), 0, 0, weight, 0});
                font.setPixelSize(px);
                if (!UnderGraphFloor(font)) {
                    EXPECT_GE(PaintedDigitRows(font), kGraphMinDigitHeight) << face << ", " << px << " px";
                }
                EXPECT_EQ(AboveGraphFloor(font).pixelSize() == px, !UnderGraphFloor(font)) << face << ", " << px;
            }
        }
    }
}

// Letters widened or narrowed to a width stay upright in every face.
TEST(GraphFloor, StretchedLettersStayUpright)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        const int natural = QFontMetrics(MakeFont({QStringLiteral("helvetica"), 40, 0, 400, 0})).averageCharWidth();
        for (const int width : {natural / 2, natural * 4 / 5, natural * 3 / 2, natural * 2}) {
            for (const int weight : {400, 700}) {
                const QFont font = MakeGraphFont(40, width, weight);
                const std::string where = std::string(face) + ", width " + std::to_string(width);
                EXPECT_EQ(QFontInfo(font).style(), QFont::StyleNormal) << where;
                QImage image(80, 60, QImage::Format_RGB32);
                image.fill(Qt::white);
                {
                    QPainter dc(&image);
                    dc.setFont(font);
                    dc.setPen(Qt::black);
                    DrawAnchoredText(dc, 20, 50, QStringLiteral("l"), TA_LEFT | TA_BASELINE);
                }
                const QRect ink = TextInkRect(font, 20, 50, QStringLiteral("l"), TA_LEFT | TA_BASELINE);
                // An upright stem starts in the same column at its top and its foot.
                const int top = InkLeft(image, ink.top() + ink.height() / 5);
                const int foot = InkLeft(image, ink.bottom() - ink.height() / 5);
                ASSERT_GE(top, 0) << where;
                EXPECT_LE(std::abs(top - foot), 1) << where;
            }
        }
    }
}

namespace {

// A graph that needs 700 x 500 at least, and more width when short; it
// marks the corners of the rectangle it is given.
struct NeedyGraph
{
    std::vector<QRect> drawnAt;
    QSize LeastSize(QSize shown) const { return QSize(shown.height() < 400 ? 900 : 700, 500); }
    void DrawGraph(QPainter& dc, int l, int t, int r, int b)
    {
        drawnAt.emplace_back(QPoint(l, t), QPoint(r - 1, b - 1));
        dc.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), Qt::black);
    }
};

// One without a least size of its own.
struct PlainGraph
{
    std::vector<QRect> drawnAt;
    void DrawGraph(QPainter&, int l, int t, int r, int b) { drawnAt.emplace_back(QPoint(l, t), QPoint(r - 1, b - 1)); }
};

} // namespace

// A saved image holds the whole graph: drawn at the size asked for, or at
// the graph's least size there when that is larger.
TEST(ImageSaving, ImageDrawnAtLeastAtTheGraphsLeastSize)
{
    const struct
    {
        QSize asked;
        QSize drawn;
    } cases[] = {{{800, 600}, {800, 600}}, {{640, 480}, {700, 500}}, {{800, 300}, {900, 500}}, {{10, 10}, {900, 500}}};
    for (const auto& c : cases) {
        NeedyGraph graph;
        const QImage image = RenderToBitmap(graph, c.asked.width(), c.asked.height());
        EXPECT_EQ(image.size(), c.drawn) << c.asked.width() << " x " << c.asked.height();
        ASSERT_EQ(graph.drawnAt.size(), 1u);
        EXPECT_EQ(graph.drawnAt[0], QRect(QPoint(0, 0), c.drawn));
        EXPECT_EQ(image.pixel(c.drawn.width() - 1, c.drawn.height() - 1), qRgb(0, 0, 0));
    }
    PlainGraph plain;
    EXPECT_EQ(RenderToBitmap(plain, 320, 200).size(), QSize(320, 200));
    EXPECT_EQ(plain.drawnAt.at(0), QRect(0, 0, 320, 200));
}

// A page smaller than the graph needs gets the graph at its least size,
// scaled onto the page; a page large enough gets it at the page's size.
TEST(ImageSaving, PrintedPageHoldsTheGraphScaledDown)
{
    QImage page(1000, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        NeedyGraph graph;
        QPainter dc(&page);
        DrawGraphOnPage(graph, dc, QRect(50, 40, 450, 300));
        ASSERT_EQ(graph.drawnAt.size(), 1u);
        EXPECT_EQ(graph.drawnAt[0].size(), QSize(900, 500));
    }
    // 900 x 500 onto 450 x 300: half its size, at the page's corner.
    EXPECT_EQ(page.pixel(50, 40), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(498, 288), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(502, 200), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(200, 292), qRgb(255, 255, 255));
    NeedyGraph roomy;
    QPainter dc(&page);
    DrawGraphOnPage(roomy, dc, QRect(0, 0, 960, 700));
    EXPECT_EQ(roomy.drawnAt.at(0), QRect(0, 0, 960, 700));
}

// The space texts keep apart is a space as the letters are drawn: narrowed
// or widened letters narrow or widen it too.
TEST(GraphHelpers, TextSpaceIsTheDrawnSpace)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const int stretch : {50, 100, 200}) {
            QFont font = MakeFont({QStringLiteral("helvetica"), 0, 0, 400, 0});
            font.setPixelSize(24);
            SetUprightStretch(font, stretch);
            const int drawn = DrawnTightRect(font, QStringLiteral("H H")).width() -
                              DrawnTightRect(font, QStringLiteral("HH")).width();
            EXPECT_NEAR(TextSpace(font), drawn, 1) << face << " at " << stretch << "%";
        }
    }
}
