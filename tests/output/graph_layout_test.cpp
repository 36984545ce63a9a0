/*
 * Draws the statistics, merged and percentile graphs at six window sizes and checks the layout
 * that comes out: texts keep apart, stay inside the window and keep off lines. The early tests
 * check the measuring tools themselves with hand-placed boxes, texts and strokes, and the graph
 * tests then lean on those tools. DrawFaults and DrawFaultsInEachFace take a drawing function and
 * return the faults as one string, so an empty string is a pass. Tests that need positions keep a
 * TextRecorder alive while the graph draws, measure the recorded texts with TextInkRect, and ask
 * YOf for line positions only after that draw, on the same graph object.
 */
#include "output/CMergedGraph.h"
#include "output/CPercentileGraph.h"
#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"

#include "stats_graph_fixture.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Window sizes a graph pane takes: the proposed image, a small window, a
// maximised one on a wide screen, a maximised window, a tall narrow one.
const QSize kSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1600, 900}, {1600, 1000}, {500, 700}};

// Takes the graph by value, so each draw works on its own copy. Tests that read YOf or
// m_fireLegend after a draw call DrawGraph on their own graph instead.
void DrawStats(CStatsGraph g, QPainter& dc, const QRect& r)
{
    // QRect::right() and bottom() name the last pixel inside, while DrawGraph takes the edges one
    // past it. A rectangle 640 wide at 0 has right() 639 and is passed as 640.
    g.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1, GraphDrawContext{});
}

// Keeps the lines that a later fill without an outline hides as well: what
// runs under the fire legend's white ground stays visible to the check.
class UnhiddenLinesEngine : public LineRecordingEngine
{
public:
    using LineRecordingEngine::LineRecordingEngine;
    using LineRecordingEngine::drawRects;
    // Overriding this one overload would hide the base's other drawRects overloads, which is why
    // the using declaration above brings them back in.
    void drawRects(const QRectF* rects, int count) override
    {
        // No pen means a plain fill. Returning before the base sees it keeps the lines recorded so
        // far; painter() is null while no painter is active, hence the test before it is used.
        if (painter() && painter()->pen().style() == Qt::NoPen) {
            return;
        }
        // A rectangle with an outline still goes to the base, since its edges are strokes that a
        // text may collide with.
        LineRecordingEngine::drawRects(rects, count);
    }
};

// A recording device that hands painters the engine above in place of the base's own.
class UnhiddenLinesDevice : public LineRecordingDevice
{
public:
    // The base is constructed before the members, so its m_lines already exists when it is passed
    // to the engine. Sharing that list lets a test read the result from device.m_lines as with the
    // plain device.
    explicit UnhiddenLinesDevice(QSize size) : LineRecordingDevice(size), m_unhidden(m_lines) {}
    QPaintEngine* paintEngine() const override { return &m_unhidden; }

private:
    // Mutable because paintEngine() is const but has to return a pointer to a non-const engine.
    mutable UnhiddenLinesEngine m_unhidden;
};

} // namespace

// Compares ink boxes of one text at one anchor under different alignments, so the expectations
// hold for whatever font is loaded and no pixel widths are fixed here.
TEST(GraphLayout, InkBoxFollowsTheAnchor)
{
    const QFont font = MakeFont({"helvetica", 20, 0, 400, 0});
    const QFontMetrics metrics(font);
    const QRect left = TextInkRect(font, 100, 50, "Wx", TA_LEFT | TA_BASELINE);
    const QRect right = TextInkRect(font, 100, 50, "Wx", TA_RIGHT | TA_BASELINE);
    const QRect top = TextInkRect(font, 100, 50, "Wx", TA_LEFT | TA_TOP);
    // Neither letter has a descender, so with the baseline at 50 no ink may lie below that row.
    EXPECT_LE(left.bottom(), 50);
    EXPECT_GE(left.left(), 100);
    EXPECT_LE(right.right(), 100);
    EXPECT_GE(top.top(), 50);
    // With TA_TOP the anchor is the top of the font's ascent instead of the baseline, so the same
    // ink lies lower by exactly metrics.ascent().
    EXPECT_EQ(top, left.translated(0, metrics.ascent()));
    // Upwards the text runs from the anchor towards the top.
    const QRect up = TextInkRect(font, 100, 50, "Wx", TA_LEFT | TA_BASELINE, 900);
    // The angle 900 is a quarter turn, in tenths of a degree: width and height change places.
    EXPECT_EQ(up.height(), left.width());
    EXPECT_EQ(up.width(), left.height());
    EXPECT_LE(up.bottom(), 50);
    // Turned upwards, the baseline is the column x = 100 and the letters' tops point left, so the
    // ink stays on that side of it.
    EXPECT_LE(up.right(), 100);
    // Spaces advance the text but leave no ink, so their box is empty.
    EXPECT_TRUE(TextInkRect(font, 0, 0, "  ", TA_LEFT).isEmpty());
}

// Traces boxes by hand through LabelBoxes. The arguments after the box are the gap to leave to
// each obstacle and the limit the moved box may not pass.
TEST(GraphLayout, ShiftRightPassesEveryBoxItMeets)
{
    LabelBoxes boxes;
    boxes.Add(QRect(10, 10, 20, 10));
    boxes.Add(QRect(32, 12, 20, 10));
    // The box spans x 5 to 12 and meets the first obstacle, 10 to 29, so it moves to 30 + 2 = 32.
    // There it meets the second, 32 to 51, and moves on to 52 + 2 = 54. One pass over a single
    // obstacle would not be enough.
    EXPECT_EQ(boxes.ShiftRight(QRect(5, 15, 8, 4), 2, 200), QRect(54, 15, 8, 4));
    // Rows 40 to 43 lie below both obstacles, so nothing is met and the box is returned unmoved.
    EXPECT_EQ(boxes.ShiftRight(QRect(5, 40, 8, 4), 2, 200), QRect(5, 40, 8, 4));
    // Leftwards the box must first end 2 short of 32, which puts its left edge at 32 - 2 - 8 = 22.
    // That meets the first obstacle, so it goes on to 10 - 2 - 8 = 0, which is just allowed by the
    // limit 0.
    EXPECT_EQ(boxes.ShiftLeft(QRect(40, 15, 8, 4), 2, 0), QRect(0, 15, 8, 4));
    // Padded boxes keep their room.
    LabelBoxes padded(3);
    // Padding of 3 makes this obstacle cover x 7 to 32 and y 7 to 22. The box tried below, x 0 to
    // 7 and y 22 to 25, shares just one pixel with it and so moves to 33; without padding it would
    // not be met at all.
    padded.Add(QRect(10, 10, 20, 10));
    EXPECT_EQ(padded.ShiftRight(QRect(0, 22, 8, 4), 0, 200), QRect(33, 22, 8, 4));
    // No room before the limit: the box stays where it was.
    EXPECT_EQ(boxes.ShiftRight(QRect(5, 15, 8, 4), 2, 60), QRect(5, 15, 8, 4));
    // The same walk as before ends at 0, now below the limit 1, so the box stays at 40.
    // Rightwards, the case above would end at 54 + 8 = 62, past 60.
    EXPECT_EQ(boxes.ShiftLeft(QRect(40, 15, 8, 4), 2, 1), QRect(40, 15, 8, 4));
}

// The check finds a text a stroke runs through, whatever draws the stroke,
// and passes one that stays two pixels clear or is not stroked at all.
TEST(GraphLayout, CheckFindsATextOverALine)
{
    // "Wx" at 100, 50, left and baseline: its ink box, in window pixels.
    const QFont font = MakeFont({"helvetica", 20, 0, 400, 0});
    // Strokes below are placed relative to this measured box, so each case keeps its distance from
    // the ink whatever the font's exact size.
    const QRect ink = TextInkRect(font, 100, 50, "Wx", TA_LEFT | TA_BASELINE);
    const int mid = ink.center().y();
    // Each case is a stroke drawn after the text, with whether the check must report it.
    const struct
    {
        const char* name;
        std::function<void(QPainter&)> stroke;
        bool over;
    } cases[] = {
        {"line through", [&](QPainter& dc) { dc.drawLine(20, mid, 300, mid); }, true},
        {"line a pixel right", [&](QPainter& dc) { dc.drawLine(ink.right() + 1, 0, ink.right() + 1, 200); }, true},
        {"line two clear pixels right", [&](QPainter& dc) { dc.drawLine(ink.right() + 3, 0, ink.right() + 3, 200); }, false},
        {"line on the last column", [&](QPainter& dc) { dc.drawLine(ink.right(), 0, ink.right(), 200); }, true},
        {"wide pen beside",
         [&](QPainter& dc) {
             // The pen's centre is two columns off the ink, but a width of 5 reaches two pixels to
             // each side and so touches the last ink column. Pen width has to count.
             dc.setPen(QPen(Qt::black, 5));
             dc.drawLine(ink.right() + 2, 0, ink.right() + 2, 200);
         },
         true},
        {"polyline bend inside",
         [&](QPainter& dc) {
             // Both ends lie at x = 20, clear of the text, and only the bend is inside the ink.
             // Looking at the end points alone would miss it.
             const QPoint points[] = {{20, 150}, {ink.left() + 3, mid}, {20, 0}};
             dc.drawPolyline(points, 3);
         },
         true},
        {"rectangle around", [&](QPainter& dc) { dc.drawRect(ink.adjusted(-3, -3, 3, 3)); }, false},
        {"rectangle edge through", [&](QPainter& dc) { dc.drawRect(ink.left() + 4, 0, 100, 100); }, true},
        {"fill without a pen",
         [&](QPainter& dc) {
             // This fill covers the ink completely, yet it has no outline, and only strokes count
             // as lines.
             dc.setPen(Qt::NoPen);
             dc.setBrush(Qt::black);
             dc.drawRect(ink);
         },
         false},
        {"ellipse through", [&](QPainter& dc) { dc.drawEllipse(QPoint(ink.left(), mid), 10, 10); }, true},
        {"ellipse around", [&](QPainter& dc) { dc.drawEllipse(ink.center(), 60, 60); }, false},
        {"arc through", [&](QPainter& dc) { dc.drawArc(QRect(ink.left() - 10, mid - 10, 20, 20), 0, 90 * 16); }, true},
        {"moved onto it",
         [&](QPainter& dc) {
             // The line is drawn at y = 10 and lands on mid only through the translation, so lines
             // must be recorded in device pixels, not in the painter's own coordinates.
             dc.translate(0, mid - 10);
             dc.drawLine(20, 10, 300, 10);
         },
         true},
    };
    for (const auto& c : cases) {
        const auto draw = [&](QPainter& dc, const QRect&) {
            dc.setFont(font);
            DrawAnchoredText(dc, 100, 50, "Wx", TA_LEFT | TA_BASELINE);
            c.stroke(dc);
        };
        // The origin 0, 0 is passed because the text and strokes use fixed window pixels and
        // ignore the rectangle handed to draw. The whole string is compared, so a second or
        // different fault fails too.
        EXPECT_EQ(DrawFaults(draw, QSize(400, 200), QPoint(0, 0)), c.over ? "\"Wx\" over a line\n" : "")
            << c.name;
        // Checking the texts alone leaves the lines out.
        EXPECT_EQ(DrawFaults(draw, QSize(400, 200), QPoint(0, 0), LayoutCheck::TextsOnly), "") << c.name;
    }
}

// A label keeps two clear pixels off a line or a tick on every side: one
// clear pixel is a fault, as is a line touching the ink, two are not.
TEST(GraphLayout, CheckWantsTwoClearPixelsBetweenATextAndALine)
{
    const QFont font = MakeFont({"helvetica", 20, 0, 400, 0});
    const QRect ink = TextInkRect(font, 100, 50, "30", TA_RIGHT | TA_BASELINE);
    const int mid = ink.center().y();
    // A short tick at the given number of clear pixels off each side.
    const struct
    {
        const char* side;
        // Maps a number of clear pixels to a stroke. With clear = 0 the tick starts in the column
        // right() + 1, touching the ink; with clear = 2 it starts at right() + 3, leaving two
        // columns free.
        std::function<QLine(int)> tick;
    } sides[] = {
        {"right", [&](int clear) { return QLine(ink.right() + 1 + clear, mid, ink.right() + 12 + clear, mid); }},
        {"left", [&](int clear) { return QLine(ink.left() - 12 - clear, mid, ink.left() - 1 - clear, mid); }},
        {"above", [&](int clear) { return QLine(ink.left(), ink.top() - 1 - clear, ink.right(), ink.top() - 1 - clear); }},
        {"below",
         [&](int clear) { return QLine(ink.left(), ink.bottom() + 1 + clear, ink.right(), ink.bottom() + 1 + clear); }},
        {"corner",
         [&](int clear) {
             // Off the corner the gap applies in both directions at once, and the line runs away
             // from the text, so just its starting point is near.
             return QLine(ink.right() + 1 + clear, ink.bottom() + 1 + clear, ink.right() + 20, ink.bottom() + 20);
         }},
    };
    for (const auto& side : sides) {
        for (const int clear : {0, 1, 2, 3}) {
            const auto draw = [&](QPainter& dc, const QRect&) {
                dc.setFont(font);
                DrawAnchoredText(dc, 100, 50, "30", TA_RIGHT | TA_BASELINE);
                dc.drawLine(side.tick(clear));
            };
            EXPECT_EQ(DrawFaults(draw, QSize(300, 120), QPoint(0, 0)), clear < 2 ? "\"30\" over a line\n" : "")
                << side.side << ", " << clear << " clear pixels";
        }
    }
    // The axis helper's labels keep that room from their ticks in each face;
    // the same label a pixel nearer its tick does not.
    for (const int nearer : {0, 1}) {
        const auto draw = [&](QPainter& dc, const QRect&) {
            dc.setFont(MakeFont({"helvetica", 14, 0, 400, 0}));
            // The tick starts at 150 and is 8 long, so it ends at 142. The returned rectangle is
            // the label's ink, which the extra line below is measured from.
            const QRect label = DrawLeftTick(dc, QPen(Qt::black), 150, 60, 8, 64, "30");
            if (nearer == 1) {
                // Redrawn with its ink one clear pixel off the tick's end.
                dc.drawLine(label.right() + 2, 60, 142, 60);
            }
        };
        // One string covers the faces together. With nearer = 0 no face may report a line; with
        // nearer = 1 a report from one face is enough. Other kinds of fault are not looked at
        // here.
        EXPECT_EQ(DrawFaultsInEachFace(draw, QSize(300, 120), QPoint(0, 0)).find("over a line") != std::string::npos,
                  nearer == 1);
    }
}

// Statistics graphs of both types with every text switched on, at close and
// far percentile values, near the top (under the fire legend) and in the
// middle.
TEST(GraphLayout, StatsGraphTextsStayApartAndInside)
{
    const struct
    {
        const char* name;
        bool monthly;
        // The values are set against the 80 passed to StatsGraph below: 60 and 60.8 differ by 0.8,
        // which is 1 % of it. Labels this close cannot both sit beside their own line without
        // being moved.
        double cp1, cp2;
        int overlays;
        bool projection;
    } cases[] = {
        {"monthly, close percentiles", true, 61, 62, 0, false},
        {"monthly, percentiles 1 % of the axis apart", true, 60, 60.8, 0, false},
        {"half months, percentiles 1 % of the axis apart, overlays", false, 70.2, 71, 3, false},
        {"monthly, equal percentiles", true, 61, 61, 0, false},
        {"half months, close percentiles", false, 40, 41.5, 0, false},
        {"monthly, overlays under the fire legend", true, 76, 78, 3, false},
        {"monthly, overlays and projection", true, 70, 73, 3, true},
        {"half months, overlays and projection", false, 74, 79, 3, true},
        {"monthly, one overlay and projection", true, 30, 78, 1, true},
    };
    for (const auto& c : cases) {
        // Type 1 draws bars and type 0 a line, as the failure message spells out.
        for (int type : {1, 0}) {
            // Built anew for each type, so the overlays added below do not pile up from one type
            // to the next.
            CStatsGraph g = statsgraphtest::StatsGraph(c.monthly, c.cp1, c.cp2, 80);
            g.m_options.m_nGraphType = static_cast<unsigned char>(type);
            g.m_options.m_bCP1Line = g.m_options.m_bCP2Line = true;
            g.m_options.m_bMaxsLine = g.m_options.m_bMinsLine = true;
            statsgraphtest::AddOverlays(g, c.overlays, c.projection);
            for (QSize size : kSizes) {
                EXPECT_EQ(DrawFaultsInEachFace(
                              [&](QPainter& dc, const QRect& r) { DrawStats(g, dc, r); }, size),
                          "")
                    << c.name << (type == 1 ? ", bars, " : ", line, ") << size.width() << " x "
                    << size.height();
            }
        }
    }
}

// Merged graphs of two to four variables, short and long names, at the
// same sizes.
TEST(GraphLayout, MergedGraphTextsStayApartAndInside)
{
    const struct
    {
        const char* name;
        std::vector<QString> names;
        // The upper value also decides how wide the scale's numbers are: 1500 needs four digits
        // where 80 needs two, which leaves less room for long names.
        double upper;
    } cases[] = {
        {"two short names", {"ERC", "BI"}, 80},
        {"four names", {"ERC", "BI", "Temp", "RH"}, 120},
        {"four long names",
         {"Energy Release", "Burning Index", "1000-hr FM", "Max Temperature"},
         1500},
        {"three full names",
         {"Burning Index", "Energy Release Component", "Maximum Temperature"},
         120},
        {"four full names",
         {"Energy Release Component", "Minimum Relative Humidity", "Maximum Temperature",
          "Burning Index"},
         100},
    };
    for (const auto& c : cases) {
        CMergedGraph g;
        g.m_strTitle = "452701-7G3PE2";
        g.m_strYear = "2011 - 2020";
        g.m_strModelCode = "7G3PE2";
        g.m_bModel = true;
        g.m_nObservations = 3650;
        g.m_nPeriodLength = 28;
        // Twelve monthly periods, matching the twelve values given to each slot below. The two
        // counts must be changed together.
        for (int month = 1; month <= 12; ++month) {
            g.m_periods.push_back({month, 1});
        }
        // Fills as many slots as the case has names, four at the most; the remaining ones keep
        // their defaults.
        for (size_t k = 0; k < c.names.size(); ++k) {
            CMergedGraph::Slot& slot = g.m_slots[k];
            slot.variable = 11 + int(k);
            slot.name = c.names[k];
            slot.upper = c.upper;
            slot.width = 2;
            // The same value in each period, at half the slot's upper value, makes all the
            // variables alike, so the cases differ in names and scale only.
            slot.values.assign(12, c.upper / 2);
        }
        for (QSize size : kSizes) {
            // The graph is captured by reference, so the same object is drawn again for each size
            // and face, and nothing left from one draw may disturb the next.
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              g.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                                          GraphDrawContext{});
                          },
                          size),
                      "")
                << c.name << ", " << size.width() << " x " << size.height();
        }
    }
}

// Feeds the percentile graph an even spread of values and checks its texts at each size, once with
// two-digit and once with four-digit values.
TEST(GraphLayout, PercentileGraphTextsStayApartAndInside)
{
    for (double top : {80.0, 1234.0}) {
        CPercentileGraph g;
        g.m_nOptionType = 1;
        g.m_strVarName = "Energy Release Component";
        g.m_nVariable = 17;
        g.m_strTitle = "452701-7G3PE2";
        g.m_strModelCode = "7G3PE2";
        g.m_nFirstYear = 2011;
        g.m_nYears = 10;
        g.m_dFilterValue = 0;
        // Gives 401 values from 0 up to exactly top: steps of 0.2 for 80 and of 3.085 for 1234.
        for (int i = 0; i <= 400; ++i) {
            g.AddFiltered(top * i / 400);
        }
        // Finish comes after the last AddFiltered and before the first draw.
        g.Finish();
        for (QSize size : kSizes) {
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              g.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                                          GraphDrawContext{});
                          },
                          size),
                      "")
                << top << ", " << size.width() << " x " << size.height();
        }
    }
}

// Close percentile values: each label stays clear of the other line, so no
// label is struck through, whatever the size.
TEST(GraphLayout, PercentileLabelsKeepOffTheOtherLine)
{
    // 61 and 61.5 differ by 1/160 of the 80 passed below, at most 3 rows in a window 480 high, so
    // the lines are nearer together than a label is tall. The pair 70, 69 puts the 97 % line under
    // the 90 % one, so labels may not rely on their usual order.
    const struct
    {
        double cp1, cp2;
    } cases[] = {{61, 62}, {61, 61.5}, {61, 63}, {40, 41.5}, {70, 69}};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& c : cases) {
            for (QSize size : kSizes) {
                CStatsGraph g = statsgraphtest::StatsGraph(true, c.cp1, c.cp2, 80);
                g.m_options.m_nGraphType = 1;
                QImage image(size, QImage::Format_RGB32);
                QPainter dc(&image);
                TextRecorder texts;
                // Drawn directly rather than through DrawStats, because YOf is asked of this same
                // object below and must answer for this size.
                g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
                const LaidText* p90 = texts.Find("90%");
                const LaidText* p97 = texts.Find("97%");
                // Find gives null for a text that was not drawn; stopping here protects the uses
                // of both pointers below.
                ASSERT_TRUE(p90 && p97);
                auto box = [](const LaidText* t) {
                    return TextInkRect(t->font, t->anchor.x(), t->anchor.y(), t->text, t->align);
                };
                const int y90 = g.YOf(c.cp1), y97 = g.YOf(c.cp2);
                const std::string where =
                    std::string(face) + ", " + std::to_string(c.cp1) + "/" + std::to_string(c.cp2) +
                    " at " + std::to_string(size.width()) + " x " + std::to_string(size.height());
                // When both values fall on one row, the other line is also the label's own, so
                // this check would mean nothing. The labels must still not overlap each other,
                // which is checked in either case.
                if (y90 != y97) {
                    EXPECT_FALSE(box(p90).top() <= y97 && y97 <= box(p90).bottom()) << where;
                    EXPECT_FALSE(box(p97).top() <= y90 && y90 <= box(p97).bottom()) << where;
                }
                EXPECT_FALSE(box(p90).intersects(box(p97))) << where;
            }
        }
    }
}

// Percentile lines running through the fire legend's rows leave its texts
// unstruck: the legend lies on its own white ground.
TEST(GraphLayout, FireLegendIsNotStruckByThePercentileLines)
{
    // The percentile lines get colours of their own, so that a pixel of either colour in a legend
    // text's box can be taken for a line.
    const int cp1Colour = RGB(0, 170, 0), cp2Colour = RGB(230, 0, 0);
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        // The lines lie at cp and one below it, from 75 and 76 up to 78 and 79 out of 80, stepping
        // them through the rows near the top where the legend may lie.
        for (double cp : {76.0, 77.0, 78.0, 79.0}) {
            for (QSize size : kSizes) {
                CStatsGraph g = statsgraphtest::StatsGraph(true, cp - 1, cp, 80);
                g.m_options.m_nGraphType = 1;
                g.m_options.m_nOverallCP1Color = cp1Colour;
                g.m_options.m_nOverallCP2Color = cp2Colour;
                statsgraphtest::AddOverlays(g, 1, false);
                QImage image(size, QImage::Format_RGB32);
                // A new QImage has undefined pixels, and the count below reads them, so it needs a
                // known ground.
                image.fill(Qt::white);
                TextRecorder texts;
                {
                    // The painter's scope ends before any pixel is read, so the drawing is
                    // finished by then.
                    QPainter dc(&image);
                    g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
                }
                for (const QString& row : g.m_fireLegend) {
                    const LaidText* t = texts.Find(row);
                    ASSERT_NE(t, nullptr) << row.toStdString();
                    // Cutting the box to the image keeps the pixel reads below in range, should a
                    // text reach past an edge.
                    const QRect box =
                        TextInkRect(t->font, t->anchor.x(), t->anchor.y(), t->text, t->align)
                            .intersected(image.rect());
                    int struck = 0;
                    for (int y = box.top(); y <= box.bottom(); ++y) {
                        for (int x = box.left(); x <= box.right(); ++x) {
                            const int c = RGBFromColor(image.pixelColor(x, y));
                            // The comparison adds 0 or 1 for each pixel, and only an exact match
                            // with a line colour counts.
                            struck += c == cp1Colour || c == cp2Colour;
                        }
                    }
                    EXPECT_EQ(struck, 0) << face << ", " << row.toStdString() << " at " << cp
                                         << ", " << size.width() << " x " << size.height();
                }
            }
        }
    }
}


// The line legend left of the plot keeps off the period labels, with one to
// five rows, at every size and in each face, in letters no smaller than the
// value axis labels.
TEST(GraphLayout, LineLegendKeepsOffThePeriodLabelRows)
{
    // The flags switch the optional rows. The average has no flag, as its row is expected in each
    // case.
    const struct
    {
        const char* name;
        bool monthly, maxs, mins, cp1, cp2;
    } cases[] = {
        {"average only", true, false, false, false, false},
        {"three rows", true, true, false, true, false},
        {"four rows, half months", false, true, true, true, false},
        {"five rows", true, true, true, true, true},
        {"five rows, half months", false, true, true, true, true},
    };
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& c : cases) {
            CStatsGraph g = statsgraphtest::StatsGraph(c.monthly, 60, 70, 80);
            g.m_options.m_nGraphType = 0;
            g.m_options.m_bMaxsLine = c.maxs;
            g.m_options.m_bMinsLine = c.mins;
            g.m_options.m_bCP1Line = c.cp1;
            g.m_options.m_bCP2Line = c.cp2;
            for (QSize size : kSizes) {
                const std::string where = std::string(face) + ", " + c.name + ", " +
                                          std::to_string(size.width()) + " x " + std::to_string(size.height());
                EXPECT_EQ(DrawFaults([&](QPainter& dc, const QRect& r) { DrawStats(g, dc, r); }, size), "")
                    << where;
                QImage image(size, QImage::Format_RGB32);
                // The image is left unfilled, since this second draw serves only to collect the
                // texts and no pixel is read.
                QPainter dc(&image);
                TextRecorder texts;
                DrawStats(g, dc, image.rect());
                auto box = [](const LaidText* t) {
                    return TextInkRect(t->font, t->anchor.x(), t->anchor.y(), t->text, t->align);
                };
                std::vector<QRect> labels;
                for (const LaidText& t : texts.m_texts) {
                    // Period labels are told from the other texts by a slash without a colon, so a
                    // change to their date format has to be followed here.
                    if (t.text.contains('/') && !t.text.contains(':')) {
                        labels.push_back(box(&t));
                    }
                }
                // Without this, a filter that matched nothing would let the distance checks below
                // pass over an empty list.
                ASSERT_FALSE(labels.empty()) << where;
                // Builds the expected rows from the switches: the case "three rows" gives Avg, Max
                // and 90%ile.
                std::vector<QString> rows = {"Avg"};
                if (c.maxs) rows.push_back("Max");
                if (c.mins) rows.push_back("Min");
                if (c.cp1) rows.push_back("90%ile");
                if (c.cp2) rows.push_back("97%ile");
                // Find is given the label with its padding spaces, as the value axis draws its
                // zero.
                const LaidText* axisLabel = texts.Find("    0 ");
                ASSERT_NE(axisLabel, nullptr) << where;
                // Letter size is compared by the ink height of the same digit "0" in both fonts,
                // since rows such as Avg hold no digit to measure.
                const int axisDigit = TextInkRect(axisLabel->font, 0, 0, "0", TA_LEFT).height();
                for (const QString& row : rows) {
                    const LaidText* t = texts.Find(row);
                    ASSERT_NE(t, nullptr) << where << ", " << row.toStdString();
                    const QRect ink = box(t);
                    // Growing the ink by 2 on each side demands two clear pixels: with one free
                    // column between them the grown box would still meet the label.
                    for (const QRect& label : labels) {
                        EXPECT_FALSE(ink.adjusted(-2, -2, 2, 2).intersects(label))
                            << where << ", " << row.toStdString();
                    }
                    EXPECT_GE(TextInkRect(t->font, 0, 0, "0", TA_LEFT).height(), axisDigit)
                        << where << ", " << row.toStdString();
                    // The last row of the image is height - 1, so at least one row stays free
                    // below the legend: in 480 rows the ink ends at 478 or higher.
                    EXPECT_LE(ink.bottom(), size.height() - 2) << where << ", " << row.toStdString();
                }
            }
        }
    }
}

// The fire-day legend is drawn only when an overlay has fire markers, and
// then on a spot of the plot that no line crosses: not over the percentile
// lines near the top, nor between its rows. Lines hidden under its white
// ground count, so a legend laid over a line is found.
TEST(GraphLayout, FireLegendOnlyWithFiresAndClearOfEveryLine)
{
    // The ways a graph can come without markers: no fire rows, rows whose counts are zero, or
    // fires present with the marker options off. Only kWithFires expects a legend.
    enum Fires { kWithFires, kNoFireRows, kNoFires, kMarkersOff };
    const struct
    {
        const char* name;
        Fires fires;
        bool monthly;
        double cp1, cp2;
        int overlays;
    } cases[] = {
        {"fires, 97 % line along the top", kWithFires, true, 60, 78, 1},
        {"fires, both lines near the top", kWithFires, true, 76, 79, 1},
        {"fires, both lines low", kWithFires, true, 10, 14, 1},
        {"fires, three overlays, half months", kWithFires, false, 70, 78, 3},
        {"no fire rows", kNoFireRows, true, 60, 78, 2},
        {"fire rows without a fire", kNoFires, false, 60, 78, 3},
        {"fires, markers switched off", kMarkersOff, true, 60, 78, 1},
    };
    for (const auto& c : cases) {
        for (int type : {1, 0}) {
            CStatsGraph g = statsgraphtest::StatsGraph(c.monthly, c.cp1, c.cp2, 80);
            g.m_options.m_nGraphType = static_cast<unsigned char>(type);
            g.m_options.m_bHorizontalLines = false; // the one line allowed under the legend
            g.m_options.m_bCP1Line = g.m_options.m_bCP2Line = true;
            statsgraphtest::AddOverlays(g, c.overlays, false);
            // Runs after AddOverlays, which puts in the overlays and periods edited here.
            for (CStatsGraph::Overlay& ov : g.m_overlays) {
                for (CStatsGraph::OverlayPeriod& p : ov.periods) {
                    if (c.fires == kNoFireRows) {
                        p.fireRow = false;
                    } else if (c.fires == kNoFires) {
                        // The rows stay, but counts and acres are both cleared, so neither the
                        // number nor the size of fires can call for a marker.
                        p.lightningFires = p.humanFires = 0;
                        p.maxLightningAcres = p.maxHumanAcres = 0;
                    }
                }
            }
            if (c.fires == kMarkersOff) {
                g.m_options.m_bFireDays = g.m_options.m_bLargeFireDays = g.m_options.m_bMultiFireDays = false;
            }
            const bool legend = c.fires == kWithFires;
            for (const char* face : kLayoutFaces) {
                ScopedDrawingFace scoped(face);
                ASSERT_EQ(scoped.Missing(), "");
                for (QSize size : kSizes) {
                    const std::string where = std::string(face) + ", " + c.name +
                                              (type == 1 ? ", bars, " : ", line, ") +
                                              std::to_string(size.width()) + " x " + std::to_string(size.height());
                    // The window starts at kLayoutOrigin on a device 14 by 10 pixels larger.
                    // Texts, lines and YOf are compared in these same device coordinates.
                    const QRect window(kLayoutOrigin, size);
                    UnhiddenLinesDevice device(size + QSize(14, 10));
                    TextRecorder texts;
                    {
                        QPainter dc(&device);
                        g.DrawGraph(dc, window.left(), window.top(), window.right() + 1, window.bottom() + 1,
                                    GraphDrawContext{});
                    }
                    std::vector<LaidText> legendTexts;
                    for (const LaidText& t : texts.m_texts) {
                        if (t.text.contains("Fire Day")) {
                            legendTexts.push_back(t);
                        }
                    }
                    if (!legend) {
                        EXPECT_TRUE(legendTexts.empty()) << where;
                        EXPECT_TRUE(g.m_fireLegend.empty()) << where;
                        continue;
                    }
                    // The count is asserted first because the next check indexes the second row.
                    ASSERT_EQ(legendTexts.size(), 3u) << where;
                    EXPECT_EQ(legendTexts[1].text, "Large Fire Day (1000+)") << where;
                    // Its texts pass the layout check against every line, the
                    // hidden ones too ...
                    EXPECT_EQ(LayoutFaults(texts.m_texts, device.m_lines, window), "") << where;
                    // ... and no line runs through the block of its rows.
                    QRect block;
                    // The block starts as a null rectangle, which united() ignores, so the first
                    // text sets it. The union also takes in the gaps between rows and the space
                    // after shorter ones, where a line would miss each single text.
                    for (const LaidText& t : legendTexts) {
                        block = block.united(TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align));
                    }
                    const QRect near = block.adjusted(-kTextLineGap, -kTextLineGap, kTextLineGap, kTextLineGap);
                    for (const DrawnLine& l : device.m_lines) {
                        EXPECT_FALSE(LineCrosses(l, near))
                            << where << ": a line from " << l.line.x1() << ", " << l.line.y1() << " to "
                            << l.line.x2() << ", " << l.line.y2();
                    }
                    // Checks the percentile rows from their values as well, over the full width,
                    // so this does not depend on how the lines were recorded.
                    for (const double cp : {c.cp1, c.cp2}) {
                        const int y = g.YOf(cp);
                        EXPECT_FALSE(y >= near.top() && y <= near.bottom())
                            << where << ": the line at " << cp << " through the legend";
                    }
                }
            }
        }
    }
}
