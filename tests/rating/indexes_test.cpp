#include "rating/CTarvex.h"
#include "rating/RatingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

constexpr double kUnset = -12345.0;

void ExpectClose(double got, double want, const char* what)
{
    EXPECT_NEAR(got, want, 1e-8 * std::max(1.0, std::fabs(want))) << what;
}

// One rated day: fuel model, version, moistures and day codes as set by
// iSetMoistures, wind and slope; then the expected indexes and the IC of an
// 85 F day with the day's state of weather.
struct IndexCase
{
    const char* name;
    char model;  // 0: no fuel loaded (depth 0)
    short version;
    double mc[6];  // 1, 10, 100, 1000-hr, woody, herbaceous
    short wetFlag, kbdi, woodyGreen, season, sow, deciduous;
    short wind, slope;
    int status;
    double ros;
    int sc;
    double erc, flame;
    int fireClass, bi, ic;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

CTarvex Prepare(const IndexCase& c)
{
    CTarvex t;
    t.iInitialize(c.version, 2, 300, 120, 45, 1, c.deciduous, 0, 0, 0, 0, 30.0);
    if (c.model) {
        EXPECT_EQ(t.iSetFuelModel(c.model, 0), 1);
    }
    t.iSetMoistures(c.mc[0], c.mc[1], c.mc[2], c.mc[3], c.mc[4], c.mc[5], c.wetFlag, c.kbdi,
                    15, c.woodyGreen, c.season, c.sow);
    return t;
}

class IndexTable : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexTable, BothOverloadsGiveTheDay)
{
    const IndexCase c = GetParam();
    CTarvex t = Prepare(c);

    double ros = kUnset, erc = kUnset, flame = kUnset;
    int sc = -7, fireClass = -7, bi = -7;
    ASSERT_EQ(t.iCalcIndexes(c.wind, c.slope, &ros, &sc, &erc, &flame, &fireClass, &bi),
              c.status);

    double dros = kUnset, dsc = kUnset, derc = kUnset, dflame = kUnset, dclass = kUnset,
           dbi = kUnset;
    ASSERT_EQ(t.iCalcIndexes(c.wind, c.slope, &dros, &dsc, &derc, &dflame, &dclass, &dbi),
              c.status);

    if (c.status != 1) {
        // Rejected: no output written by either overload.
        EXPECT_EQ(ros, kUnset);
        EXPECT_EQ(sc, -7);
        EXPECT_EQ(erc, kUnset);
        EXPECT_EQ(flame, kUnset);
        EXPECT_EQ(fireClass, -7);
        EXPECT_EQ(bi, -7);
        for (double v : {dros, dsc, derc, dflame, dclass, dbi})
            EXPECT_EQ(v, kUnset);
        return;
    }

    ExpectClose(ros, c.ros, "ros");
    EXPECT_EQ(sc, c.sc);
    ExpectClose(erc, c.erc, "erc");
    ExpectClose(flame, c.flame, "flame length");
    EXPECT_EQ(fireClass, c.fireClass);
    EXPECT_EQ(bi, c.bi);

    EXPECT_EQ(dros, ros);
    EXPECT_EQ(dsc, sc);
    EXPECT_EQ(derc, erc);
    EXPECT_EQ(dflame, flame);
    EXPECT_EQ(dclass, fireClass);
    EXPECT_EQ(dbi, bi);

    int ic = -7;
    double dic = kUnset;
    EXPECT_EQ(t.iCalcIC(85, c.sow, c.mc[0], sc, &ic), 1);
    EXPECT_EQ(t.iCalcIC(85, c.sow, c.mc[0], sc, &dic), 1);
    EXPECT_EQ(ic, c.ic);
    EXPECT_EQ(dic, ic);
}

INSTANTIATE_TEST_SUITE_P(
    Days, IndexTable,
    ::testing::Values(
        // name, model, version, moistures, wet, kbdi, woody green, season, sow, deciduous,
        // wind, slope, status, ros, sc, erc, flame, class, bi, ic
        IndexCase{"G78Dry", 'G', 78, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, 10, 1, 1,
                  11.1766202879, 11, 46.3054360345, 5.29416948747, 3, 53, 37},
        // the 1988 inputs change nothing under 1978
        IndexCase{"G78Ignores1988Inputs", 'G', 78, {5, 6, 10, 15, 90, 60}, 1, 800, 10, 2, 0, 1,
                  10, 1, 1, 11.1766202879, 11, 46.3054360345, 5.29416948747, 3, 53, 37},
        IndexCase{"G88NoSeasonNoDrought", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, 10,
                  1, 1, 11.1766202879, 11, 46.3054360345, 5.29416948747, 3, 53, 37},
        IndexCase{"G88Kbdi100AddsNothing", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 100, 0, 0, 0, 0,
                  10, 1, 1, 11.1766202879, 11, 46.3054360345, 5.29416948747, 3, 53, 37},
        IndexCase{"G88Kbdi500", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 500, 0, 0, 0, 0, 10, 1, 1,
                  12.5875237557, 13, 50.367638268, 5.94251337421, 3, 59, 41},
        IndexCase{"G88Kbdi800Season3", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 800, 0, 3, 0, 0, 10,
                  1, 1, 9.92061475371, 10, 53.3913191662, 5.41007138019, 3, 54, 36},
        IndexCase{"G88WetFlagSeason2", 'G', 88, {5, 6, 10, 15, 90, 60}, 1, 0, 15, 2, 0, 0, 15,
                  2, 1, 6.17528167348, 6, 46.3054360345, 4.00596158833, 3, 40, 28},
        IndexCase{"G88DeciduousSeason1", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 0, 15, 1, 0, 1, 10,
                  1, 1, 10.3242538844, 10, 50.3809246362, 5.26755303812, 3, 53, 36},
        IndexCase{"G88DeciduousSeason2Wet", 'G', 88, {5, 6, 10, 15, 90, 60}, 1, 0, 10, 2, 0, 1,
                  10, 1, 1, 3.71430981357, 4, 48.3032533292, 3.38955923183, 2, 34, 23},
        IndexCase{"G88Moist", 'G', 88, {12, 14, 18, 22, 150, 140}, 0, 0, 15, 3, 2, 0, 8, 3, 1,
                  4.63713614773, 5, 16.3795292285, 2.28386983601, 2, 23, 7},
        IndexCase{"G78NoWind", 'G', 78, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 1, 0, 0, 1, 1,
                  2.31218898023, 2, 46.3054360345, 2.41674597252, 2, 24, 16},
        IndexCase{"G78SteepWindy", 'G', 78, {3, 4, 7, 10, 70, 25}, 0, 0, 0, 0, 0, 0, 25, 5, 1,
                  71.1055516102, 71, 69.8548527543, 15.0825843747, 6, 151, 84},
        // rain: no spread, no flame, class 1, but the energy release stands
        IndexCase{"G88Rain", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 300, 0, 3, 6, 0, 10, 1, 1, 0, 0,
                  48.3416281808, 0, 1, 0, 0},
        IndexCase{"A88Cured", 'A', 88, {3, 4, 7, 10, 70, 25}, 0, 200, 0, 3, 0, 0, 20, 1, 1,
                  181.770565844, 182, 3.37293912691, 5.7687702863, 3, 58, 65},
        IndexCase{"A78Green", 'A', 78, {12, 14, 18, 22, 150, 140}, 0, 0, 0, 0, 1, 0, 12, 2, 1,
                  1.664864211, 2, 0.080932751628, 0.130249922766, 1, 1, 1},
        IndexCase{"C88DeciduousSeason4", 'C', 88, {5, 6, 10, 15, 90, 60}, 0, 0, 8, 4, 0, 1, 12,
                  1, 1, 21.658507771, 22, 18.4291629257, 4.76665268805, 3, 48, 51},
        // woody ratio 1200: live loading weighted by surface area
        IndexCase{"S78Dry", 'S', 78, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, 10, 1, 1,
                  5.80479074547, 6, 16.9497441157, 2.52308056347, 2, 25, 37},
        IndexCase{"S88Damp", 'S', 88, {8, 9, 12, 16, 110, 80}, 0, 0, 0, 0, 0, 0, 6, 2, 1,
                  2.34537103678, 2, 12.2893512761, 1.31287571304, 1, 13, 13},
        IndexCase{"I78NoLiveFuel", 'I', 78, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, 10, 4, 1,
                  43.1882782451, 43, 290.719126867, 23.0759635212, 6, 231, 50},
        IndexCase{"I88Kbdi400", 'I', 88, {5, 6, 10, 15, 90, 60}, 0, 400, 0, 3, 0, 0, 10, 4, 1,
                  48.0167814029, 48, 323.221886392, 25.4863600785, 6, 255, 53},
        // rejected input
        IndexCase{"SlopeClass0", 'G', 78, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, 10, 0,
                  0, 0, 0, 0, 0, 0, 0, 0},
        IndexCase{"SlopeClass6", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, 10, 6,
                  0, 0, 0, 0, 0, 0, 0, 0},
        IndexCase{"NegativeWind", 'G', 88, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, -1, 1,
                  0, 0, 0, 0, 0, 0, 0, 0},
        IndexCase{"ZeroDepth", 0, 78, {5, 6, 10, 15, 90, 60}, 0, 0, 0, 0, 0, 0, 10, 1,
                  0, 0, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

// The drought and shrub transfers work on copies of the bed: after the call
// the loadings are the model's again and nothing else in the block moved.
TEST(Indexes, TransfersLeaveTheBedAsLoaded)
{
    CTarvex t;
    t.iInitialize(88, 2, 300, 120, 45, 1, 1, 0, 0, 0, 0, 30.0);
    ASSERT_EQ(t.iSetFuelModel('G', 0), 1);
    t.iSetMoistures(5, 6, 10, 15, 90, 60, 0, 800, 15, 5, 2, 0);
    const RatingState before = *t.State();

    double ros, erc, flame;
    int sc, fireClass, bi;
    ASSERT_EQ(t.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &fireClass, &bi), 1);
    const RatingState& s = *t.State();
    EXPECT_DOUBLE_EQ(s.m_dW1, 0.046 * 2.5);
    EXPECT_DOUBLE_EQ(s.m_dW10, 0.046 * 2.0);
    EXPECT_DOUBLE_EQ(s.m_dW100, 0.046 * 5.0);
    EXPECT_DOUBLE_EQ(s.m_dW1000, 0.046 * 12.0);
    EXPECT_DOUBLE_EQ(s.m_dWWood, 0.046 * 0.5);
    EXPECT_EQ(s.m_dDepth, before.m_dDepth);
    EXPECT_EQ(s.m_dWHerb, before.m_dWHerb);
    EXPECT_EQ(s.m_dMC1, before.m_dMC1);
    EXPECT_EQ(s.m_nKBDI, before.m_nKBDI);

    // A second call on the same block gives the same day.
    double ros2, erc2, flame2;
    int sc2, fireClass2, bi2;
    ASSERT_EQ(t.iCalcIndexes(10, 1, &ros2, &sc2, &erc2, &flame2, &fireClass2, &bi2), 1);
    EXPECT_EQ(ros2, ros);
    EXPECT_EQ(erc2, erc);
    EXPECT_EQ(bi2, bi);
}

// KBDI 800 adds the whole drought loading to the dead classes by their share;
// the herbaceous curing moves all or none of the herbs into the 1-hr class.
TEST(Indexes, DroughtAndCuringTransfers)
{
    const double t2lb = 0.046;
    const double w1 = t2lb * 2.5, wHerb = t2lb * 0.5, wDrought = t2lb * 5.0;
    const double wDead = t2lb * (2.5 + 2.0 + 5.0 + 12.0);
    const struct
    {
        short version, kbdi;
        double mcHerb;
        double wantW1P, wantWHerbP;
    } cases[] = {
        {88, 800, 120, w1 + w1 / wDead * wDrought, wHerb},
        {88, 800, 29.7, w1 + w1 / wDead * wDrought + wHerb, 0},
        {88, 100, 120, w1, wHerb},
        {78, 800, 120, w1, wHerb},
        {78, 0, 75, w1 + (1.33 - 0.0111 * 75) * wHerb, (1 - (1.33 - 0.0111 * 75)) * wHerb},
    };
    for (const auto& c : cases) {
        CTarvex t;
        t.iInitialize(c.version, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
        ASSERT_EQ(t.iSetFuelModel('G', 0), 1);
        t.iSetMoistures(5, 6, 10, 15, 90, c.mcHerb, 0, c.kbdi, 15, 15, 3, 0);
        double ros, erc, flame;
        int sc, fireClass, bi;
        ASSERT_EQ(t.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &fireClass, &bi), 1);
        EXPECT_NEAR(t.State()->m_dW1P, c.wantW1P, 1e-12)
            << c.version << " kbdi " << c.kbdi << " herb " << c.mcHerb;
        EXPECT_NEAR(t.State()->m_dWHerbP, c.wantWHerbP, 1e-12)
            << c.version << " kbdi " << c.kbdi << " herb " << c.mcHerb;
    }
}

// Past a certain wind the effective wind is held at 0.9 times the reaction
// intensity, so the spread stops growing.
TEST(Indexes, EffectiveWindIsCapped)
{
    CTarvex t;
    t.iInitialize(78, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
    ASSERT_EQ(t.iSetFuelModel('G', 0), 1);
    t.iSetMoistures(5, 6, 10, 15, 90, 60, 0, 0, 15, 15, 3, 0);
    double ros[3], erc, flame;
    int sc, fireClass, bi;
    const short winds[3] = {20, 2000, 20000};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(t.iCalcIndexes(winds[i], 1, &ros[i], &sc, &erc, &flame, &fireClass, &bi), 1);
    EXPECT_LT(ros[0], ros[1]);
    EXPECT_EQ(ros[1], ros[2]);
}

// Deciduous beds under 1988: seasons 2 and 4 slide from the season-1 factor
// (greenness 0) to the season-3 factor (greenness 20).
TEST(Indexes, DeciduousWindFactorFollowsGreenness)
{
    auto rate = [](short season, short woodyGreen) {
        CTarvex t;
        t.iInitialize(88, 2, 300, 120, 45, 1, 1, 0, 0, 0, 0, 30.0);
        EXPECT_EQ(t.iSetFuelModel('C', 0), 1);  // season factors 0.5 and 0.3
        t.iSetMoistures(5, 6, 10, 15, 90, 60, 0, 0, 15, woodyGreen, season, 0);
        double ros = 0, erc, flame;
        int sc, fireClass, bi;
        EXPECT_EQ(t.iCalcIndexes(15, 1, &ros, &sc, &erc, &flame, &fireClass, &bi), 1);
        return ros;
    };
    EXPECT_NE(rate(1, 0), rate(3, 0));
    EXPECT_EQ(rate(2, 20), rate(3, 20));
    EXPECT_EQ(rate(4, 20), rate(3, 20));
    EXPECT_EQ(rate(2, 0), rate(1, 0));
}

// A custom bed whose only fine fuel is herbaceous: under drought the transfer
// has no dead loading to share by and must not poison the result.
TEST(Indexes, DroughtOnBedWithoutDeadLoading)
{
    CTarvex t;
    t.iInitialize(88, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
    ASSERT_EQ(t.iSetFuelBed(2000, 109, 30, 8, 1, 2000, 0, 0, 0, 0, 0, 1.0, 1.0, 1.0, 15, 8000,
                            50, 0.5, 0.5, 0.5),
              1);
    t.iSetMoistures(5, 6, 10, 15, 90, 25, 0, 600, 15, 15, 3, 0);
    double ros = kUnset, erc = kUnset, flame = kUnset;
    int sc = -7, fireClass = -7, bi = -7;
    ASSERT_EQ(t.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &fireClass, &bi), 1);
    EXPECT_TRUE(std::isfinite(ros));
    EXPECT_TRUE(std::isfinite(erc));
    EXPECT_GT(ros, 0);
    EXPECT_GT(erc, 0);

    // With green herbs nothing is dead: no dead surface area, rejected.
    t.iSetMoistures(5, 6, 10, 15, 90, 150, 0, 600, 15, 15, 3, 0);
    ros = kUnset;
    EXPECT_EQ(t.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &fireClass, &bi), 0);
    EXPECT_EQ(ros, kUnset);
}

// A custom bed with a woody ratio of 2: so coarse a live class carries no
// weight in the live moisture of extinction.
TEST(Indexes, CoarseLiveClassLeftOutOfLiveExtinction)
{
    CTarvex t;
    t.iInitialize(78, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
    ASSERT_EQ(t.iSetFuelBed(2000, 109, 30, 8, 2, 2000, 1.0, 1.0, 1.0, 0, 1.0, 0, 0, 1.0, 20,
                            8000, 40, 0.5, 0, 0),
              1);
    t.iSetMoistures(5, 6, 10, 15, 90, 60, 0, 0, 15, 15, 3, 0);
    double ros, erc, flame;
    int sc, fireClass, bi;
    ASSERT_EQ(t.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &fireClass, &bi), 1);
    ExpectClose(ros, 16.593962044, "ros");
    ExpectClose(erc, 7.72917920662, "erc");
    EXPECT_EQ(sc, 17);
    EXPECT_EQ(bi, 28);
}

// Under 1988 a bed written back with its own wind factor keeps the factor of
// the model loaded before for seasons other than 3.
TEST(Indexes, CustomBedKeepsOtherSeasonWindFactor)
{
    auto rate = [](bool rewrite, short season) {
        CTarvex t;
        t.iInitialize(88, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
        EXPECT_EQ(t.iSetFuelModel('G', 0), 1);
        if (rewrite) {
            int sg[6], mxd, hd, scm;
            double l[8], fc[3];
            t.iGetFuelBed(&sg[0], &sg[1], &sg[2], &sg[3], &sg[4], &sg[5], &l[0], &l[1], &l[2],
                          &l[3], &l[4], &l[5], &l[6], &l[7], &mxd, &hd, &scm, &fc[0], &fc[1],
                          &fc[2]);
            EXPECT_EQ(t.iSetFuelBed(sg[0], sg[1], sg[2], sg[3], sg[4], sg[5], l[0], l[1], l[2],
                                    l[3], l[4], l[5], l[6], l[7], mxd, hd, scm, 0.9, fc[1],
                                    fc[2]),
                      1);
        }
        t.iSetMoistures(5, 6, 10, 15, 90, 60, 0, 0, 15, 15, season, 0);
        double ros = 0, erc, flame;
        int sc, fireClass, bi;
        EXPECT_EQ(t.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &fireClass, &bi), 1);
        return ros;
    };
    EXPECT_EQ(rate(true, 2), rate(false, 2));
    EXPECT_NE(rate(true, 0), rate(false, 0));  // no season: the bed's own factor
}

// Ignition component on model G (SCM 30) from given arguments.
struct IcCase
{
    const char* name;
    short tempF, sow;
    double mc1, sc;
    short stateSow;
    int ic;
};

void PrintTo(const IcCase& c, std::ostream* os) { *os << c.name; }

class IgnitionTable : public ::testing::TestWithParam<IcCase> {};

TEST_P(IgnitionTable, BothOverloads)
{
    const IcCase c = GetParam();
    for (short version : {78, 88}) {
        CTarvex t;
        t.iInitialize(version, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
        ASSERT_EQ(t.iSetFuelModel('G', 0), 1);
        t.iSetMoistures(c.mc1, 6, 10, 15, 90, 60, 0, 0, 15, 15, 3, c.stateSow);
        int ic = -7;
        double dic = kUnset;
        EXPECT_EQ(t.iCalcIC(c.tempF, c.sow, c.mc1, c.sc, &ic), 1);
        EXPECT_EQ(t.iCalcIC(c.tempF, c.sow, c.mc1, c.sc, &dic), 1);
        EXPECT_EQ(ic, c.ic) << version;
        EXPECT_EQ(dic, c.ic) << version;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, IgnitionTable,
    ::testing::Values(
        IcCase{"ClearDay", 85, 0, 5, 11, 0, 37},
        // fuel temperature correction by state of weather
        IcCase{"NoCorrection", 90, -1, 3, 25, 0, 71}, IcCase{"Clear", 90, 0, 3, 25, 0, 78},
        IcCase{"Scattered", 90, 1, 3, 25, 0, 77}, IcCase{"Broken", 90, 2, 3, 25, 0, 75},
        IcCase{"Overcast", 90, 3, 3, 25, 0, 73}, IcCase{"Thunder", 90, 9, 3, 25, 0, 73},
        // the spread component counts up to the model's SCM
        IcCase{"ScAtScm", 85, 0, 5, 30, 0, 62}, IcCase{"ScAboveScm", 85, 0, 5, 90, 0, 62},
        IcCase{"FullIgnition", 100, 0, 0, 30, 0, 100},
        IcCase{"HeatOfIgnitionTooHigh", 70, 0, 35, 20, 0, 0},
        IcCase{"ProbabilityTooLow", 40, 3, 25, 20, 0, 0},
        // only the stored day's weather zeroes the result
        IcCase{"DrizzleDayInState", 85, 0, 5, 11, 5, 0},
        IcCase{"RainDayInState", 85, 0, 5, 11, 6, 0},
        IcCase{"SnowDayInState", 85, 0, 5, 11, 7, 0},
        IcCase{"WetSowArgumentOnly", 85, 5, 5, 11, 0, 34},
        // 12.5 exactly: the half rounds up
        IcCase{"HalfRoundsUp", 100, 0, 0, 0.46875, 0, 13},
        IcCase{"ZeroSc", 85, 0, 5, 0, 0, 0}, IcCase{"NegativeSc", 85, 0, 5, -4, 0, 0}),
    [](const ::testing::TestParamInfo<IcCase>& info) { return info.param.name; });

TEST(Ignition, NoScmGivesZeroAndStatusZero)
{
    CTarvex t;  // no fuel loaded: SCM 0
    t.iSetMoistures(5, 6, 10, 15, 90, 60, 0, 0, 15, 15, 3, 0);
    int ic = -7;
    double dic = kUnset;
    EXPECT_EQ(t.iCalcIC(85, 0, 5, 11, &ic), 0);
    EXPECT_EQ(t.iCalcIC(85, 0, 5, 11, &dic), 0);
    EXPECT_EQ(ic, 0);
    EXPECT_EQ(dic, 0.0);

    ASSERT_EQ(t.iSetFuelBed(2000, 109, 30, 8, 1500, 2000, 2.5, 2, 5, 12, 0.5, 0.5, 0, 1.0, 25,
                            8000, -3, 0.4, 0, 0),
              1);
    ic = -7;
    EXPECT_EQ(t.iCalcIC(85, 0, 5, 11, &ic), 0);
    EXPECT_EQ(ic, 0);
}

}  // namespace
