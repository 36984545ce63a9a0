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
    frame.SetToolBar({ToolBarButton{kImport, QStringLiteral("Data Import"), QString(), QString()}});
    // What hovering the button shows.
    frame.statusBar()->showMessage(QStringLiteral("Data Import"));
    frame.GetAction(kImport)->trigger();
    EXPECT_TRUE(seen.isEmpty()) << qPrintable(seen);
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
}
