// A dialog clicked into comes above the help and nothing else does: the help
// stays above the main window and usable. Where no side has room, the help
// covers the fewest inputs and never the one the keys go to.
#include "HelpFixture.h"

#include "platform/grid/GridCell.h"
#include "platform/grid/GridCtrl.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/HelpPlacement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace help_under {

std::string At(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// A dialog with a text that fills it, of the size, at the screen's top left.
std::unique_ptr<QDialog> Filled(QWidget* parent, const QSize& size, const QRect& screen)
{
    auto d = std::make_unique<QDialog>(parent);
    auto* layout = new QVBoxLayout(d.get());
    layout->addWidget(new QTextEdit(d.get()), 1);
    d->resize(size);
    d->move(screen.topLeft());
    return d;
}

// A grid the user can type into or one that only shows, as an item view
// over a model or as the program's own grid.
enum class Grid
{
    Typed,
    ShowsOnly,
    GridTyped,
    GridShowsOnly,
};

// A window without a frame at a screen place, showing grids at screen places.
class GridWindow
{
public:
    GridWindow(const QRect& place, const std::vector<std::pair<QRect, Grid>>& grids)
        : m_window(std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint))
    {
        m_window->setGeometry(place);
        for (const auto& [at, kind] : grids) {
            QAbstractItemView* view = nullptr;
            if (kind == Grid::GridTyped || kind == Grid::GridShowsOnly) {
                auto* grid = new GridCtrl(m_window.get());
                grid->SetNumberCols(3);
                grid->SetNumberRows(2);
                for (int col = 0; col < 3; ++col) {
                    GridCell cell;
                    grid->GetColDefault(col, cell);
                    cell.readOnly = kind == Grid::GridShowsOnly;
                    grid->SetColDefault(col, cell);
                }
                view = grid;
            } else {
                auto* model = new QStandardItemModel(2, 3, m_window.get());
                view = new QTableView(m_window.get());
                view->setModel(model);
                if (kind == Grid::ShowsOnly)
                    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            }
            view->setGeometry(at.translated(-place.topLeft()));
        }
        m_window->show();
    }

    QWidget* Window() const { return m_window.get(); }

private:
    std::unique_ptr<QWidget> m_window;
};

class HelpUnderDialogTest : public help_test::HelpTest
{
protected:
    QRect Screen() const { return Main()->screen()->availableGeometry(); }

    // The Find box of the help takes what is typed through its window (a
    // window a modal dialog blocks takes nothing).
    static bool Usable(CHelpWindow* help)
    {
        help->OpenFind();
        auto* box = help->findChild<QLineEdit*>(QStringLiteral("helpFind"));
        if (!box)
            return false;
        box->clear();
        for (const char c : {'e', 'r', 'c'})
            QTest::keyClick(help->windowHandle(), c);
        return box->text() == QLatin1String("erc");
    }
};

} // namespace help_under

using help_under::HelpUnderDialogTest;

// A click into a dialog the help lies over: the dialog above the help, the
// help kept above the window the dialog is kept above (the main window, or
// the dialog a dialog was opened from), still open and usable, its owner
// unchanged; F1 there brings it above the dialog again.
TEST_F(HelpUnderDialogTest, AClickIntoADialogPutsTheHelpUnderThatDialogOnly)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    const QRect screen = Screen();
    for (const bool inner : {false, true}) {
        SCOPED_TRACE(inner ? "a dialog opened from a dialog" : "a dialog of the project window");
        std::unique_ptr<QDialog> outer = inner ? help_under::Filled(view, QSize(200, 150), screen) : nullptr;
        if (outer)
            RunModal(outer.get());
        QWidget* from = outer ? static_cast<QWidget*>(outer.get()) : view;
        std::unique_ptr<QDialog> dialog =
            help_under::Filled(from, QSize(screen.width() - 20, screen.height() - 60), screen);
        RunModal(dialog.get());
        CHelpWindow* help = PressF1(dialog.get());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->frameGeometry().intersects(dialog->frameGeometry()));
        ASSERT_EQ(help->KeptAbove(), dialog->windowHandle());

        auto* text = dialog->findChild<QTextEdit*>();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), help);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowType(), Qt::Dialog);
        EXPECT_EQ(help->KeptAbove(), from->window()->windowHandle());
        EXPECT_EQ(help->parentWidget(), dialog.get());
        EXPECT_EQ(QApplication::activeWindow(), dialog.get());
        EXPECT_TRUE(Usable(help));

        ASSERT_EQ(PressF1(dialog.get()), help);
        EXPECT_EQ(help->KeptAbove(), dialog->windowHandle());
        EXPECT_TRUE(Usable(help));
        dialog->hide();
        if (outer)
            outer->hide();
        help->close();
        Flush();
    }
}

// The help opened from the main window and a dialog that is not modal
// clicked into: the help under that dialog, still above the main window; a
// click into the main window then puts the main window above it.
TEST_F(HelpUnderDialogTest, AClickIntoADialogOfTheMainWindowKeepsTheHelpAboveTheMainWindow)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    std::unique_ptr<QDialog> options = help_under::Filled(view, QSize(200, 150), Screen());
    options->show();
    Flush();
    CHelpWindow* help = PressF1(view);
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->parentWidget(), Main());
    ASSERT_EQ(help->KeptAbove(), nullptr);

    QTest::mouseClick(options->findChild<QTextEdit*>()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Flush();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->KeptAbove(), Main()->windowHandle());
    EXPECT_EQ(help->parentWidget(), Main());

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Flush();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->KeptAbove(), nullptr);
    EXPECT_EQ(help->windowType(), Qt::Window);
    options->close();
    help->close();
    Flush();
}

// No side of the window has room for the help: it covers no input where a
// place of its least size does, above or below the window or shortened
// between the inputs, and never the focused input.
TEST(HelpPlacement, WhereNoSideHasRoomItCoversTheFewestInputs)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize help(760, 640);
    const QSize least(400, 200);
    const auto row = [](int y, std::initializer_list<int> xs) {
        std::vector<QRect> r;
        for (const int x : xs)
            r.emplace_back(x, y, 120, 24);
        return r;
    };
    const auto join = [](std::initializer_list<std::vector<QRect>> parts) {
        std::vector<QRect> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const struct
    {
        const char* name;
        QRect window;
        std::vector<QRect> inputs;
        QRect focused;
        QRect place; // empty: any place that covers none
        // Grids shown in the window, in screen places.
        std::vector<std::pair<QRect, help_under::Grid>> grids;
    } cases[] = {
        {"boxes down both sides, room below: below, as tall as the room",
         {10, 0, 1000, 485},
         join({row(60, {40, 860}), row(200, {40, 860}), row(340, {40, 860}), row(440, {40, 860})}),
         {},
         {10, 485, 760, 283},
         {}},
        {"the same, room above: above",
         {10, 283, 1000, 485},
         join({row(343, {40, 860}), row(483, {40, 860}), row(623, {40, 860}), row(723, {40, 860})}),
         {},
         {10, 0, 760, 283},
         {}},
        {"no room above or below, a stretch free of boxes at a side: shortened into it", {10, 60, 1000, 700},
         join({row(80, {40, 500, 860}), row(120, {40, 500, 860}), row(600, {40, 500, 860})}),
         {},
         {},
         {}},
        {"boxes everywhere: not over the focused one", {0, 0, 1024, 768},
         join({row(100, {40, 300, 560, 820}), row(400, {40, 300, 560, 820}), row(700, {40, 300, 560, 820})}),
         {300, 400, 120, 24},
         {},
         {}},
        {"grids typed into below, grids that only show above: over those that show",
         {0, 0, 1024, 768},
         {},
         {},
         {},
         {{{0, 0, 1024, 190}, help_under::Grid::ShowsOnly},
          {{0, 190, 1024, 190}, help_under::Grid::GridShowsOnly},
          {{0, 380, 500, 388}, help_under::Grid::Typed},
          {{524, 380, 500, 388}, help_under::Grid::GridTyped}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelpKeepOff keepOff;
        keepOff.inputs = c.inputs;
        keepOff.focused = c.focused;
        std::vector<QRect> inputs = c.inputs;
        if (!c.grids.empty()) {
            const help_under::GridWindow grids(c.window, c.grids);
            const HelpKeepOff shown = HelpKeepOffOf(grids.Window());
            keepOff.inputs.insert(keepOff.inputs.end(), shown.inputs.begin(), shown.inputs.end());
            for (const auto& [at, kind] : c.grids)
                if (kind == help_under::Grid::Typed || kind == help_under::Grid::GridTyped)
                    inputs.push_back(at);
        }
        const QRect place = PlaceHelpBeside(c.window, keepOff, help, least, screen);
        if (!c.place.isEmpty()) {
            EXPECT_EQ(place, c.place) << help_under::At(place);
        }
        if (c.focused.isEmpty()) {
            for (const QRect& input : inputs)
                EXPECT_FALSE(input.intersects(place)) << help_under::At(place) << " over " << help_under::At(input);
        }
        EXPECT_FALSE(c.focused.intersects(place)) << help_under::At(place);
        EXPECT_GE(place.width(), least.width());
        EXPECT_GE(place.height(), least.height());
        EXPECT_TRUE(screen.contains(place)) << help_under::At(place);
    }
}
