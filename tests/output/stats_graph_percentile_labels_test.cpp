#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/layout_fonts.h"

#include "stats_graph_fixture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Twelve monthly ERC periods on a 0..100 axis, the 90 % and 97 % lines on.
CStatsGraph MonthlyErc()
{
    CStatsGraph g = statsgraphtest::ErcGraph();
    CGraphOptions& o = g.m_options;
    o.m_nOverallCP1Color = RGB(0, 170, 0);
    o.m_nOverallCP2Color = RGB(230, 0, 0);
    g.m_nPeriodLength = 28;
    for (int month = 1; month <= 12; ++month) {
        CStatsGraph::Period p;
        p.count = 300;
        p.mean = 20 + 2 * month;
        p.sd = 5;
        p.startMonth = p.endMonth = month;
        p.endDay = 28;
        g.m_periods.push_back(p);
    }
    g.m_dMax = 100;
    g.FinishPrepare({0, 100});
    return g;
}

// The value drawn on row y of a drawing's layout.
double ValueAtRow(const CStatsGraph::Layout& layout, int y)
{
    return layout.minimum + (layout.plotBottom - y + 0.5) / layout.plotHeight * layout.Range();
}

QRect InkOf(const LaidText& t) { return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align); }

} // namespace

// Two percentile lines a few pixels apart, in the middle of the plot and
// just under its top: each label stands just above or under its own line,
// with the other line neither through it nor between it and its line; the
// two never share a row nor both stand between the lines.
TEST(StatsGraphPercentileLabels, EachLabelStandsBesideItsOwnLine)
{
    const struct
    {
        const char* name;
        int apart;      // pixels from the 90 % line up to the 97 % line; below when negative
        int fromTop;    // the upper line's row below the plot's top, or below a grid line
        bool grid;      // horizontal grid lines
        bool underGrid = false;
    } cases[] = {
        {"touching", 1, 150, false},
        {"3 px", 3, 150, false},
        {"6 px", 6, 150, false},
        {"12 px", 12, 150, false},
        {"18 px", 18, 150, false},
        {"40 px", 40, 150, false},
        {"12 px, lines reversed", -12, 150, false},
        {"5 px, lines reversed", -5, 150, false},
        {"12 px, grid lines", 12, 150, true},
        {"6 px, grid lines", 6, 131, true},
        {"12 px under the top", 12, 8, false},
        {"5 px under the top, grid lines", 5, 4, true},
        {"a grid line just above, 12 px", 12, 3, true, true},
        {"a grid line just above, 30 px", 30, 3, true, true},
        {"a grid line just above, 40 px", 40, 4, true, true},
        {"a grid line just above, 30 px, lines reversed", -30, 3, true, true},
    };
    const QSize sizes[] = {{800, 600}, {640, 480}, {1600, 1000}};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& c : cases) {
            for (const QSize size : sizes) {
                const std::string where = std::string(face) + ", " + c.name + ", " + std::to_string(size.width()) +
                                          " x " + std::to_string(size.height());
                CStatsGraph g = MonthlyErc();
                g.m_options.m_bHorizontalLines = c.grid;
                const CStatsGraph::Layout layout = g.LayOut(0, 0, size.width(), size.height(), GraphDrawContext{});
                // The grid line of the tick nearest below 70.
                const double tick = int(70 / layout.tickStep) * layout.tickStep;
                const int gridRow = layout.plotBottom - int(tick / layout.Range() * layout.plotHeight);
                const int upper = (c.underGrid ? gridRow : layout.plotTop) + c.fromTop;
                const int y97 = c.apart > 0 ? upper : upper - c.apart;
                const int y90 = c.apart > 0 ? upper + c.apart : upper;
                g.m_dOverallCP1 = ValueAtRow(layout, y90);
                g.m_dOverallCP2 = ValueAtRow(layout, y97);
                ASSERT_EQ(layout.YOf(*g.m_dOverallCP1), y90) << where;
                ASSERT_EQ(layout.YOf(*g.m_dOverallCP2), y97) << where;

                EXPECT_EQ(DrawFaults([&](QPainter& dc, const QRect& r) {
                              g.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1, GraphDrawContext{});
                          },
                                     size, QPoint(0, 0)),
                          "")
                    << where;
                QImage image(size, QImage::Format_RGB32);
                TextRecorder texts;
                {
                    QPainter dc(&image);
                    g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
                }
                const LaidText* t90 = texts.Find("90%");
                const LaidText* t97 = texts.Find("97%");
                ASSERT_TRUE(t90 && t97) << where;
                const QRect box90 = InkOf(*t90), box97 = InkOf(*t97);
                const int textHeight = box90.height();
                auto check = [&](const QRect& box, int own, int other, const char* label) {
                    const bool above = box.bottom() < own;
                    ASSERT_TRUE(above || box.top() > own) << where << ": " << label << " on its line";
                    // Clear pixels between the label and its own line.
                    const int clear = above ? own - box.bottom() - 1 : box.top() - own - 1;
                    EXPECT_GE(clear, kTextLineGap) << where << ": " << label;
                    if (c.grid) {
                        EXPECT_LE(clear, 3 * textHeight) << where << ": " << label;
                    } else {
                        EXPECT_LE(clear, kTextLineGap + 1) << where << ": " << label;
                    }
                    // The other line is neither through it nor between it
                    // and its own line.
                    const bool between = above ? other >= box.top() - kTextLineGap && other <= own
                                               : other >= own && other <= box.bottom() + kTextLineGap;
                    EXPECT_FALSE(between) << where << ": " << label << " by the other line";
                    // Beyond its far edge the other line keeps half a text
                    // height away, so the label reads as its own line's.
                    if (!between && (above ? other < box.top() : other > box.bottom()) &&
                        (above ? other < own : other > own)) {
                        const int farClear = above ? box.top() - other - 1 : other - box.bottom() - 1;
                        EXPECT_GE(farClear, kTextLineGap + textHeight / 2 - 1)
                            << where << ": " << label << " hard by the other line";
                    }
                };
                check(box90, y90, y97, "90%");
                check(box97, y97, y90, "97%");
                EXPECT_TRUE(box90.bottom() < box97.top() || box97.bottom() < box90.top())
                    << where << ": the labels share a row";
                // Lines a few text heights apart do not have both labels
                // between them.
                const int top = std::min(y90, y97), bottom = std::max(y90, y97);
                auto inGap = [&](const QRect& box) { return box.top() > top && box.bottom() < bottom; };
                if (bottom - top < 4 * textHeight) {
                    EXPECT_FALSE(inGap(box90) && inGap(box97)) << where << ": both labels between the lines";
                }
            }
        }
    }
}

// A percentile of no values is no value: a variable without any draws
// neither overall line nor its label, where one with values draws both.
TEST(StatsGraphPercentileLabels, NoValuesDrawNoPercentileLines)
{
    const struct
    {
        const char* name;
        std::vector<double> values;
        bool drawn;
    } cases[] = {
        {"values", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, true},
        {"no values", {}, false},
    };
    ScopedDrawingFace scoped("DejaVu Sans");
    for (const auto& c : cases) {
        CStatsGraph g = MonthlyErc();
        if (c.values.empty()) {
            for (CStatsGraph::Period& p : g.m_periods)
                p.count = 0;
        }
        g.m_dMin = 0;
        g.m_dMax = c.values.empty() ? 0 : 100;
        g.FinishPrepare(c.values);
        const QSize size(800, 500);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        TextRecorder texts;
        {
            QPainter dc(&image);
            g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
        }
        const CStatsGraph::Layout& layout = g.LastLayout();
        for (const int colour : {g.m_options.m_nOverallCP1Color, g.m_options.m_nOverallCP2Color}) {
            const QRgb rgb = ColorFromRGB(colour).rgb();
            bool seen = false;
            for (int x = layout.plotLeft + 1; x < layout.plotRight && !seen; x += 7)
                for (int y = layout.plotTop; y <= layout.plotBottom && !seen; ++y)
                    seen = image.pixel(x, y) == rgb;
            EXPECT_EQ(seen, c.drawn) << c.name << ", line of colour " << colour;
        }
        EXPECT_EQ(texts.Find("90%") != nullptr, c.drawn) << c.name;
        EXPECT_EQ(texts.Find("97%") != nullptr, c.drawn) << c.name;
    }
}
