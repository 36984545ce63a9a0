// The wind rose window as a user sees it in a short, a small and a large
// main window: the rose's texts apart, clear of its lines and readable, and
// either all in sight or a scroll bar to reach them; below its least size
// the window scrolls.
#include "support/started_shell.h"

#include "hourly/WindRose.h"
#include "hourly/ui/WindRoseWindows.h"
#include "support/texts_apart.h"
#include "support/graph_text_check.h"
#include "wind_rose_fixture.h"

#include <QAbstractScrollArea>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <string>
#include <vector>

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
        EXPECT_TRUE(OpenWindRoseWindow(Rose()));
        Flush();
        auto* frame = qobject_cast<CWindRoseFrame*>(Main()->GetMdiArea()->currentSubWindow());
        if (!frame)
            return nullptr;
        if (maximised)
            frame->showMaximized();
        Flush();
        return qobject_cast<CWindRoseView*>(frame->GetActiveView());
    }
    // Ten years of 13:00 winds.
    static WindRoseData Rose()
    {
        WindRoseData d;
        windrosetest::SetArms(d, 29.3 / 9, 0.4);
        windrosetest::SetYearRoundTexts(d);
        d.largestDirectionTotal = 29.3;
        d.windsText = "Winds: Ave.";
        d.title = "452701 - Wind Rose - 1200-1500 hrs";
        return d;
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
        // In the face the window was fitted in: the machine's.
        EXPECT_EQ(ShownViewFaultsInThisFace(*view), "")
            << size.name << ", drawn " << view->width() << " x " << view->height();
        CloseWindows();
    }
}

// Below its least height (450, or taller where the face's days line needs
// it) the rose is drawn that high and the window scrolls to it; a window
// with room shows it whole without scroll bars.
TEST_F(WindRoseWindow, ScrollsBelowItsLeastHeight)
{
    CWindRoseView* view = Open(QSize(800, 300), false);
    ASSERT_NE(view, nullptr);
    QAbstractScrollArea* area = Area(view);
    ASSERT_NE(area, nullptr);
    const int least = WindRoseLeastSize(area->viewport()->size(), Rose()).height();
    EXPECT_GE(least, kRoseLeastHeight);
    ASSERT_LT(area->viewport()->height(), least);
    EXPECT_EQ(view->height(), least);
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
    EXPECT_GE(view->height(), WindRoseLeastHeight(Rose()));
    EXPECT_EQ(view->size(), area->viewport()->size());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}

// At each of the four main window sizes, the window maximised, in each
// face the window is laid out in: every text whole, apart (a space off a
// text on its row), clear of the lines and in sight or a scroll bar away.
TEST_F(WindRoseWindow, WholeAtEverySizeInEachFace)
{
    const QSize sizes[] = {{1600, 970}, {1070, 400}, {800, 300}, {420, 970}};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize size : sizes) {
            CWindRoseView* view = Open(size, true);
            ASSERT_NE(view, nullptr);
            // In this face only: a window fits itself to the face the
            // machine gives it.
            std::vector<LaidText> written;
            const std::string faults = ShownViewFaultsInThisFace(*view, &written);
            EXPECT_EQ(faults + NearTextFaults(written), "")
                << face << ", " << size.width() << " x " << size.height() << ", drawn " << view->width() << " x "
                << view->height();
            CloseWindows();
        }
    }
}
