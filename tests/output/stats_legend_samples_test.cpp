// The line legend of the statistics graph: each row's sample is its own
// line's, long enough to see, in a roomy and in a small window.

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
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace {

QColor ColourOf(int rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

struct Sample
{
    QColor colour; // invalid when the row is not written
    int length = 0;
};

// The sample left of a legend row's letters, on their middle row: the
// colour next to the gap before the text and how far it runs left.
Sample SampleOf(const QImage& image, const TextRecorder& texts, const QString& text)
{
    const LaidText* t = texts.Find(text);
    if (!t)
        return {};
    const QRect ink = TextInkRect(t->font, t->anchor.x(), t->anchor.y(), t->text, t->align);
    const int y = ink.center().y();
    int x = ink.left() - 1;
    while (x >= 0 && image.pixelColor(x, y) == QColor(Qt::white))
        --x;
    Sample s;
    if (x < 0)
        return s;
    s.colour = image.pixelColor(x, y);
    while (x >= 0 && image.pixelColor(x, y) == s.colour) {
        ++s.length;
        --x;
    }
    return s;
}

// The line graph of a year with Max and Min on, the three lines in their
// colours, and overlay years without fire markers.
CStatsGraph LineGraph(double top, int avg, int max, int min, int overlays)
{
    CStatsGraph g = statsgraphtest::StatsGraph(false, 60, 70, top);
    g.m_options.m_nGraphType = 0;
    g.m_options.m_bHorizontalLines = false;
    g.m_options.m_bMaxsLine = g.m_options.m_bMinsLine = true;
    g.m_options.m_nAvgColor = avg;
    g.m_options.m_nMaxsColor = max;
    g.m_options.m_nMinsColor = min;
    statsgraphtest::AddOverlays(g, overlays, false);
    g.m_options.m_bFireDays = g.m_options.m_bLargeFireDays = g.m_options.m_bMultiFireDays = false;
    return g;
}

} // namespace

// Max and Min lie on the average for most of the year, as one-day periods
// of a few years have them, with an overlay year above them or along them:
// the reader tells the lines apart by the legend, so no row takes the
// colour of a line drawn over it that another row shows too.
TEST(StatsLegendSamples, EachRowShowsItsOwnLine)
{
    const int avg = RGB(0, 0, 160), max = RGB(255, 0, 0), min = RGB(0, 150, 150), year = RGB(255, 0, 255);
    const struct
    {
        const char* name;
        double above; // the year's distance above the average
    } cases[] = {{"a year above the lines", 8}, {"a year along the lines", 0}};
    const struct
    {
        const char* text;
        int colour;
    } rows[] = {{"Avg", avg}, {"Max", max}, {"Min", min}};
    for (const auto& c : cases) {
        CStatsGraph g = LineGraph(80, avg, max, min, 1);
        g.m_options.m_nMaxsWidth = 2;
        for (size_t j = 0; j + 4 < g.m_periods.size(); ++j)
            g.m_periods[j].highMean = g.m_periods[j].lowMean = g.m_periods[j].mean;
        g.m_overlays[0].colour = year;
        for (size_t j = 0; j < g.m_periods.size(); ++j)
            g.m_overlays[0].periods[j].mean = g.m_periods[j].mean + c.above;
        for (const char* face : kLayoutFaces) {
            ScopedDrawingFace scoped(face);
            if (!scoped.Missing().empty())
                continue;
            for (const QSize size : {QSize(1070, 400), QSize(300, 200)}) {
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::white);
                TextRecorder texts;
                {
                    QPainter dc(&image);
                    g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
                }
                const QStringList leftOut = g.LeftOutAt(size);
                for (const auto& row : rows) {
                    const std::string where = std::string(c.name) + ", " + face + ", " + row.text + " at " +
                                              std::to_string(size.width()) + " x " + std::to_string(size.height());
                    // A row short of room is left out (and the window grows).
                    if (!texts.Find(row.text)) {
                        EXPECT_TRUE(leftOut.contains(row.text)) << where;
                        continue;
                    }
                    const Sample s = SampleOf(image, texts, row.text);
                    EXPECT_EQ(s.colour, ColourOf(row.colour)) << where;
                    EXPECT_GE(s.length, 6) << where;
                }
            }
        }
    }
}

// A line an overlay year lies along keeps its own pen in the legend: the
// sample names the line, never the year drawn over it, solid or dashed.
TEST(StatsLegendSamples, ACoveredLineKeepsItsOwnColour)
{
    const int avg = RGB(0, 0, 160), max = RGB(255, 0, 0), min = RGB(0, 150, 150);
    const int first = RGB(255, 0, 255), second = RGB(255, 140, 0), third = RGB(0, 160, 0);
    const int years[3] = {first, second, third};
    enum Along { Above, OnMax, OnMin };
    const struct
    {
        const char* name;
        Along along[3]; // where each overlay year lies
        int style[3];
    } cases[] = {
        {"the second year along Min", {Above, OnMin, Above}, {0, 0, 0}},
        {"the first year along Max, the third along Min", {OnMax, Above, OnMin}, {0, 0, 0}},
        {"a dashed year along Min", {Above, OnMin, Above}, {0, 1, 0}},
        {"no year along a line", {Above, Above, Above}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        CStatsGraph g = LineGraph(90, avg, max, min, 3);
        for (int k = 0; k < 3; ++k) {
            CStatsGraph::Overlay& ov = g.m_overlays[k];
            ov.colour = years[k];
            ov.width = 2;
            ov.style = c.style[k];
            for (size_t j = 0; j < g.m_periods.size(); ++j) {
                const CStatsGraph::Period& p = g.m_periods[j];
                ov.periods[j].mean = c.along[k] == OnMax   ? p.highMean
                                     : c.along[k] == OnMin ? p.lowMean
                                                           : p.highMean + 12 + 4 * k;
            }
        }
        const QSize size(1070, 400);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        TextRecorder texts;
        {
            QPainter dc(&image);
            g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
        }
        const struct
        {
            const char* text;
            int shows;
        } rows[] = {{"Avg", avg}, {"Max", max}, {"Min", min}};
        for (const auto& row : rows) {
            const std::string where = std::string(c.name) + ", " + row.text;
            ASSERT_TRUE(texts.Find(row.text)) << where;
            EXPECT_EQ(SampleOf(image, texts, row.text).colour, ColourOf(row.shows)) << where;
        }
    }
}
