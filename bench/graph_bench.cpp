// Drawing the statistics and percentile graphs of 30 years of daily values
// in 365 one-day periods into a 1600 x 1000 image.
#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphPrepare.h"
#include "output/CPercentileGraph.h"
#include "output/CStatsGraph.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kVar = 12;

const CClimAnalysis& Engine()
{
    static std::unique_ptr<CClimAnalysis> engine = [] {
        auto e = std::make_unique<CClimAnalysis>(nullptr);
        e->m_pStats = std::make_unique<CStatsTable>();
        std::vector<CPeriodStats>& periods = (*e->m_pStats)[kVar];
        DateTime day(2001, 1, 1, 13, 0, 0);
        for (int i = 0; i < 365; ++i) {
            const int month = day.GetMonth();
            const int dom = day.GetDay();
            CPeriodStats& p = periods.emplace_back(DateTime(1990, month, dom, 13, 0, 0),
                                                   DateTime(2019, month, dom, 0, 0, 0));
            for (int year = 1990; year < 2020; ++year) {
                p.Add(20 + (i * 7 + year * 13) % 60, DateTime(year, month, dom, 13, 0, 0));
            }
            p.Compute();
            day = DateTime(day.m_dt + 1);
        }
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
    PrepareData(g, Engine());
}

void DrawStats(benchmark::State& state, int type)
{
    CStatsGraph g;
    Setup(g, type);
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 1600, 1000, {});
    }
}

void BM_LineGraph(benchmark::State& state) { DrawStats(state, 0); }
void BM_BarGraph(benchmark::State& state) { DrawStats(state, 1); }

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

BENCHMARK(BM_LineGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PercentileGraph)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
