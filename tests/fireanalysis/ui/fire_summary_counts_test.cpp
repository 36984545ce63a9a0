// The counts over the fire summary's share bars, each on its own bar.
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/FireSummaryGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A season that rises month after month to August: May 1, June 18, July
// 46, August 59, then September 30 and October 5.
CFireSummary RisingSeason()
{
    CFireSummary s;
    s.m_nFirstYear = 2001;
    s.m_nYears = 10;
    s.m_pFires.assign(11, 16);
    s.m_pAcres.assign(11, 5000.0);
    const int months[12] = {0, 0, 0, 0, 1, 18, 46, 59, 30, 5, 0, 0};
    for (int m = 0; m < 12; ++m) {
        s.m_nMonthFires[m] = months[m];
        s.m_nMonthFires[12] += months[m];
    }
    s.m_nSizeClass[0] = 100;
    s.m_nSizeClass[1] = 59;
    s.m_nSizeClass[7] = 159;
    s.m_nCauseClass[0] = 159;
    s.m_nFiresPerDay[0] = 80;
    s.m_nFiresPerDay[1] = 40;
    s.m_nFireDays = 120;
    return s;
}

// At the size a narrow window draws the page, in each face, every month's
// count stands centred over its own bar, a few clear pixels above it: a
// count lifted over its neighbour's bar reads as the neighbour's.
TEST(FireSummaryCounts, EachCountStandsOnItsOwnBarAmongRisingNeighbours)
{
    const CFireSummary s = RisingSeason();
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(420, 970), QSize(800, 300), QSize(1600, 970)}) {
            const QSize drawn = g.LeastSize(shown).expandedTo(shown);
            const std::string where = std::string(face) + ", shown " + std::to_string(shown.width()) + " x " +
                                      std::to_string(shown.height()) + ", drawn " + std::to_string(drawn.width()) +
                                      " x " + std::to_string(drawn.height());
            const FireGraphLayout lay = g.LayOut(0, 0, drawn.width(), drawn.height());
            // The month graph: the upper right frame.
            const QRect months(QPoint(2 * drawn.width() / 3, 0), QPoint(drawn.width(), 3 * drawn.height() / 5));
            std::vector<QRect> bars;
            for (const LaidShape& shape : lay.shapes) {
                // A box paints its rectangle less its right and bottom lines.
                if (shape.kind == LaidShape::Box && shape.brush.color() == QColor(200, 0, 0) &&
                    months.contains(shape.rect.center()))
                    bars.push_back(shape.rect.adjusted(0, 0, -1, -1));
            }
            std::sort(bars.begin(), bars.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
            ASSERT_EQ(bars.size(), 6u) << where;
            const char* counts[] = {"1", "18", "46", "59", "30", "5"};
            for (size_t k = 0; k < bars.size(); ++k) {
                const QRect& bar = bars[k];
                const LaidText* count = nullptr;
                for (const LaidText& t : lay.texts)
                    if (t.escapement == 900 && t.text == QLatin1String(counts[k]) && months.contains(t.ink.center()))
                        count = &t;
                ASSERT_NE(count, nullptr) << counts[k] << " left out; " << where;
                const QRect ink = count->ink;
                const std::string what = std::string("\"") + counts[k] + "\" at " + std::to_string(ink.left()) +
                                         ".." + std::to_string(ink.right()) + ", bottom " +
                                         std::to_string(ink.bottom()) + " over the bar at " +
                                         std::to_string(bar.left()) + ".." + std::to_string(bar.right()) +
                                         ", top " + std::to_string(bar.top()) + "; " + where;
                // Centred on its bar, within a pixel's rounding.
                EXPECT_LE(std::abs((ink.left() + ink.right()) - (bar.left() + bar.right())), 1) << what;
                // Standing on it: two clear pixels, and no more than a space.
                const int clear = bar.top() - ink.bottom() - 1;
                EXPECT_GE(clear, 2) << what;
                EXPECT_LE(clear, 2 + TextSpace(count->font)) << what;
                // Over its own bar alone: its neighbours' bars lie outside
                // its columns.
                for (size_t j = 0; j < bars.size(); ++j) {
                    if (j != k) {
                        EXPECT_TRUE(ink.right() < bars[j].left() || ink.left() > bars[j].right())
                            << what << " spans the bar at " << bars[j].left() << ".." << bars[j].right();
                    }
                }
            }
            EXPECT_TRUE(lay.Whole(QRect(QPoint(0, 0), drawn).adjusted(1, 1, -1, -1))) << where;
        }
    }
}

} // namespace
