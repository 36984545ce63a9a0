// The fire analysis graph windows as a user sees them in a short, a small
// and a large main window: every graph pane's texts readable, apart and
// clear of the lines, and either all in sight or a scroll bar to reach them.
#include "support/started_shell.h"

#include "decision_window_fixture.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "fireanalysis/ui/CRichFireDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"
#include "support/graph_text_check.h"

#include <QFile>
#include <QSize>

#include <numeric>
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

// A run of ten years of ERC at one station, its three models fitted, with
// markers up to the largest value.
CFireStats* RunStats()
{
    auto* s = new CFireStats("ERC", 100, 10, 2, 4, false, 13);
    std::iota(s->m_pAllDays.begin(), s->m_pAllDays.end(), 1.0);
    for (int i = 0; i < 10; ++i)
        s->m_pFireDays[size_t(i)] = 10.0 * (i + 1);
    s->m_pLargeFireDays = {50, 100};
    s->m_pMultiFireDays = {20, 30, 70, 80};
    s->m_strSite = "452701-Saddle Mountain";
    s->m_strVarName = "Energy Release Component";
    s->m_strVarShortName = "ERC";
    s->m_strModel = "7G1PE2";
    s->m_startDate = DateTime(2011, 4, 1, 0, 0, 0);
    s->m_endDate = DateTime(2020, 10, 31, 0, 0, 0);
    s->m_nLFAcres = 100;
    s->m_nMFDFires = 3;
    s->m_pStationLines = {"Saddle Mountain      Model: 7G1PE2\n"};
    for (int m = 0; m < 3; ++m) {
        s->m_nFitStatus[m] = 0;
        s->m_dCoef[m][0] = -5.0 - m;
        s->m_dCoef[m][1] = 0.05;
        s->m_nClasses[m] = 3;
        s->m_pClasses[m].resize(3);
        for (int k = 0; k < 3; ++k) {
            s->m_pClasses[m][size_t(k)].m_nObserved = k + 1;
            s->m_pClasses[m][size_t(k)].m_nObservedNon = 6;
            s->m_pClasses[m][size_t(k)].m_dMedian = 20.0 + 40.0 * k;
        }
    }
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
