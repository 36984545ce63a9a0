#include "output/GraphHelpers.h"
#include "output/GraphRoom.h"
#include "output/ui/GraphPane.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/draw/DrawTools.h"

#include <QFont>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace graph_room_test {

// A graph with known needs: a title it always writes, a legend only from
// 520 high, an axis label only from 700 wide, and a note in letters a
// fortieth of its height.
constexpr int kLegendHeight = 520;
constexpr int kAxisWidth = 700;
constexpr int kNoteShare = 40;

QFont NoteFont(int height)
{
    QFont font = MakeGraphFont(kGraphMinTextHeight, 0, 400);
    font.setPixelSize(std::max(1, height / kNoteShare));
    return font;
}

void KnownGraph(QPainter& dc, const QRect& r)
{
    dc.setFont(MakeGraphFont(kGraphMinTextHeight, 0, 400));
    DrawAnchoredText(dc, r.center().x(), r.top() + 20, "title", TA_CENTER | TA_BASELINE);
    if (r.height() >= kLegendHeight) {
        DrawAnchoredText(dc, r.left() + 10, r.top() + 40, "legend", TA_LEFT | TA_BASELINE);
    }
    if (r.width() >= kAxisWidth) {
        DrawAnchoredText(dc, r.center().x(), r.bottom() - 5, "axis", TA_CENTER | TA_BASELINE);
    }
    dc.setFont(NoteFont(r.height()));
    DrawAnchoredText(dc, r.right() - 5, r.bottom() - 20, "note", TA_RIGHT | TA_BASELINE);
}

// The least height at which the note's letters reach the floor.
int NoteFloorHeight()
{
    int h = 1;
    while (UnderLetterFloor(NoteFont(h))) {
        ++h;
    }
    return h;
}

// A graph whose legend needs more height the narrower it is drawn.
int LegendHeightAt(int width) { return 400 + (1000 - std::min(width, 1000)) / 3; }

void NarrowingGraph(QPainter& dc, const QRect& r)
{
    dc.setFont(MakeGraphFont(kGraphMinTextHeight, 0, 400));
    DrawAnchoredText(dc, r.center().x(), r.top() + 20, "title", TA_CENTER | TA_BASELINE);
    if (r.height() >= LegendHeightAt(r.width())) {
        DrawAnchoredText(dc, r.left() + 10, r.top() + 40, "legend", TA_LEFT | TA_BASELINE);
    }
}

// The narrowing graph as a pane, counting its measuring drawings.
class NarrowingPane : public GraphPane
{
public:
    int m_trials = 0;
    void PaintGraph(QPainter& dc, const QRect& rect) override { NarrowingGraph(dc, rect); }
    void MeasureGraph(QPainter& dc, const QRect& rect) override
    {
        ++m_trials;
        NarrowingGraph(dc, rect);
    }
};

std::string Name(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

} // namespace graph_room_test

using namespace graph_room_test;

// What a graph writes, with the texts in letters under the floor apart;
// texts drawn smaller than the roomy drawing has them do not count as held.
TEST(GraphRoom, HoldsEveryTextOnlyWithEveryTextAtTheFloor)
{
    const WrittenTexts roomy = RoomyTexts(KnownGraph, 800);
    EXPECT_EQ(roomy.texts, QStringList({"axis", "legend", "note", "title"}));
    EXPECT_TRUE(roomy.small.isEmpty());
    const int floor = NoteFloorHeight();
    const WrittenTexts under = DrawnTexts(KnownGraph, QSize(800, floor - 1));
    EXPECT_EQ(under.small, QStringList({"note"}));
    EXPECT_FALSE(HoldsEveryText(under, roomy));
    EXPECT_TRUE(HoldsEveryText(DrawnTexts(KnownGraph, QSize(800, std::max(floor, kLegendHeight))), roomy));
    EXPECT_FALSE(HoldsEveryText(DrawnTexts(KnownGraph, QSize(690, 1000)), roomy));
}

// The size found holds every text (so a window never leaves one out with no
// scroll bar) and is no larger than the graph needs (so a small window does
// not scroll over a needlessly large drawing): the shown size where it
// holds, else grown as little as will do, by the search's step.
TEST(GraphRoom, RoomForEveryTextIsEnoughAndNoMore)
{
    const int tall = std::max(kLegendHeight, NoteFloorHeight());
    const WrittenTexts roomy = RoomyTexts(KnownGraph, 800);
    const struct
    {
        QSize shown;
        QSize least;     // what the graph needs from that size
        QSize tolerance; // how far above it the search may stop
    } cases[] = {
        {{800, 600}, {800, std::max(600, tall)}, {0, 2}},
        {{1200, 300}, {1200, tall}, {0, 2}},
        {{800, 300}, {800, tall}, {0, 2}},
        {{500, 900}, {kAxisWidth, 900}, {2, 0}},
        {{650, 640}, {kAxisWidth, 640}, {2, 0}},
    };
    for (const auto& c : cases) {
        const QSize found = RoomForEveryText(KnownGraph, c.shown, roomy);
        const std::string where = Name(c.shown) + " gave " + Name(found);
        EXPECT_TRUE(HoldsEveryText(DrawnTexts(KnownGraph, found), roomy)) << where;
        EXPECT_GE(found.width(), c.least.width()) << where;
        EXPECT_GE(found.height(), c.least.height()) << where;
        EXPECT_LE(found.width(), c.least.width() + c.tolerance.width()) << where;
        EXPECT_LE(found.height(), c.least.height() + c.tolerance.height()) << where;
    }
}

// Short and narrow at once: grown both ways, enough for every text and
// within a step of the search of the least size on its way.
TEST(GraphRoom, RoomBothWaysIsEnoughAndNearTheLeast)
{
    const WrittenTexts roomy = RoomyTexts(KnownGraph, 800);
    for (const QSize shown : {QSize(500, 300), QSize(300, 200), QSize(90, 2600), QSize(1, 1)}) {
        const QSize found = RoomForEveryText(KnownGraph, shown, roomy);
        const std::string where = Name(shown) + " gave " + Name(found);
        EXPECT_TRUE(HoldsEveryText(DrawnTexts(KnownGraph, found), roomy)) << where;
        EXPECT_GE(found.width(), shown.width()) << where;
        EXPECT_GE(found.height(), shown.height()) << where;
        // No more than a twentieth beyond what the texts need, each way
        // it grew.
        const int tall = std::max({kLegendHeight, NoteFloorHeight(), shown.height()});
        EXPECT_LE(found.width(), std::max(kAxisWidth, shown.width()) + 1600 / 20) << where;
        EXPECT_LE(found.height(), tall + 1000 / 20) << where;
    }
}

// Started from a near answer, above or below, the search ends where the
// whole search does, within its step; a graph that must grow wider is
// searched whole.
TEST(GraphRoom, RoomFromANearHeightMatchesTheWholeSearch)
{
    const WrittenTexts roomy = RoomyTexts(NarrowingGraph, 800);
    const struct
    {
        QSize shown;
        int near;
    } cases[] = {
        {{800, 300}, LegendHeightAt(801)}, {{800, 300}, 300},  {{800, 300}, 1000},
        {{700, 300}, LegendHeightAt(800)}, {{900, 600}, 700},  {{900, 300}, 40},
        {{300, 200}, 400},                 {{1200, 300}, 900},
    };
    for (const auto& c : cases) {
        const QSize whole = RoomForEveryText(NarrowingGraph, c.shown, roomy);
        const QSize found = RoomForEveryText(NarrowingGraph, c.shown, roomy, c.near);
        const std::string where = Name(c.shown) + " from " + std::to_string(c.near) + " gave " + Name(found) +
                                  ", whole search " + Name(whole);
        EXPECT_TRUE(HoldsEveryText(DrawnTexts(NarrowingGraph, found), roomy)) << where;
        EXPECT_EQ(found.width(), whole.width()) << where;
        EXPECT_LE(std::abs(found.height() - whole.height()), 2) << where;
        EXPECT_GE(found.height(), std::max(c.shown.height(), LegendHeightAt(found.width()))) << where;
    }
}

// A scrolling pane narrowed step by step ends with the least size a fresh
// measure gives, within the search's step; each step is a few trial
// drawings, and a step back to a size seen measures nothing.
TEST(GraphRoom, PaneNarrowedStepByStepKeepsItsLeastSize)
{
    auto* pane = new NarrowingPane;
    DrawingScroller scroller(pane);
    scroller.resize(800, 300);
    scroller.show();
    QApplication::processEvents();
    ASSERT_TRUE(pane->IsScrolling());
    std::map<int, int> trialsAt;
    for (int width = 799; width >= 740; --width) {
        const int before = pane->m_trials;
        scroller.resize(width, 300);
        QApplication::processEvents();
        trialsAt[width] = pane->m_trials - before;
        EXPECT_LE(trialsAt[width], 8) << width;
    }
    const QSize shown = scroller.viewport()->size();
    const QSize fresh = RoomForEveryText(NarrowingGraph, shown, RoomyTexts(NarrowingGraph, shown.width()));
    EXPECT_EQ(pane->width(), fresh.width());
    EXPECT_LE(std::abs(pane->height() - fresh.height()), 2);
    EXPECT_GE(pane->height(), LegendHeightAt(pane->width()));

    const int before = pane->m_trials;
    scroller.resize(741, 300);
    QApplication::processEvents();
    EXPECT_EQ(pane->m_trials, before);
}

// While a user drags a pane's edge, each size it is drawn at holds every
// text; once the drag settles it has the least size a fresh measure gives,
// and no bar where the drawing fits.
TEST(GraphRoom, PaneDraggedHoldsEveryTextAndSettlesOnTheLeastSize)
{
    const struct
    {
        const char* name;
        QSize from;
        QSize to;
    } drags[] = {
        {"narrower", {800, 300}, {700, 300}},
        {"wider", {700, 300}, {800, 300}},
        {"taller until it fits", {800, 300}, {800, 560}},
        {"narrower and taller", {900, 300}, {780, 420}},
    };
    for (const auto& drag : drags) {
        auto* pane = new NarrowingPane;
        DrawingScroller scroller(pane);
        scroller.resize(drag.from);
        scroller.show();
        QApplication::processEvents();
        const int steps = 40;
        for (int step = 1; step <= steps; ++step) {
            const QSize size = drag.from + (drag.to - drag.from) * step / steps;
            scroller.resize(size);
            QApplication::processEvents();
            const QSize shown = scroller.viewport()->size();
            const WrittenTexts roomy = RoomyTexts(NarrowingGraph, shown.width());
            EXPECT_TRUE(HoldsEveryText(DrawnTexts(NarrowingGraph, pane->size()), roomy))
                << drag.name << " at " << Name(size) << ": drawn " << Name(pane->size());
            EXPECT_EQ(pane->size(), pane->size().expandedTo(shown)) << drag.name << " at " << Name(size);
        }
        scroller.Settle();
        QApplication::processEvents();
        const QSize shown = scroller.viewport()->size();
        const QSize fresh = RoomForEveryText(NarrowingGraph, shown, RoomyTexts(NarrowingGraph, shown.width()));
        const std::string where = std::string(drag.name) + ": drawn " + Name(pane->size()) + ", fresh " + Name(fresh);
        EXPECT_EQ(pane->width(), fresh.width()) << where;
        EXPECT_LE(std::abs(pane->height() - fresh.height()), 2) << where;
        const bool fits = RoomForEveryText(NarrowingGraph, drag.to, RoomyTexts(NarrowingGraph, drag.to.width())) ==
                          drag.to;
        EXPECT_EQ(pane->IsScrolling(), !fits) << where;
    }
}
