/*
 * Advances the rating state by one day of weather and hands the results to the caller. The full
 * entry points end in CalcDailyMoisture, which looks for a break in the record, restarts the
 * histories if needed, then updates drought index, heavy dead, fine dead and live fuels in that
 * order before today's values become yesterday's. iCalcMoistWetFlagSnowFlag2 runs a reduced step
 * that recomputes just the 1-hr and 10-hr moistures. Results build on the stored histories, so
 * days must be passed in date order.
 */
#include "CTarvex.h"
#include "RatingState.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Equilibrium moisture content (percent) at humidity h (percent) and
// temperature t (degrees F).
double Emc(double h, double t)
{
    // Exactly 50 and exactly 10 fall to the lower band. Humidity 20 at 80 degrees gives 2.22749 +
    // 3.20214 - 1.18272 = 4.25.
    if (h > 50.0)
        return 21.0606 + 0.005565 * h * h - 0.00035 * h * t - 0.483199 * h;
    if (h > 10.0)
        return 2.22749 + 0.160107 * h - 0.014784 * t;
    return 0.03229 + 0.281073 * h - 0.000578 * h * t;
}

// Saturation vapour pressure; t - 32 is formed in integers.
double SatVapour(int t)
{
    const double k = (t - 32) / 1.8 + 273.16;
    // The result is used in ratios, so its unit cancels out.
    return std::exp((17.27 * k - 4717.31) / (k - 35.86) + 1.81);
}

bool IsWetSow(int sow) { return sow >= 5 && sow <= 7; }

bool Given(int temp) { return temp > -999; }

// Day values, the 1988 wet flag and the gap test shared by both steps;
// returns true when the day does not follow on from the last computed day.
bool BeginDay(RatingState& s, const RatingState::DayInputs& in)
{
    s.m_nHerbGreen = in.herbGreen;
    s.m_nWoodyGreen = in.woodyGreen;
    s.m_nWetFlag = 0;
    // Must run before m_nSeason is replaced. While -1 is held, today's season stands in for the
    // previous one, so no change of season is seen.
    s.m_nPrevSeason = s.m_nPrevSeason == -1 ? in.season : s.m_nSeason;
    s.m_nSeason = in.season;

    if (s.m_nVersion == 88) {
        // Yesterday's rain counts only when the two days are adjacent. Over a new year both 365
        // and 366 are accepted as the last day.
        const bool nextDay = (in.year == s.m_nLastYear && in.julianDay == s.m_nLastJulian + 1) ||
                             (in.year == s.m_nLastYear + 1 && in.julianDay == 1 &&
                              s.m_nLastJulian >= 365);
        if (in.precipIn > 0.1 || (s.m_dPrevPrecip > 0.1 && nextDay))
            s.m_nWetFlag = 1;
    }

    // Years are counted as 365 days here.
    return in.year < s.m_nLastYear || in.year > s.m_nLastYear + 1 ||
           (in.year - s.m_nLastYear) * 365 + in.julianDay - s.m_nLastJulian > 30;
}

// Restart the dead fuel histories and the stage carry-over from the start
// values; the full daily step also restarts the drought index and live fuels.
void Reinitialise(RatingState& s, const RatingState::DayInputs& in, bool full)
{
    std::fill(std::begin(s.m_dMC1000Hist), std::end(s.m_dMC1000Hist), s.m_dMC1000Start);
    std::fill(std::begin(s.m_dBndry1000Hist), std::end(s.m_dBndry1000Hist), s.m_dMC1000Start);
    s.m_dMC100 = s.m_dPrevMC100 = s.m_dMC100Start;
    s.m_dPrevMC1000 = s.m_dMC1000Start;

    if (full) {
        s.m_nKBDI = s.m_nPrevKBDI = s.m_nKBDIStart;
        s.m_dMCWood = 200.0;
        // The live step reads this as yesterday's value, high enough not to limit an annual herb
        // on the restart day.
        s.m_dMCHerb = 250.0;
    }

    // From green-up on, the day is treated as following directly on yesterday, and the stage
    // depends on whether 7 days per class have passed: class 2 with green-up on day 100 is in
    // stage 2 up to day 114.
    if (in.julianDay >= s.m_nGreenJulian) {
        s.m_nLastYear = in.year;
        s.m_nLastJulian = in.julianDay - 1;
        if (in.julianDay <= s.m_nGreenJulian + 7 * s.m_nClimateClass) {
            s.m_nPrevStage = 2;
            s.m_nGreenStartJulian = in.julianDay;
        } else {
            s.m_nPrevStage = 3;
        }
    } else {
        s.m_nLastJulian = 1;
        // A year that differs from today's makes the stage model clear m_nGreenUpDone.
        s.m_nLastYear = in.year - 2;
        s.m_nPrevStage = 1;
    }

    s.m_nGreenUpDays = 0;
    s.m_nFrostDays = 0;
    s.m_dCumRain = 0.0;
}

}  // namespace

void RatingState::CalcDailyMoisture(const DayInputs& in, int wetFlag, int snowFlag)
{
    // BeginDay must come before Reinitialise, which overwrites the last date it tests. After day
    // 350, day 15 of the next year is 30 days on and passes, while day 16 is a gap.
    const bool gap = BeginDay(*this, in);
    const bool reinit = in.reinit != 0 || gap;
    if (reinit)
        Reinitialise(*this, in, true);

    DayInputs live = in;
    // If the green-up date has come and green-up has not run, the live step is sent through stage
    // 1 with a green-up order, so skipping the date itself does not lose it. The order goes into a
    // copy because the input is const.
    if (in.julianDay >= m_nGreenJulian && m_nGreenUpDone == 0) {
        m_nPrevStage = 1;
        live.greenupToday = 1;
    }

    m_nPrevKBDI = m_nKBDI;
    // Taking the larger temperature lets tempF stand in when maxTF is missing at -999.
    m_nKBDI = KbdiStep(in.tempF > in.maxTF ? in.tempF : in.maxTF, m_nKBDI, m_dCumRain,
                       m_dAvgPrecip, in.precipIn, *this);

    // Heavy fuels go first, as the 10-hr value without a stick reading draws on today's m_dMC100.
    CalcHeavyDeadMoisture(in.tempF, in.rh, in.maxTF, in.maxRH, in.minTF, in.minRH, in.julianDay,
                          in.precipHours, in.sow, snowFlag, wetFlag, in.precipIn);
    CalcFineDeadMoisture(in.tempF, in.rh, in.sow, wetFlag, snowFlag, in.stick10hr);

    if (reinit) {
        // Makes the day's change in UpdateX1000 zero, so start values do not show up as a sudden
        // wetting or drying.
        m_dX1000 = m_dPrevX1000 = m_dPrevMC1000 = m_dMC1000;
        m_dPrevMC100 = m_dMC100;
    }

    CalcLiveMoisture(live);

    // Rolled over last, since the steps above still read yesterday's values.
    m_dPrevPrecip = in.precipIn;
    m_dPrevMC1000 = m_dMC1000;
    m_dPrevX1000 = m_dX1000;
    m_dPrevMC100 = m_dMC100;
    m_nPrevStage = m_nStage;
    m_nLastJulian = in.julianDay;
    m_nLastYear = in.year;
    m_nSOW = in.sow;
}

void RatingState::CalcDailyMoistureReduced(const DayInputs& in, int wetFlag, int snowFlag)
{
    // BeginDay stands left of the || so that it runs even when a restart was asked for.
    if (BeginDay(*this, in) || in.reinit != 0)
        Reinitialise(*this, in, false);

    CalcFineDeadMoisture(in.tempF, in.rh, in.sow, wetFlag, snowFlag, in.stick10hr);

    m_nSOW = in.sow;
    m_dPrevPrecip = in.precipIn;
    m_nLastJulian = in.julianDay;
    m_nLastYear = in.year;
    m_nPrevStage = m_nStage;
}

void RatingState::CalcHeavyDeadMoisture(int tempF, int rh, int maxTF, int maxRH, int minTF,
                                        int minRH, int julianDay, int precipHours, int sow,
                                        int snowFlag, int wetFlag, double precipIn)
{
    const bool tempsGiven = Given(minTF) && Given(maxTF);

    // Estimate both humidity extremes from the observation's vapour pressure.
    // Compared as reals before narrowing, so a wild ratio cannot overflow.
    if ((minRH <= 0 || maxRH <= 0) && tempsGiven) {
        // One missing humidity causes both to be estimated. The observed humidity is rescaled to
        // the other temperatures: 40 percent at 80 degrees becomes 79 at a minimum of 60 and 29 at
        // a maximum of 90. The limits keep rh between the two for values up to 100.
        const double ea = SatVapour(tempF) * rh / 100.0 * 100.0;
        const double atMin = std::trunc(ea / SatVapour(minTF));
        const double atMax = std::trunc(ea / SatVapour(maxTF));
        maxRH = static_cast<int>(std::min(100.0, std::max(static_cast<double>(rh), atMin)));
        minRH = static_cast<int>(std::min(static_cast<double>(rh), atMax));
    }

    // Wetness given by flag but not by the sky code, or snow, overrides the supplied humidities
    // and hours. Colder air gets fewer wet hours: 45 degrees gives 4.
    if ((wetFlag > 0 && !IsWetSow(sow)) || snowFlag != 0) {
        maxRH = minRH = 100;
        if (tempF <= 35)
            precipHours = 0;
        else if (tempF <= 40)
            precipHours = 2;
        else if (tempF <= 50)
            precipHours = 4;
        else if (tempF <= 60)
            precipHours = 6;
        else
            precipHours = 8;
    }

    const double dayLength = DaylightHoursCore(m_nLatitude, julianDay);

    double emcMin, emcMax;
    if (tempsGiven) {
        // The dry end pairs the lowest humidity with the highest temperature, and the wet end the
        // reverse.
        emcMin = Emc(minRH, maxTF);
        emcMax = Emc(maxRH, minTF);
    } else {
        emcMin = Emc(rh, tempF);
        emcMax = m_nClimateClass >= 3 ? 23.0 : 15.0;
    }

    // Duration estimated from the amount, rounded half up, at most 8 hours.
    if (precipIn > 0 && precipHours <= 0) {
        // A part hour counts as a whole one: in class 1, 0.25 inch gives 1.499999 and so 1 hour,
        // 0.30 inch gives 1.699999 and so 2. This also replaces the 0 hours set above for cold
        // days when there is a rain amount.
        double x = m_nClimateClass < 3 ? precipIn * 4.0 : precipIn / 0.05;
        x += 0.499999;
        const double whole = std::trunc(x);
        const double hours = whole + (x - whole >= 0.5 ? 1.0 : 0.0);
        precipHours = static_cast<int>(std::min(hours, 8.0));
    }

    const double pd = precipHours;
    // Mean equilibrium moisture, weighted by night and day length, times the hours without rain. A
    // mean of 12 with 4 wet hours gives 12 * 20 = 240.
    const double a = ((24.0 - dayLength) * emcMax + dayLength * emcMin) / 24.0 * (24.0 - pd);

    // In that example the wet hours add (2 + 41) * 4 = 172, so the boundary is 412 / 24 = 17.17.
    // The fuel moves 31.56 percent of the way there: from 10 it reaches 12.26.
    const double bndry100 = (a + (0.5 * pd + 41.0) * pd) / 24.0;
    m_dMC100 = m_dPrevMC100 + (bndry100 - m_dPrevMC100) * 0.3156;

    const double bndry1000 = (a + (2.7 * pd + 76.0) * pd) / 24.0;
    // The sum starts with today and gains the six days kept after the shift, so the value leaving
    // slot 0 is not counted.
    double sum = bndry1000;
    for (int i = 0; i < 6; ++i) {
        m_dBndry1000Hist[i] = m_dBndry1000Hist[i + 1];
        sum += m_dBndry1000Hist[i];
    }
    m_dBndry1000Hist[6] = bndry1000;
    const double mean = sum / 7.0;

    // Slot 0 holds the result of seven computed days ago, the base for today's response, so it
    // must be read before the shift. From 20 with a mean of 24 the result is 21.23.
    const double oldest = m_dMC1000Hist[0];
    m_dMC1000 = oldest + (mean - oldest) * 0.3068;
    for (int i = 0; i < 6; ++i)
        m_dMC1000Hist[i] = m_dMC1000Hist[i + 1];
    m_dMC1000Hist[6] = m_dMC1000;
}

void RatingState::CalcFineDeadMoisture(int tempF, int rh, int sow, int wetFlag, int snowFlag,
                                       double stick10hr)
{
    // Conditions at the fuel surface under the day's sky.
    int addDegrees = 5;
    double rhFactor = 1.0;
    // Codes 0 to 2 make the fuel surface warmer and drier than the air; other codes add 5 degrees
    // and keep the humidity. Code 0 at 75 degrees and 40 percent gives 100 degrees and 30 percent.
    switch (sow) {
    case 0: addDegrees = 25; rhFactor = 0.75; break;
    case 1: addDegrees = 19; rhFactor = 0.83; break;
    case 2: addDegrees = 12; rhFactor = 0.92; break;
    default: break;
    }
    const double e = Emc(rh * rhFactor, tempF + addDegrees);

    if (stick10hr <= 0) {
        // Continuing that example, e = 5.55 gives 5.72. A wet sky code or either flag then
        // replaces both fine fuel values with 35.
        m_dMC1 = 1.03 * e;
        if (IsWetSow(sow) || wetFlag > 0 || snowFlag > 0)
            m_dMC1 = m_dMC10 = 35.0;
        else
            m_dMC10 = 0.2 * m_dMC100 + 0.8 * 1.03 * e;
    } else {
        // A stick reading takes precedence over the sky code and flags for the 10-hr value. With e
        // = 5 and a stick of 10 the 1-hr value is (20 + 10) / 5 = 6.
        m_dMC10 = std::max(stick10hr, 2.0);
        m_dMC1 = (4.0 * e + m_dMC10) / 5.0;
    }

    // Version 88 replaces the 1-hr value whichever branch ran. The test uses m_nWetFlag, which
    // BeginDay set from rain, and not the wetFlag argument.
    if (m_nVersion == 88)
        m_dMC1 = (m_nFM1Eq10 == 0 && m_nWetFlag == 0) ? 1.03 * e : m_dMC10;
}

namespace {

RatingState::DayInputs MakeDay(short reinit, short tempF, short rh, short maxTF, short maxRH,
                               short minTF, short minRH, short precipHours, double precipIn,
                               short sow, double stick10hr, short julianDay, short year,
                               short greenupToday, short freezeToday, short herbGreen,
                               short woodyGreen, short season)
{
    // Values are matched by position, and since many neighbours share a type, a swapped pair would
    // compile unnoticed.
    return {reinit,  tempF,     rh,       maxTF,        maxRH,       minTF,
            minRH,   precipHours, precipIn, sow,        stick10hr,   julianDay,
            year,    greenupToday, freezeToday, herbGreen, woodyGreen, season};
}

// Writes through every pointer without a test, so callers must pass eleven valid addresses.
void WriteFull(const RatingState& s, double* mc1, double* mc10, double* mc100, double* mc1000,
               double* mcHerb, double* mcWood, int* stage, double* greenPct, double* x1000,
               int* wetFlagOut, int* kbdi)
{
    *mc1 = s.m_dMC1;
    *mc10 = s.m_dMC10;
    *mc100 = s.m_dMC100;
    *mc1000 = s.m_dMC1000;
    *mcHerb = s.m_dMCHerb;
    *mcWood = s.m_dMCWood;
    *stage = s.m_nStage;
    *greenPct = s.m_dGreenUpPct;
    *x1000 = s.m_dX1000;
    *wetFlagOut = s.m_nWetFlag;
    *kbdi = s.m_nKBDI;
}

}  // namespace

short CTarvex::iCalcMoist(short reinit, short tempF, short rh, short maxTF, short maxRH,
                          short minTF, short minRH, short precipHours, double precipIn,
                          short sow, double stick10hr, short julianDay, short year,
                          short greenupToday, short freezeToday, short herbGreen,
                          short woodyGreen, short season, double* mc1, double* mc10,
                          double* mc100, double* mc1000, double* mcHerb, double* mcWood,
                          int* stage, double* greenPct, double* x1000, int* wetFlagOut,
                          int* kbdi)
{
    return iCalcMoistWetFlagSnowFlag(reinit, tempF, rh, maxTF, maxRH, minTF, minRH, precipHours,
                                     precipIn, sow, stick10hr, julianDay, year, greenupToday,
                                     freezeToday, herbGreen, woodyGreen, season, 0, 0, mc1,
                                     mc10, mc100, mc1000, mcHerb, mcWood, stage, greenPct, x1000,
                                     wetFlagOut, kbdi);
}

// The row's wet flag acts here as it does with a snow flag of 0.
short CTarvex::iCalcMoistWetFlag(short reinit, short tempF, short rh, short maxTF, short maxRH,
                                 short minTF, short minRH, short precipHours, double precipIn,
                                 short sow, double stick10hr, short julianDay, short year,
                                 short greenupToday, short freezeToday, short herbGreen,
                                 short woodyGreen, short season, int wetFlag, double* mc1,
                                 double* mc10, double* mc100, double* mc1000, double* mcHerb,
                                 double* mcWood, int* stage, double* greenPct, double* x1000,
                                 int* wetFlagOut, int* kbdi)
{
    return iCalcMoistWetFlagSnowFlag(reinit, tempF, rh, maxTF, maxRH, minTF, minRH, precipHours,
                                     precipIn, sow, stick10hr, julianDay, year, greenupToday,
                                     freezeToday, herbGreen, woodyGreen, season, wetFlag, 0, mc1,
                                     mc10, mc100, mc1000, mcHerb, mcWood, stage, greenPct, x1000,
                                     wetFlagOut, kbdi);
}

short CTarvex::iCalcMoistWetFlagSnowFlag(short reinit, short tempF, short rh, short maxTF,
                                         short maxRH, short minTF, short minRH,
                                         short precipHours, double precipIn, short sow,
                                         double stick10hr, short julianDay, short year,
                                         short greenupToday, short freezeToday, short herbGreen,
                                         short woodyGreen, short season, int wetFlag,
                                         int snowFlag, double* mc1, double* mc10, double* mc100,
                                         double* mc1000, double* mcHerb, double* mcWood,
                                         int* stage, double* greenPct, double* x1000,
                                         int* wetFlagOut, int* kbdi)
{
    // Without a state block the call returns -1 and leaves the outputs unwritten.
    if (!m_pState)
        return -1;
    m_pState->CalcDailyMoisture(MakeDay(reinit, tempF, rh, maxTF, maxRH, minTF, minRH,
                                        precipHours, precipIn, sow, stick10hr, julianDay, year,
                                        greenupToday, freezeToday, herbGreen, woodyGreen, season),
                                wetFlag, snowFlag);
    WriteFull(*m_pState, mc1, mc10, mc100, mc1000, mcHerb, mcWood, stage, greenPct, x1000,
              wetFlagOut, kbdi);
    return 1;
}

short CTarvex::iCalcMoistWetFlagSnowFlag2(short reinit, short tempF, short rh, short maxTF,
                                          short maxRH, short minTF, short minRH,
                                          short precipHours, double precipIn, short sow,
                                          double stick10hr, short julianDay, short year,
                                          short greenupToday, short freezeToday,
                                          short herbGreen, short woodyGreen, short season,
                                          int wetFlag, int snowFlag, double* mc1, double* mc10,
                                          int* stage, double* greenPct, double* x1000,
                                          int* wetFlagOut)
{
    if (!m_pState)
        return -1;
    RatingState& s = *m_pState;
    // This step does not recompute stage, green-up percentage or X1000, so the values returned for
    // them are those already held.
    s.CalcDailyMoistureReduced(MakeDay(reinit, tempF, rh, maxTF, maxRH, minTF, minRH,
                                       precipHours, precipIn, sow, stick10hr, julianDay, year,
                                       greenupToday, freezeToday, herbGreen, woodyGreen, season),
                               wetFlag, snowFlag);
    *mc1 = s.m_dMC1;
    *mc10 = s.m_dMC10;
    *stage = s.m_nStage;
    *greenPct = s.m_dGreenUpPct;
    *x1000 = s.m_dX1000;
    *wetFlagOut = s.m_nWetFlag;
    return 1;
}
