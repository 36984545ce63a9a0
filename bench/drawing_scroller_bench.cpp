// A statistics graph pane (one-day periods of 30 years, three overlay years
// with their fire-day markers and a projection) in its scroller: a paint, a
// scroll step and a resize step, each against the drawing alone at the size
// the pane draws. Large: 1600 x 1000, no scroll bar; scrolling: 800 x 300.
// The counter "per_paint" gives a step's time as a ratio to one paint of the
// pane at the size it starts at (the least size step: the measuring part of
// a resize step alone); "draws" counts the paints an options change
// brings.
#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphPrepare.h"
#include "output/ui/CGraphView.h"
#include "platform/ui/DrawingScroller.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr int kVar = 12;
CFireDayTable g_fireDays;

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
            CPeriodStats& p =
                periods.emplace_back(DateTime(1990, month, dom, 13, 0, 0), DateTime(2019, month, dom, 0, 0, 0));
            for (int year = 1990; year < 2020; ++year) {
                p.Add(20 + (i * 7 + year * 13) % 60, DateTime(year, month, dom, 13, 0, 0));
            }
            p.Compute();
            day = DateTime(day.m_dt + 1);
        }
        e->m_strVarNames[kVar] = "Energy Release Component";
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
        e->m_nPeriods = 365;
        e->m_pdOptions.m_nPeriodLength = 1;
        e->m_pdOptions.m_strTitle = "SIG - North - Energy Release Component";
        const int styles[3] = {2, 7, 4};
        for (int k = 0; k < 3; ++k) {
            e->m_pdOptions.m_nOverlayYear[k] = 1995 + 5 * k;
            e->m_pdOptions.m_nOverlayWidth[k] = 2;
            e->m_pdOptions.m_nOverlayStyle[k] = styles[k];
        }
        e->m_forecast.m_nFirstPeriod = 200;
        e->m_forecast.m_nPeriods = 10;
        e->m_forecast.m_pPeriodValues[kVar] = {40, 42, 45, 50, 55, 61, 58, 52, 49, 47};
        return e;
    }();
    return *engine;
}

// The statistics pane, counting its paints.
class CountedGraphView : public CGraphView
{
public:
    int m_draws = 0;
    void OnDraw(QPainter& dc) override
    {
        ++m_draws;
        CGraphView::OnDraw(dc);
    }
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The pane in its scroller, shown at a size.
struct Pane
{
    CountedGraphView* view = new CountedGraphView;
    DrawingScroller scroller{view};

    explicit Pane(QSize size)
    {
        CStatsGraph& g = view->m_graph;
        g.m_options.m_nVariable = kVar;
        g.m_options.m_nGraphType = 1;
        g.m_options.m_bCP1Line = g.m_options.m_bCP2Line = g.m_options.m_bMaxsLine = true;
        g.m_options.m_bFireDays = g.m_options.m_bLargeFireDays = g.m_options.m_bMultiFireDays = true;
        g.m_options.m_nLargeFireSize = 100;
        g.m_options.m_nMultiFireCount = 4;
        PrepareData(g, Engine());
        view->DrawingChanged();
        scroller.resize(size);
        scroller.show();
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

// The drawing alone, at the size the pane draws.
void DrawingAlone(benchmark::State& state, QSize shown)
{
    Pane pane(shown);
    const QSize size = pane.view->size();
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&image);
        pane.view->PaintGraph(dc, QRect(QPoint(0, 0), size));
    }
    state.counters["drawn_w"] = size.width();
    state.counters["drawn_h"] = size.height();
}

void Paint(benchmark::State& state, QSize shown)
{
    Pane pane(shown);
    for (auto _ : state) {
        pane.view->repaint();
    }
}

void ScrollStep(benchmark::State& state)
{
    Pane pane(QSize(800, 300));
    QScrollBar* bar = pane.scroller.verticalScrollBar();
    int sign = 1;
    for (auto _ : state) {
        bar->setValue(bar->value() + sign * bar->singleStep());
        sign = -sign;
        QApplication::processEvents();
    }
}

// One paint of the pane as it stands, in seconds: the mean of a few.
double PaintSeconds(Pane& pane)
{
    pane.view->repaint();
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) {
        pane.view->repaint();
    }
    return Seconds(Clock::now() - start) / 5;
}

// One pixel narrower each step, a pixel taller every 200 steps: a size not
// seen before at every step, fitted at once and painted.
void ResizeStep(benchmark::State& state, QSize shown)
{
    Pane pane(shown);
    const double paint = PaintSeconds(pane);
    int step = 1;
    Clock::duration spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        pane.scroller.resize(shown.width() - step % 200, shown.height() + (step / 200) % 400);
        pane.view->repaint();
        spent += Clock::now() - start;
        ++step;
    }
    state.counters["per_paint"] = Seconds(spent) / double(state.iterations()) / paint;
}

// The least size alone at a size not seen before, one pixel narrower each
// step as in ResizeStep: the part of a resize step that is not the paint.
void LeastSizeStep(benchmark::State& state, QSize shown)
{
    Pane pane(shown);
    const double paint = PaintSeconds(pane);
    const int bar = pane.scroller.width() - pane.scroller.viewport()->width();
    int step = 1;
    Clock::duration spent{};
    for (auto _ : state) {
        const QSize size(shown.width() - bar - step % 200, shown.height() + (step / 200) % 400);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(pane.view->LeastSize(size));
        spent += Clock::now() - start;
        ++step;
    }
    state.counters["per_paint"] = Seconds(spent) / double(state.iterations()) / paint;
}

// A drag of 40 steps in a small window, each step to a new size: the worst
// step against a paint.
void DragWorstStep(benchmark::State& state)
{
    const QSize from(800, 300);
    Pane pane(from);
    const double paint = PaintSeconds(pane);
    double worst = 0;
    int drag = 0;
    for (auto _ : state) {
        ++drag;
        for (int step = 1; step <= 40; ++step) {
            const auto start = Clock::now();
            // Narrower and shorter, a few pixels apart from the last drag.
            pane.scroller.resize(from.width() - 4 * step - drag % 4, from.height() - step - (drag / 4) % 40);
            pane.view->repaint();
            worst = std::max(worst, Seconds(Clock::now() - start));
        }
        pane.scroller.resize(from);
        QApplication::processEvents();
    }
    state.counters["worst_per_paint"] = worst / paint;
}

// The options sheet's Apply: the options change, the pane is told once.
void OptionsChange(benchmark::State& state)
{
    Pane pane(QSize(800, 300));
    const double paint = PaintSeconds(pane);
    CGraphOptions& o = pane.view->m_graph.m_options;
    Clock::duration spent{};
    int draws = 0;
    for (auto _ : state) {
        pane.view->m_draws = 0;
        const auto start = Clock::now();
        o.m_bCP2Line = !o.m_bCP2Line;
        pane.view->DrawingChanged();
        QApplication::processEvents();
        spent += Clock::now() - start;
        draws = std::max(draws, pane.view->m_draws);
    }
    state.counters["draws"] = draws;
    state.counters["per_paint"] = Seconds(spent) / double(state.iterations()) / paint;
}

void BM_DrawingAloneLarge(benchmark::State& state) { DrawingAlone(state, QSize(1600, 1000)); }
void BM_PaintLarge(benchmark::State& state) { Paint(state, QSize(1600, 1000)); }
void BM_ResizeStepLarge(benchmark::State& state) { ResizeStep(state, QSize(1600, 1000)); }
void BM_DrawingAloneScrolling(benchmark::State& state) { DrawingAlone(state, QSize(800, 300)); }
void BM_PaintScrolling(benchmark::State& state) { Paint(state, QSize(800, 300)); }
void BM_ScrollStep(benchmark::State& state) { ScrollStep(state); }
void BM_ResizeStepScrolling(benchmark::State& state) { ResizeStep(state, QSize(800, 300)); }
void BM_LeastSizeStepScrolling(benchmark::State& state) { LeastSizeStep(state, QSize(800, 300)); }
void BM_DragWorstStep(benchmark::State& state) { DragWorstStep(state); }
void BM_OptionsChange(benchmark::State& state) { OptionsChange(state); }

} // namespace

BENCHMARK(BM_DrawingAloneLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeStepLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingAloneScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeStepScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeastSizeStepScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragWorstStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionsChange)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
