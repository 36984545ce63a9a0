#include "shell/ShellFixture.h"

#include "output/ImageSaving.h"
#include "output/graph_window_texts.h"
#include "platform/draw/DrawTools.h"
#include "season/CTermAnalysis.h"
#include "season/CTermGraphPlot.h"
#include "season/CTermWeibullFit.h"
#include "season/ui/CTermFrame.h"
#include "season/ui/CTermGraph.h"
#include "season/ui/TermWindows.h"
#include "support/layout_fonts.h"
#include "support/least_size_faults.h"

#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <cmath>

namespace {

CTermAnalysis Term(const DateTime& start, std::vector<DateTime> dates, double alpha, double beta)
{
    CTermAnalysis t;
    t.m_strTitle = QStringLiteral("ST0001 - Pine Ridge");
    t.m_StartDate = start;
    t.m_dAlpha = alpha;
    t.m_dBeta = beta;
    for (const DateTime& d : dates) {
        t.m_pYears.push_back(d.GetYear());
        t.m_pDates.push_back(d);
        t.m_pComments.push_back(QString());
        t.m_pDays.push_back(TermWaitingDays(d, start));
    }
    std::sort(t.m_pDays.begin(), t.m_pDays.end());
    t.m_nDates = static_cast<int>(dates.size());
    t.m_strStamp = QStringLiteral("VT+stamp");
    return t;
}

DateTime D(int y, int m, int d)
{
    return DateTime(y, m, d, 0, 0, 0);
}

// A year-long axis, one whose last point (at 1.0) stands under the titles'
// middle, and a short axis labelled every day.
std::vector<CTermAnalysis> LayoutTerms()
{
    return {Term(D(1985, 3, 1), {D(2001, 6, 1), D(2002, 9, 15), D(2004, 1, 20)}, 1.0, 0.001),
            Term(D(1985, 3, 1), {D(2001, 4, 1), D(2002, 6, 1), D(2003, 8, 28)}, 1.0, 0.001),
            Term(D(1985, 3, 1), {D(2001, 3, 3)}, 20.0, 0.12)};
}

} // namespace

TEST(TermGraph, AxisEndsPastWhereTheCurveReachesItsTop)
{
    // Steep: F(d) reaches 0.9901 at the first d with (d/25)^8 >= -ln(0.0099).
    const CTermAnalysis steep = Term(D(1985, 1, 1), {D(2001, 1, 20), D(2002, 1, 30)}, 8.0, 0.04);
    CTermGraphPlot plot;
    plot.SetTerm(&steep);
    plot.PrepareDays();
    int reach = 29;
    while (WeibullCdf(reach, 8.0, 0.04) < 0.9901)
        ++reach;
    EXPECT_GT(reach, 29);
    EXPECT_EQ(plot.m_nGraphDays, static_cast<int>(1.1 * reach));
    EXPECT_EQ(plot.m_pGraphDays, (std::vector<int>{19, 29}));

    const CTermAnalysis flat = Term(D(1985, 1, 1), {D(2001, 3, 1)}, 1.0, 0.001);
    plot.SetTerm(&flat);
    plot.PrepareDays();
    EXPECT_EQ(plot.m_nGraphDays, 365);
}

TEST(TermGraph, AxisLengthNeverLeavesNothingToDivideBy)
{
    // A date a whole leap year after the start, and a curve at its top at once.
    const CTermAnalysis year = Term(D(1985, 1, 1), {D(2004, 12, 31)}, 2.0, 0.01);
    const CTermAnalysis steep = Term(D(1985, 1, 1), {D(2001, 1, 1)}, 50.0, 5.0);
    for (const CTermAnalysis* term : {&year, &steep}) {
        CTermGraphPlot plot;
        plot.SetTerm(term);
        plot.PrepareDays();
        EXPECT_GE(plot.m_nGraphDays, 2);
        // Also narrower than a pixel a day.
        for (const QSize size : {QSize(640, 480), QSize(320, 240)}) {
            // Drawn at this size, whether or not every text has room there.
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter dc(&image);
                plot.DrawGraph(dc, 0, 0, size.width(), size.height());
            }
            // The red curve runs along the axis, not squeezed into one place.
            int left = size.width(), right = -1;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (image.pixelColor(x, y) == QColor(200, 0, 0)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_GT(right - left, size.width() / 2)
                << plot.m_nGraphDays << " days, width " << size.width();
        }
    }
}

TEST(TermGraph, MonthStartsAreLabelledAndShortAxesLabelEveryDay)
{
    const CTermAnalysis march = Term(D(1985, 3, 1), {D(2001, 6, 1)}, 1.0, 0.001);
    CTermGraphPlot plot;
    plot.SetTerm(&march);
    {
        TextRecorder texts;
        RenderToBitmap(plot, 800, 600);
        for (const char* label : {"3/1", "4/1", "5/1", "12/1", "2/1"})
            EXPECT_TRUE(texts.Find(QString::fromLatin1(label))) << label;
        EXPECT_FALSE(texts.Find(QStringLiteral("3/2")));
        EXPECT_TRUE(texts.Find(QStringLiteral("Waiting Time to Term Event")));
        EXPECT_TRUE(texts.Find(QStringLiteral("2001 - 2001")));
    }
    // Ten days on the axis: each is labelled.
    const CTermAnalysis shortAxis = Term(D(1985, 3, 1), {D(2001, 3, 3)}, 20.0, 0.12);
    plot.SetTerm(&shortAxis);
    plot.PrepareDays();
    ASSERT_LT(plot.m_nGraphDays, 12);
    TextRecorder texts;
    RenderToBitmap(plot, 800, 600);
    for (int k = 0; k < plot.m_nGraphDays; ++k)
        EXPECT_TRUE(texts.Find(QString::asprintf("3/%d", k + 1))) << k;
}

TEST(TermGraph, ReadOutFollowsThePointerAndHoldsAtTheEnds)
{
    const CTermAnalysis term = Term(D(1985, 3, 1), {D(2001, 6, 1)}, 1.0, 0.01);
    CTermGraphPlot plot;
    plot.SetTerm(&term);
    QString date, p;
    plot.ReadOut(5, 1000, date, p); // left of the plot
    EXPECT_EQ(date, QStringLiteral("March 01"));
    EXPECT_EQ(p, QStringLiteral("0.00"));
    plot.ReadOut(5000, 1000, date, p); // right of it: the last day
    const int last = plot.m_nGraphDays - 1;
    EXPECT_EQ(p, QString::asprintf("%.2f", WeibullCdf(last, 1.0, 0.01)));
    const double step = plot.DayStep(990 - 100);
    plot.ReadOut(100 + static_cast<int>(31 * step), 1000, date, p);
    EXPECT_EQ(date, QStringLiteral("April 01"));
    EXPECT_EQ(p, QString::asprintf("%.2f", WeibullCdf(31, 1.0, 0.01)));
}

// Every text of the graph inside its frame and clear of the others and of
// every line, in both faces, at the saved image's size, the sizes the
// window's pane takes (opened and maximised) and a tall narrow one. The
// middle term puts its last point (at 1.0) under the titles' middle.
TEST(TermGraph, TextsStayApartAndInside)
{
    const std::vector<CTermAnalysis> terms = LayoutTerms();
    for (const CTermAnalysis& term : terms) {
        CTermGraphPlot plot;
        plot.SetTerm(&term);
        plot.PrepareDays();
        for (QSize size : {QSize(640, 480), QSize(800, 600), QSize(480, 500), QSize(960, 520),
                           QSize(1290, 940)}) {
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              plot.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                          },
                          size),
                      "")
                << plot.m_nGraphDays << " days, " << size.width() << " x " << size.height();
        }
    }
}

// The legend: each text 2 pixels clear of every line (its sample, the
// border, the axes), and the "Empirical" marker centred on its text.
TEST(TermGraph, LegendTextsClearOfLinesAndMarkerOnItsText)
{
    const CTermAnalysis term =
        Term(D(1985, 3, 1), {D(2001, 6, 1), D(2002, 9, 15), D(2004, 1, 20)}, 1.0, 0.001);
    CTermGraphPlot plot;
    plot.SetTerm(&term);
    plot.PrepareDays();
    for (QSize size : {QSize(640, 480), QSize(800, 600), QSize(480, 500), QSize(960, 520), QSize(1290, 940)}) {
        for (const char* face : kLayoutFaces) {
            ScopedDrawingFace scoped(face);
            ASSERT_EQ(scoped.Missing(), "");
            LineRecordingDevice device(size);
            TextRecorder recorder;
            {
                QPainter dc(&device);
                plot.DrawGraph(dc, 0, 0, size.width(), size.height());
            }
            const std::string where = std::string(face) + ", " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height());
            for (const char* name : {"Estimated", "Empirical"}) {
                const LaidText* t = recorder.Find(QString::fromLatin1(name));
                ASSERT_TRUE(t) << name;
                const QRect ink = TextInkRect(t->font, t->anchor.x(), t->anchor.y(), t->text, t->align);
                const QRect box = ink.adjusted(-2, -2, 2, 2);
                for (const DrawnLine& l : device.m_lines) {
                    EXPECT_FALSE(LineCrosses(l, box))
                        << name << " by a line from " << l.line.x1() << ", " << l.line.y1() << " to "
                        << l.line.x2() << ", " << l.line.y2() << "; " << where;
                }
                if (QString::fromLatin1(name) != "Empirical") {
                    continue;
                }
                // The marker: the short strokes of a small circle left of the text.
                int top = INT_MAX, bottom = INT_MIN;
                for (const DrawnLine& l : device.m_lines) {
                    const QRectF r = QRectF(l.line.p1(), l.line.p2()).normalized();
                    if (r.right() < ink.left() && l.line.length() < 8 && r.bottom() > ink.top() - 12 &&
                        r.top() < ink.bottom() + 12) {
                        top = std::min(top, int(std::floor(r.top())));
                        bottom = std::max(bottom, int(std::ceil(r.bottom())));
                    }
                }
                ASSERT_LE(top, bottom) << "no marker; " << where;
                EXPECT_LE(std::abs((top + bottom) / 2 - ink.center().y()), ink.height() / 4)
                    << "marker " << top << " .. " << bottom << ", text " << ink.top() << " .. " << ink.bottom()
                    << "; " << where;
            }
        }
    }
}

// For each window size users give the graph, in each face: the least size
// its layout answers holds every text whole, clear of the lines and a space
// off a text on its row; for a year-long axis, one with its last point
// under the titles and a short axis labelled every day.
TEST(TermGraph, LeastSizeHoldsForEveryWindow)
{
    const std::vector<CTermAnalysis> terms = LayoutTerms();
    for (const CTermAnalysis& term : terms) {
        CTermGraphPlot plot;
        plot.SetTerm(&term);
        EXPECT_EQ(LeastSizeFaults([&](QSize shown) { return plot.LeastSize(shown); },
                                  [&](QPainter& dc, const QRect& r) {
                                      plot.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                                  }),
                  "")
            << plot.m_nGraphDays << " days";
    }
}

namespace {

class TermGraphWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }

    void TearDown() override
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        ShellTest::TearDown();
    }
};

} // namespace

// The graph pane at the sizes users give a term window, in each face: every
// text whole, apart and reachable by scrolling.
TEST_F(TermGraphWindowTest, EveryTextWholeApartAndReachableAtEverySize)
{
    Main()->resize(1700, 1100);
    const QString report = Path("term.txt");
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Waiting Time to Term Event\n");
    file.close();
    auto term = std::make_unique<CTermAnalysis>(
        Term(D(1985, 3, 1), {D(2001, 6, 1), D(2002, 9, 15), D(2004, 1, 20)}, 1.0, 0.001));
    term->m_strTitle = QStringLiteral("452701 - Saddle Mountain");
    ASSERT_TRUE(OpenTermWindow(report, std::move(term), nullptr, nullptr, Main()));
    Flush();
    auto* frame = qobject_cast<CTermFrame*>(Main()->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GraphWindowFaults(*frame, *frame->GetGraphView()), "");
}

