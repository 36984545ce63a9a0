// The projection graph says which projected days are not rated, in its
// layout like any other text.

#include "output/CStatsGraph.h"
#include "output/GraphContext.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/layout_fonts.h"

#include "stats_graph_fixture.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace {

const QString kFirst = "Not rated: 10/1/2020 to 10/5/2020, no weather (neither the forecast nor the station's observations have these days).";
const QString kSecond = "Not rated: 10/9/2020, no Temp.";

CStatsGraph ProjectionWithNote()
{
    CStatsGraph g = statsgraphtest::StatsGraph(true, 60, 70, 80);
    g.m_options.m_nGraphType = 0;
    statsgraphtest::AddOverlays(g, 1, true);
    g.m_projection.unrated = kFirst + "\n" + kSecond;
    return g;
}

} // namespace

// Written whole, apart from every other text and line, under the graph at
// the sizes a user gives the window; where a size has no room for a line
// the graph says it left it out, so the window grows to it. The plot's
// read-outs follow the plot the note raised.
TEST(StatsGraphUnratedNote, WrittenWholeOrTheWindowGrows)
{
    const QSize sizes[] = {{1600, 970}, {1070, 400}, {800, 300}, {420, 970}};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        const CStatsGraph g = ProjectionWithNote();
        for (const QSize size : sizes) {
            const std::string where = std::string(face) + ", " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height());
            const QStringList leftOut = g.LeftOutAt(size);
            for (const QString& line : {kFirst, kSecond}) {
                TextRecorder texts;
                QImage image(size, QImage::Format_RGB32);
                {
                    QPainter dc(&image);
                    CStatsGraph drawn = g;
                    drawn.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
                }
                EXPECT_EQ(texts.Find(line) != nullptr, !leftOut.contains(line)) << where;
            }
            if (size.width() >= 1070) {
                EXPECT_FALSE(leftOut.contains(kFirst) || leftOut.contains(kSecond)) << where;
            }
            EXPECT_EQ(DrawFaults(
                          [&](QPainter& dc, const QRect& r) {
                              CStatsGraph drawn = g;
                              drawn.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                                              GraphDrawContext{});
                          },
                          size),
                      "")
                << where;
        }
    }
    // Too narrow for the long line: left out, and said.
    ScopedDrawingFace scoped("DejaVu Sans");
    EXPECT_TRUE(ProjectionWithNote().LeftOutAt(QSize(420, 970)).contains(kFirst));

    CStatsGraph g = ProjectionWithNote();
    QImage image(1070, 400, QImage::Format_RGB32);
    {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 1070, 400, GraphDrawContext{});
    }
    const CStatsGraph::Layout& layout = g.LastLayout();
    EXPECT_LT(layout.bottom, layout.outerBottom);
    EXPECT_EQ(g.ReadOutY(layout.plotBottom, 1070, 400), "0");
}
