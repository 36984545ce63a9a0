/*
 * Checks the SQL filter for a yearly snow window and the three operations that write flags to the
 * WXObs table. SnowProject seeds observations whose moistures and fuel temperature are all filled,
 * so a test can see both which flags changed and whether the stored results were emptied. Flagged
 * reads the flags back as a date list, and Dates builds the expected list in the same order.
 * Setting flags by window, filling hourly rows from the daily one and changing the daily hour each
 * get their own tests, including cases where nothing may be written.
 */
#include "climatology/clim_fixture.h"

#include "platform/db/DbException.h"
#include "stations/WeatherFlags.h"

#include <QStringList>

using climtest::Project;

namespace {

QVariant Value(Database* db, const QString& sql, const QVariantList& params = {})
{
    return db->QueryValue(sql, params);
}

// Observations of one station on a few days of 2001-2004, each with a
// stored moisture, and one of a second station.
struct SnowProject : Project
{
    // Three years of the ten days in kDays give 30 rows for station 100001, and the leap day makes
    // 31. The row of 100002 is there to show that other stations stay untouched.
    SnowProject()
    {
        Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
        for (int y = 2001; y <= 2003; ++y)
            for (const auto& [m, d] : kDays)
                Obs(QStringLiteral("100001"), QString::asprintf("%04d-%02d-%02d 13:00:00", y, m, d));
        Obs(QStringLiteral("100001"), QStringLiteral("2004-02-29 13:00:00"));
        Obs(QStringLiteral("100002"), QStringLiteral("2001-05-01 13:00:00"));
    }
    // dailyObs decides both the DailyObs column and the type, O for daily and R for hourly. The
    // hour is stored separately from the date text, so a caller passing another time must pass the
    // matching hour too. A null QVariant for snow stands for a row without a flag.
    void Obs(const QString& id, const QString& date, int dailyObs = 1, QVariant snow = 0,
             int hour = 13)
    {
        Insert("WXObs", {{"StationID", id},
                         {"ObsDate", date},
                         {"ObsType", dailyObs ? QStringLiteral("O") : QStringLiteral("R")},
                         {"Hour", hour},
                         {"DailyObs", dailyObs},
                         {"SnowFlag", snow},
                         {"FM_1", 5.0},
                         {"FM_10", 6.0},
                         {"FM_100", 7.0},
                         {"FM_1000", 8.0},
                         {"FuelTemperature", 70.0}});
    }
    // Lists the flagged days of station 100001 by year and then by day. The one row of 2004 is
    // February 29, which kDays lacks, so a flag on it would not show up here.
    QStringList Flagged()
    {
        QStringList out;
        for (int y = 2001; y <= 2004; ++y)
            for (const auto& [m, d] : kDays) {
                const QString date = QString::asprintf("%04d-%02d-%02d 13:00:00", y, m, d);
                if (Value(db(), QStringLiteral("SELECT SnowFlag FROM WXObs WHERE StationID = "
                                               "'100001' AND ObsDate = ?"),
                          {date})
                        .toInt() == 1)
                    out << date.left(10);
            }
        return out;
    }
    // The days sit on both sides of the window edges used below, such as March 14 and 15 or June
    // 10 and 11. They must stay in ascending order, because the results are compared as ordered
    // lists.
    static constexpr std::pair<int, int> kDays[] = {{1, 5},  {1, 15}, {2, 28}, {3, 14}, {3, 15},
                                                    {4, 30}, {6, 10}, {6, 11}, {11, 1}, {12, 31}};
};

// Combines every year with every month-day, years outermost. The month-days must be zero-padded
// and ascending to equal what Flagged returns.
QStringList Dates(std::initializer_list<int> years, std::initializer_list<const char*> monthDays)
{
    QStringList out;
    for (int y : years)
        for (const char* md : monthDays)
            out << QStringLiteral("%1-%2").arg(y).arg(QLatin1String(md));
    return out;
}

} // namespace

TEST(SnowWindowFilter, TextsOfTheThreeWindowShapes)
{
    struct Case
    {
        // The values are first year, last year, start month, start day, end month and end day.
        SnowWindow w;
        const char* text;
    } cases[] = {
        // One month: April 31 is taken as April 30.
        {{2001, 2003, 4, 31, 4, 31},
         "(Year([ObsDate]) >= 2001 and Year([ObsDate]) <= 2003) and Month([ObsDate]) = 4 and "
         "Day([ObsDate]) >= 30 and Day([ObsDate]) <= 30 and [StationID] = 'O''K1'"},
        {{2001, 2003, 3, 15, 6, 10},
         "(Year([ObsDate]) >= 2001 and Year([ObsDate]) <= 2003) and ((Month([ObsDate]) > 3 and "
         "Month([ObsDate]) < 6) or (Month([ObsDate]) = 3 and Day([ObsDate]) >= 15) or "
         "(Month([ObsDate]) = 6 and Day([ObsDate]) <= 10)) and [StationID] = 'O''K1'"},
        // Across the year end; February always has 28 days.
        {{2001, 2002, 11, 1, 2, 31},
         "(Year([ObsDate]) >= 2001 and Year([ObsDate]) <= 2002) and ((Month([ObsDate]) > 11 or "
         "Month([ObsDate]) < 2) or (Month([ObsDate]) = 11 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 2 and Day([ObsDate]) <= 28)) and [StationID] = 'O''K1'"},
        {{2001, 2001, 1, 20, 1, 10},
         "(Year([ObsDate]) >= 2001 and Year([ObsDate]) <= 2001) and ((Month([ObsDate]) > 1 or "
         "Month([ObsDate]) < 1) or (Month([ObsDate]) = 1 and Day([ObsDate]) >= 20 or "
         "Day([ObsDate]) <= 10)) and [StationID] = 'O''K1'"},
    };
    // The quote in the station id must come out doubled. In the last case "and" binds tighter than
    // "or", so "Day <= 10" applies to any month; that adds nothing wrong, since every month but
    // January is already let in by the month test.
    for (const Case& c : cases)
        EXPECT_EQ(SnowWindowFilter(QStringLiteral("O'K1"), c.w), QString::fromLatin1(c.text));
}

TEST(SnowFlagsByFilter, WindowsSetTheirDaysOnlyAndClearTheWholeStation)
{
    struct Case
    {
        // Years and days are tested separately, so a window across the year end is not one
        // continuous winter. November 1 to February 28 for 2001 to 2002 takes January 2001 and
        // leaves out January 2003. January 20 to January 10 drops only January 15 of the ten days,
        // and a start of April 31 becomes April 30, so that day is included.
        SnowWindow w;
        QStringList flagged;
    } cases[] = {
        {{2001, 2003, 3, 15, 6, 10}, Dates({2001, 2002, 2003}, {"03-15", "04-30", "06-10"})},
        {{2001, 2002, 11, 1, 2, 28},
         Dates({2001}, {"01-05", "01-15", "02-28", "11-01", "12-31"}) +
             Dates({2002}, {"01-05", "01-15", "02-28", "11-01", "12-31"})},
        {{2001, 2001, 1, 20, 1, 10},
         Dates({2001}, {"01-05", "02-28", "03-14", "03-15", "04-30", "06-10", "06-11", "11-01",
                        "12-31"})},
        {{2002, 2002, 4, 31, 6, 10}, Dates({2002}, {"04-30", "06-10"})},
    };
    for (const Case& c : cases) {
        SnowProject p;
        NullProgressSink sink;
        const auto count = SetSnowFlagsByFilter(p.db(), QStringLiteral("100001"), 1, c.w, sink);
        ASSERT_TRUE(count.has_value());
        // All seeded flags are 0, so the number of changed rows equals the number of days in the
        // window: 9 for the first case, three days in each of three years.
        EXPECT_EQ(*count, c.flagged.size());
        EXPECT_EQ(p.Flagged(), c.flagged);
        // The clearing covers all five result columns and also the rows outside the window.
        EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE StationID = "
                                               "'100001' AND (FM_1 IS NOT NULL OR FM_10 IS NOT "
                                               "NULL OR FM_100 IS NOT NULL OR FM_1000 IS NOT NULL "
                                               "OR FuelTemperature IS NOT NULL)"))
                      .toInt(),
                  0);
        EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT FM_1 FROM WXObs WHERE StationID = '100002'"))
                      .toDouble(),
                  5.0);
        EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT SnowFlag FROM WXObs WHERE StationID = '100002'"))
                      .toInt(),
                  0);

        // The same again changes no flag but still empties the moistures.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET FM_1 = 5"));
        // A count of 0 means that rows matched but already had the flag. This differs from the
        // empty result returned when no row matches.
        EXPECT_EQ(SetSnowFlagsByFilter(p.db(), QStringLiteral("100001"), 1, c.w, sink), 0L);
        EXPECT_TRUE(Value(p.db(), QStringLiteral("SELECT MAX(FM_1) FROM WXObs WHERE StationID = "
                                                 "'100001'"))
                        .isNull());
    }
}

TEST(SnowFlagsByFilter, AnEmptyWindowWritesNothing)
{
    SnowProject p;
    NullProgressSink sink;
    // February 29 lies outside a window that ends on February 29 (taken as 28).
    const SnowWindow leap{2004, 2004, 2, 29, 2, 29};
    // Both days become 28, so the filter asks for February 28 of 2004 and the station's only row
    // of that year does not match. The result is empty rather than 0, and the moistures must
    // survive.
    EXPECT_FALSE(SetSnowFlagsByFilter(p.db(), QStringLiteral("100001"), 1, leap, sink));
    EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE FM_1 IS NULL")).toInt(), 0);
    EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE SnowFlag = 1")).toInt(), 0);
}

TEST(SnowFlagsByFilter, AFailedClearingKeepsTheOldFlags)
{
    SnowProject p;
    // The trigger fires for updates that set FM_1, so writing SnowFlag alone succeeds and the
    // clearing fails. The flags therefore have to be undone, or not yet written, when the
    // exception leaves the function.
    p.db()->ExecuteSQL(QStringLiteral("CREATE TRIGGER no_clear BEFORE UPDATE OF FM_1 ON WXObs "
                                      "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    NullProgressSink sink;
    EXPECT_THROW(SetSnowFlagsByFilter(p.db(), QStringLiteral("100001"), 1,
                                      {2001, 2003, 1, 1, 12, 31}, sink),
                 DbException);
    EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE SnowFlag = 1")).toInt(), 0);

    // The same for the fill: an hourly row that would change keeps its flag.
    p.Obs(QStringLiteral("100001"), QStringLiteral("2001-01-05 14:00:00"), 0, 1, 14);
    EXPECT_THROW(FillHourlySnowFlags(p.db(), QStringLiteral("100001"), sink), DbException);
    EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT SnowFlag FROM WXObs WHERE ObsDate = "
                                           "'2001-01-05 14:00:00'"))
                  .toInt(),
              1);
}

TEST(FillHourlySnowFlags, HourlyRowsTakeTheirDaysDailyFlag)
{
    SnowProject p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM WXObs"));
    const QString st = QStringLiteral("100003");
    p.Obs(st, QStringLiteral("2010-07-01 13:00:00"), 1, 1);
    p.Obs(st, QStringLiteral("2010-07-01 12:00:00"), 0, 0, 12);
    // A missing flag counts as different from 1, so the comparison must treat NULL as a value; a
    // plain SQL inequality would skip this row.
    p.Obs(st, QStringLiteral("2010-07-01 14:00:00"), 0, QVariant(), 14);
    p.Obs(st, QStringLiteral("2010-07-01 15:00:00"), 0, 1, 15);   // already right
    p.Obs(st, QStringLiteral("2010-07-02 13:00:00"), 1, QVariant()); // no flag: day left alone
    p.Obs(st, QStringLiteral("2010-07-02 14:00:00"), 0, 0, 14);
    p.Obs(st, QStringLiteral("2010-07-03 14:00:00"), 0, 0, 14);   // no daily observation
    // Same date but another station: it would be changed if daily and hourly rows were matched by
    // date alone.
    p.Obs(QStringLiteral("100004"), QStringLiteral("2010-07-01 12:00:00"), 0, 0, 12);

    NullProgressSink sink;
    // The two changes are 12:00, from 0 to 1, and 14:00, from no flag to 1.
    EXPECT_EQ(FillHourlySnowFlags(p.db(), st, sink), 2);
    const auto flag = [&](const char* date, const QString& id) {
        return Value(p.db(), QStringLiteral("SELECT SnowFlag FROM WXObs WHERE StationID = ? AND ObsDate = ?"),
                     {id, QString::fromLatin1(date)});
    };
    EXPECT_EQ(flag("2010-07-01 12:00:00", st).toInt(), 1);
    EXPECT_EQ(flag("2010-07-01 14:00:00", st).toInt(), 1);
    EXPECT_EQ(flag("2010-07-02 14:00:00", st).toInt(), 0);
    EXPECT_EQ(flag("2010-07-03 14:00:00", st).toInt(), 0);
    EXPECT_EQ(flag("2010-07-01 12:00:00", QStringLiteral("100004")).toInt(), 0);
    // MAX skips NULLs, so a NULL result proves that every row of the station was emptied,
    // including days whose flags did not change.
    EXPECT_TRUE(Value(p.db(), QStringLiteral("SELECT MAX(FuelTemperature) FROM WXObs WHERE StationID = ?"), {st})
                    .isNull());

    // Nothing left to change: the moistures stay.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET FuelTemperature = 70"));
    // Unlike SetSnowFlagsByFilter, the fill leaves the stored results alone when no flag changes.
    EXPECT_EQ(FillHourlySnowFlags(p.db(), st, sink), 0);
    EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT MIN(FuelTemperature) FROM WXObs WHERE StationID = ?"), {st})
                  .toDouble(),
              70.0);
}

TEST(DailyObsHour, StoresTheHourAndRecomputesTheFlags)
{
    SnowProject p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM WXObs"));
    const QString st = QStringLiteral("100001");
    // Both stations get the same two hours with 13:00 as the daily one; 100001 has a catalogue row
    // and 100009 has none.
    for (const QString& id : {st, QStringLiteral("100009")}) {
        p.Obs(id, QStringLiteral("2010-07-01 12:00:00"), 0, 0, 12);
        p.Obs(id, QStringLiteral("2010-07-01 13:00:00"), 1, 0, 13);
    }
    const auto daily = [&](const QString& id) {
        return Value(p.db(), QStringLiteral("SELECT Hour FROM WXObs WHERE StationID = ? AND DailyObs = 1"), {id})
            .toInt();
    };
    // The R rows are hourly records: make them so.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET ObsType = 'R'"));

    EXPECT_EQ(RegularObsHour(p.db(), st), 13L);
    ApplyDailyObsHour(p.db(), st, 12);
    EXPECT_EQ(RegularObsHour(p.db(), st), 12L);
    // The daily mark has moved from the 13:00 row to the 12:00 row.
    EXPECT_EQ(daily(st), 12);

    // Weather without a catalogue row: flags recomputed, no row written.
    ApplyDailyObsHour(p.db(), QStringLiteral("100009"), 12);
    EXPECT_EQ(daily(QStringLiteral("100009")), 12);
    EXPECT_EQ(Value(p.db(), QStringLiteral("SELECT COUNT(*) FROM WxStation WHERE StationID = '100009'")).toInt(), 0);

    // No station: nothing at all.
    const qint64 before = p.db()->TotalChanges();
    ApplyDailyObsHour(p.db(), QString(), 14);
    EXPECT_EQ(p.db()->TotalChanges(), before);
}
