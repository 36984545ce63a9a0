// The variable sort order shown in the status line when a project is made
// and when the climatology options window opens gives way to "Ready" once
// its time is up, and the line stays idle while the user works on.
#include "shell/ShellFixture.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/StdCommandIds.h"
#include "shell/AppHelpers.h"
#include "shell/ui/CommandIds.h"

#include <QLabel>
#include <QTimer>

#include <functional>

namespace {

class StatusLineTest : public ShellTest
{
protected:
    // The shown text's few seconds run out now.
    void TimeIsUp()
    {
        auto* timer = Main()->findChild<QTimer*>(QStringLiteral("statusTextTimer"));
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(timer->isActive());
        EXPECT_LE(timer->interval(), CMainFrame::kDoneTextMs);
        timer->start(0);
        Flush();
    }
};

TEST_F(StatusLineTest, TheSortOrderShowsAndThenTheLineIsReady)
{
    Start();
    QLabel* pane = Main()->GetMessagePane();
    const struct
    {
        const char* step;
        std::function<void()> take;
    } steps[] = {
        {"File > New",
         [this] {
             m_fileAnswers.push_back(Path("new.vtdb"));
             ASSERT_TRUE(Main()->SendCommand(Cmd::FileNew));
             Flush();
             ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
         }},
        {"Weather > Climatology",
         [this] {
             Main()->SendCommand(Cmd::WindowCloseAll);
             ASSERT_NE(m_app->OpenDocumentFile(MakeStationProject(QStringLiteral("station.vtdb"))), nullptr);
             Flush();
             TimeIsUp();
             ASSERT_EQ(Main()->GetMessagePane()->text(), CMainFrame::IdleText());
             ASSERT_TRUE(Main()->SendCommand(Cmd::Climatology));
             Flush();
             ASSERT_NE(Main()->MDIGetActive(), nullptr);
             ASSERT_EQ(Main()->MDIGetActive()->GetRuntimeClassName(), "ChildFrame");
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.take();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(pane->text(), GetSortOrderText(theApp.m_nVarSortOrder));
        // In the user's words: no table of the project is named.
        EXPECT_FALSE(pane->text().contains(QLatin1String("vtl"), Qt::CaseInsensitive));
        EXPECT_FALSE(pane->text().contains(QLatin1String("table"), Qt::CaseInsensitive));
        TimeIsUp();
        EXPECT_EQ(pane->text(), CMainFrame::IdleText());
        // The window stays; the line stays idle.
        Main()->SendCommand(StdCmd::WindowCascade);
        Flush();
        EXPECT_EQ(pane->text(), CMainFrame::IdleText());
        EXPECT_TRUE(pane->isVisible());
    }
}

} // namespace
