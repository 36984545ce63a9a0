/*
 * Feeds weather records into the model. An hourly record advances the four sticks and, at the
 * observation hour, the daily step; a daily record brings its own dead moistures and always runs
 * that step. The daily step queues the rain, then updates the three accumulators, the live
 * moistures and the drought index, each from what the earlier ones left. The indexes are computed
 * last, from the refreshed state.
 */
#include "NFDRS2016Model.h"

#include "rating/RatingState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Pressure handed to the sticks, cal/cm3.
const double kStickPressure = 0.02179999999;

// Day 1 is 1 January. For 1 March 2024 the loop gives 1 + 31 + 28 = 60, and the leap day makes it
// 61.
int DayOfYear(int year, int month, int day)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int doy = day;
    for (int m = 1; m < month && m <= 12; ++m)
        doy += kDays[m - 1];
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month >= 3 && leap)
        ++doy;
    return doy;
}

}  // namespace

// Has to run before anything else in an update, because it compares the new day with the previous
// record's and may reinitialise the model. It stores the year itself but leaves m_nLastJulian to
// the caller.
void NFDRS2016Model::HandleGap(int year, int julian)
{
    // More than 30 days, a step back in years or a skipped year restarts the model. From day 360
    // to day 20 of the next year is 365 - 360 + 20 = 25, which carries on; day 30 would give 35
    // and restart. Each year counts as 365 days here.
    if (m_nLastYear > 0 && m_nLastJulian > 0 &&
        (year < m_nLastYear || year > m_nLastYear + 1 ||
         (year - m_nLastYear) * 365 - m_nLastJulian + julian > 30)) {
        Init(static_cast<char>(m_nFuelModel), m_nSlopeClass, m_bOption1, m_bOption2,
             m_herbAcc.m_bAnnual, m_nKBDIThreshold, 0, m_dLatitude, m_dAvgAnnPrecip);
    }
    // A new year, or the first record of a run, starts the herbaceous season over.
    if (julian < m_nLastJulian || m_nLastJulian < 0) {
        m_herbAcc.m_bGreenedUp = false;
        m_herbAcc.m_bReached120 = false;
        m_herbAcc.m_bGreening = false;
        m_herbAcc.m_dPrevLFM = -1;
    }
    m_nLastYear = year;
}

void NFDRS2016Model::UpdateHourly(int year, int month, int day, int hour, int julian,
                                  double tempF, double minTempF, double maxTempF, double rh,
                                  double minRH, double precipHourIn, double precip24In,
                                  double solarWm2, double windMph, bool snow, int regObsHour)
{
    // A mismatch is only reported; the passed julian is the one used from here on.
    const int calced = DayOfYear(year, month, day);
    if (calced != julian) {
        std::printf("Julain day mismatch for Year = %d, Month = %d, Day = %d, passed Julian = %d, "
                    "calced Julian = %d\n",
                    year, month, day, julian, calced);
    }

    HandleGap(year, julian);

    double airTemp, airHumidity, solar, rain;
    if (snow) {
        // Under snow the sticks see freezing, almost saturated air without sun or rain, whatever
        // was measured. The daily step still gets the measured values.
        airTemp = 0.0;
        airHumidity = 0.999;
        solar = 0.0;
        rain = 0.0;
    } else {
        // Celsius rounded to hundredths: 70 F is 21.111 and becomes 21.11.
        airTemp = std::floor((tempF - 32.0) * 5.0 / 9.0 * 100.0 + 0.5) / 100.0;
        airHumidity = rh / 100.0;
        solar = solarWm2;
        // Inches to centimetres.
        rain = precipHourIn * 2.54;
    }

    // A stick that refuses the hour keeps its moisture.
    DeadFuelMoisture* const sticks[] = {&m_oneHourFM, &m_tenHourFM, &m_hundredHourFM,
                                        &m_thousandHourFM};
    // Must keep the order of sticks, since the loop below pairs the two arrays by index.
    double* const moistures[] = {&m_dMC1, &m_dMC10, &m_dMC100, &m_dMC1000};
    bool accepted[4];
    DeadFuelMoisture::UpdateTogether(sticks, accepted, 4, year, month, day, hour, 0, 0, airTemp,
                                     airHumidity, solar, rain, kStickPressure, true);
    for (int i = 0; i < 4; ++i)
        *moistures[i] = 100.0 * sticks[i]->MedianMoisture();
    m_dFuelTemp = m_oneHourFM.m_nodeTemperature[0];

    const utctime::UtcDateTime t = HourTime(year, month, day, hour);
    if (hour == regObsHour)
        DailyStep(t, snow, julian, tempF, minTempF, maxTempF, rh, minRH, precip24In);

    double sc, erc, bi, ic;
    // The wind loses its fraction, so 7.9 mph counts as 7. The two -999 lie outside the override
    // ranges, so the model's own growing season and drought values apply.
    CalcIndexes(static_cast<int>(windMph), m_nSlopeClass, &sc, &erc, &bi, &ic, -999, -999);
    m_nLastJulian = julian;
}

utctime::UtcDateTime NFDRS2016Model::HourTime(int year, int month, int day, int hour)
{
    // The day's first record builds the time value; later hours of the same
    // UTC day differ from it by whole hours only.
    if (m_dayTime && m_dayTime->year == year && m_dayTime->month == month &&
        m_dayTime->day == day && hour >= 0 && hour <= 23) {
        // Shifts a copy of the stored time: with a first record at hour 5, hour 14 adds 9 x 3600 =
        // 32400 seconds. Minutes and seconds are zero in both.
        utctime::UtcDateTime t = *m_dayTime;
        t.epochSeconds += (hour - t.hour) * int64_t{3600};
        t.hour = hour;
        return t;
    }
    // Emptied first because the constructor throws on invalid fields, such as hour 24; no earlier
    // day then stays cached.
    m_dayTime.reset();
    const utctime::UtcDateTime t(year, month, day, hour, 0, 0);
    m_dayTime = t;
    return t;
}

void NFDRS2016Model::UpdateDaily(int year, int month, int day, int julian, double tempF,
                                 double minTempF, double maxTempF, double rh, double minRH,
                                 double precip24In, double windMph, double mc1, double mc10,
                                 double mc100, double mc1000, double fuelTempC, bool snow)
{
    HandleGap(year, julian);
    const utctime::UtcDateTime t(year, month, day, m_nDailyObsHour, 0, 0);
    DailyStep(t, snow, julian, tempF, minTempF, maxTempF, rh, minRH, precip24In);

    m_dMC1 = mc1;
    m_dMC10 = mc10;
    m_dMC100 = mc100;
    m_dMC1000 = mc1000;
    m_dFuelTemp = fuelTempC;

    double sc, erc, bi, ic;
    CalcIndexes(static_cast<int>(windMph), m_nSlopeClass, &sc, &erc, &bi, &ic, -999, -999);
    m_nLastJulian = julian;
}

void NFDRS2016Model::DailyStep(const utctime::UtcDateTime& t, bool snow, int julian,
                               double tempF, double minTempF, double maxTempF, double rh,
                               double minRH, double precip24In)
{
    m_nSnowDays = snow ? m_nSnowDays + 1 : 0;

    // Days without a record count as dry days.
    const int64_t elapsed = t.epochSeconds - m_lastDailyTime.epochSeconds;
    // Two days or more since the last step means at least one day is missing: exactly 172800
    // seconds gives 2 - 1 = 1 dry day. The count stops at the window length, as further zeros
    // would be dropped again below. A negative difference adds none.
    if (elapsed >= 172800) {
        const int64_t missing =
            std::min<int64_t>(elapsed / 86400 - 1, static_cast<int64_t>(m_nPrecipWindowDays));
        for (int64_t i = 0; i < missing; ++i)
            m_dailyPrecip.push_back(0.0);
    }
    // Queued before the accumulators run, so their recent rain includes this day.
    m_dailyPrecip.push_back(precip24In);
    // A window of zero or less empties the queue, and each recent sum is then 0.
    while (m_dailyPrecip.size() > static_cast<size_t>(std::max(m_nPrecipWindowDays, 0)))
        m_dailyPrecip.pop_front();

    for (GsiAccumulator* acc : {&m_gsiAcc, &m_herbAcc, &m_woodyAcc}) {
        // A negative day count becomes 0 before the cast; as an unsigned number it would turn huge
        // and take in the whole queue.
        const double recent = SumRecentPrecip(static_cast<unsigned>(std::max(acc->m_nPrecipDays, 0)));
        acc->AddDay(julian, t.epochSeconds, maxTempF, minTempF, rh, minRH, recent, tempF);
    }
    m_dGSI = m_gsiAcc.Mean();

    // The fifth daily step with snow in a row is the first to count as dormant.
    const bool dormant = m_nSnowDays >= 5;
    m_dMCHerb = m_herbAcc.LiveFuelMoisture(dormant);
    m_dMCWood = m_woodyAcc.LiveFuelMoisture(dormant);

    // Each call moves the cumulative rain and the index on by a day, so this step must run once
    // per day.
    const int k = CalcKBDI(static_cast<int>(maxTempF), m_nPrevKBDI, precip24In, m_dCumRain,
                           m_dAvgAnnPrecip);
    m_nKBDI = k;
    m_nPrevKBDI = k;
    m_lastDailyTime = t;
}

double NFDRS2016Model::SumRecentPrecip(unsigned days) const
{
    // Limited to the queue's size, since stepping back further from end() would leave the deque.
    // Zero days or an empty queue give 0.
    const size_t n = std::min<size_t>(days, m_dailyPrecip.size());
    double sum = 0.0;
    for (auto it = m_dailyPrecip.end() - static_cast<std::ptrdiff_t>(n); it != m_dailyPrecip.end();
         ++it)
        sum += *it;
    return sum;
}

int NFDRS2016Model::CalcKBDI(int maxTempF, int prevKBDI, double precipIn, double cumRain,
                             double avgAnnPrecip)
{
    // The rating library's drought index step, on a scratch state.
    RatingState state;
    // Only the cumulative rain and the returned index come back from the scratch state; anything
    // else the step writes there is dropped.
    state.m_nKBDI = prevKBDI;
    state.m_dCumRain = cumRain;
    const int q = KbdiStep(maxTempF, prevKBDI, cumRain, avgAnnPrecip, precipIn, state);
    m_dCumRain = state.m_dCumRain;
    m_nKBDI = q;
    return q;
}
