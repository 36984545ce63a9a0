#include "platform/ui/MainFrame.h"

#include <QAction>
#include <QStatusBar>

#include <gtest/gtest.h>

TEST(MainFrameStatus, ToolBarHintIsGoneAfterTheCommand)
{
    MainFrame frame;
    constexpr int kImport = 33001;
    QString seen;
    frame.OnCommand(kImport, [&] { seen = frame.statusBar()->currentMessage(); });
    frame.SetToolBar({ToolBarButton{kImport, QStringLiteral("Data Import"), QString(), QString(), {}}});
    // What hovering the button shows.
    frame.statusBar()->showMessage(QStringLiteral("Data Import"));
    frame.GetAction(kImport)->trigger();
    EXPECT_TRUE(seen.isEmpty()) << qPrintable(seen);
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
}

// A command's action carries the role the shown menu gives its item, and
// loses it when the menu built again gives none.
TEST(MainFrameStatus, AMenuItemsRoleRidesOnItsAction)
{
    MainFrame frame;
    constexpr int kMenu = 128;
    constexpr int kReport = 32869;
    const auto menu = [](MenuRole role) {
        return MenuLayout{{0, QStringLiteral("&File"), {{kReport, QStringLiteral("&Report"), {}, role}}, MenuRole::None}};
    };
    frame.SetMenu(kMenu, menu(MenuRole::Print));
    frame.SetDefaultMenu(kMenu);
    EXPECT_EQ(MainFrame::RoleOf(frame.GetAction(kReport)), MenuRole::Print);
    frame.SetMenu(kMenu, menu(MenuRole::None));
    EXPECT_EQ(MainFrame::RoleOf(frame.GetAction(kReport)), MenuRole::None);
}
