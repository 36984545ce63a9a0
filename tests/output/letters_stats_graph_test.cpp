// The statistics graph's legend shows each line in its own pen, whatever
// is drawn over it, and its title outranks its years line.

#include "output/CStatsGraph.h"
#include "output/GraphContext.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include "output/stats_graph_fixture.h"
#include "support/drawing_face.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace letters_stats {

QColor FromRgb(int rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// The colour of the legend sample of row text, a few pixels left of its
// letters on their middle row; invalid when the row is not written.
QColor SampleColour(CStatsGraph& g, QSize size, const QString& text)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TextRecorder texts;
    {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
    }
    const LaidText* t = texts.Find(text);
    if (!t)
        return {};
    const QRect ink = TextInkRect(t->font, t->anchor.x(), t->anchor.y(), t->text, t->align);
    return image.pixelColor(ink.left() - 6, ink.center().y());
}

} // namespace letters_stats

// Overlay years drawn along the Max and Min lines cover them; the legend's
// Max and Min samples still show the lines' own colours, solid or dashed
// overlays, along the lines or elsewhere.
TEST(LettersStatsLegend, LinesUnderOverlayYearsKeepTheirOwnColours)
{
    const int red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 160, 0), magenta = RGB(255, 0, 255);
    const struct
    {
        const char* name;
        bool alongMax, alongMin;
        int style; // of both overlays
        int max, min; // colours the samples show
    } cases[] = {
        {"overlays along both", true, true, 0, red, blue},
        {"an overlay along Max only", true, false, 0, red, blue},
        {"overlays elsewhere", false, false, 0, red, blue},
        {"dashed overlays along both", true, true, 1, red, blue},
    };
    ScopedDrawingFace scoped("DejaVu Sans");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStatsGraph g = statsgraphtest::StatsGraph(true, 60, 70, 80);
        g.m_options.m_nGraphType = 0;
        g.m_options.m_bMaxsLine = g.m_options.m_bMinsLine = true;
        g.m_options.m_nMaxsColor = red;
        g.m_options.m_nMinsColor = blue;
        g.m_options.m_bHorizontalLines = false;
        statsgraphtest::AddOverlays(g, 2, false);
        g.m_options.m_bFireDays = g.m_options.m_bLargeFireDays = g.m_options.m_bMultiFireDays = false;
        g.m_overlays[0].colour = green;
        g.m_overlays[1].colour = magenta;
        for (int k = 0; k < 2; ++k) {
            g.m_overlays[k].style = c.style;
            for (size_t j = 0; j < g.m_periods.size(); ++j) {
                const CStatsGraph::Period& p = g.m_periods[j];
                const bool along = k == 0 ? c.alongMax : c.alongMin;
                g.m_overlays[k].periods[j].mean = along ? (k == 0 ? p.highMean : p.lowMean) : p.mean + 3 + k;
            }
        }
        for (const QSize size : {QSize(1070, 400), QSize(800, 500)}) {
            EXPECT_EQ(letters_stats::SampleColour(g, size, "Max"), letters_stats::FromRgb(c.max)) << size.width();
            EXPECT_EQ(letters_stats::SampleColour(g, size, "Min"), letters_stats::FromRgb(c.min)) << size.width();
        }
    }
}

// Two overlay years each lie along the Max line for part of the year, one
// after the other: the Max line shows only on the step between their
// turns, and its legend sample still shows the line's own colour.
TEST(LettersStatsLegend, MaxCoveredByYearsInTurnKeepsItsOwnColour)
{
    const int red = RGB(255, 0, 0), green = RGB(0, 160, 0), magenta = RGB(255, 0, 255);
    ScopedDrawingFace scoped("DejaVu Sans");
    CStatsGraph g = statsgraphtest::StatsGraph(true, 60, 70, 80);
    g.m_options.m_nGraphType = 0;
    g.m_options.m_bMaxsLine = true;
    g.m_options.m_nMaxsColor = red;
    g.m_options.m_bHorizontalLines = false;
    statsgraphtest::AddOverlays(g, 2, false);
    g.m_options.m_bFireDays = g.m_options.m_bLargeFireDays = g.m_options.m_bMultiFireDays = false;
    g.m_overlays[0].colour = green;
    g.m_overlays[1].colour = magenta;
    for (size_t j = 0; j < g.m_periods.size(); ++j) {
        const CStatsGraph::Period& p = g.m_periods[j];
        const bool firstTurn = j < 8;
        g.m_overlays[0].periods[j].mean = firstTurn ? p.highMean : p.mean + 3;
        g.m_overlays[1].periods[j].mean = firstTurn ? p.mean + 2 : p.highMean;
    }
    for (const QSize size : {QSize(1070, 400), QSize(800, 500)}) {
        EXPECT_EQ(letters_stats::SampleColour(g, size, "Max"), letters_stats::FromRgb(red)) << size.width();
    }
}

// Short of room for both lines above the plot, the graph keeps its title
// (cut short if need be) and leaves out the years; at no size are the
// years written without it.
TEST(LettersStatsTitle, TitleOutranksTheYearsLine)
{
    CStatsGraph g = statsgraphtest::StatsGraph(true, 60, 70, 80);
    g.m_strTitle = "452701-7G3PE2 Saddle Mountain Lookout";
    const QString years = "2011 - 2020";
    const auto isTitle = [](const LaidText& t) { return t.text.startsWith("452701"); };
    for (const char* face : {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"}) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty())
            GTEST_SKIP() << scoped.Missing();
        // A width whose title band, at the least title font, is narrower
        // than the two lines side by side: found from the layout, as the
        // letters' widths differ in each face.
        const QFont least = MakeGraphFont(kGraphMinTextHeight, 0, 700);
        const int sideBySide = TextInkRect(least, 0, 0, g.m_strTitle, TA_LEFT | TA_BASELINE).width() +
                               TextInkRect(least, 0, 0, years, TA_LEFT | TA_BASELINE).width();
        const auto bandWidth = [&](int width) {
            int widest = 0;
            for (const int height : {60, 240, 420}) {
                const CStatsGraph::Layout layout = g.LayOut(0, 0, width, height, GraphDrawContext{});
                widest = std::max(widest, layout.right - layout.plotLeft);
            }
            return widest;
        };
        int narrow = 800;
        while (narrow > 0 && bandWidth(narrow) >= sideBySide)
            narrow -= 2;
        ASSERT_GT(narrow, 0) << face;
        bool titleAlone = false, both = false;
        for (const int width : {narrow, 420, 800}) {
            for (int height = 60; height <= 420; height += 3) {
                QImage image(QSize(width, height), QImage::Format_RGB32);
                TextRecorder texts;
                {
                    QPainter dc(&image);
                    g.DrawGraph(dc, 0, 0, width, height, GraphDrawContext{});
                }
                const bool hasTitle = std::any_of(texts.m_texts.begin(), texts.m_texts.end(), isTitle);
                const bool hasYears = texts.Find(years) != nullptr;
                EXPECT_FALSE(hasYears && !hasTitle) << face << ", " << width << " x " << height;
                titleAlone = titleAlone || (hasTitle && !hasYears);
                both = both || (hasTitle && hasYears);
            }
        }
        EXPECT_TRUE(titleAlone) << face << ": no height keeps the title alone";
        EXPECT_TRUE(both) << face << ": no height shows both lines";
    }
}

// Two title lines in a band with room for one, too narrow to set them side
// by side: the first stays.
TEST(LettersStatsTitle, FitTitleLinesDropsTheLaterLineFirst)
{
    ScopedDrawingFace scoped("DejaVu Sans");
    const QFont font = MakeGraphFont(kGraphMinTextHeight, 0, 700);
    const QRect first = TextInkRect(font, 0, 0, "First Line", TA_LEFT | TA_BASELINE);
    const QRect second = TextInkRect(font, 0, 0, "2011 - 2020", TA_LEFT | TA_BASELINE);
    const int line = first.height(), wide = std::max(first.width(), second.width()) + 4;
    const struct
    {
        const char* name;
        QRect band;
        std::vector<QString> expected;
    } cases[] = {
        {"room for one", QRect(0, 0, wide, line + 1), {"First Line"}},
        {"room for both", QRect(0, 0, wide, 4 * line), {"First Line", "2011 - 2020"}},
        {"room for both side by side", QRect(0, 0, 4 * wide, line + 1), {"First Line", "2011 - 2020"}},
    };
    for (const auto& c : cases) {
        QFont f = font;
        std::vector<QString> got;
        for (const PlacedText& p : FitTitleLines(f, {"First Line", "2011 - 2020"}, c.band.center().x(), c.band,
                                                 TA_CENTER | TA_BASELINE, 3))
            got.push_back(p.text);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}
