/*
 * Checks the daily fire weather codes: a known first day, the formulas that link one code to
 * another, when the calculation starts afresh, and the rain and cold limits. A Canadian object
 * carries its codes and the last day from one CalcDay call to the next, so the tests set that
 * state, run a day through RunDay and compare the results. Often the reference is a second object
 * that starts from the codes the first is expected to use.
 */
#include "models/Canadian.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Day
{
    double ffmc, dmc, dc, isi, bui, fwi, dsr;
};

// Each call moves c on by a day: the codes it works out become the start of the next call.
// Temperature is in Fahrenheit, wind in miles per hour and rain in inches.
Day RunDay(Canadian& c, int julian, int month, int year, double tempF, double rh, double windMph,
        double precipIn)
{
    Day d{};
    c.CalcDay(julian, month, year, tempF, rh, windMph, precipIn, &d.ffmc, &d.dmc, &d.dc, &d.isi,
              &d.bui, &d.fwi, &d.dsr);
    return d;
}

double CToF(double c)
{
    return c * 9.0 / 5.0 + 32.0;
}

TEST(CanadianIndex, StandardFirstDay)
{
    // 17 C, 42 %, 25 km/h, no rain, from 85, 6, 15 in April.
    Canadian c;
    // Dividing by 1.609 undoes the conversion to km/h in the calculation, so the formulas see 25
    // km/h.
    const Day d = RunDay(c, 104, 4, 1990, CToF(17.0), 42.0, 25.0 / 1.609, 0.0);
    // The reference values have one decimal, so half of that digit is allowed.
    EXPECT_NEAR(d.ffmc, 87.7, 0.05);
    EXPECT_NEAR(d.dmc, 8.5, 0.05);
    EXPECT_NEAR(d.dc, 19.0, 0.05);
    EXPECT_NEAR(d.isi, 10.9, 0.05);
    EXPECT_NEAR(d.bui, 8.5, 0.05);
    EXPECT_NEAR(d.fwi, 10.1, 0.05);
    EXPECT_NEAR(d.dsr, 0.0272 * std::pow(d.fwi, 1.77), 1e-12);
    // The day and year are kept so that the next call can tell a gap, and the code so that it can
    // go on from it.
    EXPECT_EQ(c.m_nLastJulian, 104);
    EXPECT_EQ(c.m_nLastYear, 1990);
    EXPECT_DOUBLE_EQ(c.m_dFFMC, d.ffmc);
}

TEST(CanadianIndex, SpreadIndexComesFromTheDaysFineFuelCode)
{
    for (double rh : {15.0, 42.0, 80.0}) {
        Canadian c;
        const double windMph = 12.0;
        const Day d = RunDay(c, 200, 7, 2001, 80.0, rh, windMph, 0.0);
        // Turns the fine fuel code back into the moisture in percent that the spread index is
        // based on. A code of 87.7 gives 147.2 x 13.3 / 147.2 = 13.3 percent. The index must
        // follow from the code of the same day, not from the one the day started with.
        const double m = 147.2 * (101.0 - d.ffmc) / (59.5 + d.ffmc);
        const double want = 0.208 * 91.9 * std::exp(-0.1386 * m) *
                            (1.0 + std::pow(m, 5.31) / 49300000.0) *
                            std::exp(0.05039 * windMph * 1.609);
        EXPECT_NEAR(d.isi, want, 1e-9 * want) << rh;
    }
}

struct Restart
{
    int lastJulian, lastYear, julian, year;
    bool restarts;
};

TEST(CanadianIndex, RestartAfterAGapOrASkippedYear)
{
    // A gap of up to 30 days continues (70 to 100) and one of 31 restarts (69 to 100). Across the
    // year end the days are added up: 340 to day 10 is 25 + 10 = 35 and restarts, while 365 to day
    // 1 is a single day. A whole year between them restarts whatever the days are.
    const Restart cases[] = {
        {60, 1990, 100, 1990, true},   {75, 1990, 100, 1990, false},
        {70, 1990, 100, 1990, false},  {69, 1990, 100, 1990, true},
        {365, 1990, 1, 1992, true},    {365, 1990, 1, 1991, false},
        {340, 1990, 10, 1991, true},   {200, 1991, 100, 1991, false},  // a step back continues
    };
    for (const Restart& r : cases) {
        Canadian c;
        c.m_nLastJulian = r.lastJulian;
        c.m_nLastYear = r.lastYear;
        // Far from the starting values 85, 6 and 15, so that a restart shows in all three codes.
        c.m_dFFMC = 60.0;
        c.m_dDMC = 40.0;
        c.m_dDC = 300.0;
        // Has no last day to measure a gap from, so it goes on from the codes set here.
        Canadian fresh;
        fresh.m_dFFMC = r.restarts ? 85.0 : 60.0;
        fresh.m_dDMC = r.restarts ? 6.0 : 40.0;
        fresh.m_dDC = r.restarts ? 15.0 : 300.0;
        const Day got = RunDay(c, r.julian, 5, r.year, 70.0, 30.0, 8.0, 0.0);
        const Day want = RunDay(fresh, r.julian, 5, r.year, 70.0, 30.0, 8.0, 0.0);
        EXPECT_DOUBLE_EQ(got.ffmc, want.ffmc) << r.lastJulian << " -> " << r.julian;
        EXPECT_DOUBLE_EQ(got.dmc, want.dmc) << r.lastJulian << " -> " << r.julian;
        EXPECT_DOUBLE_EQ(got.dc, want.dc) << r.lastJulian << " -> " << r.julian;
    }
}

TEST(CanadianIndex, InjectedStartOverridesARestart)
{
    Canadian c;
    // Day 60 to day 100 is a gap of 40 days, which alone would restart from 85, 6 and 15.
    c.m_nLastJulian = 60;
    c.m_nLastYear = 1990;
    c.m_nStartJulian = 100;
    c.m_nStartYear = 1990;
    c.m_dStartFFMC = 70.0;
    c.m_dStartDMC = 25.0;
    c.m_dStartDC = 200.0;
    Canadian ref;
    ref.m_dFFMC = 70.0;
    ref.m_dDMC = 25.0;
    ref.m_dDC = 200.0;
    const Day got = RunDay(c, 100, 4, 1990, 65.0, 35.0, 10.0, 0.0);
    const Day want = RunDay(ref, 100, 4, 1990, 65.0, 35.0, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(got.ffmc, want.ffmc);
    EXPECT_DOUBLE_EQ(got.dmc, want.dmc);
    EXPECT_DOUBLE_EQ(got.dc, want.dc);

    // Only on its day and year.
    const Day next = RunDay(c, 101, 4, 1990, 65.0, 35.0, 10.0, 0.0);
    // Were the start applied again, the same weather would bring the drought code to the same
    // value as the day before.
    EXPECT_GT(next.dc, got.dc);
}

// One day from given codes of the day before, with no last day set and so no restart. Humidity and
// wind are fixed, so results differ only by the arguments.
Day FromState(double ffmc, double dmc, double dc, double tempF, double precipIn, int month = 7)
{
    Canadian c;
    c.m_dFFMC = ffmc;
    c.m_dDMC = dmc;
    c.m_dDC = dc;
    return RunDay(c, 190, month, 1995, tempF, 40.0, 10.0, precipIn);
}

TEST(CanadianIndex, RainThresholds)
{
    const Day dry = FromState(90.0, 30.0, 300.0, 75.0, 0.0);

    // Fine fuels: 0.5 mm is intercepted, and the effective rain is at least 0.1 mm.
    EXPECT_DOUBLE_EQ(FromState(90.0, 30.0, 300.0, 75.0, 0.01).ffmc, dry.ffmc);
    // 0.022 in is 0.559 mm, which leaves 0.059 mm after interception and is raised to 0.1. That
    // equals the effect of 0.6 mm, where exactly 0.1 is left.
    const Day light = FromState(90.0, 30.0, 300.0, 75.0, 0.022);
    EXPECT_LT(light.ffmc, dry.ffmc);
    EXPECT_NEAR(light.ffmc, FromState(90.0, 30.0, 300.0, 75.0, 0.6 / 25.4).ffmc, 1e-9);

    // Duff: 1.5 mm.
    EXPECT_DOUBLE_EQ(FromState(90.0, 30.0, 300.0, 75.0, 1.5 / 25.4).dmc, dry.dmc);
    // 0.06 in is 1.524 mm, just over the limit; 1.5 mm itself has no effect.
    EXPECT_LT(FromState(90.0, 30.0, 300.0, 75.0, 0.06).dmc, dry.dmc);

    // Drought code: only above 2.801 mm.
    EXPECT_DOUBLE_EQ(FromState(90.0, 30.0, 300.0, 75.0, 0.11).dc, dry.dc);
    EXPECT_DOUBLE_EQ(FromState(90.0, 30.0, 300.0, 75.0, 2.8005 / 25.4).dc, dry.dc);
    // 0.111 in is 2.819 mm, over the limit, while 0.11 in is 2.794 mm and under it.
    EXPECT_LT(FromState(90.0, 30.0, 300.0, 75.0, 0.111).dc, dry.dc);
}

TEST(CanadianIndex, ColdDayTemperatureFloors)
{
    // July: day-length adjustment 6.4; the duff code does not dry below -1.1 C.
    const Day minus2 = FromState(85.0, 20.0, 100.0, CToF(-2.0), 0.0);
    // At -2 C the heat term is taken at -1.1: 0.36 x 1.7 = 0.612, and half of 0.612 + 6.4 adds
    // 3.506. At -5 C the heat term is gone and only half of the adjustment, 3.2, is added.
    EXPECT_NEAR(minus2.dc, 100.0 + 0.5 * (0.36 * (-1.1 + 2.8) + 6.4), 1e-9);
    EXPECT_NEAR(minus2.dmc, 20.0, 1e-9);
    const Day minus5 = FromState(85.0, 20.0, 100.0, CToF(-5.0), 0.0);
    EXPECT_NEAR(minus5.dc, 100.0 + 0.5 * 6.4, 1e-9);

    // January: the negative adjustment adds nothing.
    const Day winter = FromState(85.0, 20.0, 100.0, CToF(-5.0), 0.0, 1);
    EXPECT_NEAR(winter.dc, 100.0, 1e-9);
}

TEST(CanadianIndex, NoDuffNoDroughtGivesNoBuildup)
{
    // The cold January day adds nothing to either code, so both stay at zero, where the build-up
    // formula would divide by zero without a case of its own.
    const Day d = FromState(85.0, 0.0, 0.0, CToF(-5.0), 0.0, 1);
    EXPECT_DOUBLE_EQ(d.dmc, 0.0);
    EXPECT_DOUBLE_EQ(d.dc, 0.0);
    EXPECT_DOUBLE_EQ(d.bui, 0.0);
    // FD = 2 with no buildup, and B at most 1 is taken as the index itself.
    EXPECT_NEAR(d.fwi, 0.1 * d.isi * 2.0, 1e-12);
}

}  // namespace
