// A station's 30-year daily record through the rating object: the daily
// moisture step, then spread component, ERC, burning index and ignition
// component each day, as a climatology run does.
#include "rating/CTarvex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One day's input to the rating calls, held mostly as shorts; the rain amount is the one fraction.
struct WxDay
{
    short tempF, rh, maxTF, maxRH, minTF, minRH, sow, julian, year, wind, season, herbGreen,
        woodyGreen;
    double precipIn;
};

// Makes whole calendar years, in date order and without random numbers, so each run rates the same
// days. 1981 to 2010 gives 10,957 days.
std::vector<WxDay> MakeRecord(int firstYear, int years)
{
    const double kPi = 3.14159265358979;
    std::vector<WxDay> days;
    for (int year = firstYear; year < firstYear + years; ++year) {
        // The plain division by four is enough for these years, since 2000 was a leap year.
        const int length = year % 4 == 0 ? 366 : 365;
        for (int julian = 1; julian <= length; ++julian) {
            // Runs from -1 to 1: zero at day 110, highest near day 201 and lowest near day 19.
            const double seasonal = std::sin(2 * kPi * (julian - 110) / 365.0);
            WxDay d{};
            d.year = static_cast<short>(year);
            d.julian = static_cast<short>(julian);
            // Stays between 16 and 88. Adding the year shifts the short wave, so the same day
            // differs from year to year.
            d.tempF = static_cast<short>(52 + 30 * seasonal + 6 * std::sin(julian * 1.7 + year));
            d.rh = static_cast<short>(
                std::clamp(45 - 20 * seasonal + 12 * std::cos(julian * 0.9), 5.0, 100.0));
            d.maxTF = static_cast<short>(d.tempF + 8);
            d.minTF = static_cast<short>(d.tempF - 22);
            d.maxRH = static_cast<short>(std::min(100, d.rh + 40));
            d.minRH = static_cast<short>(std::max(3, d.rh - 8));
            // Every ninth day within a year is wet, and the year moves the pattern. Wet days get
            // sow 6 and 0.05 to 0.53 of rain, dry days sow 0 to 3 and no rain.
            const bool rain = (julian + year) % 9 == 0;
            d.sow = static_cast<short>(rain ? 6 : julian % 4);
            d.precipIn = rain ? 0.05 + 0.12 * (julian % 5) : 0.0;
            d.wind = static_cast<short>(4 + julian % 14);
            // Season 1 covers days 1 to 59 and 335 onward, 2 covers 60 to 151, 3 covers 152 to
            // 243, and 4 covers 244 to 334.
            d.season = static_cast<short>(julian < 60 || julian > 334 ? 1
                                          : julian < 152            ? 2
                                          : julian < 244            ? 3
                                                                    : 4);
            d.herbGreen = d.season == 2 ? 20 : d.season == 3 ? 10 : 0;
            d.woodyGreen = d.season == 1 ? 0 : 15;
            days.push_back(d);
        }
    }
    return days;
}

void BM_StationThirtyYears(benchmark::State& state)
{
    const short version = static_cast<short>(state.range(0));
    const std::vector<WxDay> record = MakeRecord(1981, 30);
    CTarvex rating;
    double checksum = 0;

    for (auto _ : state) {
        // Repeated in every pass, so the setup is timed along with the days and each pass starts
        // the record under the same settings.
        rating.iInitialize(version, 2, 280, 120, 45, 0, 0, 0, 15, 20, 100, 30.0);
        rating.iSetFuelModel('G', 0);
        for (const WxDay& d : record) {
            double mc1, mc10, mc100, mc1000, herb, wood, pct, x1000, ros, erc, flame;
            int stage, wet, kbdi, sc, fireClass, bi, ic;
            // Only version 88 is given the season; 78 gets 0.
            const short season = version == 88 ? d.season : 0;
            // The order of the three calls matters: iCalcIndexes is passed no moistures and works
            // from what the object holds, and iCalcIC needs mc1 from the first call and sc from
            // the second.
            rating.iCalcMoistWetFlagSnowFlag(0, d.tempF, d.rh, d.maxTF, d.maxRH, d.minTF,
                                             d.minRH, 0, d.precipIn, d.sow, 0, d.julian, d.year,
                                             0, 0, d.herbGreen, d.woodyGreen, season, 0, 0,
                                             &mc1, &mc10, &mc100, &mc1000, &herb, &wood, &stage,
                                             &pct, &x1000, &wet, &kbdi);
            rating.iCalcIndexes(d.wind, 1, &ros, &sc, &erc, &flame, &fireClass, &bi);
            rating.iCalcIC(d.tempF, d.sow, mc1, sc, &ic);
            checksum += erc + bi + ic;
        }
        benchmark::DoNotOptimize(checksum);
    }

    const double days = static_cast<double>(record.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(record.size()));
    state.counters["days"] = days;
    // Multiplies days by the passes, divides by the time and inverts, which gives seconds per day.
    // A pass of 10.957 ms would show as one microsecond.
    state.counters["per_day"] =
        benchmark::Counter(days, benchmark::Counter::kIsIterationInvariantRate |
                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_StationThirtyYears)->Arg(78)->Arg(88)->Unit(benchmark::kMillisecond);
