// What the statistics pane measures its least size with: the inks of its
// texts and its fonts, kept between layouts, and the layout that stops at
// the first text it may not leave out.

#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include "stats_graph_fixture.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <string>

// The ink a text is measured with is that of the face the font resolves
// to now, however often the same font and text were measured in another
// face before; so are the graph fonts.
TEST(StatsGraphMeasure, InkAndFontsFollowTheFaceInUse)
{
    const QString text = "Energy Release Component 0123";
    std::map<std::string, int> widths;
    for (const char* face : {"DejaVu Sans", "Liberation Sans", "Nimbus Sans", "DejaVu Sans"}) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        const QFont graphFont = MakeGraphFont(24, 0, 700);
        EXPECT_TRUE(QFontInfo(graphFont).family().startsWith(face, Qt::CaseInsensitive)) << face;
        QFont font(QStringLiteral("helvetica"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(20);
        const QFontMetrics metrics(font);
        const QRect ink = metrics.tightBoundingRect(text);
        EXPECT_EQ(TextInkRect(font, 30, 40, text, TA_LEFT | TA_BASELINE), ink.translated(30, 40)) << face;
        // Upwards about the anchor, and right-aligned, from the same ink.
        EXPECT_EQ(TextInkRect(font, 30, 40, text, TA_LEFT | TA_BASELINE, 900),
                  QRect(QPoint(30 + ink.top(), 40 - ink.right()), QPoint(30 + ink.bottom(), 40 - ink.left())))
            << face;
        EXPECT_EQ(TextInkRect(font, 300, 40, text, TA_RIGHT | TA_BASELINE),
                  ink.translated(300 - metrics.horizontalAdvance(text), 40))
            << face;
        widths[face] = ink.width();
    }
    // The faces differ, so a kept ink of another face would show.
    EXPECT_NE(widths["DejaVu Sans"], widths["Liberation Sans"]);
}

// Whether the graph is whole at a size, stopping at the first text it may
// not leave out, is what its whole layout leaves out: each text of the
// allowed ones as often as it is there, in each face, at sizes from roomy
// to far too small, with and without the note under the graph.
TEST(StatsGraphMeasure, WholeAtAgreesWithWhatTheLayoutLeavesOut)
{
    const QSize sizes[] = {{1600, 1000}, {1070, 400}, {800, 300}, {786, 361}, {640, 200},
                           {420, 970},   {420, 300},  {300, 150}, {160, 90},   {60, 40}};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const bool note : {false, true}) {
            CStatsGraph g = statsgraphtest::StatsGraph(false, 60, 70, 80);
            statsgraphtest::AddOverlays(g, 3, true);
            if (note) {
                g.m_projection.unrated = "Not rated: 10/1/2020 to 10/5/2020, no weather.";
            }
            const QStringList roomy = g.LeftOutAt(QSize(1600, 1000));
            for (const QSize size : sizes) {
                const std::string where = std::string(face) + (note ? ", note, " : ", ") +
                                          std::to_string(size.width()) + " x " + std::to_string(size.height());
                const QStringList leftOut = g.LeftOutAt(size);
                QStringList allowed = roomy;
                bool whole = true;
                for (const QString& text : leftOut) {
                    whole = allowed.removeOne(text) && whole;
                }
                EXPECT_EQ(g.WholeAt(size, roomy), whole) << where;
                EXPECT_EQ(g.WholeAt(size, {}), leftOut.isEmpty()) << where;
            }
            // Both answers come up.
            EXPECT_TRUE(g.WholeAt(QSize(1600, 1000), roomy)) << face;
            EXPECT_FALSE(g.WholeAt(QSize(160, 90), roomy)) << face;
        }
    }
}
