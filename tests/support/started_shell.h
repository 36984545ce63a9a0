#pragma once

// A started main program whose windows are closed again after each test.
#include "shell/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>

class StartedShellTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        CloseWindows();
        ShellTest::TearDown();
    }

    // Closes every window of the main frame and runs what that queued.
    void CloseWindows()
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
    }
};
