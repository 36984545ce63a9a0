#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CForecastDays.h"
#include "database/CClimateSet.h"
#include "database/CVantrelSet.h"
#include "support/texts_apart.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CPercentileView.h"
#include "output/ui/CPeriodDoc.h"
#include "output/ui/CSplitterFrame.h"
#include "platform/db/Database.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/PrintDialog.h"
#include "support/drawing_face.h"
#include "support/graph_pane_faults.h"
#include "support/graph_text_check.h"

#include <QApplication>
#include <QImageReader>
#include <QPdfWriter>
#include <QPrinter>
#include <QSplitter>
#include <QTimer>
#include <QMdiArea>
#include <QMouseEvent>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

int g_destroyed = 0;

void Click(QWidget* w, QPoint p)
{
    const QPointF global = w->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

void DoubleClick(QWidget* w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &dbl);
}

// An engine that counts its destruction.
class CountedAnalysis : public CClimAnalysis
{
public:
    using CClimAnalysis::CClimAnalysis;
    ~CountedAnalysis() override { ++g_destroyed; }
};

class GraphWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_db.Open(MakeProject("graphs.vtdb"));
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
        m_ws->m_SIGStation = "SIG - North";
        m_ws->m_PeriodLength = "10";
        m_climate = std::make_unique<CClimateSet>(&m_db);
        m_climate->m_strFilter = "[VarID] = 13";
        m_climate->Open();
        g_destroyed = 0;
    }

    void TearDown() override
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) w->close();
        Flush();
        m_climate.reset();
        m_ws.reset();
        ShellTest::TearDown();
    }

    // An engine with two ten-day periods of ERC over 2000-2001.
    CountedAnalysis* NewEngine()
    {
        auto* engine = new CountedAnalysis(&m_db);
        engine->m_pStats = std::make_unique<CStatsTable>();
        for (int month : {6, 7}) {
            CPeriodStats& p = (*engine->m_pStats)[12].emplace_back(DateTime(2000, month, 1, 13, 0, 0),
                                                                   DateTime(2001, month, 10, 0, 0, 0));
            for (int i = 0; i < 10; ++i) p.Add(20 + i * month, DateTime(2000 + i % 2, month, 1 + i, 13, 0, 0));
            p.Compute();
        }
        engine->m_nPeriods = 2;
        engine->m_pWorkingSet = m_ws.get();
        engine->m_pClimateOptions = m_climate.get();
        return engine;
    }

    // ERC of ten years in one-day periods, the first year lower, as a
    // station's climatology gives the line graph's five lines.
    CountedAnalysis* OneDayPeriods()
    {
        auto* engine = new CountedAnalysis(&m_db);
        engine->m_pStats = std::make_unique<CStatsTable>();
        for (int day = 0; day < 365; ++day) {
            const DateTime date = DateTime(2011, 1, 1, 13, 0, 0) + DateTimeSpan(day, 0, 0, 0);
            CPeriodStats& p = (*engine->m_pStats)[12].emplace_back(date, date);
            for (int year = 0; year < 10; ++year) {
                const double erc = 50 - 40 * std::cos(day * 6.2832 / 365) + (year == 0 ? -8 : year % 3);
                p.Add(erc, DateTime(2011 + year, date.GetMonth(), date.GetDay(), 13, 0, 0));
            }
            p.Compute();
        }
        engine->m_nPeriods = 365;
        engine->m_strModelCode = "8G1PE1";
        engine->m_pWorkingSet = m_ws.get();
        engine->m_pClimateOptions = m_climate.get();
        return engine;
    }

    QList<CSplitterFrame*> Frames() const
    {
        QList<CSplitterFrame*> out;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CSplitterFrame*>(w)) out << f;
        return out;
    }

    Database m_db;
    std::unique_ptr<CVantrelSet> m_ws;
    std::unique_ptr<CClimateSet> m_climate;
};

} // namespace

TEST_F(GraphWindowTest, TwoGraphsShareOneDocumentThatFreesTheEngineOnce)
{
    CountedAnalysis* engine = NewEngine();
    CPeriodDoc* doc = engine->ShowStatsGraph(nullptr, 12, 1, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetAnalysis(), engine);
    EXPECT_EQ(engine->ShowStatsGraph(doc, 12, 1, 0), doc);
    Flush();
    const QList<CSplitterFrame*> frames = Frames();
    ASSERT_EQ(frames.size(), 2);
    // Two windows of one title are numbered.
    EXPECT_EQ(frames[0]->windowTitle(), "SIG - North - Energy Release Component - Statistics Graph:1");
    EXPECT_EQ(frames[1]->windowTitle(), "SIG - North - Energy Release Component - Statistics Graph:2");
    EXPECT_EQ(frames[0]->GetProjectDatabase(), &m_db);
    EXPECT_EQ(frames[0]->GetGraphView()->m_graph.m_periods.size(), 2u);

    frames[0]->close();
    Flush();
    EXPECT_EQ(g_destroyed, 0);
    frames[1]->close();
    Flush();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(GraphWindowTest, PanesReadOutsAndMaximizing)
{
    CPeriodDoc* doc = NewEngine()->ShowStatsGraph(nullptr, 12, 1, 0);
    ASSERT_NE(doc, nullptr);
    CSplitterFrame* frame = Frames().value(0);
    ASSERT_NE(frame, nullptr);
    frame->resize(900, 600);
    frame->show();
    Flush();
    EXPECT_EQ(frame->PaneText(0), "Left click to retrieve values");
    QSplitter* splitter = frame->GetSplitter();
    EXPECT_EQ(splitter->sizes().value(1), 0);

    CGraphView* graph = frame->GetGraphView();
    graph->repaint();
    Click(graph, QPoint(2, graph->height() / 2));
    EXPECT_EQ(frame->PaneText(2), "NA");

    CPercentileView* percentile = frame->GetPercentileView();
    DoubleClick(percentile);
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    EXPECT_EQ(splitter->sizes().value(1), total - 4);
    Click(percentile, QPoint(percentile->width() / 2, percentile->height() / 2));
    EXPECT_NE(frame->PaneText(2), "NA");
    EXPECT_NE(frame->PaneText(4), "NA");
    DoubleClick(graph);
    EXPECT_EQ(splitter->sizes().value(1), 4);
}

TEST_F(GraphWindowTest, PrintGoesLandscapeAndSaveWritesTheProposedSize)
{
    ASSERT_NE(NewEngine()->ShowStatsGraph(nullptr, 12, 1, 0), nullptr);
    CSplitterFrame* frame = Frames().value(0);
    ASSERT_NE(frame, nullptr);
    Main()->MDIActivate(frame);
    const QString pdf = Path("graph.pdf");
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    const PrintDialogHook previous = SetPrintDialogHook([&](QPrinter& printer) {
        orientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ASSERT_TRUE(Main()->SendCommand(32825));
    SetPrintDialogHook(previous);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    const QString png = Path("saved.png");
    m_fileAnswers.push_back(png);
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QMetaObject::invokeMethod(modal, "accept");
        }
    });
    ASSERT_TRUE(Main()->SendCommand(32915));
    QImageReader reader(png);
    EXPECT_EQ(reader.size(), QSize(640, 480));
    EXPECT_EQ(theApp.GetImageExt(), "png");
}

// The window at the sizes a user gives it, in both faces: every text
// readable and apart from the others and the lines, and every one there
// unless the graph scrolls.
TEST_F(GraphWindowTest, EveryTextReadableOrTheGraphScrolls)
{
    Main()->resize(1600, 1000);
    m_ws->m_SIGStation = "452701";
    m_ws->m_PeriodLength = "1";
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        ASSERT_NE(OneDayPeriods()->ShowStatsGraph(nullptr, 12, 1, 0), nullptr);
        CSplitterFrame* frame = Frames().value(0);
        ASSERT_NE(frame, nullptr);
        for (const QSize size : kGraphWindowSizes) {
            ShowAtSize(*frame, size);
            EXPECT_EQ(PaneFaults(*frame->GetGraphView()), "") << face << ", " << WindowSizeName(size);
        }
        frame->close();
        Flush();
    }
}

// Options applied at an unchanged window size change what the graph writes:
// its least size is measured again, so a text the new options add is there
// or the graph scrolls to it, never left out with no scroll bar.
TEST_F(GraphWindowTest, OptionsAppliedAtTheSameSizeMeasureTheGraphAgain)
{
    Main()->resize(1600, 1000);
    m_ws->m_SIGStation = "452701";
    m_ws->m_PeriodLength = "1";
    ASSERT_NE(OneDayPeriods()->ShowStatsGraph(nullptr, 12, 1, 0), nullptr);
    CSplitterFrame* frame = Frames().value(0);
    ASSERT_NE(frame, nullptr);
    CGraphView* graph = frame->GetGraphView();
    CGraphOptions& o = graph->m_graph.m_options;
    int staleWouldShow = 0; // sizes where the old least size leaves a new text out
    for (int height = 300; height <= 700; height += 50) {
        o.m_bCP1Line = o.m_bCP2Line = o.m_bMaxsLine = o.m_bMinsLine = false;
        o.m_nOptionType = 0;
        graph->DrawingChanged();
        ShowAtSize(*frame, QSize(1070, height));
        const std::string where = "1070 x " + std::to_string(height);
        const QSize before = graph->size();
        const bool scrolledBefore = graph->IsScrolling();

        // As the options sheet applies them: the values, then the change
        // said once.
        o.m_bCP1Line = o.m_bCP2Line = o.m_bMaxsLine = o.m_bMinsLine = true;
        o.m_nOptionType = 1;
        graph->DrawingChanged();
        Flush();
        EXPECT_EQ(PaneFaults(*graph), "") << where;
        if (!scrolledBefore && !graph->m_graph.LeftOutAt(before).isEmpty()) {
            ++staleWouldShow;
        }
    }
    EXPECT_GT(staleWouldShow, 0) << "no size where the options add a text the old size leaves out";
}

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

} // namespace

// An options change (the graph type from its menu, the options sheet's
// values) is said once: the graph is fitted to what the new options write
// and painted once, with them.
TEST_F(GraphWindowTest, AnOptionsChangePaintsOnceWithTheNewOptions)
{
    Main()->resize(1600, 1000);
    m_ws->m_SIGStation = "452701";
    m_ws->m_PeriodLength = "1";
    ASSERT_NE(OneDayPeriods()->ShowStatsGraph(nullptr, 12, 1, 0), nullptr);
    CSplitterFrame* frame = Frames().value(0);
    ASSERT_NE(frame, nullptr);
    CGraphView* graph = frame->GetGraphView();
    CGraphOptions& o = graph->m_graph.m_options;
    o.m_bCP1Line = o.m_bCP2Line = o.m_bMaxsLine = o.m_bMinsLine = false;
    o.m_nOptionType = 0;
    graph->DrawingChanged();
    ShowAtSize(*frame, QSize(1070, 350));
    Flush();
    PaintCounter counter;
    graph->installEventFilter(&counter);

    const struct
    {
        const char* name;
        std::function<void()> change;
        bool bars;
    } changes[] = {
        {"the graph type", [&] { graph->SetGraphType(1); }, true},
        {"the sheet's values",
         [&] {
             o.m_nGraphType = 0;
             o.m_bCP1Line = o.m_bCP2Line = o.m_bMaxsLine = o.m_bMinsLine = true;
             o.m_nOptionType = 1;
             graph->DrawingChanged();
         },
         false},
    };
    for (const auto& c : changes) {
        counter.paints = 0;
        c.change();
        Flush();
        EXPECT_EQ(counter.paints, 1) << c.name;
        EXPECT_EQ(graph->m_graph.LastLayout().bars, c.bars) << c.name;
        EXPECT_EQ(PaneFaults(*graph), "") << c.name;
    }
    graph->removeEventFilter(&counter);
}

// The statistics window with three overlay years and a projection with
// unrated days: the percentile pane alone in it, or both panes side by
// side, at the sizes a user gives the window, in each face: every text
// whole, apart from the others and the lines, reachable by scrolling, its
// digits not under the floor (the percentile pane's title lines, its axis
// title by the percent labels, its model line by the value labels, its
// filter by the stamp).
TEST_F(GraphWindowTest, BothPanesTextsApartAtEverySize)
{
    Main()->resize(1700, 1100);
    m_ws->m_SIGStation = "452701";
    m_ws->m_PeriodLength = "1";
    const QSize sizes[] = {{1600, 970}, {1070, 400}, {800, 300}, {420, 970}};
    CountedAnalysis* engine = OneDayPeriods();
    for (int k = 0; k < 3; ++k) {
        engine->m_pdOptions.m_nOverlayYear[k] = 2012 + 3 * k;
        engine->m_pdOptions.m_nOverlayColor[k] = RGB(255, 0, 255);
        engine->m_pdOptions.m_nOverlayWidth[k] = 2;
    }
    CForecast& f = engine->m_forecast;
    f.m_nFirstPeriod = 200;
    f.m_nPeriods = 5;
    f.m_pPeriodValues[12] = {70, 72, 75, 71, 69};
    for (int day = 0; day < 7; ++day) {
        ForecastWxRow row;
        row.date = DateTime(2011, 7, 20 + day, 0, 0, 0);
        row.blank[0] = day >= 5;
        f.m_weather.push_back(row);
    }
    ASSERT_NE(engine->ShowStatsGraph(nullptr, 12, 1, 0), nullptr);
    CSplitterFrame* frame = Frames().value(0);
    ASSERT_NE(frame, nullptr);
    CGraphView* graph = frame->GetGraphView();
    ASSERT_FALSE(graph->m_graph.m_projection.unrated.isEmpty());
    CPercentileView* percentile = frame->GetPercentileView();
    percentile->m_graph.m_dFilterValue = -1;
    percentile->m_graph.m_nFilteredOut = 0;
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        // The face is new to the drawings: they say so, as a change of
        // options does.
        graph->DrawingChanged();
        percentile->DrawingChanged();
        for (const bool alone : {true, false}) {
            for (const QSize size : sizes) {
                ShowAtSize(*frame, size);
                QSplitter* splitter = frame->GetSplitter();
                const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
                splitter->setSizes(alone ? QList<int>{0, total} : QList<int>{total / 2, total - total / 2});
                Flush();
                const std::string where =
                    std::string(face) + (alone ? ", alone, " : ", beside the graph, ") + WindowSizeName(size);
                std::vector<LaidText> written;
                std::string faults = ShownViewFaultsInThisFace(*percentile, &written);
                EXPECT_EQ(faults + NearTextFaults(written), "") << where;
                if (!alone) {
                    faults = ShownViewFaultsInThisFace(*graph, &written);
                    EXPECT_EQ(faults + NearTextFaults(written), "") << where;
                    for (const QString& text : graph->m_graph.LeftOutAt(graph->size())) {
                        ADD_FAILURE() << where << ": \"" << text.toStdString() << "\" left out";
                    }
                }
            }
        }
    }
}

// What the graph draws changes at an unchanged window size (the graph type
// from its menu, overlay years from the document), adding or removing texts
// it leaves out: each change is a new version of the drawing, and the least
// size the window keeps is the new drawing's, not the one before.
TEST_F(GraphWindowTest, EveryChangeAtTheSameSizeIsANewDrawing)
{
    Main()->resize(1600, 1000);
    m_ws->m_SIGStation = "452701";
    m_ws->m_PeriodLength = "1";
    CountedAnalysis* engine = OneDayPeriods();
    ASSERT_NE(engine->ShowStatsGraph(nullptr, 12, 1, 0), nullptr);
    CSplitterFrame* frame = Frames().value(0);
    ASSERT_NE(frame, nullptr);
    CGraphView* graph = frame->GetGraphView();
    ShowAtSize(*frame, QSize(1070, 400));
    auto overlays = [&](int count) {
        for (int k = 0; k < 3; ++k) {
            engine->m_pdOptions.m_nOverlayYear[k] = k < count ? 2012 + 3 * k : 0;
            engine->m_pdOptions.m_nOverlayColor[k] = RGB(255, 0, 255);
            engine->m_pdOptions.m_nOverlayWidth[k] = 2;
        }
        graph->GetDocument()->UpdateAllViews(nullptr);
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"the line graph", [&] { graph->SetGraphType(1); }},
        {"three overlay years", [&] { overlays(3); }},
        {"the bar graph", [&] { graph->SetGraphType(0); }},
        {"no overlay years", [&] { overlays(0); }},
    };
    for (const auto& c : changes) {
        // The least size known for what the window shows, before the change.
        const QSize shown = graph->GetScroller()->viewport()->size();
        const QSize before = graph->LeastSize(shown);
        const int version = graph->DrawingVersion();
        c.change();
        Flush();
        EXPECT_NE(graph->DrawingVersion(), version) << c.name;
        EXPECT_EQ(graph->LeastSize(shown), graph->m_graph.LeastSize(shown))
            << c.name << ", least size before the change " << before.width() << " x " << before.height();
    }
}
