/*
 * Checks how hourly observations are sorted into buckets by day of the year and hour of the day.
 * Each project test stores a station and its rows, sets the working set's years and dates, runs
 * CDiurnalAnalysis for chosen variables and then reads single buckets. The edges covered are
 * rounding at half past, midnight, the end of February in common and leap years, and runs that
 * find nothing.
 */
#include "hourly_fixture.h"

#include "hourly/CDiurnalAnalysis.h"

using hourlytest::HourlyProject;

namespace {

constexpr int kTemp = 0, kWDir = 23, kERC = 12;

// The variable must have been passed to Run, since Days gives null for others. The day index
// counts from 0 in a leap year: 59 is 29 February, 60 is 1 March and 365 is 31 December.
const CStatBucket& Bucket(const CDiurnalAnalysis& e, int var, int day, int hour)
{
    return (*e.Days(var))[static_cast<size_t>(day)].m_hours[static_cast<size_t>(hour)];
}

} // namespace

TEST(Diurnal, HourSlotsRoundAtHalfPast)
{
    struct Case
    {
        int hour, minute, slot;
    };
    // A Day picks only the slot: 23:30 rounds up to hour 24, which wraps to 0 of the same object.
    // Moving such a reading to the next day is checked through Run further down.
    for (const Case& c : {Case{10, 29, 10}, Case{10, 30, 11}, Case{0, 0, 0}, Case{23, 29, 23}, Case{23, 30, 0}}) {
        Day day;
        day.AccumulateHourly(DateTime(2010, 3, 1, c.hour, c.minute, 0), 5.0);
        EXPECT_EQ(day.m_hours[static_cast<size_t>(c.slot)].m_nCount, 1) << c.hour << ":" << c.minute;
    }
}

TEST(Diurnal, BucketsByDayAndHour)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    const QString id = QStringLiteral("ST1");
    // Comes before the rows because the last two share one station and time.
    p.AllowRepeatedTimes();
    p.Hourly(id, 2009, 12, 31, 23, 45, 30, 50, 5, 90);  // hour 0 of January 1
    p.Hourly(id, 2010, 1, 1, 0, 10, 40, 50, 5, 45);     // same bucket
    p.Hourly(id, 2010, 2, 28, 12, 0, 50, 50, 5, 180);   // non-leap year
    p.Hourly(id, 2010, 3, 1, 12, 0, 60, 50, 5, 180);    // index 60
    p.Hourly(id, 2012, 2, 29, 12, 0, 70, 50, 5, 180);   // index 59
    p.Hourly(id, 2012, 3, 1, 12, 0, 80, 50, 5, 180);    // index 60 again
    p.Hourly(id, 2012, 3, 1, 12, 0, 99, 50, 5, 180);    // repeated time: skipped
    p.WorkingSet(id, 2009, 2012, "January", 1, "December", 31, "1");

    CDiurnalAnalysis e;
    ASSERT_EQ(e.Run(p.ws.get(), {kTemp, kWDir}), 0);
    // Seven rows are stored, and the repeated time is not counted.
    EXPECT_EQ(e.m_nRecords, 6);
    EXPECT_EQ(e.m_strTitle, QStringLiteral("ST1 - Alpha"));
    EXPECT_EQ(e.m_strModel, QStringLiteral("7G1PE2"));
    EXPECT_EQ(e.m_strStamp, HourlyProject::Stamp());
    EXPECT_EQ(Bucket(e, kTemp, 0, 0).m_nCount, 2);
    // The reading of 23:45 on 31 December joins that of 0:10 on 1 January: (30 + 40) / 2 = 35.
    EXPECT_DOUBLE_EQ(Bucket(e, kTemp, 0, 0).m_dMean, 35.0);
    // The late reading of 31 December must not be counted in its own day as well.
    EXPECT_EQ(Bucket(e, kTemp, 365, 23).m_nCount, 0);
    EXPECT_EQ(Bucket(e, kTemp, 58, 12).m_nCount, 1);
    EXPECT_DOUBLE_EQ(Bucket(e, kTemp, 59, 12).m_dMean, 70.0);
    // 1 March shares one index in common and leap years: (60 + 80) / 2 = 70. Counting the repeated
    // 99 would raise the mean.
    EXPECT_DOUBLE_EQ(Bucket(e, kTemp, 60, 12).m_dMean, 70.0);
    // Wind direction: a tie goes to the smallest code, its values are kept.
    EXPECT_DOUBLE_EQ(Bucket(e, kWDir, 0, 0).m_dMode, 45.0);
    EXPECT_EQ(Bucket(e, kWDir, 0, 0).m_pValues.size(), 2u);
    // Temperature is averaged, so its bucket keeps no list of values.
    EXPECT_TRUE(Bucket(e, kTemp, 0, 0).m_pValues.empty());
    EXPECT_EQ(e.Days(kERC), nullptr);
}

TEST(Diurnal, HalfPastElevenOnTheLastDayOfFebruaryGoesToTheNextDay)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    const QString id = QStringLiteral("ST1");
    p.Hourly(id, 2010, 2, 28, 23, 45, 30, 50, 5, 90); // common year: 1 March
    p.Hourly(id, 2012, 2, 28, 23, 45, 40, 50, 5, 90); // leap year: 29 February
    p.Hourly(id, 2012, 2, 29, 23, 45, 50, 50, 5, 90); // 1 March
    p.WorkingSet(id, 2010, 2012, "January", 1, "December", 31, "1");

    CDiurnalAnalysis e;
    ASSERT_EQ(e.Run(p.ws.get(), {kTemp}), 0);
    EXPECT_EQ(Bucket(e, kTemp, 59, 0).m_nCount, 1);
    EXPECT_DOUBLE_EQ(Bucket(e, kTemp, 59, 0).m_dMean, 40.0);
    // The readings 30 and 50 meet on 1 March. Their mean of 40 equals that of 29 February, so the
    // counts are what tells the two buckets apart.
    EXPECT_EQ(Bucket(e, kTemp, 60, 0).m_nCount, 2);
    EXPECT_DOUBLE_EQ(Bucket(e, kTemp, 60, 0).m_dMean, 40.0);
}

TEST(Diurnal, WindowRestrictsRowsAndNeedsFollowVariables)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 1, 12, 0, 70, 30);
    p.Hourly(QStringLiteral("ST1"), 2010, 8, 1, 12, 0, 80, 30);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "July", 1, "August", 31, "1");
    CDiurnalAnalysis e;
    ASSERT_EQ(e.Run(p.ws.get(), {kTemp}), 0);
    // Temperature is read from the observations alone, so none of the flags for calculated
    // variables may be set.
    EXPECT_FALSE(e.m_bNFDRS || e.m_bCanadian || e.m_bLiveFuel);
    EXPECT_EQ(e.m_nRecords, 1);
    EXPECT_EQ(Bucket(e, kTemp, 152, 12).m_nCount, 0); // 1 June, outside
    EXPECT_EQ(Bucket(e, kTemp, 213, 12).m_nCount, 1); // 1 August

    // The same working set run for ERC must turn on the fire danger flag, yet not the live fuel
    // one.
    CDiurnalAnalysis nfdrs;
    ASSERT_EQ(nfdrs.Run(p.ws.get(), {kERC}), 0);
    EXPECT_TRUE(nfdrs.m_bNFDRS);
    EXPECT_FALSE(nfdrs.m_bLiveFuel);
    EXPECT_EQ(Bucket(nfdrs, kERC, 213, 12).m_nCount, 1);
}

TEST(Diurnal, SigAndNoRows)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("SEVENCH"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis sig;
    EXPECT_EQ(sig.Run(p.ws.get(), {kTemp}), 2);
    // Looked at before the second run, because both runs share the prompt. Result 2 comes without
    // a message, while result 1, for a station with no rows, comes with one.
    EXPECT_TRUE(p.prompt.m_shown.empty());

    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis none;
    EXPECT_EQ(none.Run(p.ws.get(), {kTemp}), 1);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral("ERROR: No matching weather")));
}
