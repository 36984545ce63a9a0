// A command's text in the status bar goes when the command ends, also when
// its dialog's closing hands the pointer back to the button that started it.
#include "platform/ui/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kStations = 33010;

void Flush()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(CommandStatusText, GoesWhenTheCommandsDialogCloses)
{
    MainFrame frame;
    frame.resize(640, 480);
    frame.SetToolBar({ToolBarButton{kStations, QStringLiteral("Weather Stations"), QString(), QString(), {}}});
    frame.show();
    Flush();
    QWidget* button = frame.GetToolBar()->widgetForAction(frame.GetAction(kStations));
    ASSERT_NE(button, nullptr);

    struct Case
    {
        const char* name;
        bool modal; // the command's dialog runs its own loop
    };
    const Case cases[] = {{"a modal dialog", true}, {"a dialog left open", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> left;
        frame.OnCommand(kStations, [&] {
            // What the window system hands back as the dialog goes: the
            // pointer entering the button again.
            QCoreApplication::postEvent(button,
                                        new QStatusTipEvent(QStringLiteral("Weather Stations")));
            auto dialog = std::make_unique<QDialog>(&frame);
            dialog->setWindowTitle(QStringLiteral("Weather Stations"));
            if (c.modal) {
                QTimer::singleShot(0, dialog.get(), &QDialog::accept);
                dialog->exec();
            } else {
                dialog->show();
                left = std::move(dialog);
            }
        });
        frame.statusBar()->showMessage(QStringLiteral("Weather Stations"));
        ASSERT_TRUE(frame.SendCommand(kStations));
        Flush();
        EXPECT_EQ(frame.statusBar()->currentMessage(), QString());
        left.reset();
        Flush();
    }
}

TEST(CommandStatusText, WhatTheCommandSaysAfterItEndsStays)
{
    MainFrame frame;
    frame.SetToolBar({ToolBarButton{kStations, QStringLiteral("Weather Stations"), QString(), QString(), {}}});
    const QString done = QStringLiteral("Added to the list.");
    frame.OnCommand(kStations, [&] {
        // Said once the command has ended, as a command's result is.
        QMetaObject::invokeMethod(
            &frame, [&] { frame.statusBar()->showMessage(done); }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(frame.SendCommand(kStations));
    Flush();
    EXPECT_EQ(frame.statusBar()->currentMessage(), done);
}
