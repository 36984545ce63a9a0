// A tall statistics graph keeps its turned variable name whole beside the
// value labels: where it would meet a label it moves towards the frame,
// never drops out.
#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"

#include "stats_graph_fixture.h"

#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <string>

TEST(StatsGraphVariableName, ATallGraphKeepsItsNameOffItsValueLabels)
{
    const struct
    {
        const char* name;
        double top; // of the value axis: its labels "0.80" or "8000"
        QSize size;
    } cases[] = {
        {"fraction labels, a tall narrow window", 0.8, {500, 1300}},
        {"fraction labels, a tall window", 0.8, {800, 2000}},
        {"four-digit labels, a tall narrow window", 8000, {640, 1600}},
        {"four-digit labels, a tall window", 8000, {1000, 2600}},
    };
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& c : cases) {
            for (const int type : {0, 1}) {
                SCOPED_TRACE(std::string(face) + ", " + c.name + (type == 1 ? ", bars" : ", line"));
                // A fresh graph for each face, case and type, with its values scaled to the axis:
                // a top of 0.8 gives 0.56, 0.64 and 0.8, a top of 8000 gives 5600, 6400 and 8000.
                CStatsGraph g = statsgraphtest::StatsGraph(true, c.top * 0.7, c.top * 0.8, c.top);
                g.m_options.m_nGraphType = static_cast<unsigned char>(type);
                const QRect window(kLayoutOrigin, c.size);
                // Larger than the window by 14 x 10, which leaves some surface for a window that
                // does not start at the device's corner.
                LineRecordingDevice device(c.size + QSize(14, 10));
                TextRecorder recorder;
                {
                    QPainter dc(&device);
                    // QRect's right() and bottom() name the last pixel inside, so 1 is added to
                    // pass the edge: a width of 500 ends at left + 499.
                    g.DrawGraph(dc, window.left(), window.top(), window.right() + 1, window.bottom() + 1,
                                GraphDrawContext{});
                }
                QString turned; // the text written upwards
                for (const LaidText& t : recorder.m_texts) {
                    // 900 is a quarter turn in tenths of a degree. If no text is turned, the
                    // string stays empty and the comparison with the name fails.
                    if (t.escapement == 900) {
                        turned = t.text;
                    }
                }
                EXPECT_EQ(turned.toStdString(), g.m_options.m_strVarName.toStdString());
                // The name alone could be whole and still lie on a label, so the recorded texts
                // and lines are also checked against each other and the window.
                EXPECT_EQ(LayoutFaults(recorder.m_texts, device.m_lines, window), "");
            }
        }
    }
}
