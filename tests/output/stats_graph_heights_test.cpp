#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"

#include "stats_graph_fixture.h"

#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// What one drawing wrote, sorted, and its layout faults: a text outside
// the window, over or within two pixels of a line or of another text.
struct Drawn
{
    QStringList texts;
    std::string faults;
};

Drawn Draw(CStatsGraph g, QSize size)
{
    const QRect window(kLayoutOrigin, size);
    LineRecordingDevice device(size + QSize(14, 10));
    TextRecorder recorder;
    {
        QPainter dc(&device);
        g.DrawGraph(dc, window.left(), window.top(), window.right() + 1, window.bottom() + 1, GraphDrawContext{});
    }
    Drawn drawn;
    drawn.faults = LayoutFaults(recorder.m_texts, device.m_lines, window);
    std::vector<QRect> boxes;
    for (const LaidText& t : recorder.m_texts) {
        drawn.texts << t.text;
        boxes.push_back(TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement));
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRect near = boxes[i].adjusted(-kTextLineGap, -kTextLineGap, kTextLineGap, kTextLineGap);
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (near.intersects(boxes[j])) {
                drawn.faults += "\"" + drawn.texts[int(i)].toStdString() + "\" touches \"" +
                                drawn.texts[int(j)].toStdString() + "\"\n";
            }
        }
    }
    drawn.texts.sort();
    return drawn;
}

} // namespace

// The graph at the heights a user can give its window, at widths about
// that of a short window, from maximised down: every text it draws when
// maximised is there, apart from the others and from every line, down to
// the smallest height at which they fit, and below it what no longer fits
// is left out, never laid over another text or a line.
TEST(StatsGraphHeights, EveryTextFitsDownToTheSmallestHeightThenSomeAreLeftOut)
{
    const struct
    {
        const char* name;
        bool monthly;
        int type; // 1 bars, 0 line at average
        int overlays;
        bool projection;
        const char* title;
        // Every text drawn at this height and above, in each face of
        // kLayoutFaces in turn: the narrower faces' letters stand taller.
        int fitsDownTo[std::size(kLayoutFaces)];
    } cases[] = {
        {"line, five legend rows, half months", false, 0, 0, false, "452701-7G3PE2", {330, 351, 351}},
        {"bars with their tics, monthly", true, 1, 0, false, "452701-7G3PE2", {320, 351, 320}},
        {"line, three overlays and the projection", true, 0, 3, true, "452701-7G3PE2", {330, 393, 351}},
        {"bars, a long title, one overlay", false, 1, 1, false, "SIG - Columbia Basin Lowlands", {320, 365, 344}},
    };
    for (size_t f = 0; f < std::size(kLayoutFaces); ++f) {
        const char* face = kLayoutFaces[f];
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& c : cases) {
            // The 97 % line just under the top of the axis, its label by
            // the titles.
            CStatsGraph g = statsgraphtest::StatsGraph(c.monthly, 64, 74, 76);
            g.m_strTitle = c.title;
            CGraphOptions& o = g.m_options;
            o.m_nGraphType = static_cast<unsigned char>(c.type);
            o.m_bCP1Line = o.m_bCP2Line = o.m_bMaxsLine = o.m_bMinsLine = true;
            o.m_bRangeTics = o.m_bCPTics = true;
            statsgraphtest::AddOverlays(g, c.overlays, c.projection);
            for (const int width : {1000, 1070, 1140}) {
                // Down from a maximised window through 400, the short
                // window's height, by a step that meets odd and even ones.
                const int maximisedHeight = 400 + 7 * 86;
                const Drawn maximised = Draw(g, QSize(width, maximisedHeight));
                int smallest = 0; // the smallest height with every text, walking down
                std::string missing; // what went first
                for (int height = maximisedHeight; height >= 50; height -= 7) {
                    const Drawn d = Draw(g, QSize(width, height));
                    const std::string where = std::string(face) + ", " + c.name + ", " + std::to_string(width) +
                                              " x " + std::to_string(height);
                    EXPECT_EQ(d.faults, "") << where;
                    const bool all = d.texts == maximised.texts;
                    if (all) {
                        EXPECT_EQ(smallest, 0) << where << ": every text again below " << smallest
                                               << ", where " << missing << " went";
                    } else if (smallest == 0) {
                        smallest = height + 7;
                        for (const QString& text : maximised.texts) {
                            if (d.texts.count(text) < maximised.texts.count(text)) {
                                missing += " \"" + text.toStdString() + "\"";
                            }
                        }
                    }
                }
                EXPECT_LE(smallest, c.fitsDownTo[f]) << face << ", " << c.name << ", " << width << ":" << missing;
            }
        }
    }
}
