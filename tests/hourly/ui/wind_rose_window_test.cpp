// The wind rose window as a user sees it in a short, a small and a large
// main window: the rose's texts apart, clear of its lines and readable, and
// either all in sight or a scroll bar to reach them; below its least size
// the window scrolls.
#include "support/started_shell.h"

#include "hourly/WindRose.h"
#include "hourly/ui/WindRoseWindows.h"
#include "support/graph_text_check.h"
#include "wind_rose_fixture.h"

#include <QAbstractScrollArea>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <string>

namespace {

class WindRoseWindow : public StartedShellTest
{
protected:
    // Opens the rose of ten years of 13:00 winds in a main window of the
    // size; its view, or null.
    CWindRoseView* Open(QSize mainSize, bool maximised)
    {
        Main()->resize(mainSize);
        Main()->show();
        Flush();
        WindRoseData d;
        windrosetest::SetArms(d, 29.3 / 9, 0.4);
        windrosetest::SetYearRoundTexts(d);
        d.largestDirectionTotal = 29.3;
        d.windsText = "Winds: Ave.";
        d.title = "452701 - Wind Rose - 1200-1500 hrs";
        EXPECT_TRUE(OpenWindRoseWindow(d));
        Flush();
        auto* frame = qobject_cast<CWindRoseFrame*>(Main()->GetMdiArea()->currentSubWindow());
        if (!frame)
            return nullptr;
        if (maximised)
            frame->showMaximized();
        Flush();
        return qobject_cast<CWindRoseView*>(frame->GetActiveView());
    }
    static QAbstractScrollArea* Area(QWidget* view)
    {
        return qobject_cast<QAbstractScrollArea*>(view->parentWidget()->parentWidget());
    }
};

} // namespace

TEST_F(WindRoseWindow, ReadableOrScrolledAtEverySize)
{
    const struct
    {
        const char* name;
        QSize main;
        bool maximised;
    } sizes[] = {
        {"1070 x 400", {1070, 400}, false},
        {"800 x 300", {800, 300}, false},
        {"1600 x 1000, maximised", {1600, 1000}, true},
    };
    for (const auto& size : sizes) {
        CWindRoseView* view = Open(size.main, size.maximised);
        ASSERT_NE(view, nullptr) << size.name;
        EXPECT_EQ(ShownViewFaults(*view), "")
            << size.name << ", drawn " << view->width() << " x " << view->height();
        CloseWindows();
    }
}

// Below 450 high the rose is drawn 450 high and the window scrolls to it;
// a window with room shows it whole without scroll bars.
TEST_F(WindRoseWindow, ScrollsBelowItsLeastHeight)
{
    CWindRoseView* view = Open(QSize(800, 300), false);
    ASSERT_NE(view, nullptr);
    QAbstractScrollArea* area = Area(view);
    ASSERT_NE(area, nullptr);
    ASSERT_LT(area->viewport()->height(), kRoseLeastHeight);
    EXPECT_EQ(view->height(), kRoseLeastHeight);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // Scrolled to the end, the bottom of the rose is in sight.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    Flush();
    EXPECT_EQ(view->mapTo(area->viewport(), QPoint(0, view->height())).y(), area->viewport()->height());
    CloseWindows();

    view = Open(QSize(1600, 1000), false);
    ASSERT_NE(view, nullptr);
    area = Area(view);
    ASSERT_NE(area, nullptr);
    EXPECT_GE(view->height(), kRoseLeastHeight);
    EXPECT_EQ(view->size(), area->viewport()->size());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}
