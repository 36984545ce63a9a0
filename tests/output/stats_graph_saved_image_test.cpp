// The statistics graph window saves a small image with every text that a
// roomy drawing of the graph writes.
#include "support/started_shell.h"

#include "output/CStatsGraph.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CGraphView.h"
#include "platform/draw/DrawTools.h"

#include "output/stats_graph_fixture.h"
#include "support/dialog_watch.h"
#include "support/drawing_face.h"

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QSpinBox>
#include <QString>
#include <QTemporaryDir>

#include <set>

namespace {

// Draws the graph at the given size on a fresh white image, which replaces whatever the caller
// passed in, and returns the distinct texts written: a text written twice counts once. The
// recorder has to exist before the painting starts, because it gathers the texts while DrawGraph
// runs.
std::set<QString> TextsOfDrawing(CStatsGraph& g, QSize size, QImage& image)
{
    image = QImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TextRecorder texts;
    {
        // The inner scope ends the painter before the image is handed back for its pixels to be
        // compared.
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, size.width(), size.height());
    }
    std::set<QString> written;
    for (const LaidText& t : texts.m_texts)
        written.insert(t.text);
    return written;
}

using StatsGraphSavedImageTest = StartedShellTest;

TEST_F(StatsGraphSavedImageTest, ASmallImageHoldsEveryTextOfARoomyDrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CGraphView view;
    view.m_graph = statsgraphtest::StatsGraph(false, 60, 70, 80);
    view.m_graph.m_options.m_nGraphType = 0;
    view.m_graph.m_options.m_bMaxsLine = view.m_graph.m_options.m_bMinsLine = true;
    statsgraphtest::AddOverlays(view.m_graph, 3, true);
    view.DrawingChanged();
    QImage roomyImage;
    const std::set<QString> roomy = TextsOfDrawing(view.m_graph, QSize(1600, 1000), roomyImage);
    const QString path = dir.filePath(QStringLiteral("graph.png"));
    DialogWatch watch;
    // Set before SaveAsImage, which brings the dialog up; the cast below holds only for the class
    // named here.
    watch.OnNext("CGraphSaveDialog", [](QDialog* d) {
        auto* size = static_cast<CGraphSaveDialog*>(d);
        size->m_pWidthSpin->setValue(320);
        size->m_pHeightSpin->setValue(200);
        d->accept();
    });
    m_fileAnswers.push_back(path);
    view.SaveAsImage();
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_TRUE(saved.width() >= 320 && saved.height() >= 200);
    // The saved image is the graph's drawing at its size, which writes
    // every text of the roomy one.
    QImage drawn;
    // Drawn at the size the file really has, since the save may go beyond the 320 x 200 asked for.
    const std::set<QString> written = TextsOfDrawing(view.m_graph, saved.size(), drawn);
    // QImage counts images of different formats as unequal, so the loaded file is first brought to
    // the format of the drawing.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), drawn);
    for (const QString& text : roomy)
        EXPECT_TRUE(written.count(text)) << "\"" << text.toStdString() << "\" left out of the saved image";
}

} // namespace
