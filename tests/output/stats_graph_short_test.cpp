#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"

#include "stats_graph_fixture.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// Whether a text was written whole.
bool Written(const TextRecorder& texts, const QString& text)
{
    return texts.Find(text) != nullptr;
}

// Whether any text starting so was written.
bool WrittenStarting(const TextRecorder& texts, const QString& start)
{
    for (const LaidText& t : texts.m_texts) {
        if (t.text.startsWith(start)) {
            return true;
        }
    }
    return false;
}

} // namespace

// A statistics graph drawn ever shorter leaves out the least needed texts
// first: the stamp, then the model line, then the overlay years from the
// last, all before the data years and the period title are left out or
// cut; the title stays.
TEST(StatsGraphShort, LeavesOutTheLeastNeededFirst)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        CStatsGraph g = statsgraphtest::StatsGraph(false, 64, 74, 76);
        g.m_nPeriodLength = 1;
        g.m_options.m_nGraphType = 0;
        g.m_options.m_bCP1Line = g.m_options.m_bCP2Line = g.m_options.m_bMaxsLine = g.m_options.m_bMinsLine = true;
        statsgraphtest::AddOverlays(g, 2, false);
        for (const int width : {640, 790, 1070}) {
            for (int height = 340; height >= 160; height -= 6) {
                TextRecorder texts;
                QImage image(width, height, QImage::Format_RGB32);
                {
                    QPainter dc(&image);
                    g.DrawGraph(dc, 0, 0, width, height, GraphDrawContext{});
                }
                const std::string where = std::string(face) + ", " + std::to_string(width) + " x " + std::to_string(height);
                EXPECT_TRUE(Written(texts, "452701-7G3PE2")) << where;
                // Least needed first; each one written only with all those after it.
                const QString ranks[] = {"VT+5.0 build", "Model: ", "2015 (", "2012 ("};
                const bool more = Written(texts, "2011 - 2020") && Written(texts, "1 Day Periods");
                for (size_t i = 0; i < std::size(ranks); ++i) {
                    bool after = more;
                    for (size_t j = i + 1; j < std::size(ranks); ++j) {
                        after = after && WrittenStarting(texts, ranks[j]);
                    }
                    EXPECT_TRUE(!WrittenStarting(texts, ranks[i]) || after)
                        << where << ": \"" << ranks[i].toStdString() << "\" stays while more needed texts go";
                }
            }
        }
    }
}

// The line legend names each line by its own colour, even where the lines
// lie on one another all along (one-day periods of a few years): rows of
// one colour would not tell the reader which line is which.
TEST(StatsGraphLegend, ShowsEachLineAsDrawn)
{
    const QRgb green = qRgb(0, 128, 0), teal = qRgb(0, 128, 128);
    const struct
    {
        const char* name;
        bool atHighest; // the percentiles equal the highest yearly means
        int percentileWidth;
        QRgb cp1, cp2; // the legend's samples
    } cases[] = {
        {"apart", false, 1, green, teal},
        {"at the highest", true, 1, green, teal},
        // The 97 % line, as wide and drawn after it, lies on the 90 % line.
        {"at the highest under a thinner line", true, 3, green, teal},
    };
    for (const auto& c : cases) {
        CStatsGraph g = statsgraphtest::StatsGraph(true, 64, 74, 76);
        CGraphOptions& o = g.m_options;
        o.m_nGraphType = 0;
        o.m_bCP1Line = o.m_bCP2Line = o.m_bMaxsLine = true;
        o.m_nMaxsColor = RGB(255, 0, 0);
        o.m_nCP1Color = RGB(0, 128, 0);
        o.m_nCP2Color = RGB(0, 128, 128);
        o.m_nCP1Width = o.m_nCP2Width = static_cast<short>(c.percentileWidth);
        if (c.atHighest) {
            for (CStatsGraph::Period& p : g.m_periods) {
                p.cp1 = p.cp2 = p.highMean;
            }
        }
        QImage image(1070, 500, QImage::Format_RGB32);
        TextRecorder texts;
        {
            QPainter dc(&image);
            g.DrawGraph(dc, 0, 0, 1070, 500, GraphDrawContext{});
        }
        for (const auto& [label, colour] : {std::pair{"90%ile", c.cp1}, std::pair{"97%ile", c.cp2}}) {
            const LaidText* text = texts.Find(label);
            ASSERT_NE(text, nullptr) << c.name << ", " << label;
            const QRect ink = TextInkRect(text->font, text->anchor.x(), text->anchor.y(), text->text, text->align);
            // The sample ends clear of the text, at the middle of its ink.
            EXPECT_EQ(image.pixel(ink.left() - 8, ink.center().y()), colour) << c.name << ", " << label;
        }
    }
}
