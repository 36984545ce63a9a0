// Every engine drawing finishes at any size, however tall, narrow or small;
// its digits are never under the floor; its texts keep clear of each other.

#include "fireanalysis/CFireStatGraph.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "fireanalysis/FireGraphText.h"
#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include "decision_window_fixture.h"
#include "output/stats_graph_fixture.h"
#include "support/drawing_face.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace letters_any_size {

using Draw = std::function<void(QPainter&, const QRect&)>;

const QSize kSizes[] = {{0, 0}, {1, 1}, {90, 2600}, {500, 2537}, {470, 2400}, {4000, 300}};

// Draws into an image and a picture of the size; returns once both end.
void DrawBoth(const Draw& draw, QSize size)
{
    const QRect window(QPoint(0, 0), size);
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter dc(&image);
        draw(dc, window);
    }
    QPicture picture;
    {
        QPainter dc(&picture);
        draw(dc, window);
    }
}

CFireStats FittedStats()
{
    CFireStats s("ERC", 100, 10, 2, 0, false, 13);
    for (int i = 0; i < 100; ++i)
        s.m_pAllDays[size_t(i)] = i + 1.0;
    for (int i = 0; i < 10; ++i)
        s.m_pFireDays[size_t(i)] = 10.0 * (i + 1);
    s.m_pLargeFireDays = {50, 100};
    s.m_pMultiFireDays = {20, 30, 70, 80};
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = "Energy Release Component";
    s.m_strVarShortName = "ERC";
    s.m_strModel = "7G1PE2";
    s.m_startDate = DateTime(2011, 4, 1, 0, 0, 0);
    s.m_endDate = DateTime(2015, 10, 31, 0, 0, 0);
    s.m_pStationLines = {"Saddle Mountain      Model: 7G1PE2\n"};
    for (int m = 0; m < 3; ++m) {
        s.m_nFitStatus[m] = 0;
        s.m_dCoef[m][0] = -5.0 - m;
        s.m_dCoef[m][1] = 0.05;
        s.m_nClasses[m] = 3;
        s.m_pClasses[m].resize(3);
        for (int k = 0; k < 3; ++k) {
            s.m_pClasses[m][size_t(k)].m_nObserved = k + 1;
            s.m_pClasses[m][size_t(k)].m_nObservedNon = 6;
            s.m_pClasses[m][size_t(k)].m_dMedian = 20.0 + 40.0 * k;
        }
    }
    return s;
}

// The engine drawings of one made-up run: the fire probability graph, the
// three decision point graphs and a statistics graph with every line, two
// overlay years and a projection. Kept in place: the draws point into it.
struct EngineDrawings
{
    EngineDrawings() : stats(FittedStats()), classes(dptest::DefaultClasses(&stats)), lines(classes)
    {
        probability.m_pStats = &stats;
        form.m_pDoc = &classes;
        CGraphOptions& o = statistics.m_options;
        o.m_nGraphType = 0;
        o.m_bMaxsLine = o.m_bMinsLine = o.m_bCP1Line = o.m_bCP2Line = true;
        statsgraphtest::AddOverlays(statistics, 2, true);
    }
    EngineDrawings(const EngineDrawings&) = delete;
    EngineDrawings& operator=(const EngineDrawings&) = delete;

    CFireStats stats;
    DecisionPointClasses classes;
    CFireStatGraph probability;
    CDPFormGraph form;
    const dptest::PercentileAndProbability lines;
    CStatsGraph statistics = statsgraphtest::StatsGraph(false, 55, 66, 100);
    const std::vector<std::pair<const char*, Draw>> draws = {
        {"fire probability", dptest::InWindow(probability)},
        {"class chart", dptest::InWindow(form)},
        {"class percentiles", lines.draws[0]},
        {"class probability", lines.draws[1]},
        {"statistics", [this](QPainter& dc, const QRect& r) {
             statistics.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
         }},
    };
};

} // namespace letters_any_size

TEST(LettersAnySize, EngineDrawingsFinishAtEverySizeInEachFace)
{
    const letters_any_size::EngineDrawings engine;
    for (const char* face : {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"}) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty())
            continue; // the faces there are still draw
        for (const auto& [name, draw] : engine.draws) {
            for (const QSize size : letters_any_size::kSizes) {
                SCOPED_TRACE(std::string(face) + " " + name + " " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()));
                letters_any_size::DrawBoth(draw, size);
            }
        }
    }
}

namespace letters_any_size {

// The texts a drawing of the size writes.
std::vector<LaidText> Written(const Draw& draw, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    TextRecorder recorder;
    {
        QPainter dc(&image);
        draw(dc, QRect(QPoint(0, 0), size));
    }
    return recorder.m_texts;
}

} // namespace letters_any_size

// In every face the digits a reader sees stand at least as high as those of
// the smallest letters in the wide common face: in short windows, long
// ones and maximised.
TEST(LettersFloor, DigitsNeverUnderTheFloorInAnyFace)
{
    const letters_any_size::EngineDrawings engine;
    int faces = 0;
    for (const char* face : {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"}) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty()) {
            ADD_FAILURE() << scoped.Missing();
            continue;
        }
        ++faces;
        for (const auto& [name, draw] : engine.draws) {
            for (const QSize size : {QSize(800, 300), QSize(1070, 400), QSize(1920, 1000), QSize(500, 900)}) {
                for (const LaidText& t : letters_any_size::Written(draw, size)) {
                    EXPECT_GE(DigitHeight(t.font), kGraphMinDigitHeight)
                        << face << ", " << name << ", " << size.width() << " x " << size.height() << ": \""
                        << t.text.toStdString() << "\"";
                    EXPECT_GE(QFontMetrics(t.font).averageCharWidth(), kGraphMinTextWidth)
                        << face << ", " << name << ": \"" << t.text.toStdString() << "\"";
                }
            }
        }
    }
    EXPECT_GT(faces, 0);
}

// The class chart's site lines and its class ranges sit side by side below
// the panels: a word's room apart at least, never run together, however
// long the site's name, from a small window to a maximised one.
TEST(LettersClassChart, SiteLinesKeepAWordClearOfTheRanges)
{
    CFireStats stats = letters_any_size::FittedStats();
    DecisionPointClasses classes = dptest::DefaultClasses(&stats);
    CDPFormGraph form;
    form.m_pDoc = &classes;
    const letters_any_size::Draw draw = dptest::InWindow(form);
    const char* const sites[] = {"452701-Saddle Mountain", "452701-Saddle Mountain Lookout Station North",
                                 "352620-Columbia Basin Lowlands Agricultural Research"};
    for (const char* face : {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"}) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty())
            continue;
        for (const char* site : sites) {
            stats.m_strSite = site;
            for (const QSize size : {QSize(1920, 1000), QSize(1280, 960), QSize(1070, 700), QSize(640, 480)}) {
                const std::vector<LaidText> texts = letters_any_size::Written(draw, size);
                std::vector<QRect> ranges, siteLines;
                int word = 0;
                for (const LaidText& t : texts) {
                    const QRect ink = TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align);
                    if (t.text.startsWith("Class ERC") || t.text.contains(QRegularExpression("^\\d  ")))
                        ranges.push_back(ink);
                    else if (t.text.startsWith(QString(site).left(6)) || t.text == "7G1PE2" ||
                             t.text == "4/1 - 10/31" || t.text == "2011 - 2015")
                        siteLines.push_back(ink);
                    if (t.text.startsWith("Class ERC"))
                        word = QFontMetrics(t.font).horizontalAdvance(QLatin1Char(' '));
                }
                ASSERT_FALSE(ranges.empty()) << face << ", " << size.width();
                for (const QRect& a : siteLines) {
                    for (const QRect& b : ranges) {
                        if (a.bottom() < b.top() || b.bottom() < a.top())
                            continue;
                        const int gap = a.right() < b.left() ? b.left() - a.right() - 1 : a.left() - b.right() - 1;
                        EXPECT_GE(gap, word) << face << ", " << site << ", " << size.width() << " x "
                                             << size.height();
                    }
                }
            }
        }
    }
}

// A step smaller ends for any font, the narrowest stretch too, and never
// gives letters under the floor nor larger ones.
TEST(LettersFloor, SmallerStepEndsAboveTheFloor)
{
    for (const char* face : {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"}) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty())
            continue;
        for (const int stretch : {1, 10, 19, 20, 100}) {
            for (const int height : {kGraphMinTextHeight, 20, 40}) {
                QFont font = FireGraphFont(height, 0, 400);
                SetUprightStretch(font, stretch);
                const QFont smaller = FireGraphSmaller(font);
                EXPECT_FALSE(UnderGraphFloor(smaller)) << face << ", stretch " << stretch << ", " << height;
                EXPECT_LE(smaller.pixelSize(), font.pixelSize()) << face << ", stretch " << stretch;
            }
        }
    }
}
