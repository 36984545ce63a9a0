// The variable's name under the cumulative graphs: at the least size a
// graph answers, where its layout is whole, the name is written whole.

#include "fireanalysis/CFireStats.h"
#include "output/CumulativeGraphs.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Eighty days with values 0 to 79, every ninth a fire day. Both lists are built in ascending order
// and need no sort.
CFireStats NamedStats(const QString& name)
{
    std::vector<double> all, fire;
    for (int i = 0; i < 80; ++i) {
        all.push_back(i);
        if (i % 9 == 0)
            fire.push_back(i);
    }
    // The counts 3 and 2 must match the large and multiple fire lists set below. The name given
    // here is replaced by the one under test.
    CFireStats s("ERC", int(all.size()), int(fire.size()), 3, 2, false, 17);
    s.m_pAllDays = all;
    s.m_pFireDays = fire;
    s.m_pLargeFireDays = {40, 60, 79};
    s.m_pMultiFireDays = {30, 70};
    s.m_startDate = DateTime(1995, 6, 1, 0, 0, 0);
    s.m_endDate = DateTime(2004, 9, 30, 0, 0, 0);
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = name;
    s.m_strModel = "7G3PE2";
    s.m_dBinSize = 5;
    // Leaves out the eleven days from 0 to 10, so the graphs have a line about the filter to fit
    // in as well.
    s.m_dFilterValue = 10;
    return s;
}

} // namespace

TEST(CumulativeGraphs, AWholeLayoutWritesTheVariableNameWhole)
{
    // A name of a few words, and one too long for a row of most sizes.
    for (const QString& name : {QStringLiteral("Energy Release Component"),
                                QStringLiteral("Keetch-Byram Drought Index of the days of the fire season, "
                                               "fuel model G, 1995 - 2004")}) {
        CFireStats s = NamedStats(name);
        CCumulativeBars bars;
        bars.m_pFireStats = &s;
        bars.OnInitialUpdate();
        CCumulativePcnt pcnt;
        pcnt.m_pFireStats = &s;
        const struct
        {
            const char* name;
            // Given the size a pane shows, answers the least size at which the graph's layout is
            // whole.
            std::function<QSize(QSize)> least;
            std::function<void(QPainter&, QSize)> draw;
        } graphs[] = {
            {"bars", [&](QSize shown) { return bars.LeastSize(shown); },
             [&](QPainter& dc, QSize size) { bars.DrawGraph(dc, 0, 0, size.width(), size.height()); }},
            {"percent", [&](QSize shown) { return pcnt.LeastSize(shown); },
             [&](QPainter& dc, QSize size) { pcnt.DrawGraph(dc, 0, 0, size.width(), size.height()); }},
        };
        for (const char* face : kLayoutFaces) {
            ScopedDrawingFace scoped(face);
            ASSERT_EQ(scoped.Missing(), "");
            for (const auto& graph : graphs) {
                // The shown sizes include very small, narrow and wide, low ones, where the long
                // name has the least room.
                for (const QSize shown : {QSize(150, 150), QSize(260, 480), QSize(500, 240), QSize(640, 480),
                                          QSize(1600, 330)}) {
                    // Asked while the face is set, as the room a text needs depends on it. The
                    // image is then made at exactly this size, not at the shown one.
                    const QSize least = graph.least(shown);
                    QImage image(least, QImage::Format_RGB32);
                    TextRecorder texts;
                    {
                        QPainter dc(&image);
                        graph.draw(dc, least);
                    }
                    // Find looks for the whole text, so a shortened name is not found and the
                    // result is null; the check below tests for that before it reads the ink. The
                    // ink must also lie inside the image, since a name can be written in full and
                    // still be cut off at the edge.
                    const LaidText* written = texts.Find(name);
                    EXPECT_TRUE(written && image.rect().contains(written->ink))
                        << graph.name << ", " << face << ", " << name.toStdString() << ", shown "
                        << shown.width() << " x " << shown.height() << ", least " << least.width() << " x "
                        << least.height();
                }
            }
        }
    }
}
