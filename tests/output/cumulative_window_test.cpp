/*
 * Runs the cumulative window inside the application's main window: opening it, reading values by
 * mouse, saving and printing its panes, and keeping its texts readable at many sizes. Each test
 * opens a frame through the document template with statistics built here, then drives it by sent
 * mouse events or command numbers. Results are read from the status panes, the written image
 * files, the recorded texts and the message boxes the fixture collected. A frame has to be the
 * active one before a command is sent, and it must be given its statistics before its first
 * update.
 */
#include "shell/ShellFixture.h"

#include "fireanalysis/CFireStats.h"
#include "output/graph_window_texts.h"
#include "output/ui/CCumulativeFrame.h"
#include "platform/db/Database.h"
#include "platform/draw/DrawTools.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"
#include "support/drawing_face.h"
#include "support/graph_pane_faults.h"

#include <QApplication>
#include <QImageReader>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPrinter>
#include <QSplitter>

#include <algorithm>
#include <cmath>

namespace {

// Starts the application for each test and closes the windows left open before the base class
// takes it down.
class CumulativeWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }

    void TearDown() override
    {
        // Windows are closed first and pending events then handled, so that none is left when the
        // base class tears down.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) w->close();
        Flush();
        ShellTest::TearDown();
    }

    // Opens a "Cumulative" window the way the fire analysis does.
    CCumulativeFrame* Open(CFireStats* stats)
    {
        // EXPECT does not leave the function, so each pointer is tested again and null returned;
        // the callers end their test on it with ASSERT_NE.
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("Cumulative"));
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        auto* doc = qobject_cast<CFireStatDoc*>(t->CreateNewDocument());
        EXPECT_NE(doc, nullptr);
        if (!doc) return nullptr;
        doc->SetStatsToViews(stats);
        doc->SetTitle("Ridge Cumulative Fires Analysis");
        auto* frame = qobject_cast<CCumulativeFrame*>(t->CreateNewFrame(doc));
        EXPECT_NE(frame, nullptr);
        if (!frame) return nullptr;
        // Set again now that the frame exists, and before InitialUpdateFrame, because the bars
        // count their classes from the statistics on their first update.
        doc->SetStatsToViews(stats);
        t->InitialUpdateFrame(frame, doc);
        return frame;
    }

    // A small set with a range of 0.9: with a width of 0.25 that makes 4.6, cut to 4 classes.
    // Allocated on the heap because the window goes on using it after this returns.
    static CFireStats* Stats(Database* db)
    {
        auto* s = new CFireStats("ERC", 5, 2, 1, 0, false, 9);
        s->m_pAllDays = {0.1, 0.2, 0.4, 0.8, 1.0};
        s->m_pFireDays = {0.4, 1.0};
        s->m_pLargeFireDays = {1.0};
        s->m_dBinSize = 0.25;
        s->m_pDatabase = db;
        return s;
    }

    // Ten years of afternoon temperatures with their fire days, a filter
    // that left the coldest days out and the model line.
    static CFireStats* Temperatures()
    {
        std::vector<double> all, fire, large, multi;
        for (int day = 0; day < 3650; ++day) {
            // A yearly wave with its low in January, plus a shift of -6 to 6 that depends on the
            // day alone, so every run gets the same values. Day 0 gives 55 - 40 + 0 - 6 = 9, day
            // 182 about 55 + 40 + 0 - 6 = 89.
            const double t = std::round(55 - 40 * std::cos((day % 365) * 6.2832 / 365) + (day * 7 % 13) - 6);
            all.push_back(t);
            // Fire days are every 23rd day if warmer than 60. Large and multiple fire days are
            // chosen among them, so both are subsets of the fire days.
            if (day % 23 == 0 && t > 60) {
                fire.push_back(t);
                if (day % 3 == 0) large.push_back(t);
                if (day % 7 == 0) multi.push_back(t);
            }
        }
        // The days were added in calendar order; the graphs need their values ascending.
        for (std::vector<double>* set : {&all, &fire, &large, &multi}) std::sort(set->begin(), set->end());
        auto* s = new CFireStats("Temp", int(all.size()), int(fire.size()), int(large.size()), int(multi.size()),
                                 true, 1);
        s->m_pAllDays = all;
        s->m_pFireDays = fire;
        s->m_pLargeFireDays = large;
        s->m_pMultiFireDays = multi;
        s->m_strSite = "452701-Saddle Mountain";
        s->m_strModel = "7G1PE2";
        s->m_startDate = DateTime(2011, 1, 1, 0, 0, 0);
        s->m_endDate = DateTime(2020, 12, 31, 0, 0, 0);
        s->m_runTime = DateTime(2024, 3, 5, 14, 7, 0);
        s->m_nMFDFires = 5;
        s->m_nLFAcres = 10;
        s->m_dBinSize = 5;
        s->m_dFilterValue = 20;
        return s;
    }
};

// Sends the release alone, with no press before it: the read-out answers to the release. sendEvent
// returns after the widget has handled it, so the status text can be checked at once.
void Release(QWidget* w, QPoint p)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST_F(CumulativeWindowTest, OpensWithClassesReadOutsAndTheStatisticsConnection)
{
    Database db;
    CCumulativeFrame* frame = Open(Stats(&db));
    ASSERT_NE(frame, nullptr);
    frame->resize(900, 600);
    frame->show();
    Flush();
    EXPECT_EQ(frame->GetProjectDatabase(), &db);
    EXPECT_EQ(frame->GetBarsView()->m_graph.m_nClasses, 4); // 0.9 / 0.25 + 1
    // Both panes must use the same statistics object, not two with equal values.
    EXPECT_EQ(frame->GetPcntView()->m_graph.m_pFireStats, frame->GetBarsView()->m_graph.m_pFireStats);
    EXPECT_EQ(frame->PaneText(0), "Left click to retrieve values");

    CCumulativePcntView* pcnt = frame->GetPcntView();
    // The middle of the pane lies within the plot and gives a number; x 1 further down is left of
    // the value axis and gives NA.
    Release(pcnt, QPoint(pcnt->width() / 2, pcnt->height() / 2));
    EXPECT_TRUE(frame->PaneText(2).contains('.')) << frame->PaneText(2).toStdString(); // rain: two decimals
    Release(pcnt, QPoint(1, pcnt->height() / 2));
    EXPECT_EQ(frame->PaneText(2), "NA");

    QSplitter* splitter = frame->GetSplitter();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), pcnt->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, {});
    QApplication::sendEvent(pcnt, &dbl);
    // After a double click on the percentile pane, the splitter's first part is down to 4 pixels.
    EXPECT_EQ(splitter->sizes().value(0), 4);
}

TEST_F(CumulativeWindowTest, SaveWritesA640By480ImageAndPrintIdsKeepTheirPanes)
{
    CCumulativeFrame* frame = Open(Stats(nullptr));
    ASSERT_NE(frame, nullptr);
    Main()->MDIActivate(frame);
    const QString png = Path("bars.png");
    // The file name is queued before the command, because the command asks for it while it runs.
    m_fileAnswers.push_back(png);
    ASSERT_TRUE(Main()->SendCommand(32843));
    EXPECT_EQ(QImageReader(png).size(), QSize(640, 480));

    // Print > Bars (32829) draws the bars pane: its legend texts.
    const QString pdf = Path("bars.pdf");
    // Takes the place of the print dialog: it sends the output to a PDF file and returns true to
    // go on with printing. The previous hook is kept and put back at the end, so later tests do
    // not print through this one.
    const PrintDialogHook previous = SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    TextRecorder texts;
    ASSERT_TRUE(Main()->SendCommand(32829));
    EXPECT_TRUE(texts.Find("Frequency"));
    EXPECT_FALSE(texts.Find("Percentile"));
    // Emptied so that the text found next can come from the second print command only.
    texts.m_texts.clear();
    ASSERT_TRUE(Main()->SendCommand(32825));
    EXPECT_TRUE(texts.Find("Percentile"));
    SetPrintDialogHook(previous);
}

// Either pane saved at the window's own image size, in each face and with
// few or many texts, is whole there: written at 640 x 480 with no word of
// a larger size.
TEST_F(CumulativeWindowTest, SavesAreWholeAt640By480InEveryFace)
{
    const struct
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing. New statistics
        // are built for each window opened.
        CFireStats* (*stats)(Database*);
    } data[] = {
        {"few texts", [](Database* db) { return Stats(db); }},
        {"temperatures", [](Database*) { return Temperatures(); }},
    };
    int saved = 0; // each save to a new file
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& d : data) {
            CCumulativeFrame* frame = Open(d.stats(nullptr));
            ASSERT_NE(frame, nullptr);
            Main()->MDIActivate(frame);
            for (const int command : {32843, 32842}) {
                const std::string where = std::string(face) + ", " + d.name + ", command " + std::to_string(command);
                const QString png = Path(QStringLiteral("pane%1.png").arg(++saved));
                // Boxes from an earlier save are dropped, so that one found below belongs to this
                // save.
                m_boxes.clear();
                m_fileAnswers.push_back(png);
                ASSERT_TRUE(Main()->SendCommand(command)) << where;
                EXPECT_EQ(QImageReader(png).size(), QSize(640, 480)) << where;
                EXPECT_TRUE(m_boxes.empty()) << where << ": " << (m_boxes.empty() ? "" : m_boxes[0].text.toStdString());
            }
            // Closed before the next set of data or face, so each window is opened and laid out
            // under the face it is checked in.
            frame->close();
            Flush();
        }
    }
}

// Both graphs at the sizes a user gives the window, in both faces: every
// text readable and apart from the others and the lines, and every one
// there unless the graph scrolls.
TEST_F(CumulativeWindowTest, EveryTextReadableOrTheGraphScrolls)
{
    // The main window is made large first, to give the frame room for the sizes it is set to
    // below.
    Main()->resize(1600, 1000);
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        CCumulativeFrame* frame = Open(Temperatures());
        ASSERT_NE(frame, nullptr);
        for (const QSize size : kGraphWindowSizes) {
            ShowAtSize(*frame, size);
            const std::string where = std::string(face) + ", " + WindowSizeName(size);
            // The helper returns a description of what is wrong, so comparing it with an empty
            // text shows the faults themselves when the test fails.
            EXPECT_EQ(PaneFaults(*frame->GetBarsView()), "") << "bars, " << where;
            EXPECT_EQ(PaneFaults(*frame->GetPcntView()), "") << "percentiles, " << where;
        }
        frame->close();
        Flush();
    }
}

// Both panes at the sizes users give the window, in each face: every text
// whole, apart and reachable by scrolling, digits as a reader sees them no
// lower than the floor.
TEST_F(CumulativeWindowTest, EveryTextWholeApartAndReachableAtEverySize)
{
    Main()->resize(1700, 1100);
    CCumulativeFrame* frame = Open(Temperatures());
    ASSERT_NE(frame, nullptr);
    // One window serves both checks, the second starting from whatever size the first left it in.
    EXPECT_EQ(GraphWindowFaults(*frame, *frame->GetBarsView()), "") << "bars";
    EXPECT_EQ(GraphWindowFaults(*frame, *frame->GetPcntView()), "") << "percentiles";
}
