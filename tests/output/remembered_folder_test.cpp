#include "shell/ShellFixture.h"

#include "output/TextReport.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"

#include <QImage>

#include <functional>

namespace {

class RememberedFolderTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        SetTextReportOpener({});
    }
};

// A save that was refused leaves the folder where the next dialog opens as
// it was; a save that worked makes its folder that one.
TEST_F(RememberedFolderTest, OnlyASavedFileMovesWhereTheNextDialogOpens)
{
    struct Case
    {
        const char* name;
        const char* ext;
        std::function<void()> save; // answers the dialog with the next file answer
    };
    const Case cases[] = {
        {"graph image", "png",
         [this] {
             SaveGraphImageOfSize(Main(), 40, 30, [](int width, int height) {
                 QImage image(width, height, QImage::Format_RGB32);
                 image.fill(Qt::white);
                 return image;
             });
         }},
        {"report window", "txt",
         [this] {
             WriteFile(Path("VTL00000.txt"), "report text\n");
             ASSERT_TRUE(OpenTextReport(Path("VTL00000.txt"), QStringLiteral("Daily Listing"), true));
             ChildFrame* frame = Main()->MDIGetActive();
             ASSERT_TRUE(frame);
             ASSERT_TRUE(Main()->SendCommand(57604));
             frame->close();
             Flush();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ext = QString::fromLatin1(c.ext);
        // The chosen name is taken by a folder: the save is refused.
        const QString refused = Path(QStringLiteral("refused/taken.") + ext);
        ASSERT_TRUE(QDir().mkpath(refused));
        theApp.m_strLastDir = Path(QStringLiteral("start"));
        m_boxes.clear();
        m_fileAnswers.push_back(refused);
        c.save();
        EXPECT_FALSE(m_boxes.empty()); // the refusal was told
        EXPECT_EQ(theApp.m_strLastDir, Path(QStringLiteral("start")));

        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("saved"))));
        m_boxes.clear();
        m_fileAnswers.push_back(Path(QStringLiteral("saved/out.") + ext));
        c.save();
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("saved/out.") + ext)).isFile());
        EXPECT_EQ(theApp.m_strLastDir, Path(QStringLiteral("saved")));
    }
}

} // namespace
