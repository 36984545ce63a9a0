#include "fireanalysis/CFireStatGraph.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "output/CumulativeGraphs.h"

#include "decision_window_fixture.h"

#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Values 1..100 on all days; fire days every tenth day, large-fire days
// 50 and 100, multi-fire days none.
CFireStats Hundred(int varId)
{
    CFireStats s("ERC", 100, 10, 2, 0, false, varId);
    std::iota(s.m_pAllDays.begin(), s.m_pAllDays.end(), 1.0);
    for (int i = 0; i < 10; ++i)
        s.m_pFireDays[size_t(i)] = 10.0 * (i + 1);
    s.m_pLargeFireDays = {50, 100};
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = "Energy Release Component";
    s.m_strVarShortName = "ERC";
    s.m_startDate = DateTime(2011, 4, 1, 0, 0, 0);
    s.m_endDate = DateTime(2015, 10, 31, 0, 0, 0);
    s.m_nLFAcres = 10;
    s.m_nMFDFires = 5;
    s.m_pStationLines = {"Saddle Mountain      Model: 7G1PE2\n"};
    return s;
}

// Hundred with multiple fire days, a model name and the three models
// fitted, each with three classes up to the largest value.
CFireStats Fitted()
{
    CFireStats s = Hundred(13);
    s.m_pMultiFireDays = {20, 30, 70, 80};
    s.m_strModel = "7G1PE2";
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

// The texts a drawing of the size writes, sorted, and its faults: texts
// outside it, over one another or a line, or in letters too small.
struct Written
{
    QStringList texts;
    std::string faults;
};
Written DrawnAt(const dptest::WindowDraw& draw, QSize size)
{
    const QRect window(kLayoutOrigin, size);
    LineRecordingDevice device(size + QSize(14, 10));
    TextRecorder recorder;
    {
        QPainter dc(&device);
        draw(dc, window);
    }
    Written written;
    for (const LaidText& t : recorder.m_texts)
        written.texts << t.text;
    written.texts.sort();
    written.faults = LayoutFaults(recorder.m_texts, device.m_lines, window) + SmallTextFaults(recorder.m_texts);
    return written;
}

} // namespace

TEST(DecisionPointGraphs, ClassChartGeometryAt480By640)
{
    CFireStats s = Hundred(13);
    DecisionPointClasses d = dptest::DefaultClasses(&s);
    CDPFormGraph graph;
    graph.m_pDoc = &d;
    QImage image(480, 640, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    TextRecorder texts;
    {
        QPainter dc(&image);
        graph.DrawGraph(dc, 0, 0, 480, 640);
    }
    const QRgb allDays = qRgb(0, 0, 220);
    // Panels 144 high with their bottoms at 32 + 144, 212 + 144 and 392 + 144;
    // bars 17 wide. Class 1 of the all-days panel (row 2, left, from x 48):
    // 39 % of 144 = 56 high, from x 48 + 8.
    const int bottom2 = 212 + 144;
    EXPECT_EQ(image.pixel(48 + 8 + 8, bottom2 - 1), allDays);
    EXPECT_EQ(image.pixel(48 + 8 + 8, bottom2 - 55), allDays);
    EXPECT_NE(image.pixel(48 + 8 + 8, bottom2 - 60), allDays);
    // The bar is 17 wide: its outline at 56 and 56 + 17.
    EXPECT_EQ(image.pixel(48 + 8 + 1, bottom2 - 10), allDays);
    EXPECT_NE(image.pixel(48 + 8 + 18, bottom2 - 10), allDays);
    // Panel 1's first group: the all-days bar of class 1 (39 %) from y 176.
    EXPECT_EQ(image.pixel(48 + 8 + 8, 176 - 50), allDays);
    // Right panels start at 296: their y axis.
    EXPECT_EQ(image.pixel(296, 300), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(228 - 1, bottom2), qRgb(0, 0, 0));

    const LaidText* title = texts.Find("Classes and Percent Days Based on ERC");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->anchor, QPoint(240, 32 - 2)); // 2 clear pixels above the top panel
    ASSERT_NE(texts.Find("All Days (100)"), nullptr);
    EXPECT_EQ(texts.Find("All Days (100)")->anchor, QPoint(48 + 3, 212 + 3));
    ASSERT_NE(texts.Find("Fire-Days (10)"), nullptr);
    EXPECT_EQ(texts.Find("Fire-Days (10)")->anchor, QPoint(296 + 3, 212 + 3));
    EXPECT_NE(texts.Find("Class ERC Ranges"), nullptr);
    EXPECT_NE(texts.Find(QString::asprintf("%d %5.1f - %5.1f", 5, 97.0, 100.0)), nullptr);
}

// The rows of one column inside the plot (yTop 48 to the axis of width 2 on
// yBase 384, at 640 by 480) that hold the colour.
std::vector<int> RowsOf(const QImage& image, int x, QRgb colour)
{
    std::vector<int> rows;
    for (int y = 49; y < 382; ++y)
        if (image.pixel(x, y) == colour)
            rows.push_back(y);
    return rows;
}

// Every pixel of the colour in the column lies within two rows of y.
testing::AssertionResult CurveAt(const QImage& image, int x, QRgb colour, int y)
{
    const std::vector<int> rows = RowsOf(image, x, colour);
    if (rows.empty())
        return testing::AssertionFailure() << "no curve in column " << x << ", expected at row " << y;
    for (int r : rows)
        if (std::abs(r - y) > 2)
            return testing::AssertionFailure() << "column " << x << " has the curve at row " << r << ", expected " << y;
    return testing::AssertionSuccess();
}

TEST(DecisionPointGraphs, LineGraphsScaleAndSurviveEmptySeries)
{
    // At 640 by 480 the plot runs from x 64 to 634 (values 0 to 100) and from
    // y 384 (0 %) up to 48 (100 %). Class lines at 0, 40, 60, 90 and 97.
    const QRgb black = qRgb(0, 0, 0), fire = qRgb(0, 200, 200), large = qRgb(200, 0, 200),
               multi = qRgb(200, 0, 0);
    const auto px = [](double value) { return 64 + int(value / 100.0 * 570); };
    const auto py = [](double share) { return 384 - int(share * 336); };

    CFireStats s = Hundred(13);
    s.m_pMultiFireDays = {20, 30, 70, 80};
    DecisionPointClasses d = dptest::DefaultClasses(&s);
    CDPPcntGraph pcnt;
    pcnt.m_pDoc = &d;
    TextRecorder texts;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter dc(&image);
        pcnt.DrawGraph(dc, 0, 0, 640, 480);
    }
    // y labels 10, 20, 30 at 384 - (k * 336) / 10, a quarter text height
    // lower, their ink 2 pixels clear of the tick that starts at 64 - 6.
    for (int k : {1, 2, 3}) {
        const LaidText* label = texts.Find(QString::number(10 * k));
        ASSERT_NE(label, nullptr) << k;
        const QRect ink = TextInkRect(label->font, label->anchor.x(), label->anchor.y(), label->text, label->align);
        EXPECT_LE(ink.right(), 64 - 6 - 3) << k;
        EXPECT_GE(ink.right(), 64 - 6 - 6) << k;
        EXPECT_NEAR(label->anchor.y(), 384 - (k * 336) / 10, 6) << k;
    }
    // Each curve is the share of its days at or below the value: all days
    // (1..100) rise evenly, fire days (every tenth) in steps of 10 %, multi
    // fire days (20, 30, 70, 80) in steps of 25 %.
    EXPECT_TRUE(CurveAt(image, px(25), black, py(0.24)));
    EXPECT_TRUE(CurveAt(image, px(75), black, py(0.74)));
    EXPECT_TRUE(CurveAt(image, px(55), fire, py(0.4)));
    EXPECT_TRUE(CurveAt(image, px(85), fire, py(0.7)));
    EXPECT_TRUE(CurveAt(image, px(35), multi, py(0.25)));
    EXPECT_TRUE(CurveAt(image, px(50), multi, py(0.25)));
    EXPECT_TRUE(CurveAt(image, px(75), multi, py(0.5)));
    // The large fire days (50 and 100) lie flat on the axis below 100.
    EXPECT_TRUE(RowsOf(image, px(75), large).empty());
    // A class line unbroken from the base up at each class start: to the
    // top, or a space below a title it would cross (a few rows in a wide face).
    const std::vector<int> line = RowsOf(image, px(40), black);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), 381);
    EXPECT_EQ(line.size(), size_t(382 - line.front()));
    EXPECT_LE(line.front(), 49 + 8);

    // The probability curves: the fitted logistic of each model that fits,
    // with the observed share of each class as a marker.
    s.m_nFitStatus[0] = 0;
    s.m_dCoef[0][0] = -5;
    s.m_dCoef[0][1] = 0.1; // one half at 50
    s.m_nFitStatus[2] = 0;
    s.m_dCoef[2][0] = -8;
    s.m_dCoef[2][1] = 0.1; // one half at 80
    CDPProbGraph prob;
    prob.m_pDoc = &d;
    image.fill(Qt::white);
    {
        QPainter dc(&image);
        prob.DrawGraph(dc, 0, 0, 640, 480);
    }
    const auto logistic = [](double a, double b, double x) { return 1.0 / (1.0 + std::exp(-a - b * x)); };
    for (double x : {30.0, 50.0, 70.0}) {
        // Columns map back to values a little below x.
        const double v = double(px(x) - 64) / 570 * 100;
        EXPECT_TRUE(CurveAt(image, px(x), fire, py(logistic(-5, 0.1, v)))) << x;
        const double w = double(px(x + 15) - 64) / 570 * 100;
        EXPECT_TRUE(CurveAt(image, px(x + 15), multi, py(logistic(-8, 0.1, w)))) << x + 15;
    }
    // The large fire model did not fit: no curve.
    for (double x : {30.0, 50.0, 70.0})
        EXPECT_TRUE(RowsOf(image, px(x), large).empty()) << x;

    // Values only 0 or none: no scale, no curve, and the drawing ends.
    CFireStats empty("ERC", 0, 0, 0, 0, false, 13);
    empty.m_nFitStatus[0] = 0;
    DecisionPointClasses none;
    none.m_pStats = &empty;
    image.fill(Qt::white);
    {
        QPainter dc(&image);
        prob.m_pDoc = &none;
        prob.DrawGraph(dc, 0, 0, 640, 480);
        pcnt.m_pDoc = &none;
        pcnt.DrawGraph(dc, 0, 0, 640, 480);
    }
    for (double x : {25.0, 50.0, 75.0})
        for (QRgb c : {fire, large, multi})
            EXPECT_TRUE(RowsOf(image, px(x), c).empty()) << x;
}

TEST(FireStatGraphDrawing, GeometryAt640By480AndMarkers)
{
    CFireStats s = Hundred(13);
    s.m_nFitStatus[0] = 0;
    s.m_dCoef[0][0] = -5;
    s.m_dCoef[0][1] = 0.05;
    s.m_nClasses[0] = 2;
    s.m_pClasses[0].resize(2);
    s.m_pClasses[0][0].m_nObserved = 1;
    s.m_pClasses[0][0].m_nObservedNon = 1;
    s.m_pClasses[0][0].m_dMedian = 50; // x 64 + 285, y 384 - 168
    // The second class has no days: no marker.
    s.m_bConditional = true;
    CFireStatGraph graph;
    graph.m_pStats = &s;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    TextRecorder texts;
    {
        QPainter dc(&image);
        graph.DrawGraph(dc, 0, 0, 640, 480);
    }
    const QRgb fire = qRgb(0, 200, 200);
    EXPECT_EQ(image.pixel(64 + 285, 384 - 168), fire);
    EXPECT_EQ(image.pixel(64, 200), qRgb(0, 0, 0));  // vertical axis
    EXPECT_EQ(image.pixel(300, 384), qRgb(0, 0, 0)); // horizontal axis
    ASSERT_NE(texts.Find("Conditional Probability"), nullptr);
    EXPECT_EQ(texts.Find("Conditional Probability")->anchor, QPoint(21, 216));
    ASSERT_NE(texts.Find("100"), nullptr);
    const LaidText* hundred = texts.Find("100");
    const QRect ink = TextInkRect(hundred->font, hundred->anchor.x(), hundred->anchor.y(), hundred->text, hundred->align);
    EXPECT_LE(ink.right(), 64 - 6 - 3); // 2 px clear of the tick
    EXPECT_GE(ink.right(), 64 - 6 - 6);
    EXPECT_NE(texts.Find("0 "), nullptr);
    EXPECT_NE(texts.Find("4/1 - 10/31"), nullptr);
    EXPECT_NE(texts.Find("No model fitted: Large Fire Day, Multi Fire Day"), nullptr);
}

// Every text of the decision point graphs and the fire probability graph
// inside its frame and clear of the others, in both faces, at the sizes the
// window's panes take (opened and maximised) and the images are saved at.
// The decision point graphs' texts also keep off their lines and curves,
// with default classes, with two limits 2 apart where the curves reach
// 100 %, and with the all days curve through the place of the last class
// number.
TEST(DecisionPointGraphs, TextsStayApartAndInside)
{
    CFireStats s = Hundred(13);
    s.m_pMultiFireDays = {20, 30, 70, 80};
    s.m_nFitStatus[0] = 0;
    s.m_dCoef[0][0] = -5;
    s.m_dCoef[0][1] = 0.05;
    s.m_nFitStatus[2] = 0;
    s.m_dCoef[2][0] = -8;
    s.m_dCoef[2][1] = 0.1;
    s.m_nClasses[0] = 3;
    s.m_pClasses[0].resize(3);
    for (int k = 0; k < 3; ++k) {
        s.m_pClasses[0][size_t(k)].m_nObserved = k + 1;
        s.m_pClasses[0][size_t(k)].m_nObservedNon = 10;
        s.m_pClasses[0][size_t(k)].m_dMedian = 30.0 * (k + 1) + 9; // the last one at the right end
    }
    DecisionPointClasses d = dptest::DefaultClasses(&s);
    DecisionPointClasses close = d;
    close.SetClassValues({0, 40, 60, 79, 81});
    // All days only up to 82: the curve runs through the top right corner
    // where "5" would stand beside its line, with "4" two values before it.
    CFireStats high = Hundred(13);
    high.m_pAllDays.resize(82);
    high.m_pMultiFireDays = {20, 30, 70, 80};
    DecisionPointClasses crossed = dptest::DefaultClasses(&high);
    crossed.SetClassValues({0, 46, 59, 79, 81});
    CFireStatGraph fireStat;
    fireStat.m_pStats = &s;
    for (const DecisionPointClasses* classes : {&d, &close, &crossed}) {
        CDPFormGraph form;
        form.m_pDoc = classes;
        CDPPcntGraph pcnt;
        pcnt.m_pDoc = classes;
        CDPProbGraph prob;
        prob.m_pDoc = classes;
        const struct
        {
            const char* name;
            std::function<void(QPainter&, const QRect&)> draw;
            std::vector<QSize> sizes;
        } graphs[] = {
            {"classes", dptest::InWindow(form), {{480, 640}, {300, 520}, {440, 520}, {800, 660}}},
            {"percentiles", dptest::InWindow(pcnt), {{640, 480}, {440, 260}, {600, 260}, {494, 199}, {800, 330}}},
            {"probability", dptest::InWindow(prob), {{640, 480}, {440, 260}, {600, 260}, {494, 199}, {800, 330}}},
            {"fire probability", dptest::InWindow(fireStat), {{640, 480}, {880, 500}}},
        };
        for (const auto& g : graphs) {
            for (QSize size : g.sizes) {
                EXPECT_EQ(DrawFaultsInEachFace(g.draw, size), "")
                    << g.name << ", " << classes->m_dClassLimit[4] << ", " << size.width() << " x "
                    << size.height();
            }
        }
    }
}

// Each class number of the percentile and probability graphs stands within
// its own class, between its line and the next (for the last, the frame
// or, falling, the y axis), on the class's side: a number beyond either line reads as another
// class's. With narrow classes near the top where the curves run, rising
// and falling classes, in both faces at the panes' sizes.
TEST(DecisionPointGraphs, ClassNumbersStandWithinTheirOwnClass)
{
    CFireStats to85 = Hundred(13);
    to85.m_pAllDays.resize(85);
    to85.m_pMultiFireDays = {80, 81, 84};
    CFireStats to82 = Hundred(13);
    to82.m_pAllDays.resize(82);
    to82.m_pMultiFireDays = {20, 30, 70, 80};
    CFireStats falling = Hundred(17);
    for (CFireStats* s : {&to85, &to82, &falling}) {
        s->m_nFitStatus[0] = 0;
        s->m_dCoef[0][0] = -9.5;
        s->m_dCoef[0][1] = 0.092;
    }
    const struct
    {
        CFireStats* stats;
        std::vector<double> limits;
    } cases[] = {
        {&to85, {0, 46, 59, 79, 81}},
        {&to82, {0, 46, 59, 79, 81}},
        {&to85, {0, 40, 60, 77, 80}},
        {&falling, {100, 60, 40, 12, 9}},
    };
    for (const auto& k : cases) {
        DecisionPointClasses d = dptest::DefaultClasses(k.stats);
        d.SetClassValues(k.limits);
        const dptest::PercentileAndProbability graphs(d);
        // From the least size up: a window scrolls rather than draw smaller.
        const QSize least = CDPPcntGraph::kLeastSize.expandedTo(CDPProbGraph::kLeastSize);
        for (const auto& draw : graphs.draws) {
            for (QSize size : {least, least + QSize(27, 13), QSize(640, 480), QSize(800, 330)}) {
                for (const char* face : kLayoutFaces) {
                    ScopedDrawingFace scoped(face);
                    ASSERT_EQ(scoped.Missing(), "");
                    const QRect window(kLayoutOrigin, size);
                    LineRecordingDevice device(size + QSize(14, 10));
                    TextRecorder recorder;
                    {
                        QPainter dc(&device);
                        draw(dc, window);
                    }
                    // Where the axis and the class lines stand.
                    const int x0 = window.left() + size.width() / 10;
                    const int xR = window.left() + size.width() - (x0 - window.left()) / 10;
                    const double V = k.stats->m_pAllDays.back();
                    std::vector<int> xs;
                    for (double limit : k.limits)
                        xs.push_back(x0 + int(limit / V * (xR - x0)));
                    const std::string where = std::string(face) + ", " + std::to_string(size.width()) + " x " +
                                              std::to_string(size.height()) + ", class limit 4 " +
                                              std::to_string(k.limits[3]);
                    for (size_t c = 0; c < xs.size(); ++c) {
                        const bool hasLine = std::any_of(device.m_lines.begin(), device.m_lines.end(), [&](const DrawnLine& l) {
                            return std::abs(l.line.x1() - xs[c]) < 1 && std::abs(l.line.x2() - xs[c]) < 1 &&
                                   std::abs(l.line.y1() - l.line.y2()) > 10;
                        });
                        EXPECT_TRUE(hasLine) << "no line of class " << c + 1 << " at " << xs[c] << ", " << where;
                        const LaidText* number = recorder.Find(QString::number(c + 1));
                        ASSERT_NE(number, nullptr) << where;
                        const QRect ink = TextInkRect(number->font, number->anchor.x(), number->anchor.y(),
                                                      number->text, number->align, number->escapement);
                        const bool falls = k.stats == &falling;
                        const int end = c + 1 < xs.size() ? xs[c + 1] : (falls ? x0 : window.right());
                        const int low = falls ? end : xs[c], high = falls ? xs[c] : end;
                        EXPECT_TRUE(ink.left() > low && ink.right() < high)
                            << "\"" << c + 1 << "\" at " << ink.left() << " .. " << ink.right() << ", its class "
                            << (falls ? high : low) << " to " << (falls ? low : high) << ", " << where;
                    }
                }
            }
        }
    }
}

// A run of a few human causes has one name: its report, the decision
// points report and every graph of it name the causes chosen.
TEST(DecisionPointGraphs, OneCauseNameForTheRun)
{
    CFireStats s = Hundred(13);
    s.m_nCauseType = 2;
    s.m_nCauseMask = 1 << 8; // Misc only
    EXPECT_TRUE(s.AnalysisReportText(false, false).contains(" Cause = Misc\n"));
    EXPECT_TRUE(DPReportHeader(s).contains(" Cause = Misc\r\n"));
    DecisionPointClasses d = dptest::DefaultClasses(&s);
    CDPFormGraph form;
    form.m_pDoc = &d;
    CDPPcntGraph pcnt;
    pcnt.m_pDoc = &d;
    CDPProbGraph prob;
    prob.m_pDoc = &d;
    CFireStatGraph fireStat;
    fireStat.m_pStats = &s;
    CCumulativePcnt cumulative;
    cumulative.m_pFireStats = &s;
    const struct
    {
        const char* name;
        std::function<void(QPainter&)> draw;
    } graphs[] = {
        {"classes", [&](QPainter& dc) { form.DrawGraph(dc, 0, 0, 480, 640); }},
        {"percentiles", [&](QPainter& dc) { pcnt.DrawGraph(dc, 0, 0, 640, 480); }},
        {"probability", [&](QPainter& dc) { prob.DrawGraph(dc, 0, 0, 640, 480); }},
        {"fire probability", [&](QPainter& dc) { fireStat.DrawGraph(dc, 0, 0, 640, 480); }},
        {"cumulative", [&](QPainter& dc) { cumulative.DrawGraph(dc, 0, 0, 640, 480); }},
    };
    for (const auto& g : graphs) {
        QImage image(640, 640, QImage::Format_RGB32);
        TextRecorder texts;
        {
            QPainter dc(&image);
            g.draw(dc);
        }
        EXPECT_NE(texts.Find("Cause = Misc"), nullptr) << g.name;
        EXPECT_EQ(texts.Find("Cause = Human"), nullptr) << g.name;
    }
}

// Where its class leaves room, the last class number stands at the start
// of its class, beside its own line, in the face of the titles: not at the
// far end of the class, nor in the small face kept for narrow classes.
// Rising and falling classes, at the saved image's size and the panes'.
TEST(DecisionPointGraphs, LastClassNumberStandsBesideItsOwnLine)
{
    CFireStats rising = Hundred(13);
    CFireStats falling = Hundred(17);
    const struct
    {
        CFireStats* stats;
        std::vector<double> limits;
    } cases[] = {
        {&rising, {0, 20, 40, 60, 70}},
        {&falling, {100, 80, 60, 40, 30}},
    };
    for (const auto& k : cases) {
        DecisionPointClasses d = dptest::DefaultClasses(k.stats);
        d.SetClassValues(k.limits);
        const dptest::PercentileAndProbability graphs(d);
        const bool falls = k.stats == &falling;
        for (const auto& draw : graphs.draws) {
            for (QSize size : {QSize(640, 480), QSize(494, 199), QSize(800, 330)}) {
                for (const char* face : kLayoutFaces) {
                    ScopedDrawingFace scoped(face);
                    ASSERT_EQ(scoped.Missing(), "");
                    const QRect window(kLayoutOrigin, size);
                    QImage image(size + QSize(14, 10), QImage::Format_RGB32);
                    TextRecorder recorder;
                    {
                        QPainter dc(&image);
                        draw(dc, window);
                    }
                    const int x0 = window.left() + size.width() / 10;
                    const int xR = window.left() + size.width() - (x0 - window.left()) / 10;
                    const int line = x0 + int(k.limits.back() / 100.0 * (xR - x0));
                    const std::string where = std::string(face) + ", " + (falls ? "falling, " : "rising, ") +
                                              std::to_string(size.width()) + " x " + std::to_string(size.height());
                    const LaidText* number = recorder.Find(QString::number(k.limits.size()));
                    const LaidText* site = recorder.Find(k.stats->m_strSite);
                    ASSERT_NE(number, nullptr) << where;
                    ASSERT_NE(site, nullptr) << where;
                    EXPECT_TRUE(number->font == site->font) << "not in the titles' face, " << where;
                    const QRect ink = TextInkRect(number->font, number->anchor.x(), number->anchor.y(),
                                                  number->text, number->align, number->escapement);
                    // Clear of its line, on its class's side, and near it.
                    const int gap = falls ? line - ink.right() : ink.left() - line;
                    EXPECT_GT(gap, 0) << where;
                    EXPECT_LE(gap, 8) << where;
                }
            }
        }
    }
}

// The legends of the percentile and probability graphs keep their rows
// apart and off the frame, also where the pane is too short for four rows
// of the small face: at the saved image's size and at the panes' sizes,
// opened and maximised. Below the graphs' least size a legend with no room
// even for two columns of the smallest letters is left out, never drawn
// over the texts beside it.
TEST(DecisionPointGraphs, LegendRowsKeepApartAndOffTheFrame)
{
    CFireStats s = Hundred(13);
    s.m_pMultiFireDays = {20, 30, 70, 80};
    s.m_nFitStatus[0] = 0;
    s.m_dCoef[0][0] = -5;
    s.m_dCoef[0][1] = 0.05;
    DecisionPointClasses d = dptest::DefaultClasses(&s);
    const dptest::PercentileAndProbability drawn(d);
    const struct
    {
        const char* name;
        std::function<void(QPainter&, const QRect&)> draw;
    } graphs[] = {
        {"percentiles", drawn.draws[0]},
        {"probability", drawn.draws[1]},
    };
    for (const auto& g : graphs) {
        for (QSize size : {QSize(640, 480), QSize(500, 245), QSize(494, 199), QSize(800, 300), QSize(960, 280),
                           QSize(440, 160)}) {
            const std::string where = std::string(g.name) + ", " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height());
            if (size.expandedTo(CDPPcntGraph::kLeastSize) == size) {
                EXPECT_EQ(dptest::LegendFaults(g.draw, size), "") << where;
            }
            EXPECT_EQ(DrawFaultsInEachFace(g.draw, size), "") << where;
        }
    }
}

// From its least size up (its layout's answer in the face) each graph
// writes every text it writes in a large window, whole, apart and clear of
// its lines, in letters no smaller than a graph's smallest; below it, what
// has no room is left out, never crowded onto another text or a line nor
// written smaller. In each face.
TEST(FireAnalysisGraphSizes, EveryTextFromTheLeastSizeUpNoneCrowdedBelow)
{
    CFireStats s = Fitted();
    DecisionPointClasses d = dptest::DefaultClasses(&s);
    CDPFormGraph form;
    form.m_pDoc = &d;
    const dptest::PercentileAndProbability lines(d);
    CFireStatGraph fireStat;
    fireStat.m_pStats = &s;
    // Sizes off the least one: wider, taller, or below it (negative).
    const std::vector<QSize> lineOffsets = {{0, 0},    {13, 0},    {0, 7},     {0, 21},    {0, 45},
                                            {170, 240}, {-30, -40}, {-170, 0}, {130, -90}};
    const struct
    {
        const char* name;
        dptest::WindowDraw draw;
        std::function<QSize()> least;
        std::vector<QSize> offsets;
    } graphs[] = {
        {"class percentages", dptest::InWindow(form), [&] { return form.LeastSize(CDPFormGraph::kLeastSize); },
         {{0, 0}, {13, 0}, {0, 21}, {60, 260}}},
        {"percentiles", lines.draws[0], [&] { return lines.pcnt.LeastSize(CDPPcntGraph::kLeastSize); }, lineOffsets},
        {"probabilities", lines.draws[1], [&] { return lines.prob.LeastSize(CDPProbGraph::kLeastSize); },
         lineOffsets},
        {"fire probability", dptest::InWindow(fireStat),
         [&] { return fireStat.LeastSize(CFireStatGraph::kLeastSize); }, lineOffsets},
    };
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& g : graphs) {
            const QStringList all = DrawnAt(g.draw, QSize(1400, 1000)).texts;
            for (const QSize offset : g.offsets) {
                const QSize size = g.least() + offset;
                const std::string where = std::string(face) + ", " + g.name + ", " + std::to_string(size.width()) +
                                          " x " + std::to_string(size.height());
                const Written written = DrawnAt(g.draw, size);
                EXPECT_EQ(written.faults, "") << where;
                if (offset.width() >= 0 && offset.height() >= 0) {
                    QStringList missing = all;
                    for (const QString& text : written.texts)
                        missing.removeOne(text);
                    EXPECT_EQ(missing.join(QStringLiteral(" | ")).toStdString(), "") << where;
                }
            }
        }
    }
}

// The least size each graph answers for a window holds: no smaller than
// what the window shows, and its layout whole there, from a wide short
// strip to a narrow tall one, in each face.
TEST(FireAnalysisGraphSizes, LeastSizeHolds)
{
    CFireStats s = Fitted();
    DecisionPointClasses d = dptest::DefaultClasses(&s);
    CDPFormGraph form;
    form.m_pDoc = &d;
    const dptest::PercentileAndProbability lines(d);
    CFireStatGraph fireStat;
    fireStat.m_pStats = &s;
    // Each graph's least size for what is shown, and whether a size holds.
    const auto sized = [](const char* name, const auto& graph) {
        return std::tuple{name, std::function<QSize(QSize)>([&graph](QSize shown) { return graph.LeastSize(shown); }),
                          std::function<bool(QSize)>([&graph](QSize size) { return graph.Holds(size); })};
    };
    const std::tuple<const char*, std::function<QSize(QSize)>, std::function<bool(QSize)>> graphs[] = {
        sized("class percentages", form), sized("percentiles", lines.pcnt), sized("probabilities", lines.prob),
        sized("fire probability", fireStat)};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& [name, leastFor, holds] : graphs) {
            for (const QSize shown : {QSize(4000, 300), QSize(800, 300), QSize(1070, 400), QSize(420, 970),
                                      QSize(200, 150), QSize(1600, 970)}) {
                const QSize least = leastFor(shown);
                const std::string where = std::string(face) + ", " + name + ", shown " +
                                          std::to_string(shown.width()) + " x " + std::to_string(shown.height()) +
                                          ", least " + std::to_string(least.width()) + " x " +
                                          std::to_string(least.height());
                EXPECT_EQ(least.expandedTo(shown), least) << where;
                EXPECT_TRUE(holds(least)) << where;
            }
        }
    }
}

// A class marker at the largest value stands whole at the value axis's
// end, clear of the frame's line, at every width: the square of the
// large-fire days, the diamond of the multiple-fire days, the disc of the
// fire days; in the fire probability graph (a 2-pixel frame) and the
// decision points' (a 1-pixel frame).
TEST(ProbabilityGraphs, MarkersAtTheAxisEndStayWhole)
{
    const struct
    {
        const char* name;
        QRgb colour; // of its outline, the disc's of its fill
    } markers[] = {{"disc", qRgb(0, 200, 200)}, {"square", qRgb(200, 0, 200)}, {"diamond", qRgb(200, 0, 0)}};
    for (int m = 0; m < 3; ++m) {
        // The model's curve low at the right, its one class half fire days
        // at 100; no other model.
        CFireStats s = Hundred(13);
        s.m_nFitStatus[m] = 0;
        s.m_dCoef[m][0] = -8;
        s.m_dCoef[m][1] = 0.01;
        s.m_nClasses[m] = 1;
        s.m_pClasses[m] = {CFitClass{}};
        s.m_pClasses[m][0].m_nObserved = 1;
        s.m_pClasses[m][0].m_nObservedNon = 1;
        s.m_pClasses[m][0].m_dMedian = 100;
        CFireStatGraph fireStat;
        fireStat.m_pStats = &s;
        const DecisionPointClasses d = dptest::DefaultClasses(&s);
        CDPProbGraph decision;
        decision.m_pDoc = &d;
        const struct
        {
            const char* name;
            std::function<void(QPainter&, int, int)> draw;
            int frame; // width of its line
        } graphs[] = {
            {"fire probability", [&](QPainter& dc, int w, int h) { fireStat.DrawGraph(dc, 0, 0, w, h); }, 2},
            {"decision probability", [&](QPainter& dc, int w, int h) { decision.DrawGraph(dc, 0, 0, w, h); }, 1},
        };
        for (const auto& g : graphs) {
            for (const int width : {400, 500, 640, 801, 1000}) {
                const int height = width * 3 / 4;
                QImage image(width, height, QImage::Format_RGB32);
                image.fill(Qt::gray);
                {
                    QPainter dc(&image);
                    g.draw(dc, width, height);
                }
                // Half way up the plot.
                const int yT = height / 10, yB = height - 2 * (height / 10);
                const int y = yB - (yB - yT) / 2;
                const int r = std::max(2, width / 200);
                QRect ink;
                for (int row = y - r - 3; row <= y + r + 3; ++row) {
                    for (int x = width * 8 / 10; x < width; ++x) {
                        if (image.pixel(x, row) == markers[m].colour)
                            ink |= QRect(x, row, 1, 1);
                    }
                }
                const std::string where =
                    std::string(g.name) + ", " + markers[m].name + ", " + std::to_string(width) + " wide";
                ASSERT_FALSE(ink.isEmpty()) << where;
                // Whole: as wide as it is high; 2 clear pixels inside the
                // frame's line.
                EXPECT_GE(ink.width(), ink.height() - 1) << where;
                EXPECT_GE(ink.height(), 2 * r - 1) << where;
                EXPECT_LE(ink.right(), width - 1 - g.frame - 2) << where;
            }
        }
    }
}

// The variable's name under the axis and the cause line, moved aside from
// their places where other texts stand there, keep a line's height off the
// texts of their row in each face at the sizes a short window draws: a
// space after "Cause = All" the name reads "Cause = All ERC".
TEST(DecisionPointGraphs, VariableNameAndCauseReadApartFromTheTextsOfTheirRow)
{
    CFireStats s = Fitted();
    s.m_strVarName = "ERC";
    const DecisionPointClasses classes = dptest::DefaultClasses(&s);
    const dptest::PercentileAndProbability lines(classes);
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(300, 100), QSize(400, 140), QSize(520, 280), QSize(640, 480)}) {
            for (const DPLineLayout& l : {lines.pcnt.LayOut(0, 0, lines.pcnt.LeastSize(shown).width(),
                                                            lines.pcnt.LeastSize(shown).height(), true),
                                          lines.prob.LayOut(0, 0, lines.prob.LeastSize(shown).width(),
                                                            lines.prob.LeastSize(shown).height(), true)}) {
                const std::string where = std::string(face) + ", " + std::to_string(l.W) + " x " + std::to_string(l.H);
                for (const char* text : {"ERC", "Cause = All"}) {
                    const auto name = std::find_if(l.drawn.texts.begin(), l.drawn.texts.end(),
                                                   [&](const LaidText& t) { return t.text == QLatin1String(text); });
                    ASSERT_NE(name, l.drawn.texts.end()) << text << "; " << where;
                    const int apart = QFontMetrics(name->font).height();
                    for (const LaidText& t : l.drawn.texts) {
                        const bool onItsRow =
                            t.ink.bottom() >= name->ink.top() && t.ink.top() <= name->ink.bottom();
                        if (&t == &*name || !onItsRow)
                            continue;
                        const int gap = std::max(t.ink.left() - name->ink.right(),
                                                 name->ink.left() - t.ink.right()) -
                                        1;
                        EXPECT_GE(gap, apart) << "\"" << t.text.toStdString() << "\" beside \""
                                              << text << "\"; " << where;
                    }
                }
            }
        }
    }
}
