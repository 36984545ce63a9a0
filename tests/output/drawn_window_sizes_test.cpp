// Every drawn pane in its scroller at sizes no user means but a window can
// be given: nothing, a pixel, a pane dragged narrow, tall and narrow, short
// and very wide. Each is fitted and painted, and comes back. And every
// drawn window at the sizes users give them, in each face, checked on what
// it draws.
#include "fireanalysis/ui/decision_window_fixture.h"
#include "hourly/ui/wind_rose_fixture.h"
#include "output/stats_graph_fixture.h"
#include "support/drawn_panes.h"
#include "support/texts_apart.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/MergedGraphPrepare.h"
#include "climatology/StatsGraphPrepare.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "hourly/DiurnalReport.h"
#include "hourly/ui/DiurnalWindows.h"
#include "hourly/ui/WindRoseWindows.h"
#include "output/ui/CCumulativeFrame.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CMergedFrame.h"
#include "output/ui/CPercentileView.h"
#include "platform/ui/DrawingScroller.h"
#include "support/graph_text_check.h"
#include "season/CTermAnalysis.h"
#include "season/ui/CTermGraph.h"
#include "season/ui/PocketCardWindows.h"

#include <QApplication>
#include <QPainter>
#include <QSize>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <vector>
#include <string>

namespace drawn_sizes_test {

// The panes and what they show.
using namespace drawn_panes;

} // namespace drawn_sizes_test

using namespace drawn_sizes_test;

TEST(DrawnWindowSizes, EveryPaneFitsAndPaintsAtAnySize)
{
    const QSize sizes[] = {{0, 0}, {1, 1}, {55, 600}, {90, 2600}, {470, 2400}, {4000, 300}};
    for (const auto& p : Panes()) {
        Data data;
        ScrolledView* view = p.make(data);
        view->DrawingChanged();
        DrawingScroller scroller(view);
        scroller.show();
        for (const QSize size : sizes) {
            const std::string where = std::string(p.name) + ", " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height());
            scroller.resize(size);
            QApplication::processEvents();
            view->repaint();
            // The view is drawn at least at what the scroller shows of it.
            EXPECT_GE(view->width(), std::min(size.width(), scroller.viewport()->width())) << where;
            EXPECT_GE(view->height(), std::min(size.height(), scroller.viewport()->height())) << where;
        }
    }
}

namespace drawn_sizes_test {

// The texts of a drawing that say something in words: two letters or more.
std::set<QString> Worded(const std::vector<LaidText>& texts)
{
    std::set<QString> worded;
    for (const LaidText& t : texts) {
        if (std::count_if(t.text.begin(), t.text.end(), [](QChar c) { return c.isLetter(); }) >= 2) {
            worded.insert(t.text);
        }
    }
    return worded;
}

} // namespace drawn_sizes_test

// Every drawn window at the sizes users give it, in each face, checked on
// the drawing it paints: every text whole and inside the drawing, apart
// from every other (a space, on one row) and from the lines, in sight or
// reachable by scrolling,
// its digits at least the least painted rows high; and every worded text
// of the largest size written at the smaller ones too, whole.
TEST(DrawnWindowSizes, EveryWindowHoldsEveryTextAtUsersSizesInEachFace)
{
    const QSize sizes[] = {{1600, 970}, {1070, 400}, {800, 300}, {420, 970}};
    for (const auto& p : Panes()) {
        if (!p.drawsAlone) {
            continue;
        }
        Data data;
        ScrolledView* view = p.make(data);
        DrawingScroller scroller(view);
        scroller.show();
        for (const char* face : kLayoutFaces) {
            ScopedDrawingFace scoped(face);
            ASSERT_EQ(scoped.Missing(), "");
            // The face is new to the drawing: it says so, as a change of
            // options does.
            view->DrawingChanged();
            std::set<QString> roomy;
            for (const QSize size : sizes) {
                const std::string where = std::string(p.name) + ", " + face + ", " + std::to_string(size.width()) +
                                          " x " + std::to_string(size.height());
                scroller.resize(size);
                QApplication::processEvents();
                std::vector<LaidText> written;
                const std::string faults = ShownViewFaultsInThisFace(*view, &written) + NearTextFaults(written);
                EXPECT_EQ(faults, "") << where;
                const std::set<QString> worded = Worded(written);
                if (roomy.empty()) {
                    roomy = worded;
                    continue;
                }
                for (const QString& text : roomy) {
                    EXPECT_TRUE(worded.count(text)) << where << ": \"" << text.toStdString() << "\" left out or cut";
                }
            }
        }
    }
}
