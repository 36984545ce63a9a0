// Drawing the statistics and percentile graphs of 30 years of daily values
// in 365 one-day periods into a 1600 x 1000 image; also with three overlay
// years and their fire-day markers, and a merged graph of four variables.
#include "climatology/CClimAnalysis.h"
#include "climatology/MergedGraphPrepare.h"
#include "climatology/StatsGraphPrepare.h"
#include "output/CMergedGraph.h"
#include "output/CPercentileGraph.h"
#include "output/CStatsGraph.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Measures only the drawing of graphs whose data was prepared beforehand. Engine builds one
// synthetic analysis on first use and hands the same object to each benchmark, which fills in its
// graph's options, calls PrepareData and then repeats DrawGraph on an image. Because the engine is
// shared, settings written to it by one benchmark remain for those that run later. The benchmarks
// are registered at the end and started from main once Qt is running.
constexpr int kVar = 12;
constexpr int kMerged[4] = {kVar, 1, 2, 8};
// Outlives the engine that points to it: it is constructed before main, the engine on first use,
// and statics are destroyed in reverse order.
CFireDayTable g_fireDays;

const CClimAnalysis& Engine()
{
    static std::unique_ptr<CClimAnalysis> engine = [] {
        auto e = std::make_unique<CClimAnalysis>(nullptr);
        e->m_pStats = std::make_unique<CStatsTable>();
        for (int var : kMerged) {
            std::vector<CPeriodStats>& periods = (*e->m_pStats)[var];
            // 2001 is not a leap year, so 365 steps of one day cover each calendar day except
            // February 29.
            DateTime day(2001, 1, 1, 13, 0, 0);
            for (int i = 0; i < 365; ++i) {
                const int month = day.GetMonth();
                const int dom = day.GetDay();
                // This reference is good only until the next emplace_back, which may move the
                // vector's elements, so a period is filled and computed within its own turn.
                CPeriodStats& p = periods.emplace_back(DateTime(1990, month, dom, 13, 0, 0),
                                                       DateTime(2019, month, dom, 0, 0, 0));
                for (int year = 1990; year < 2020; ++year) {
                    // Spreads the values over 20 to 79. Day 0 of 1990 for variable 12 gives 25,882
                    // % 60 = 22, so 42.
                    p.Add(20 + (i * 7 + year * 13 + var) % 60, DateTime(year, month, dom, 13, 0, 0));
                }
                p.Compute();
                day = DateTime(day.m_dt + 1);
            }
            e->m_strVarNames[var] = QString::asprintf("V%d", var);
        }
        // Sized 30 by 365 up front, as the loops below assign by index. Acres run from 0 to 199,
        // so the limit of 100 used by the overlay benchmark falls inside the range.
        g_fireDays.assign(30, std::vector<CFireDay>(365));
        for (int y = 0; y < 30; ++y) {
            for (int i = 0; i < 365; ++i) {
                CFireDay& f = g_fireDays[size_t(y)][size_t(i)];
                f.m_nLightningFires = (i + y) % 4;
                f.m_nHumanFires = (i * 3 + y) % 3;
                f.m_dMaxLightningAcres = (i * 17 + y) % 200;
            }
        }
        e->m_pdOptions.m_pFireDays = &g_fireDays;
        // Has to equal the number of periods added above for each variable.
        e->m_nPeriods = 365;
        e->m_pdOptions.m_nPeriodLength = 1;
        return e;
    }();
    return *engine;
}

void Setup(CStatsGraph& g, int type)
{
    g.m_options.m_nVariable = kVar;
    g.m_options.m_nGraphType = static_cast<unsigned char>(type);
    g.m_options.m_bCP1Line = g.m_options.m_bCP2Line = g.m_options.m_bMaxsLine = true;
    g.m_options.m_bHorizontalLines = g.m_options.m_bVerticalLines = true;
    g.m_options.m_strHorizontalLineStyle = g.m_options.m_strVerticalLineStyle = "Dot";
    g.m_options.m_nAvgWidth = 2;
    // Comes last, so that the preparation sees the options set above.
    PrepareData(g, Engine());
}

void DrawStats(benchmark::State& state, int type)
{
    CStatsGraph g;
    Setup(g, type);
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        // A painter is made for each pass and ends with it; an image accepts only one active
        // painter at a time.
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 1600, 1000, {});
    }
}

void BM_LineGraph(benchmark::State& state) { DrawStats(state, 0); }
void BM_BarGraph(benchmark::State& state) { DrawStats(state, 1); }

void BM_BarGraphWithOverlays(benchmark::State& state)
{
    CStatsGraph g;
    g.m_options.m_bFireDays = g.m_options.m_bLargeFireDays = g.m_options.m_bMultiFireDays = true;
    g.m_options.m_nLargeFireSize = 100;
    g.m_options.m_nMultiFireCount = 4;
    Setup(g, 1);
    const int styles[3] = {2, 7, 4};
    for (int k = 0; k < 3; ++k) {
        // The cast is legal because the engine object itself is not const. The overlay years 1995,
        // 2000 and 2005 stay set in the shared engine after this benchmark.
        CClimAnalysis& e = const_cast<CClimAnalysis&>(Engine());
        e.m_pdOptions.m_nOverlayYear[k] = 1995 + 5 * k;
        e.m_pdOptions.m_nOverlayWidth[k] = 2;
        e.m_pdOptions.m_nOverlayStyle[k] = styles[k];
    }
    // Setup prepared the graph before the overlays were chosen, so it is prepared again.
    PrepareData(g, Engine());
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 1600, 1000, {});
    }
}

void BM_MergedGraph(benchmark::State& state)
{
    CMergedGraph g;
    for (int k = 0; k < 4; ++k) {
        g.m_slots[k].variable = kMerged[k];
        g.m_slots[k].style = k;
        g.m_slots[k].width = 2;
        // Each slot takes its own scale ends from its variable, ahead of the common preparation.
        MergedRange(Engine(), kMerged[k], g.m_slots[k].lower, g.m_slots[k].upper);
    }
    PrepareData(g, Engine());
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 1600, 1000, {});
    }
}

void BM_PercentileGraph(benchmark::State& state)
{
    CPercentileGraph g;
    g.m_nVariable = kVar;
    PrepareData(g, Engine());
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 1600, 1000, {});
    }
}

} // namespace

// Benchmarks run in the order registered, so these three draw before the overlay benchmark changes
// the shared engine.
BENCHMARK(BM_LineGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PercentileGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarGraphWithOverlays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergedGraph)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
