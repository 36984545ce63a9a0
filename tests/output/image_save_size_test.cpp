// A graph saved at a size too small for its texts is drawn larger: the
// user is told the size before anything is written, may decline it, and the
// file has the size told.
#include "support/started_shell.h"

#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CGraphView.h"

#include "output/stats_graph_fixture.h"
#include "support/dialog_watch.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QSpinBox>
#include <QString>
#include <QTemporaryDir>

namespace {

using ImageSaveSizeTest = StartedShellTest;

TEST_F(ImageSaveSizeTest, TheSizeWrittenIsSaidBeforeTheFileIsWritten)
{
    const struct
    {
        QSize asked;
        int answer; // to the size message
        bool grows; // whether the graph needs more than asked
    } cases[] = {
        {QSize(400, 200), IDOK, true},
        {QSize(400, 200), IDCANCEL, true},
        {QSize(1600, 1000), IDOK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, answer %3").arg(c.asked.width()).arg(c.asked.height()).arg(c.answer)
                         .toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        CGraphView view;
        view.m_graph = statsgraphtest::StatsGraph(false, 60, 70, 80);
        statsgraphtest::AddOverlays(view.m_graph, 3, true);
        view.DrawingChanged();
        const QString path = dir.filePath(QStringLiteral("graph.png"));
        DialogWatch watch;
        watch.OnNext("CGraphSaveDialog", [&c](QDialog* d) {
            auto* size = static_cast<CGraphSaveDialog*>(d);
            size->m_pWidthSpin->setValue(c.asked.width());
            size->m_pHeightSpin->setValue(c.asked.height());
            d->accept();
        });
        m_boxes.clear();
        m_requests.clear();
        m_answers = {c.answer};
        m_fileAnswers = {path};
        view.SaveAsImage();
        const QSize least = QSize(c.asked).expandedTo(view.m_graph.LeastSize(c.asked));
        ASSERT_EQ(least != c.asked, c.grows);
        if (!c.grows) {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(QImage(path).size(), c.asked);
            continue;
        }
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text.toStdString(),
                  QStringLiteral("The graph needs %1 x %2 pixels to show every text whole: the image is saved at "
                                 "%1 x %2 pixels, not %3 x %4.")
                      .arg(least.width())
                      .arg(least.height())
                      .arg(c.asked.width())
                      .arg(c.asked.height())
                      .toStdString());
        if (c.answer == IDOK) {
            EXPECT_EQ(QImage(path).size(), least);
        } else {
            // Declined: no file asked for, none written.
            EXPECT_TRUE(m_requests.empty());
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

} // namespace
