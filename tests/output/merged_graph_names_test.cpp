// The merged graph's names: where its layout is whole, every axis name is
// written whole by its axis, and each legend entry's sample shows its own
// line.

#include "output/CMergedGraph.h"
#include "output/GraphContext.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kColours[4] = {RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 220), RGB(200, 0, 200)};

CMergedGraph Graph(const char* const (&names)[4])
{
    CMergedGraph g;
    g.m_nPeriodLength = 10;
    g.m_strTitle = "452701-Saddle Mountain";
    g.m_strYear = "2011 - 2020";
    g.m_nObservations = 3650;
    g.m_periods = {{6, 1}, {6, 11}, {6, 21}, {7, 1}, {7, 11}};
    for (int k = 0; k < 4; ++k) {
        g.m_slots[k].variable = 12 + k;
        g.m_slots[k].name = names[k];
        g.m_slots[k].colour = kColours[k];
        g.m_slots[k].width = 1 + k;
        g.m_slots[k].values = {10, 20, 15, 25, 5};
        g.m_slots[k].upper = 30;
    }
    return g;
}

} // namespace

// Where the layout is whole, each axis name stands whole over the plot on
// its axis' side: the outer and inner left ones start left of the middle,
// the right ones end right of it, never moved over to the other side.
TEST(MergedGraph, WholeLayoutsWriteEachAxisNameWholeByItsAxis)
{
    const char* const sets[][4] = {
        {"Energy Release Component", "Burning Index", "ERC", "BI"},
        {"Energy Release Component", "Thousand Hour Fuel Moisture", "Keetch-Byram Drought Index",
         "Maximum Relative Humidity"},
    };
    for (const auto& names : sets) {
        const CMergedGraph g = Graph(names);
        for (const char* face : kLayoutFaces) {
            ScopedDrawingFace scoped(face);
            ASSERT_EQ(scoped.Missing(), "");
            for (int width = 300; width <= 1600; width += 130) {
                for (const int height : {240, 400, 480, 970}) {
                    const CMergedGraph::Layout lay = g.LayOut(0, 0, width, height, GraphDrawContext());
                    if (!lay.whole)
                        continue;
                    const int middle = (lay.PL + lay.PR) / 2;
                    for (int k = 0; k < 4; ++k) {
                        const std::string where = std::string(face) + ", " + std::to_string(width) + " x " +
                                                  std::to_string(height) + ": " + names[k];
                        // The axis name stands over the plot on its baseline.
                        const auto name = std::find_if(lay.texts.begin(), lay.texts.end(), [&](const LaidText& t) {
                            return t.text == names[k] && (t.align & TA_BASELINE) == TA_BASELINE &&
                                   t.ink.bottom() < lay.PT;
                        });
                        ASSERT_NE(name, lay.texts.end()) << where;
                        const bool left = k == 0 || k == 2;
                        EXPECT_TRUE(left ? name->ink.left() < middle : name->ink.right() > middle) << where;
                    }
                }
            }
        }
    }
}

TEST(MergedGraph, EachLegendSampleShowsItsOwnLine)
{
    const char* const names[4] = {"Energy Release Component", "Burning Index", "ERC", "BI"};
    CMergedGraph g = Graph(names);
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(640, 480), QSize(1600, 970), QSize(420, 970)}) {
            const QSize size = g.LeastSize(shown);
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            TextRecorder texts;
            {
                QPainter dc(&image);
                g.DrawGraph(dc, 0, 0, size.width(), size.height());
            }
            for (int k = 0; k < 4; ++k) {
                const std::string where = std::string(face) + ", " + std::to_string(size.width()) + " x " +
                                          std::to_string(size.height()) + ": " + names[k];
                // The legend entry is written from its top; the sample runs
                // left of it on the middle of its row.
                const auto entry = std::find_if(texts.m_texts.begin(), texts.m_texts.end(), [&](const LaidText& t) {
                    return t.text == names[k] && (t.align & TA_BASELINE) != TA_BASELINE;
                });
                ASSERT_NE(entry, texts.m_texts.end()) << where;
                const int y = entry->anchor.y() + QFontMetrics(entry->font).height() / 2;
                int x = entry->ink.left() - 1;
                while (x > 0 && image.pixel(x, y) == QColor(Qt::white).rgb())
                    --x;
                EXPECT_EQ(QColor(image.pixel(x, y)), ColorFromRGB(kColours[k])) << where;
            }
        }
    }
}
