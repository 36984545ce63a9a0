// The fire analysis graph windows as a user sees them in a short, a small
// and a large main window: every graph pane's texts readable, apart and
// clear of the lines, and either all in sight or a scroll bar to reach them.
#include "support/started_shell.h"

#include "decision_window_fixture.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "fireanalysis/ui/CRichFireDoc.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/WinApp.h"
#include "support/drawn_panes.h"
#include "support/graph_text_check.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QPainter>
#include <QScrollBar>
#include <QSize>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Where the windows open: the main window's size, and whether the graph
// window is maximised in it.
struct MainSize
{
    const char* name;
    QSize size;
    bool maximised;
};
const MainSize kMainSizes[] = {
    {"1070 x 400", {1070, 400}, false},
    {"800 x 300", {800, 300}, false},
    {"1600 x 1000, maximised", {1600, 1000}, true},
};

using drawn_panes::RunStats;

// The four main window sizes every drawn window is tried at, its window
// maximised in it.
const MainSize kEverySize[] = {
    {"1600 x 970", {1600, 970}, true},
    {"1070 x 400", {1070, 400}, true},
    {"800 x 300", {800, 300}, true},
    {"420 x 970", {420, 970}, true},
};

// The faults ShownViewFaults finds in the one face the window was laid
// out in: a window fits itself to the face the machine gives it.
std::string FaultsInFace(View& view, const char* face)
{
    const std::string all = ShownViewFaults(view);
    const std::string head = std::string(face) + ":\n";
    const size_t at = all.find(head);
    bool anyFace = false;
    for (const char* other : kLayoutFaces)
        anyFace = anyFace || all.find(std::string(other) + ":\n") != std::string::npos;
    if (at == std::string::npos)
        return anyFace ? std::string() : all;
    size_t end = all.size();
    for (const char* other : kLayoutFaces) {
        const size_t next = all.find(std::string(other) + ":\n", at + head.size());
        if (next != std::string::npos)
            end = std::min(end, next);
    }
    return all.substr(at, end - at);
}

// Twenty-four years of fires with every bar of every graph standing, a
// year of a million acres, and fires in every cause class and beyond.
std::unique_ptr<CFireSummary> FullSummary()
{
    auto s = std::make_unique<CFireSummary>();
    s->m_nFirstYear = 1992;
    s->m_nYears = 24;
    s->m_pFires.assign(25, 0);
    s->m_pAcres.assign(25, 0.0);
    for (int y = 0; y < 24; ++y) {
        s->m_pFires[size_t(y)] = 5 + (y * 7) % 30;
        s->m_pAcres[size_t(y)] = 500.0 + 20000.0 * ((y * 5) % 11);
        s->m_pFires[24] += s->m_pFires[size_t(y)];
        s->m_pAcres[24] += s->m_pAcres[size_t(y)];
    }
    s->m_pAcres[5] = 1000000.0;
    for (int m = 0; m < 12; ++m) {
        s->m_nMonthFires[m] = 10 + (m * 37) % 120;
        s->m_nMonthFires[12] += s->m_nMonthFires[m];
    }
    for (int k = 0; k < 7; ++k) {
        s->m_nSizeClass[k] = 1 + (k * 53) % 200;
        s->m_nSizeClass[7] += s->m_nSizeClass[k];
    }
    for (int k = 0; k < 9; ++k) {
        s->m_nCauseClass[k] = 3 + (k * 29) % 90;
        s->m_nCauseClass[9] += s->m_nCauseClass[k];
    }
    s->m_nOtherCauses = 41;
    for (int k = 0; k < 10; ++k) {
        s->m_nFiresPerDay[k] = 30 - 3 * k;
        s->m_nFireDays += s->m_nFiresPerDay[k];
    }
    s->m_pAssociationNames = {QStringLiteral("Northern Rockies Unit"), QStringLiteral("Saddle Mountain Subunit")};
    return s;
}

class GraphWindowSizes : public StartedShellTest
{
protected:
    void ShowMain(const MainSize& m)
    {
        Main()->resize(m.size);
        Main()->show();
        Flush();
    }
    void Settle(ChildFrame* frame, const MainSize& m)
    {
        if (m.maximised)
            frame->showMaximized();
        Flush();
    }
    static std::string Where(const MainSize& m, const char* pane, const QWidget* view)
    {
        return std::string(m.name) + ", " + pane + " drawn " + std::to_string(view->width()) + " x " +
               std::to_string(view->height());
    }
};

} // namespace

TEST_F(GraphWindowSizes, DecisionPointGraphsReadableOrScrolled)
{
    for (const MainSize& m : kMainSizes) {
        ShowMain(m);
        CDPFrame* frame = dptest::OpenWindow(RunStats());
        ASSERT_NE(frame, nullptr) << m.name;
        Settle(frame, m);
        const struct
        {
            const char* name;
            View* view;
        } panes[] = {
            {"percentiles", frame->GetPcntView()},
            {"probabilities", frame->GetProbView()},
            {"class percentages", frame->GetFormView()},
        };
        for (const auto& p : panes)
            EXPECT_EQ(ShownViewFaults(*p.view), "") << Where(m, p.name, p.view);
        CloseWindows();
    }
}

TEST_F(GraphWindowSizes, FireProbabilityGraphReadableOrScrolled)
{
    const QString report = Path(QStringLiteral("report.txt"));
    for (const MainSize& m : kMainSizes) {
        ShowMain(m);
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Vantrel Fires Analysis\n452701-Saddle Mountain\n");
        file.close();
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("FireStats"));
        ASSERT_NE(t, nullptr);
        auto* doc = qobject_cast<CRichFireDoc*>(t->OpenDocumentFile(report));
        ASSERT_NE(doc, nullptr) << m.name;
        doc->m_pStats = RunStats();
        auto* frame = qobject_cast<CFireStatFrame*>(doc->GetFrames().value(0));
        ASSERT_NE(frame, nullptr) << m.name;
        frame->GetGraphView()->m_graph.m_pStats = doc->m_pStats;
        Settle(frame, m);
        EXPECT_EQ(ShownViewFaults(*frame->GetGraphView()), "") << Where(m, "probability graph", frame->GetGraphView());
        CloseWindows();
    }
}

// The fire summary, the decision point panes and the fire probability
// graph at each of the four sizes in each face: every text whole, apart,
// clear of the lines, in letters no smaller than the floor, and in sight or
// a scroll bar away; the summary and the class chart leave out no label.
TEST_F(GraphWindowSizes, FireWindowsWholeAtEverySizeInEachFace)
{
    const QString report = Path(QStringLiteral("report.txt"));
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const MainSize& m : kEverySize) {
            ShowMain(m);
            const std::string where = std::string(face) + ", " + m.name;

            DocTemplate* summaries = WinApp::Get()->FindTemplate(QStringLiteral("FireSummary"));
            ASSERT_NE(summaries, nullptr);
            auto* doc = qobject_cast<CFireSumDoc*>(summaries->CreateNewDocument());
            ASSERT_NE(doc, nullptr);
            doc->SetSummary(FullSummary());
            ChildFrame* frame = summaries->CreateNewFrame(doc);
            ASSERT_NE(frame, nullptr);
            summaries->InitialUpdateFrame(frame, doc);
            Settle(frame, m);
            auto* page = qobject_cast<CFireSumView*>(doc->GetViews().value(0));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(FaultsInFace(*page, face), "") << Where(m, "fire summary", page) << ", " << face;
            int leftOut = 0;
            page->m_graph.Layout(0, 0, page->width(), page->height(), &leftOut);
            EXPECT_EQ(leftOut, 0) << where;
            CloseWindows();

            CDPFrame* dp = dptest::OpenWindow(RunStats());
            ASSERT_NE(dp, nullptr) << where;
            Settle(dp, m);
            for (View* pane : {static_cast<View*>(dp->GetPcntView()), static_cast<View*>(dp->GetProbView()),
                               static_cast<View*>(dp->GetFormView())})
                EXPECT_EQ(FaultsInFace(*pane, face), "") << Where(m, "decision points", pane) << ", " << face;
            CloseWindows();

            QFile file(report);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Vantrel Fires Analysis\n452701-Saddle Mountain\n");
            file.close();
            DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("FireStats"));
            ASSERT_NE(t, nullptr);
            auto* fire = qobject_cast<CRichFireDoc*>(t->OpenDocumentFile(report));
            ASSERT_NE(fire, nullptr) << where;
            fire->m_pStats = RunStats();
            auto* statFrame = qobject_cast<CFireStatFrame*>(fire->GetFrames().value(0));
            ASSERT_NE(statFrame, nullptr) << where;
            statFrame->GetGraphView()->m_graph.m_pStats = fire->m_pStats;
            statFrame->GetGraphView()->DrawingChanged();
            Settle(statFrame, m);
            EXPECT_EQ(FaultsInFace(*statFrame->GetGraphView(), face), "")
                << Where(m, "probability graph", statFrame->GetGraphView()) << ", " << face;
            CloseWindows();
        }
    }
}

// The three decision point panes scroll as one window where they do not
// fit: no pane has scroll bars of its own, each is whole where it is
// placed, and a bar reaches whatever of the three lies out of sight. In
// each face.
TEST_F(GraphWindowSizes, DecisionPanesScrollAsOne)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const MainSize& m : kEverySize) {
            ShowMain(m);
            CDPFrame* dp = dptest::OpenWindow(RunStats());
            ASSERT_NE(dp, nullptr);
            Settle(dp, m);
            const std::string where = std::string(face) + ", " + m.name;
            CDPGraphPanes* panes = dp->GetGraphPanes();
            ASSERT_NE(panes, nullptr) << where;
            DrawingScroller* scroller = panes->GetScroller();
            ASSERT_NE(scroller, nullptr) << where;
            const QSize shown = scroller->viewport()->size();
            const CDPGraphPanes::Places places = panes->Place(panes->size(), shown);
            const struct
            {
                const char* name;
                ScrolledView* view;
                QRect place;
            } each[] = {
                {"percentiles", dp->GetPcntView(), places.pcnt},
                {"probabilities", dp->GetProbView(), places.prob},
                {"class percentages", dp->GetFormView(), places.form},
            };
            for (const auto& p : each) {
                EXPECT_EQ(p.view->GetScroller(), nullptr) << where << ", " << p.name;
                EXPECT_EQ(p.view->parentWidget(), panes) << where << ", " << p.name;
                EXPECT_EQ(p.view->geometry(), p.place) << where << ", " << p.name;
                EXPECT_EQ(FaultsInFace(*p.view, face), "") << Where(m, p.name, p.view);
            }
            EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), panes->height() > shown.height())
                << where << ", panes " << panes->height() << " high in " << shown.height();
            EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), panes->width() > shown.width())
                << where << ", panes " << panes->width() << " wide in " << shown.width();
            EXPECT_GE(panes->height(), shown.height()) << where;
            EXPECT_GE(panes->width(), shown.width()) << where;
            CloseWindows();
        }
    }
}

// In a narrow window the class chart keeps the station's name in its own
// block, left of the class ranges, whole: the chart grows wider and
// scrolls rather than move the name over the ranges of classes 4 and 5.
TEST_F(GraphWindowSizes, ClassChartKeepsTheStationNameInItsBlock)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        const MainSize m{"420 x 970", {420, 970}, true};
        ShowMain(m);
        CDPFrame* dp = dptest::OpenWindow(RunStats());
        ASSERT_NE(dp, nullptr);
        Settle(dp, m);
        CDPFormView* form = dp->GetFormView();
        TextRecorder texts;
        {
            QImage image(form->size(), QImage::Format_RGB32);
            QPainter dc(&image);
            form->OnDraw(dc);
        }
        const auto ink = [](const LaidText& t) {
            return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
        };
        const LaidText* site = texts.Find(QStringLiteral("452701-Saddle Mountain"));
        ASSERT_NE(site, nullptr) << face << ", chart drawn " << form->width() << " x " << form->height();
        for (const LaidText& t : texts.m_texts) {
            if (t.text.startsWith(QStringLiteral("Class ERC Ranges")) ||
                QRegularExpression(QStringLiteral("^\\d \\s*[0-9.]+ - ")).match(t.text).hasMatch()) {
                EXPECT_LT(ink(*site).right(), ink(t).left()) << face << ": the name reaches \"" << t.text.toStdString()
                                                             << "\"";
            }
        }
        CloseWindows();
    }
}

// The saved images (the class chart 480 x 640, the line graphs 640 x 480)
// hold every text whole in each face: their layouts answer that the size
// holds, and drawn there nothing is left out.
TEST(SavedGraphImages, HoldEveryTextInEachFace)
{
    std::unique_ptr<CFireStats> stats(RunStats());
    const DecisionPointClasses classes = dptest::DefaultClasses(stats.get());
    CDPFormGraph form;
    form.m_pDoc = &classes;
    CDPPcntGraph pcnt;
    pcnt.m_pDoc = &classes;
    CDPProbGraph prob;
    prob.m_pDoc = &classes;
    CFireStatGraph fire;
    fire.m_pStats = stats.get();
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        EXPECT_TRUE(form.Holds(QSize(480, 640))) << face;
        EXPECT_TRUE(pcnt.Holds(QSize(640, 480))) << face;
        EXPECT_TRUE(prob.Holds(QSize(640, 480))) << face;
        EXPECT_TRUE(fire.Holds(QSize(640, 480))) << face;
        TextRecorder texts;
        {
            QImage image(480, 640, QImage::Format_RGB32);
            QPainter dc(&image);
            form.DrawGraph(dc, 0, 0, 480, 640);
        }
        EXPECT_NE(texts.Find(QStringLiteral("452701-Saddle Mountain")), nullptr) << face;
    }
}
