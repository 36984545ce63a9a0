// The pocket card's page in its scroller: whole where the window holds it,
// scrolled in the directions where it does not.
#include "platform/ui/DrawingScroller.h"
#include "season/ui/PocketCardWindows.h"

#include <QApplication>
#include <QScrollBar>
#include <QSize>

#include <gtest/gtest.h>

#include <string>

TEST(PocketCardScrolling, PageKeepsItsSizeAndScrollsWhereTheWindowIsShort)
{
    const struct
    {
        QSize window;
        bool across, down;
    } cases[] = {
        {{1070, 700}, false, false},
        {{1070, 400}, false, true},
        {{800, 700}, true, false},
        {{800, 300}, true, true},
        {{1900, 1000}, false, false},
    };
    auto* view = new CPocketCardView;
    DrawingScroller scroller(view);
    scroller.show();
    for (const auto& c : cases) {
        const std::string where = std::to_string(c.window.width()) + " x " + std::to_string(c.window.height());
        scroller.resize(c.window);
        QApplication::processEvents();
        EXPECT_EQ(scroller.horizontalScrollBar()->isVisible(), c.across) << where;
        EXPECT_EQ(scroller.verticalScrollBar()->isVisible(), c.down) << where;
        // Never drawn smaller than the page; larger windows are filled.
        EXPECT_GE(view->width(), CPocketCardView::kPageWidth) << where;
        EXPECT_GE(view->height(), CPocketCardView::kPageHeight) << where;
        EXPECT_GE(view->width(), scroller.viewport()->width()) << where;
        EXPECT_GE(view->height(), scroller.viewport()->height()) << where;
    }
}
