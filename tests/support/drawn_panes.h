/*
 * Panes() lists a named recipe for each pane; calling its make with a Data allocates the view,
 * fills it and returns it. Data builds the made-up engines, statistics, summary, term and wind
 * rose that the recipes draw from, all from fixed formulas, so that each run shows the same
 * drawings. Several views keep pointers into the Data, so it must outlive them. DiurnalPane stands
 * apart: it carries its own data and draws the diurnal graph without a document or frame.
 */
#pragma once

// Every drawn pane of the program's windows with something to show: the
// view, made and filled as its window fills it.

#include "fireanalysis/ui/decision_window_fixture.h"
#include "hourly/ui/wind_rose_fixture.h"
#include "output/stats_graph_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/MergedGraphPrepare.h"
#include "climatology/StatsGraphPrepare.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "hourly/DiurnalReport.h"
#include "hourly/ui/DiurnalWindows.h"
#include "hourly/ui/WindRoseWindows.h"
#include "output/ui/CCumulativeFrame.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CMergedFrame.h"
#include "output/ui/CPercentileView.h"
#include "platform/ui/DrawingScroller.h"
#include "season/CTermAnalysis.h"
#include "season/ui/CTermGraph.h"
#include "season/ui/PocketCardWindows.h"

#include <QApplication>
#include <QPainter>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace drawn_panes {


// The index of the one variable used throughout. The engine's table and names, the pocket card and
// the graphs' variables must agree on it, or a pane looks up a variable that has no periods.
inline constexpr int kERC = 12;

// Thirty ten-day periods of ERC over ten years.
inline std::unique_ptr<CClimAnalysis> Engine()
{
    auto e = std::make_unique<CClimAnalysis>(nullptr);
    e->m_pStats = std::make_unique<CStatsTable>();
    std::vector<CPeriodStats>& periods = (*e->m_pStats)[kERC];
    for (int i = 0; i < 30; ++i) {
        // Starts are counted in 2011, from January 1 to October 18 for i = 29, so no period runs
        // past the year. 2011 has no February 29, so the month and day taken from start exist in
        // each of the ten years below.
        const DateTime start = DateTime(2011, 1, 1, 13, 0, 0) + DateTimeSpan(10 * i, 0, 0, 0);
        // The end is the last day itself: i = 1 runs from January 11 to January 20. The reference
        // p is good only until the next emplace_back, which may move the vector's elements.
        CPeriodStats& p = periods.emplace_back(start, start + DateTimeSpan(9, 0, 0, 0));
        for (int year = 2011; year < 2021; ++year) {
            // Values stay within 20 .. 79 and differ between the ten years of a period, since 13
            // and 60 share no factor. For i = 0, 2011 gives 20 + 26143 % 60 = 63, 2012 gives 76
            // and 2013 wraps round to 29.
            p.Add(20 + (i * 7 + year * 13) % 60, DateTime(year, start.GetMonth(), start.GetDay(), 13, 0, 0));
        }
        p.Compute();
    }
    e->m_strVarNames[kERC] = "Energy Release Component";
    e->m_pdOptions.m_strTitle = "452701-Saddle Mountain";
    // Must match the number of periods built by the loop above, as the length below must match
    // their ten days.
    e->m_nPeriods = 30;
    e->m_pdOptions.m_nPeriodLength = 10;
    return e;
}

// A run of fire-day statistics with its models fitted.
inline CFireStats* RunStats()
{
    // Comes back as a plain pointer that the caller owns; Data puts it in a unique_ptr.
    CFireStats* s = dptest::Stats("452701-Saddle Mountain", "Saddle Mountain      Model: 7G1PE2\n");
    s->m_pMultiFireDays = {20, 30, 70, 80};
    // The count of the list above; change both together.
    s->m_nMultiFireDays = 4;
    s->m_strVarName = "Energy Release Component";
    s->m_strModel = "7G1PE2";
    s->m_startDate = DateTime(2011, 4, 1, 0, 0, 0);
    s->m_endDate = DateTime(2020, 10, 31, 0, 0, 0);
    s->m_nLFAcres = 100;
    s->m_nMFDFires = 3;
    for (int m = 0; m < 3; ++m) {
        s->m_nFitStatus[m] = 0;
        // The three models differ only in this coefficient: -5, -6 and -7.
        s->m_dCoef[m][0] = -5.0 - m;
        s->m_dCoef[m][1] = 0.05;
        s->m_nClasses[m] = 3;
        s->m_pClasses[m].resize(3);
        for (int k = 0; k < 3; ++k) {
            s->m_pClasses[m][size_t(k)].m_nObserved = k + 1;
            s->m_pClasses[m][size_t(k)].m_nObservedNon = 6;
            // Medians of 20, 60 and 100, spread over the range of the index.
            s->m_pClasses[m][size_t(k)].m_dMedian = 20.0 + 40.0 * k;
        }
    }
    return s;
}

// The ERC engine with a pocket card of its periods.
inline std::unique_ptr<CClimAnalysis> CardEngine()
{
    auto e = Engine();
    for (const CPeriodStats& p : (*e->m_pStats)[kERC]) {
        // Copies the bounds from the engine's own table, so the card's periods are the same
        // thirty.
        e->m_pPeriodStart.push_back(p.m_dtStart);
        e->m_pPeriodEnd.push_back(p.m_dtEnd);
    }
    CPocketCardOptions& card = e->m_pocketCard;
    card.m_nIndexVar = kERC;
    card.m_nPeriods = e->m_nPeriods;
    card.m_strIndexVarName = QStringLiteral("Energy Release Component");
    card.m_strIndexShortName = QStringLiteral("ERC");
    card.m_strAreaName = QStringLiteral("Saddle Mountain");
    card.m_dCriticalPct = 0.9;
    card.m_nYear1 = 2011;
    card.m_nYear2 = 2020;
    card.m_nStartYear = 2011;
    card.m_nEndYear = 2020;
    card.m_nPeriodLength = 10;
    card.m_strFire1 = QStringLiteral("Ridge");
    card.m_dateFire1 = DateTime(2015, 7, 10, 0, 0, 0);
    card.m_dFire1Value = 60.0;
    return e;
}

// Twelve years of fires in every class.
inline CFireSummary Summary()
{
    CFireSummary s;
    s.m_nFirstYear = 2009;
    s.m_nYears = 12;
    for (int y = 0; y < 12; ++y) {
        // The remainder is taken before the 10 is added, so counts lie within 10 .. 39: y = 4
        // gives 10 + 28 = 38 and y = 5 gives 10 + 35 % 30 = 15.
        s.m_pFires.push_back(10 + 7 * y % 30);
        s.m_pAcres.push_back(1500.0 * (y % 5));
    }
    // Each list ends with its total as a thirteenth entry. The sum is complete before push_back
    // adds it, so it does not count itself. The fires add up to 282.
    s.m_pFires.push_back(std::accumulate(s.m_pFires.begin(), s.m_pFires.end(), 0));
    s.m_pAcres.push_back(std::accumulate(s.m_pAcres.begin(), s.m_pAcres.end(), 0.0));
    const int total = s.m_pFires.back();
    // Six months, at indices 4 .. 9, share the fires evenly: 282 / 6 = 47 each. Index 12 holds the
    // total.
    for (int m = 4; m < 10; ++m) {
        s.m_nMonthFires[m] = total / 6;
    }
    s.m_nMonthFires[12] = total;
    for (int k = 0; k < 7; ++k) {
        s.m_nSizeClass[k] = total / 7;
        s.m_nCauseClass[k] = total / 8;
    }
    s.m_nSizeClass[7] = total;
    // The sum of the seven causes, not of all fires: 282 / 8 = 35, and 7 * 35 = 245.
    s.m_nCauseClass[9] = 7 * (total / 8);
    s.m_nOtherCauses = total / 8;
    for (int k = 0; k < 10; ++k) {
        s.m_nFiresPerDay[k] = 10 - k;
        // Adds up the days of the ten entries, 10 + 9 + .. + 1 = 55, so the total agrees with the
        // list.
        s.m_nFireDays += 10 - k;
    }
    s.m_pAssociationNames = {QStringLiteral("North Unit"), QStringLiteral("South Unit")};
    return s;
}

// A fitted term of ten years.
inline CTermAnalysis Term()
{
    CTermAnalysis t;
    t.m_strTitle = QStringLiteral("452701 - Saddle Mountain");
    t.m_StartDate = DateTime(1985, 4, 1, 0, 0, 0);
    t.m_dAlpha = 2.5;
    t.m_dBeta = 0.02;
    for (int year = 2011; year < 2021; ++year) {
        // The day stays within May: 2020 gives May 10 and 2019 gives May 29.
        const DateTime date(year, 5, 10 + year % 20, 0, 0, 0);
        t.m_pYears.push_back(year);
        t.m_pDates.push_back(date);
        // Dates, years, comments and days are parallel lists with one entry a year, so an empty
        // comment still takes its place.
        t.m_pComments.push_back(QString());
        // The day of the term that the date falls on, counting April 1 as day 1: 2011 has May 21,
        // which is 30 + 21 = 51, and 40 + 2011 % 20 = 51. Change it along with the date or the
        // start of the term.
        t.m_pDays.push_back(40 + year % 20);
    }
    t.m_nDates = static_cast<int>(t.m_pDates.size());
    return t;
}

// What the panes show, kept while they live.
struct Data
{
    std::unique_ptr<CClimAnalysis> engine = Engine();
    std::unique_ptr<CClimAnalysis> card = CardEngine();
    std::unique_ptr<CFireStats> stats{RunStats()};
    // Built from stats, so it must stay declared after it: members are initialised in the order of
    // declaration.
    DecisionPointClasses classes = dptest::DefaultClasses(stats.get());
    CWindRoseDoc rose;
    CFireSummary summary = Summary();
    CTermAnalysis term = Term();

    Data()
    {
        rose.m_data.title = "Wind Rose";
        windrosetest::SetYearRoundTexts(rose.m_data);
        windrosetest::SetArms(rose.m_data, 3, 1);
    }
};

// The diurnal window's graph as its pane draws it, without the document
// and frame the pane reads its run from.
class DiurnalPane : public ScrolledView
{
public:
    DiurnalPane()
    {
        for (int hour = 0; hour < 24; ++hour) {
            // A wave between 20 and 60, highest at hour 6 and lowest at hour 19, which fits under
            // the maximum of 70 set below.
            m_data.value[size_t(hour)] = 40 + 20 * std::sin(hour / 4.0);
        }
        m_data.max = 70;
        m_data.step = 10;
        m_info.startYear = 2010;
        m_info.endYear = 2020;
        m_info.created = DateTime(2024, 3, 5, 14, 7, 0);
        m_info.observations = 3;
        m_info.station = QStringLiteral("452701 - Saddle Mountain");
        m_info.model = QStringLiteral("7G1PE2");
    }
    void OnDraw(QPainter& dc) override
    {
        DrawDiurnalGraph(dc, 0, 0, width(), height(), m_data, kERC, kName, m_info, kBuild);
    }

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override
    {
        // Takes the same data, name, run and build as OnDraw; a change to one call belongs in the
        // other too, or the least size is measured for a different drawing.
        return DiurnalGraphLeastSize(shown, m_data, kERC, kName, m_info, kBuild, guess);
    }

private:
    const QString kName = QStringLiteral("Energy Release Component");
    const QString kBuild = QStringLiteral("20230127");
    DiurnalGraphData m_data;
    DiurnalRunInfo m_info;
};

using MakePane = std::function<ScrolledView*(Data&)>;

// Turns a fill function into a recipe. View needs a default constructor and ScrolledView as a
// base. The recipe holds its own copy of fill and makes a new view at each call, which the caller
// owns.
template <class View, class Fill> MakePane Pane(Fill fill)
{
    return [fill](Data& d) -> ScrolledView* {
        auto* view = new View;
        fill(*view, d);
        return view;
    };
}

struct NamedPane
{
    const char* name;
    MakePane make;
    // False for a pane that draws only in its window (its run comes from
    // the frame): the drawing is checked in a pane of its own.
    bool drawsAlone = true;
};

// Every drawn window's panes, with what they show.
inline std::vector<NamedPane> Panes()
{
    // Building the list creates no view: the fill functions run only when make is called, on the
    // Data given then.
    return {
        {"statistics", Pane<CGraphView>([](CGraphView& v, Data&) {
             v.m_graph = statsgraphtest::StatsGraph(true, 64, 74, 76);
             statsgraphtest::AddOverlays(v.m_graph, 3, true);
         })},
        {"percentiles", Pane<CPercentileView>([](CPercentileView& v, Data& d) {
             v.m_graph.m_nVariable = kERC;
             PrepareData(v.m_graph, *d.engine);
         })},
        {"merged", Pane<CMergedView>([](CMergedView& v, Data& d) {
             v.m_graph.m_slots[0].variable = kERC;
             // The slot gets its variable and range before PrepareData works on the graph.
             MergedRange(*d.engine, kERC, v.m_graph.m_slots[0].lower, v.m_graph.m_slots[0].upper);
             PrepareData(v.m_graph, *d.engine);
         })},
        {"cumulative bars", Pane<CCumulativeBarsView>([](CCumulativeBarsView& v, Data& d) {
             v.SetStats(d.stats.get());
             v.m_graph.OnInitialUpdate();
         })},
        {"cumulative percentiles",
         Pane<CCumulativePcntView>([](CCumulativePcntView& v, Data& d) { v.SetStats(d.stats.get()); })},
        {"diurnal", Pane<CDiurnalGraphView>([](CDiurnalGraphView& v, Data&) {
             for (int hour = 0; hour < 24; ++hour) {
                 // The same wave, maximum and step as in DiurnalPane, so both diurnal entries
                 // stand for one graph.
                 v.m_data.value[size_t(hour)] = 40 + 20 * std::sin(hour / 4.0);
             }
             v.m_data.max = 70;
             v.m_data.step = 10;
         }),
         false},
        {"diurnal drawing", Pane<DiurnalPane>([](DiurnalPane&, Data&) {})},
        {"decision percentiles", Pane<CDPPcntView>([](CDPPcntView& v, Data& d) { v.m_graph.m_pDoc = &d.classes; })},
        {"decision probabilities",
         Pane<CDPProbView>([](CDPProbView& v, Data& d) { v.m_graph.m_pDoc = &d.classes; })},
        {"decision classes", Pane<CDPFormView>([](CDPFormView& v, Data& d) { v.m_graph.m_pDoc = &d.classes; })},
        {"fire probability",
         Pane<CFireStatGraphView>([](CFireStatGraphView& v, Data& d) { v.m_graph.m_pStats = d.stats.get(); })},
        {"wind rose", Pane<CWindRoseView>([](CWindRoseView& v, Data& d) {
             // The view joins the document before its first update, which needs the rose's data.
             // The document is shared, so each call of make adds one more view to it.
             d.rose.AddView(&v);
             v.OnInitialUpdate();
         })},
        {"fire summary", Pane<CFireSumView>([](CFireSumView& v, Data& d) {
             v.m_graph.m_pSummary = &d.summary;
             v.m_graph.OnInitialUpdate();
         })},
        {"pocket card", Pane<CPocketCardView>([](CPocketCardView& v, Data& d) {
             // Uses the card engine, as the plain one has no pocket card filled in; it must be set
             // before PrepareCard.
             v.m_pEngine = d.card.get();
             v.PrepareCard();
         })},
        {"term", Pane<CTermGraph>([](CTermGraph& v, Data& d) { v.SetTerm(&d.term); })},
    };
}

} // namespace drawn_panes
