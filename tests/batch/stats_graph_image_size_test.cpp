// A statistics graph saved unattended at a small size holds every text a
// roomy drawing of it writes.

#include "climatology/StatsGraphHandOff.h"
#include "output/CStatsGraph.h"
#include "output/ImageSaving.h"
#include "platform/draw/DrawTools.h"

#include "output/stats_graph_fixture.h"
#include "support/drawing_face.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <set>

namespace {

// Draws the graph once at the given size and returns the distinct texts written. With a saved
// pointer the drawing goes through RenderToBitmap and the image is handed back; without one,
// DrawGraph paints onto a local image that is then dropped.
std::set<QString> TextsWritten(CStatsGraph& g, QSize size, QImage* saved = nullptr)
{
    TextRecorder texts;
    if (saved) {
        *saved = RenderToBitmap(g, size.width(), size.height());
    } else {
        QImage image(size, QImage::Format_RGB32);
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, size.width(), size.height());
    }
    // A set keeps one copy of a text drawn several times, so later comparisons test presence, not
    // count or position.
    std::set<QString> written;
    for (const LaidText& t : texts.m_texts)
        written.insert(t.text);
    return written;
}

} // namespace

TEST(StatsGraphImageSize, ASmallSavedImageHoldsEveryTextOfARoomyDrawing)
{
    CStatsGraph g = statsgraphtest::StatsGraph(false, 60, 70, 80);
    g.m_options.m_nGraphType = 0;
    g.m_options.m_bMaxsLine = g.m_options.m_bMinsLine = true;
    statsgraphtest::AddOverlays(g, 3, true);
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty())
            continue;
        // Drawn again for each face, so both sets compared come from the same face.
        const std::set<QString> roomy = TextsWritten(g, QSize(1600, 1000));
        for (const QSize requested : {QSize(320, 200), QSize(640, 480)}) {
            // The size may come back larger than requested; only shrinking either side fails.
            const QSize size = StatsGraphImageSize(g, requested);
            EXPECT_TRUE(size.width() >= requested.width() && size.height() >= requested.height());
            QImage saved;
            const std::set<QString> written = TextsWritten(g, size, &saved);
            EXPECT_EQ(saved.size(), size);
            // The check runs one way: a text found only in the smaller image does not fail.
            for (const QString& text : roomy)
                EXPECT_TRUE(written.count(text)) << face << ": \"" << text.toStdString() << "\" left out of a "
                                                 << requested.width() << " x " << requested.height() << " image";
        }
    }
}
