#include "models/NFDRS2016Model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kToLb = 0.0459137;

TEST(Nfdrs2016Setup, FreshObject)
{
    const NFDRS2016Model m;
    EXPECT_EQ(m.m_nFuelModel, 'Y');
    EXPECT_EQ(m.m_nSlopeClass, 1);
    EXPECT_DOUBLE_EQ(m.m_dLatitude, 45.0);
    EXPECT_DOUBLE_EQ(m.m_gsiAcc.m_dLatitude, 45.0);
    EXPECT_DOUBLE_EQ(m.m_dAvgAnnPrecip, 0.0);
    EXPECT_EQ(m.m_nKBDI, 100);
    EXPECT_EQ(m.m_nPrevKBDI, 100);
    EXPECT_EQ(m.m_nStartKBDI, 100);
    EXPECT_EQ(m.m_nKBDIThreshold, 100);
    EXPECT_EQ(m.m_nLastYear, -999);
    EXPECT_EQ(m.m_nLastJulian, -999);
    EXPECT_DOUBLE_EQ(m.m_dFuelTemp, -999.0);
    EXPECT_EQ(m.m_nDailyObsHour, 13);
    EXPECT_EQ(m.m_nPrecipWindowDays, 90);
    EXPECT_TRUE(m.m_dailyPrecip.empty());
    EXPECT_TRUE(m.m_herbAcc.m_bGreenupLatch);
    EXPECT_FALSE(m.m_woodyAcc.m_bGreenupLatch);

    const struct
    {
        const DeadFuelMoisture& stick;
        const char* name;
        double radius, adsorption;
    } sticks[] = {{m.m_oneHourFM, "One Hour", 0.2, 0.462252733},
                  {m.m_tenHourFM, "Ten Hour", 0.64, 0.079548303},
                  {m.m_hundredHourFM, "Hundred Hour", 2.0, 0.06},
                  {m.m_thousandHourFM, "Thousand Hour", 3.81, 0.06}};
    for (const auto& s : sticks) {
        EXPECT_EQ(s.stick.m_name, s.name);
        EXPECT_DOUBLE_EQ(s.stick.m_radius, s.radius);
        EXPECT_DOUBLE_EQ(s.stick.m_adsorptionRate, s.adsorption);
        EXPECT_DOUBLE_EQ(s.stick.m_maxMoisture, 0.35);
        for (double w : s.stick.m_nodeMoisture)
            EXPECT_EQ(w, 0.20000000298023224);
    }
}

TEST(Nfdrs2016Setup, FuelModelConstants)
{
    const struct
    {
        char letter;
        double l1, l10, l100, l1000, lWood, lHerb, lDrought, depth, windFC;
        int mxd, scm;
    } cases[] = {
        {'V', 0.1, 0, 0, 0, 0, 1.0, 0, 1.0, 0.6, 15, 108},
        {'W', 0.5, 0.5, 0, 0, 1.0, 0.6, 1.0, 1.5, 0.4, 15, 62},
        {'X', 4.5, 2.45, 0, 0, 7.0, 1.55, 2.5, 4.4, 0.4, 25, 104},
        {'Y', 2.5, 2.2, 3.6, 10.16, 0, 0, 5.0, 0.6, 0.2, 25, 5},
        {'Z', 4.5, 4.25, 4.0, 4.0, 0, 0, 7.0, 1.0, 0.4, 25, 19},
        {'y', 2.5, 2.2, 3.6, 10.16, 0, 0, 5.0, 0.6, 0.2, 25, 5},
        {'w', 0.5, 0.5, 0, 0, 1.0, 0.6, 1.0, 1.5, 0.4, 15, 62},
        {'Q', 2.5, 2.2, 3.6, 10.16, 0, 0, 5.0, 0.6, 0.4, 25, 30},
    };
    NFDRS2016Model m;
    for (const auto& c : cases) {
        m.SetFuelModel(c.letter);
        EXPECT_EQ(m.m_nFuelModel, c.letter);
        EXPECT_DOUBLE_EQ(m.m_dL1, c.l1) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dL10, c.l10) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dL100, c.l100) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dL1000, c.l1000) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dLWood, c.lWood) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dLHerb, c.lHerb) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dLDrought, c.lDrought) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dDepth, c.depth) << c.letter;
        EXPECT_DOUBLE_EQ(m.m_dWindFC, c.windFC) << c.letter;
        EXPECT_EQ(m.m_nMXD, c.mxd) << c.letter;
        EXPECT_EQ(m.m_nSCM, c.scm) << c.letter;
        EXPECT_EQ(m.m_nSG1, 2000);
        EXPECT_EQ(m.m_nSG10, 109);
        EXPECT_EQ(m.m_nSG100, 30);
        EXPECT_EQ(m.m_nSG1000, 8);
        EXPECT_EQ(m.m_nSGWood, 1500);
        EXPECT_EQ(m.m_nSGHerb, 2000);
        EXPECT_EQ(m.m_nHD, 8000);
    }
}

TEST(Nfdrs2016Setup, HumidClimateExtinction)
{
    NFDRS2016Model m;
    for (char f : {'V', 'w', 'X', 'Y', 'z', 'Q'}) {
        m.SetFuelModel(f);
        m.SetHumidMXD(true);
        EXPECT_EQ(m.m_nMXD, 40) << f;
        EXPECT_TRUE(m.m_bHumid);
        m.SetFuelModel(f);
        EXPECT_EQ(m.m_nMXD, f == 'V' || f == 'w' ? 15 : 25) << f;
    }
    m.SetFuelModel('Q');
    m.m_nMXD = 33;
    m.SetHumidMXD(false);
    EXPECT_EQ(m.m_nMXD, 33);
    EXPECT_FALSE(m.m_bHumid);
    m.SetFuelModel('v');
    m.m_nMXD = 33;
    m.SetHumidMXD(false);
    EXPECT_EQ(m.m_nMXD, 15);
}

TEST(Nfdrs2016Setup, LiveFuelParameters)
{
    NFDRS2016Model m;
    m.m_dMCHerb = 0;
    m.m_dMCWood = 300;
    m.SetHerbGSIParams(0.5, 1.0, -2, 5, 900, 4100, 36000, 39600, 0, true, 14, 0.5, 1.5, true,
                       30, 250);
    m.SetWoodyGSIParams(0.5, 0.99, -2, 5, 900, 4100, 36000, 39600, 28, false, 30, 0.5, 1.5,
                        false, 60, 200);
    EXPECT_DOUBLE_EQ(m.m_dMCHerb, 30.0);
    EXPECT_DOUBLE_EQ(m.m_dMCWood, 200.0);
    EXPECT_DOUBLE_EQ(m.m_herbAcc.m_dGreenupThreshold, 0.9999);
    EXPECT_DOUBLE_EQ(m.m_woodyAcc.m_dGreenupThreshold, 0.99);
    EXPECT_EQ(m.m_herbAcc.m_nWindowDays, 1u);
    EXPECT_EQ(m.m_woodyAcc.m_nWindowDays, 28u);
    EXPECT_TRUE(m.m_herbAcc.m_bUseDewPoint);
    EXPECT_EQ(m.m_herbAcc.m_nPrecipDays, 14);
    EXPECT_NEAR(m.m_herbAcc.m_dSlope, 220.0 / 0.0001, 1e-6);
    EXPECT_NEAR(m.m_woodyAcc.m_dSlope * 0.99 + m.m_woodyAcc.m_dIntercept, 60.0, 1e-9);

    m.SetGSIParams(0.6, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5, false);
    EXPECT_DOUBLE_EQ(m.m_gsiAcc.m_dMinLFM, 30.0);
    EXPECT_DOUBLE_EQ(m.m_gsiAcc.m_dMaxLFM, 250.0);
    EXPECT_DOUBLE_EQ(m.m_gsiAcc.m_dMaxGSI, 0.6);

    // Init restarts the run but keeps the parameters.
    m.m_nStartKBDI = 250;
    m.m_herbAcc.m_window.assign(5, 0.3);
    m.m_dailyPrecip.assign(3, 0.1);
    m.Init('X', 3, false, true, false, 150, 13, 38.5, 22.0);
    EXPECT_EQ(m.m_nKBDI, 250);
    EXPECT_EQ(m.m_nPrevKBDI, 250);
    EXPECT_DOUBLE_EQ(m.m_dFuelTemp, -999.0);
    EXPECT_DOUBLE_EQ(m.m_dMCHerb, 30.0);
    EXPECT_DOUBLE_EQ(m.m_dMCWood, 60.0);
    EXPECT_TRUE(m.m_herbAcc.m_window.empty());
    EXPECT_TRUE(m.m_dailyPrecip.empty());  // no rain carried over from the last station
    EXPECT_EQ(m.m_herbAcc.m_nPrecipDays, 14);
    EXPECT_FALSE(m.m_herbAcc.m_bAnnual);
    EXPECT_FALSE(m.m_woodyAcc.m_bAnnual);
    EXPECT_DOUBLE_EQ(m.m_woodyAcc.m_dLatitude, 38.5);
    EXPECT_EQ(m.m_nSlopeClass, 3);
    EXPECT_EQ(m.m_nKBDIThreshold, 150);
    EXPECT_EQ(m.m_nSCM, 104);
}

TEST(Nfdrs2016Kbdi, RainAllowanceAndDrying)
{
    struct Day
    {
        int maxTempF;
        double rain;
        int want;
        double wantCum;
    };
    const struct
    {
        int start;
        double avgPrecip;
        Day days[4];
    } runs[] = {
        {100, 30.0, {{50, 0.1, 100, 0.1}, {50, 0.15, 95, 0.25}, {50, 0.3, 65, 0.55}, {40, 0.0, 65, 0.0}}},
        {100, 30.0, {{45, 0.1, 100, 0.1}, {45, 0.0, 100, 0.0}, {45, 0.15, 100, 0.15}, {45, 0.1, 95, 0.25}}},
        {100, 30.0, {{90, 0.0, 112, 0.0}, {90, 0.5, 95, 0.5}, {40, 5.0, 0, 5.5}, {50, 0.0, 0, 0.0}}},
        {800, 30.0, {{100, 0.0, 800, 0.0}, {100, 0.0, 800, 0.0}, {60, 0.0, 800, 0.0}, {50, 0.0, 800, 0.0}}},
    };
    for (const auto& r : runs) {
        NFDRS2016Model m;
        int prev = r.start;
        for (const Day& d : r.days) {
            prev = m.CalcKBDI(d.maxTempF, prev, d.rain, m.m_dCumRain, r.avgPrecip);
            EXPECT_EQ(prev, d.want) << d.maxTempF << " " << d.rain;
            EXPECT_EQ(m.m_nKBDI, d.want);
            EXPECT_NEAR(m.m_dCumRain, d.wantCum, 1e-12);
        }
    }
}

// A model ready for the direct path: moistures set, herbaceous line in place.
NFDRS2016Model Direct(char fuel, double mcHerb = 30.0, double mcWood = 60.0)
{
    NFDRS2016Model m;
    m.Init(fuel, 1, true, true, true, 100, 0, 45.0, 30.0);
    m.SetHerbGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5, false,
                       30, 250);
    m.SetWoodyGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5,
                        false, 60, 200);
    m.SetHumidMXD(false);
    m.SetMoistures(5, 6, 10, 15, mcWood, mcHerb, 30);
    return m;
}

struct Indexes
{
    int status;
    double sc, erc, bi, ic;
};

Indexes Rate(NFDRS2016Model& m, int wind, int slope = 1, double gsi = -999, double kbdi = -999)
{
    Indexes r{};
    r.sc = r.erc = r.bi = r.ic = -1;
    r.status = m.CalcIndexes(wind, slope, &r.sc, &r.erc, &r.bi, &r.ic, gsi, kbdi);
    return r;
}

TEST(Nfdrs2016Indexes, PinnedDryDay)
{
    const struct
    {
        char fuel;
        double sc, erc, bi, ic;
    } cases[] = {
        {'V', 87.5330604204, 7.2882355097, 58.7180968006, 50.2779836371},
        {'X', 94.3141001825, 88.1278263706, 191.2598233616, 53.1833042995},
        {'Y', 3.8075013617, 41.5791036591, 30.9274051074, 48.7347457901},
    };
    for (const auto& c : cases) {
        NFDRS2016Model m = Direct(c.fuel);
        const Indexes r = Rate(m, 10, 1, 0.1);
        ASSERT_EQ(r.status, 1);
        EXPECT_NEAR(r.sc, c.sc, 1e-8) << c.fuel;
        EXPECT_NEAR(r.erc, c.erc, 1e-8) << c.fuel;
        EXPECT_NEAR(r.bi, c.bi, 1e-8) << c.fuel;
        EXPECT_NEAR(r.ic, c.ic, 1e-8) << c.fuel;
        EXPECT_DOUBLE_EQ(m.m_dSC, r.sc);
        EXPECT_DOUBLE_EQ(m.m_dERC, r.erc);
        EXPECT_DOUBLE_EQ(m.m_dBI, 10.0 * 0.301 * std::pow(r.erc * r.sc, 0.46));
        EXPECT_DOUBLE_EQ(m.m_dIC, r.ic);
    }
}

TEST(Nfdrs2016Indexes, RejectedInputLeavesResults)
{
    NFDRS2016Model m = Direct('X');
    const Indexes good = Rate(m, 10);
    ASSERT_EQ(good.status, 1);
    const struct
    {
        int wind, slope;
    } bad[] = {{10, 0}, {10, 6}, {-1, 1}};
    for (const auto& b : bad) {
        const Indexes r = Rate(m, b.wind, b.slope);
        EXPECT_EQ(r.status, 0);
        EXPECT_DOUBLE_EQ(r.sc, -1.0);
        EXPECT_DOUBLE_EQ(m.m_dSC, good.sc);
        EXPECT_DOUBLE_EQ(m.m_dIC, good.ic);
    }
    m.m_dDepth = 0;
    EXPECT_EQ(Rate(m, 10).status, 0);
    EXPECT_DOUBLE_EQ(m.m_dERC, good.erc);
}

TEST(Nfdrs2016Indexes, DroughtFuelAboveTheThreshold)
{
    NFDRS2016Model m = Direct('Y');
    const Indexes none = Rate(m, 10, 1, 0.1, 0);
    EXPECT_DOUBLE_EQ(Rate(m, 10, 1, 0.1, 100).erc, none.erc);  // at the threshold
    EXPECT_DOUBLE_EQ(m.m_dWTot, kToLb * (2.5 + 2.2 + 3.6 + 10.16));

    const Indexes full = Rate(m, 10, 1, 0.1, 800);
    EXPECT_GT(full.erc, none.erc);
    EXPECT_DOUBLE_EQ(m.m_dDroughtPerKBDI, kToLb * 5.0 / 700.0);
    EXPECT_NEAR(m.m_dWTot, kToLb * (2.5 + 2.2 + 3.6 + 10.16 + 5.0), 1e-12);
    EXPECT_DOUBLE_EQ(m.m_dW1, kToLb * 2.5);  // working loadings restored
    EXPECT_DOUBLE_EQ(m.m_dW1000, kToLb * 10.16);

    // Out-of-range overrides fall back to the model's own KBDI.
    m.m_nKBDI = 450;
    const Indexes own = Rate(m, 10, 1, 0.1);
    EXPECT_DOUBLE_EQ(Rate(m, 10, 1, 0.1, 900).erc, own.erc);
    EXPECT_DOUBLE_EQ(Rate(m, 10, 1, 0.1, 450).erc, own.erc);
    EXPECT_GT(own.erc, none.erc);
    EXPECT_LT(own.erc, full.erc);
}

TEST(Nfdrs2016Indexes, HerbaceousCuringFromGsi)
{
    NFDRS2016Model m = Direct('V');
    Rate(m, 10, 1, 0.3);
    EXPECT_DOUBLE_EQ(m.m_dFctCur, 1.0);
    EXPECT_DOUBLE_EQ(m.m_dW1P, kToLb * (0.1 + 1.0));
    EXPECT_DOUBLE_EQ(m.m_dWHerbP, 0.0);

    m.m_herbAcc.m_dMaxGSI = 1.0;
    Rate(m, 10, 1, 1.0);
    EXPECT_DOUBLE_EQ(m.m_dFctCur, 0.0);
    EXPECT_DOUBLE_EQ(m.m_dWHerbP, kToLb * 1.0);
    Rate(m, 10, 1, 0.75);
    EXPECT_DOUBLE_EQ(m.m_dFctCur, 0.5);

    // Ignored overrides use the window mean.
    m.m_herbAcc.m_window.assign(3, 0.75);
    const Indexes fromWindow = Rate(m, 10, 1, 1.5);
    EXPECT_DOUBLE_EQ(m.m_dFctCur, 0.5);
    EXPECT_DOUBLE_EQ(Rate(m, 10, 1, -999).erc, fromWindow.erc);
}

TEST(Nfdrs2016Indexes, TimberIgnoresLiveMoistures)
{
    NFDRS2016Model a = Direct('Y', 30, 60), b = Direct('Y', 250, 200);
    const Indexes ra = Rate(a, 15), rb = Rate(b, 15);
    EXPECT_DOUBLE_EQ(ra.sc, rb.sc);
    EXPECT_DOUBLE_EQ(ra.erc, rb.erc);

    NFDRS2016Model c = Direct('X', 30, 60), d = Direct('X', 250, 200);
    EXPECT_GT(Rate(c, 15, 1, 0.9).sc, Rate(d, 15, 1, 0.9).sc);
}

TEST(Nfdrs2016Indexes, WindEffectIsCapped)
{
    NFDRS2016Model m = Direct('V');
    const Indexes calm = Rate(m, 0);
    const Indexes breezy = Rate(m, 10);
    EXPECT_GT(breezy.sc, calm.sc);
    const Indexes gale = Rate(m, 5000);
    EXPECT_DOUBLE_EQ(Rate(m, 9000).sc, gale.sc);
    EXPECT_GT(gale.sc, breezy.sc);
    EXPECT_DOUBLE_EQ(gale.erc, calm.erc);  // wind does not enter the energy release

    const Indexes steep = Rate(m, 10, 5);
    EXPECT_GT(steep.sc, breezy.sc);
}

TEST(Nfdrs2016Indexes, IgnitionComponent)
{
    NFDRS2016Model m = Direct('Y');
    const Indexes base = Rate(m, 10);
    ASSERT_GT(base.sc, 2.0);
    m.m_nSCM = 1;
    const Indexes capped = Rate(m, 10);
    m.m_nSCM = 2;
    EXPECT_DOUBLE_EQ(Rate(m, 10).ic, capped.ic);
    EXPECT_GT(capped.ic, base.ic);
    m.m_nSCM = 0;
    EXPECT_DOUBLE_EQ(Rate(m, 10).ic, capped.ic);

    // Hotter fuel ignites more readily; wet fine fuel not at all.
    m.m_nSCM = 5;
    m.m_dFuelTemp = 45;
    const double hot = Rate(m, 10).ic;
    m.m_dFuelTemp = 5;
    EXPECT_LT(Rate(m, 10).ic, hot);
    m.m_dMC1 = 40;
    EXPECT_DOUBLE_EQ(Rate(m, 10).ic, 0.0);

    // No spread, no ignition component, however hot the fuel.
    m.SetMoistures(30, 30, 30, 30, 60, 30, 60);
    const Indexes wet = Rate(m, 10);
    EXPECT_EQ(wet.status, 1);
    EXPECT_LT(wet.sc, 0.00001);
    EXPECT_DOUBLE_EQ(wet.ic, 0.0);
}

}  // namespace
