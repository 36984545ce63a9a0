// The help of a dialog belongs to that dialog, modal or not, stands beside
// it, follows F1 to another dialog, and where no side has room it keeps its
// least size and leaves the dialog's buttons in sight.
#include "HelpFixture.h"

#include "platform/ui/ChildFrame.h"
#include "season/ui/CListingDialog.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/CommandIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <initializer_list>
#include <memory>

namespace help_owner {

// The OK and Cancel of a dialog's button box, in screen places.
QRegion OkAndCancel(const QDialog& dialog)
{
    QRegion region;
    if (const auto* box = dialog.findChild<QDialogButtonBox*>())
        for (const QAbstractButton* b : box->buttons())
            region += QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    return region;
}

// Whether the help stands at a side of the dialog, touching it.
bool Beside(const QRect& help, const QRect& dialog)
{
    return !help.intersects(dialog) &&
           (help.left() == dialog.right() + 1 || help.right() + 1 == dialog.left());
}

class HelpOwnerTest : public help_test::HelpTest
{
protected:
    // The help's owner as the window manager sees it.
    static QWindow* OwnerOf(const CHelpWindow* help)
    {
        return help->windowHandle() ? help->windowHandle()->transientParent() : nullptr;
    }

    QRect Screen() const { return Main()->screen()->availableGeometry(); }
};

} // namespace help_owner

using help_owner::HelpOwnerTest;

// No side of the dialog has room for the help, nor room for its least
// height above or below it: it keeps its least width, on the side with more
// room where that leaves the buttons uncovered, else on the other side, else
// shorter above or below the buttons.
TEST(HelpPlacement, WhereNoSideHasRoomItKeepsItsLeastWidthOffTheButtons)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize help(760, 660);
    const QSize least(480, 400);
    const struct
    {
        const char* name;
        QRect dialog;
        std::initializer_list<QRect> buttons;
        QRect place;
    } cases[] = {
        {"wide, OK and Cancel at its bottom right: the left side",
         {64, 50, 1152, 640},
         {{1030, 650, 80, 28}, {1120, 650, 80, 28}},
         {0, 50, 480, 660}},
        {"wide, its buttons down the left: the right side",
         {40, 50, 1200, 640},
         {{60, 80, 100, 28}, {60, 120, 100, 28}},
         {800, 50, 480, 660}},
        {"more room on the left, buttons there: the right side",
         {200, 50, 1050, 640},
         {{220, 650, 80, 28}},
         {800, 50, 480, 660}},
        {"buttons in both bottom corners: shorter, above them",
         {40, 100, 1200, 600},
         {{60, 650, 80, 28}, {1100, 650, 80, 28}},
         {800, 0, 480, 650}},
        {"buttons in both top corners: below them",
         {40, 300, 1200, 600},
         {{60, 310, 80, 28}, {1100, 310, 80, 28}},
         {800, 338, 480, 660}},
        {"the room at one side wider than the least: as wide as the room",
         {0, 100, 700, 500},
         {{600, 560, 80, 28}},
         {700, 100, 580, 660}},
        {"the room at one side narrower than the least: the least",
         {0, 100, 900, 600},
         {{20, 560, 80, 28}},
         {800, 100, 480, 660}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QRegion buttons;
        for (const QRect& b : c.buttons)
            buttons += b;
        const QRect place = CHelpWindow::PlaceBeside(c.dialog, buttons, help, least, screen);
        EXPECT_EQ(place, c.place);
        EXPECT_FALSE(buttons.intersects(place));
        EXPECT_GE(place.width(), least.width());
        EXPECT_TRUE(screen.contains(place));
    }
}

// F1 in a dialog too wide for the help at either side: the help no narrower
// than its least width, and OK and Cancel still in sight. The listing
// dialogs are wider than the test screen: their right edge at the screen's,
// where their OK and Cancel are.
TEST_F(HelpOwnerTest, AWideDialogKeepsItsOkAndCancelInSight)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_TRUE(view && view->m_pSet);
    const QRect screen = Screen();
    using Make = std::function<std::unique_ptr<QDialog>()>;
    const struct
    {
        const char* name;
        Make make;
    } cases[] = {
        {"a dialog 100 pixels narrower than the screen, a little more room at its right",
         [&] {
             auto d = std::make_unique<QDialog>(view);
             auto* layout = new QVBoxLayout(d.get());
             layout->addWidget(new QTextEdit(d.get()), 1);
             layout->addWidget(
                 new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d.get()));
             d->resize(screen.width() - 100, 300);
             d->move(screen.left() + 40, screen.top() + 20);
             return d;
         }},
        {"Select Output Variables for Daily Listing",
         [&] { return std::make_unique<CListingDialog>(view, view->m_pSet, 1); }},
        {"Select Output Variables for Hourly Listing",
         [&] { return std::make_unique<CListingDialog>(view, view->m_pSet, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        Flush();
        if (dialog->frameGeometry().width() > screen.width()) {
            dialog->move(screen.right() + 1 - dialog->frameGeometry().width(), screen.top() + 20);
            Flush();
        }
        const QRegion okCancel = help_owner::OkAndCancel(*dialog);
        ASSERT_FALSE(okCancel.isEmpty());
        ASSERT_TRUE(screen.contains(okCancel.boundingRect()));

        CHelpWindow* help = PressF1(dialog.get());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(help->parentWidget(), dialog.get());
        EXPECT_FALSE(okCancel.intersects(help->frameGeometry()))
            << "help at " << help->frameGeometry().x() << "," << help->frameGeometry().y() << " "
            << help->frameGeometry().width() << "x" << help->frameGeometry().height();
        EXPECT_GE(help->width(), help->minimumSizeHint().width());
        EXPECT_TRUE(screen.contains(help->frameGeometry()));
        dialog->hide();
        dialog.reset();
        help->close();
        Flush();
    }
}

// Graph Display Options stays open beside the graphs: F1 there gives it the
// help, above it and off its buttons, and the help goes back to the main
// window, still open, when the options close.
TEST_F(HelpOwnerTest, F1InADialogThatIsNotModalMakesTheHelpItsOwn)
{
    ASSERT_NE(OpenStationProject(), nullptr);
    ASSERT_TRUE(Main()->SendCommand(Cmd::GraphOptions));
    Flush();
    QDialog* options = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("Graph Display Options"))
            options = qobject_cast<QDialog*>(w);
    ASSERT_NE(options, nullptr);
    ASSERT_FALSE(options->isModal());
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    options->move(Screen().topLeft());
    Flush();

    CHelpWindow* help = PressF1(options);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), options);
    EXPECT_EQ(OwnerOf(help), options->windowHandle());
    // Wider than the room at its sides here: over the pages, never over the
    // strip of Close and Apply.
    QRegion strip;
    for (const QPushButton* b : options->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        strip += QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    ASSERT_FALSE(strip.isEmpty());
    EXPECT_FALSE(strip.intersects(help->frameGeometry()));
    EXPECT_GE(help->width(), help->minimumSizeHint().width());

    options->close();
    Flush();
    ASSERT_EQ(m_app->GetHelpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(OwnerOf(help), Main()->windowHandle());
}

// A help left open by one dialog: F1 in the next dialog brings it beside
// that one and makes it that dialog's, modal or not.
TEST_F(HelpOwnerTest, F1InANewDialogMovesTheOpenHelpBesideIt)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    const QRect screen = Screen();
    auto first = std::make_unique<QDialog>(view);
    first->resize(120, 100);
    first->move(screen.topLeft());
    first->setWindowModality(Qt::ApplicationModal);
    first->show();
    Flush();
    CHelpWindow* help = PressF1(first.get());
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help_owner::Beside(help->frameGeometry(), first->frameGeometry()));
    first->hide();
    first.reset();
    Flush();
    ASSERT_EQ(m_app->GetHelpWindow(), help);
    const QRect left = help->frameGeometry();

    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal" : "not modal");
        // Below the first, clear of where the help was left.
        QDialog next(view);
        next.resize(100, 100);
        next.move(screen.left(), screen.top() + 120);
        if (modal)
            next.setWindowModality(Qt::ApplicationModal);
        next.show();
        Flush();
        ASSERT_FALSE(help->frameGeometry().intersects(next.frameGeometry()));

        ASSERT_EQ(PressF1(&next), help);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(OwnerOf(help), next.windowHandle());
        EXPECT_TRUE(help_owner::Beside(help->frameGeometry(), next.frameGeometry()))
            << "help at " << help->frameGeometry().x() << "," << help->frameGeometry().y();
        next.hide();
        Flush();
        EXPECT_EQ(OwnerOf(help), Main()->windowHandle());
        help->move(left.topLeft());
        Flush();
    }
}
