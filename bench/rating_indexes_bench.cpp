/*
 * Times the index and ignition steps without the daily moisture step: each pass sets fixed
 * moistures first, then passes the spread component from iCalcIndexes on to iCalcIC.
 */
#include "rating/CTarvex.h"

#include <benchmark/benchmark.h>

// One day's SC, ERC, BI and IC from given moistures, fuel model G, 1988.
static void BM_DayIndexesModelG88(benchmark::State& state)
{
    CTarvex t;
    t.iInitialize(88, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
    t.iSetFuelModel('G', 0);
    short kbdi = 300;
    for (auto _ : state) {
        t.iSetMoistures(5, 6, 10, 15, 90, 60, 0, kbdi, 15, 15, 3, 0);
        double ros, erc, flame;
        int sc, fireClass, bi, ic;
        t.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &fireClass, &bi);
        t.iCalcIC(85, 0, 5, sc, &ic);
        benchmark::DoNotOptimize(erc);
        benchmark::DoNotOptimize(bi);
        benchmark::DoNotOptimize(ic);
        // Switches between 300 and 301, so consecutive passes never set identical inputs.
        kbdi = kbdi == 300 ? 301 : 300;
    }
}
BENCHMARK(BM_DayIndexesModelG88);
