/*
 * Times the 2016 fire danger model over one synthetic year of hourly weather for a single station.
 * The weather is computed once, before the timed loop, so only model work is measured. Each pass
 * initializes the model, sets its parameters and drought index, and then feeds it the hours in
 * time order, since each update builds on the state left by the one before. The total time is also
 * reported as microseconds per station-hour.
 */
#include "models/NFDRS2016Model.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct HourRecord
{
    int year, month, day, hour, julian;
    double temp, minTemp, maxTemp, rh, minRH, rainHour, rain24, solar, wind;
};

// One year (2015, 8760 hours) of synthetic hourly weather with seasons,
// a daily cycle and a shower every ninth afternoon.
std::vector<HourRecord> MakeYear()
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const double pi = 3.141592653589793;
    std::vector<HourRecord> year;
    year.reserve(8760);
    int julian = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= kDays[month - 1]; ++day) {
            ++julian;
            // The curve peaks near day 172 and bottoms at day 355, so the daily mean runs from
            // about 80 down to 30.
            const double season = -std::cos((julian + 10) * 2 * pi / 365.0);  // 1 in summer
            const double mean = 55 + 25 * season;
            const bool wet = julian % 9 == 0;
            for (int hour = 0; hour < 24; ++hour) {
                // Phase is 1 at 15:00 and -1 at 03:00. Temperature follows it and humidity runs
                // against it, so the hottest hour is also the driest.
                const double phase = std::cos((hour - 15) * pi / 12.0);
                HourRecord r;
                r.year = 2015;
                r.month = month;
                r.day = day;
                r.hour = hour;
                r.julian = julian;
                r.temp = mean + 12 * phase;
                r.minTemp = mean - 12;
                r.maxTemp = mean + 12;
                r.rh = 50 - 25 * phase + (wet ? 20 : 0);
                r.minRH = 25 + (wet ? 20 : 0);
                r.rainHour = wet && hour == 16 ? 0.3 : 0.0;
                // The daily amount is set on all 24 hours of a wet day, including those before the
                // 16:00 shower.
                r.rain24 = wet ? 0.3 : 0.0;
                const double sun = std::sin((hour - 6) * pi / 13.0);
                // The sine is zero at 6:00 and 19:00 and would turn negative at night, so hours
                // outside that span get 0.
                r.solar = hour >= 6 && hour <= 19 ? (500 + 400 * season) * sun : 0.0;
                r.wind = 6 + 4 * phase;
                year.push_back(r);
            }
        }
    }
    return year;
}

void BM_Nfdrs2016StationYear(benchmark::State& state)
{
    const std::vector<HourRecord> year = MakeYear();
    NFDRS2016Model model;
    for (auto _ : state) {
        // Starting over in each pass keeps one pass from inheriting the moisture and drought state
        // of the last.
        model.Init('W', 2, true, true, true, 100, 0, 40.0, 20.0);
        model.SetFuelModel('W');
        model.SetGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5,
                           false);
        model.SetHerbGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5,
                               1.5, false, 30, 250);
        model.SetWoodyGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5,
                                1.5, false, 60, 200);
        model.m_nStartKBDI = model.m_nKBDI = model.m_nPrevKBDI = 100;
        model.SetHumidMXD(false);
        for (const HourRecord& r : year) {
            model.UpdateHourly(r.year, r.month, r.day, r.hour, r.julian, r.temp, r.minTemp,
                               r.maxTemp, r.rh, r.minRH, r.rainHour, r.rain24, r.solar, r.wind,
                               false, 13);
        }
        benchmark::DoNotOptimize(model.m_dERC);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(year.size()));
    // The rate is millions of hours per second, and inverting it gives microseconds per hour:
    // 8,760 hours in 0.00876 s come out as 1.
    state.counters["us_per_station_hour"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(year.size()) * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Nfdrs2016StationYear)->Unit(benchmark::kMillisecond);
