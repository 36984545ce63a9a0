// A graph image that cannot be saved says which file and why, in the graph
// windows and wherever else an image is written.
#include "support/started_shell.h"

#include "fireanalysis/CFireStats.h"
#include "output/ImageSaving.h"
#include "output/ui/CCumulativeFrame.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The system's words for making a new file in folder.
QString CreateRefusal(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral("probe-image-save")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return QString();
    }
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString Expected(const QString& path, const QString& reason)
{
    return QStringLiteral("Save image failed.\n%1\n\n%2").arg(QDir::toNativeSeparators(path), reason);
}

class ImageSaveFailureTest : public StartedShellTest
{
protected:
    CCumulativeFrame* OpenCumulative()
    {
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("Cumulative"));
        EXPECT_NE(t, nullptr);
        if (!t)
            return nullptr;
        auto* doc = qobject_cast<CFireStatDoc*>(t->CreateNewDocument());
        if (!doc)
            return nullptr;
        auto* stats = new CFireStats("ERC", 5, 2, 1, 0, false, 9);
        stats->m_pAllDays = {0.1, 0.2, 0.4, 0.8, 1.0};
        stats->m_pFireDays = {0.4, 1.0};
        stats->m_pLargeFireDays = {1.0};
        stats->m_dBinSize = 0.25;
        doc->SetStatsToViews(stats);
        auto* frame = qobject_cast<CCumulativeFrame*>(t->CreateNewFrame(doc));
        if (!frame)
            return nullptr;
        doc->SetStatsToViews(stats);
        t->InitialUpdateFrame(frame, doc);
        return frame;
    }
};

// File > Save > Bars into places no file can go: the box names the file and
// gives the system's reason; nothing is written and the folder is not
// remembered.
TEST_F(ImageSaveFailureTest, TheCumulativeWindowNamesTheFileAndTheReason)
{
    CCumulativeFrame* frame = OpenCumulative();
    ASSERT_NE(frame, nullptr);
    Main()->MDIActivate(frame);
    // A folder that is a file.
    const QString notAFolder = Path("notafolder");
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"system folder", QStringLiteral("/proc/bars.bmp"), CreateRefusal(QStringLiteral("/proc"))},
        {"folder is a file", notAFolder + QStringLiteral("/bars.png"), QString::fromLocal8Bit(std::strerror(ENOTDIR))},
    };
    const QString lastDir = theApp.m_strLastDir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.reason.isEmpty());
        m_boxes.clear();
        m_fileAnswers.push_back(c.path);
        ASSERT_TRUE(Main()->SendCommand(32843));
        // The size written may be said first, when the drawing needs more
        // room than the window's image size gives.
        ASSERT_TRUE(m_boxes.size() == 1u ||
                    (m_boxes.size() == 2u && m_boxes[0].text.startsWith(QStringLiteral("The graph needs "))));
        EXPECT_EQ(m_boxes.back().text, Expected(c.path, c.reason));
        EXPECT_FALSE(QFile::exists(c.path));
        EXPECT_EQ(theApp.m_strLastDir, lastDir);
    }
}

// What the image writer itself refuses gets a reason of its own.
TEST(ImageSaveFailure, RefusalsBeforeTheDiskSayWhy)
{
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const struct
    {
        const char* name;
        QImage image;
        QString path;
        QString reason;
    } cases[] = {
        {"unknown type", image, dir.filePath(QStringLiteral("graph.xyz")),
         QStringLiteral("The file name does not end in an image type: .bmp, .png, .jpg, .tif or .gif.")},
        {"too large to make", QImage(), dir.filePath(QStringLiteral("big.png")),
         QStringLiteral("The image could not be made in memory.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.m_shown.clear();
        EXPECT_FALSE(SaveBitmapAsImage(c.image, c.path));
        ASSERT_EQ(prompt.m_shown.size(), 1u);
        EXPECT_EQ(prompt.m_shown[0].text, Expected(c.path, c.reason));
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

} // namespace
