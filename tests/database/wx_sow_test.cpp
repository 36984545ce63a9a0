// State of weather and wet flag estimated from solar radiation and
// precipitation, and the potential radiation behind it.

#include "wx_fixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace wxtest;

TEST(WxClearSky, SunPositionThroughTheDay)
{
    const DateTime solstice(2000, 6, 21, 0, 0, 0);
    // Near the tropic the noon sun of the June solstice stands overhead; the
    // earth is near its farthest from the sun, a little over 3% below the
    // mean of 1370.
    const double overhead = CWxSet::ClearSkyRadiation(solstice, 12, 0, 23.5, 0.0);
    EXPECT_GT(overhead, 1315.0);
    EXPECT_LT(overhead, 1335.0);
    // At 45 degrees the noon sun is about 21.5 degrees from the zenith.
    EXPECT_NEAR(CWxSet::ClearSkyRadiation(solstice, 12, 0, 45.0, 0.0), overhead * 0.930, 5.0);
    // Symmetric about solar noon, to the minute (the sun moves a little north
    // or south within the day).
    EXPECT_NEAR(CWxSet::ClearSkyRadiation(solstice, 9, 20, 45.0, 0.0),
                CWxSet::ClearSkyRadiation(solstice, 14, 40, 45.0, 0.0), 0.5);
    EXPECT_GT(CWxSet::ClearSkyRadiation(solstice, 12, 30, 45.0, 0.0),
              CWxSet::ClearSkyRadiation(solstice, 13, 0, 45.0, 0.0));
    // Below the horizon at midnight; a longitude offset of 15 degrees moves
    // solar time by an hour.
    EXPECT_LT(CWxSet::ClearSkyRadiation(solstice, 0, 0, 45.0, 0.0), 0.0);
    EXPECT_NEAR(CWxSet::ClearSkyRadiation(solstice, 11, 0, 45.0, 15.0),
                CWxSet::ClearSkyRadiation(solstice, 12, 0, 45.0, 0.0), 0.5);
    // Winter noon at 45 degrees is far weaker than summer noon.
    EXPECT_LT(CWxSet::ClearSkyRadiation(DateTime(2000, 12, 21, 0, 0, 0), 12, 0, 45.0, 0.0),
              CWxSet::ClearSkyRadiation(solstice, 12, 0, 45.0, 0.0) * 0.5);
}

constexpr double kLatitude = 40.0;
const QVariant kNull;

// One daily observation at 13:00 after four hourly rows, rated with the
// thresholds of climate class 3: clear 85, scattered 75, broken 50 percent;
// drizzle 0.05, rain 0.1, showers 0.25 in; 3 hours / 0.5 in and
// 12 hours / 1.0 in for the wet flag.
struct SowCase
{
    const char* what;
    double pct;        // SolarRadiation as percent of the potential
    QVariant amt;      // PPTAMT
    double hp;         // HourlyPrecip of the daily row
    QVariant rh;       // RH
    QVariant temp;     // Temp
    QVariant dur;      // PPTDUR
    double before[4];  // HourlyPrecip of the rows before, oldest first
    long sow, wetFlag; // expected
};

class WxSrSow : public ::testing::Test
{
protected:
    void AddStation(const QString& id, int climateCls)
    {
        fx.Insert("WxStation", {{"StationID", id},
                                {"LatDegrees", kLatitude},
                                {"ClimateCls", climateCls},
                                {"RegSchedObs", 13}});
    }

    // Hourly rows in the four hours before the daily row, then the daily row.
    void AddDay(const QString& id, const SowCase& c, const char* dailyAt = "2000-06-21 13:00:00")
    {
        for (int i = 0; i < 4; ++i) {
            const std::string at = (At(dailyAt) - DateTimeSpan(0, 4 - i, 0, 0)).ToDbText();
            fx.Obs(id, at.c_str(), {{"DailyObs", 0}, {"HourlyPrecip", c.before[i]}});
        }
        const DateTime at = At(dailyAt);
        const double pot =
            CWxSet::ClearSkyRadiation(at, at.GetHour(), at.GetMinute(), kLatitude, 0.0);
        fx.Obs(id, dailyAt,
               {{"ObsType", QStringLiteral("O")},
                {"DailyObs", 1},
                {"SolarRadiation", qlonglong(std::lround(pot * c.pct / 100.0))},
                {"PPTAMT", c.amt},
                {"HourlyPrecip", c.hp},
                {"RH", c.rh},
                {"Temp", c.temp},
                {"PPTDUR", c.dur}});
    }

    // Runs the estimate on the station; the daily row's SR_SOW, SR_WetFlag.
    std::pair<long, long> Rate(const QString& id, long* written = nullptr)
    {
        CWxSet rs(fx.db());
        fx.OpenStation(rs, id);
        const long n = rs.ComputeSrSowWetFlag();
        if (written)
            *written = n;
        EXPECT_TRUE(rs.IsEOF());
        rs.Requery();
        std::pair<long, long> out{-1, -1};
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (rs.m_DailyObs == 1) {
                out = {rs.IsFieldNull(&rs.m_SR_SOW) ? -1 : rs.m_SR_SOW,
                       rs.IsFieldNull(&rs.m_SR_WetFlag) ? -1 : rs.m_SR_WetFlag};
            } else {
                EXPECT_TRUE(rs.IsFieldNull(&rs.m_SR_SOW)) << "hourly rows are not rated";
            }
        }
        return out;
    }

    WxDb fx;
};

TEST_F(WxSrSow, CasesOfCloudPrecipitationAndWetness)
{
    const SowCase cases[] = {
        // No precipitation: the cloud class, fog only above 95 percent.
        {"clear", 90, 0, 0, 40, 70, 0, {0, 0, 0, 0}, 0, 0},
        {"scattered", 80, 0, 0, 40, 70, 0, {0, 0, 0, 0}, 1, 0},
        {"broken", 60, 0, 0, 40, 70, 0, {0, 0, 0, 0}, 2, 0},
        {"overcast at RH 95", 30, 0, 0, 95, 70, 0, {0, 0, 0, 0}, 3, 0},
        {"fog at RH 96", 30, 0, 0, 96, 70, 0, {0, 0, 0, 0}, 4, 0},
        {"fog needs the overcast class", 80, 0, 0, 100, 70, 0, {0, 0, 0, 0}, 1, 0},
        {"null PPTAMT is dry", 90, kNull, 0.3, 40, 70, 13, {0.3, 0.3, 0.3, 0.3}, 0, 0},
        // Rain today but none in the three rows before: a cloud class.
        {"rain this hour only", 80, 0.3, 0.3, 40, 70, 1, {0, 0, 0, 0}, 1, 0},
        {"fog at RH 95 when it rained", 30, 0.3, 0, 95, 70, 1, {0, 0, 0, 0}, 4, 0},
        {"24-hour duration", 60, 0.3, 0, 40, 70, 13, {0, 0, 0, 0}, 2, 1},
        {"24-hour amount", 60, 1.2, 0, 40, 70, 1, {0, 0, 0, 0}, 2, 1},
        {"rain four rows back is outside", 60, 0.6, 0, 40, 70, 1, {0.6, 0, 0, 0}, 2, 0},
        // Rain in the rows before, none this hour.
        {"recent rain, RH 95", 30, 0.3, 0, 95, 70, 2, {0, 0.1, 0, 0.1}, 4, 0},
        {"three-hour amount", 60, 0.6, 0, 40, 70, 3, {0, 0.2, 0.2, 0.2}, 2, 1},
        // Rain before and now: the hourly amount sets the code.
        {"drizzle, RH 95", 30, 0.3, 0.04, 95, 70, 2, {0, 0, 0, 0.1}, 3, 0},
        {"drizzle, RH 96", 30, 0.3, 0.04, 96, 70, 2, {0, 0, 0, 0.1}, 4, 0},
        {"rain", 30, 0.3, 0.08, 40, 70, 2, {0, 0, 0, 0.1}, 6, 1},
        {"showers", 30, 0.3, 0.2, 40, 70, 2, {0, 0, 0, 0.1}, 8, 0},
        {"thunderstorms", 30, 0.3, 0.3, 40, 33, 2, {0, 0, 0, 0.1}, 9, 0},
        {"showers, wet by 24 hours", 30, 1.3, 0.2, 40, 70, 2, {0, 0, 0, 0.1}, 8, 1},
        // A single-precision 0.1 lies just above the double threshold.
        {"0.1 in is showers", 30, 0.3, 0.1, 40, 70, 2, {0, 0, 0, 0.1}, 8, 0},
        {"snow at 32 F", 30, 0.3, 0.2, 40, 32, 2, {0, 0, 0, 0.1}, 7, 1},
        {"snow from rain", 30, 0.3, 0.08, 40, 20, 2, {0, 0, 0, 0.1}, 7, 1},
        {"no snow in drizzle", 30, 0.3, 0.04, 40, 20, 2, {0, 0, 0, 0.1}, 3, 0},
        {"no snow at 33 F", 30, 0.3, 0.08, 40, 33, 2, {0, 0, 0, 0.1}, 6, 1},
        {"no snow without a temperature", 30, 0.3, 0.2, 40, kNull, 2, {0, 0, 0, 0.1}, 8, 0},
        {"no fog without a humidity", 30, 0, 0, kNull, 70, 0, {0, 0, 0, 0}, 3, 0},
        {"no wetness without a duration", 60, 0.3, 0, 40, 70, kNull, {0, 0, 0, 0}, 2, 0},
    };
    int n = 0;
    for (const SowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = QStringLiteral("S%1").arg(++n, 5, 10, QLatin1Char('0'));
        AddStation(id, 3);
        AddDay(id, c);
        long written = 0;
        const auto [sow, wet] = Rate(id, &written);
        EXPECT_EQ(sow, c.sow);
        EXPECT_EQ(wet, c.wetFlag);
        EXPECT_EQ(written, 1);
    }
}

TEST_F(WxSrSow, LowRadiationWithoutPrecipitationIsOvercast)
{
    // The first minute of daylight: 20 W/m2 is far above its potential, yet
    // counts as overcast when nothing fell, and as clear when it rained.
    const DateTime day(2000, 6, 21, 0, 0, 0);
    int minute = 3 * 60;
    while (CWxSet::ClearSkyRadiation(day, minute / 60, minute % 60, kLatitude, 0.0) <= 0)
        ++minute;
    const QByteArray at = QStringLiteral("2000-06-21 %1:%2:00")
                              .arg(minute / 60, 2, 10, QLatin1Char('0'))
                              .arg(minute % 60, 2, 10, QLatin1Char('0'))
                              .toLatin1();

    const struct
    {
        double amt, hp;
        double before[4];
        long sow;
    } cases[] = {
        {0, 0, {0, 0, 0, 0}, 3},        // no precipitation
        {0.3, 0.02, {0, 0, 0, 0.1}, 3}, // drizzle now and before
        {0.3, 0, {0, 0, 0, 0.1}, 0},    // rain before only
        {0.3, 0.3, {0, 0, 0, 0}, 0},    // rain now only
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const QString id = QStringLiteral("L%1").arg(++n, 5, 10, QLatin1Char('0'));
        AddStation(id, 3);
        SowCase sc{"", 0, c.amt, c.hp, 40, 70, 1, {}, 0, 0};
        std::copy(std::begin(c.before), std::end(c.before), sc.before);
        AddDay(id, sc, at.constData());
        fx.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET SolarRadiation = 20 WHERE "
                                           "StationID = ? AND DailyObs = 1"),
                            {id});
        EXPECT_EQ(Rate(id).first, c.sow);
    }
}

TEST_F(WxSrSow, NightAndMissingRadiationLeaveTheRowAlone)
{
    AddStation(QStringLiteral("111111"), 3);
    fx.Obs(QStringLiteral("111111"), "2000-06-21 02:00:00",
           {{"DailyObs", 1}, {"SolarRadiation", 50}, {"SR_SOW", 5}, {"SR_WetFlag", 1}});
    fx.Obs(QStringLiteral("111111"), "2000-06-22 13:00:00",
           {{"DailyObs", 1}, {"SR_SOW", 5}, {"SR_WetFlag", 1}});
    fx.Obs(QStringLiteral("111111"), "2000-06-23 13:00:00",
           {{"DailyObs", 1}, {"SolarRadiation", 1300}, {"PPTAMT", 0.0}, {"RH", 30}});

    CWxSet rs(fx.db());
    fx.OpenStation(rs, QStringLiteral("111111"));
    EXPECT_EQ(rs.ComputeSrSowWetFlag(), 1);
    rs.Requery();
    for (int i = 0; i < 2; ++i, rs.MoveNext()) {
        EXPECT_EQ(rs.m_SR_SOW, 5);
        EXPECT_EQ(rs.m_SR_WetFlag, 1);
    }
    EXPECT_EQ(rs.m_SR_SOW, 0);
    EXPECT_EQ(rs.m_SR_WetFlag, 0);
}

long ThresholdRows(const QString& id, CSowThresholdsSet& rs)
{
    rs.m_strFilter = QStringLiteral("[SIG_Station] = '%1'").arg(id);
    rs.Open();
    return rs.GetRecordCount();
}

TEST_F(WxSrSow, MissingThresholdsComeFromTheClimateClass)
{
    const struct
    {
        const char* id;
        int climateCls; // 0: not in the catalogue
        long dur3, dur24;
        double drizzle, rain, showers, amt3, amt24;
    } cases[] = {
        {"C00001", 1, 2, 8, 0.10, 0.15, 0.50, 0.75, 2.0},
        {"C00002", 2, 2, 10, 0.10, 0.15, 0.50, 0.75, 1.5},
        {"C00003", 3, 3, 12, 0.05, 0.10, 0.25, 0.50, 1.0},
        {"C00004", 4, 3, 12, 0.05, 0.10, 0.25, 0.40, 0.75},
        {"C00007", 7, 3, 12, 0.05, 0.10, 0.25, 0.50, 1.0},
        {"C00000", 0, 3, 12, 0.05, 0.10, 0.25, 0.50, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        if (c.climateCls != 0)
            AddStation(id, c.climateCls);
        fx.Obs(id, "2000-06-21 13:00:00", {{"DailyObs", 1}, {"SolarRadiation", 500}});
        Rate(id);
        // A second run finds the row and adds no other.
        Rate(id);

        CSowThresholdsSet t(fx.db());
        ASSERT_EQ(ThresholdRows(id, t), 1);
        EXPECT_EQ(t.m_PCNT_Clear, 85);
        EXPECT_EQ(t.m_PCNT_Scattered, 75);
        EXPECT_EQ(t.m_PCNT_Broken, 50);
        EXPECT_DOUBLE_EQ(t.m_1HR_Drizzle, c.drizzle);
        EXPECT_DOUBLE_EQ(t.m_1HR_Rain, c.rain);
        EXPECT_DOUBLE_EQ(t.m_1HR_Showers, c.showers);
        EXPECT_EQ(t.m_3HR_DUR_WetFlag, c.dur3);
        EXPECT_DOUBLE_EQ(t.m_3HR_AMT_WetFlag, c.amt3);
        EXPECT_EQ(t.m_24HR_DUR_WetFlag, c.dur24);
        EXPECT_DOUBLE_EQ(t.m_24HR_AMT_WetFlag, c.amt24);
    }
}

TEST_F(WxSrSow, ThresholdsOfTheStationAreUsed)
{
    // Climate class 2 wets the day above 10 hours; a stored row takes
    // precedence over the class.
    AddStation(QStringLiteral("222222"), 2);
    AddDay(QStringLiteral("222222"), {"", 60, 0.3, 0, 40, 70, 11, {0, 0, 0, 0}, 0, 0});
    EXPECT_EQ(Rate(QStringLiteral("222222")), std::make_pair(2L, 1L));

    AddStation(QStringLiteral("333333"), 2);
    fx.Insert("vtlSowThresholds", {{"SIG_Station", QStringLiteral("333333")},
                                   {"PCNT_Clear", 95},
                                   {"PCNT_Scattered", 90},
                                   {"PCNT_Broken", 65},
                                   {"1HR_Drizzle", 0.05},
                                   {"1HR_Rain", 0.1},
                                   {"1HR_Showers", 0.25},
                                   {"3HR_DUR_WetFlag", 3},
                                   {"3HR_AMT_WetFlag", 0.5},
                                   {"24HR_DUR_WetFlag", 24},
                                   {"24HR_AMT_WetFlag", 1.0}});
    AddDay(QStringLiteral("333333"), {"", 60, 0.3, 0, 40, 70, 11, {0, 0, 0, 0}, 0, 0});
    EXPECT_EQ(Rate(QStringLiteral("333333")), std::make_pair(3L, 0L));
    CSowThresholdsSet t(fx.db());
    EXPECT_EQ(ThresholdRows(QStringLiteral("333333"), t), 1);
}

TEST_F(WxSrSow, EmptyOrClosedSetWritesNothing)
{
    AddStation(QStringLiteral("444444"), 2);
    CWxSet closed(fx.db());
    EXPECT_EQ(closed.ComputeSrSowWetFlag(), 0);
    CWxSet empty(fx.db());
    fx.OpenStation(empty, QStringLiteral("444444"));
    EXPECT_EQ(empty.ComputeSrSowWetFlag(), 0);
    CSowThresholdsSet t(fx.db());
    t.Open();
    EXPECT_EQ(t.GetRecordCount(), 0);
}

} // namespace
