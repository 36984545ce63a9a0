/*
 * Exercises CVantrelSet as a recordset: its values before opening, reading, changing and adding
 * rows of vtlDescription, and the search for the first and last complete hourly weather
 * observation. The fixture supplies only an empty database, and each test creates the tables it
 * uses. Stored changes are read back through a new set, so the checks see the table and not
 * leftover members. The last test also needs WXObs, which is searched while the working set stays
 * on its own row.
 */
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WorkingSetRecordset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("wset.vtdb")), Database::OpenMode::Create);
    }

    // Creates the table with one working set. Its three flags are the opposite of those a new
    // object starts with, so a flag that wasn't read from the row is noticed.
    void MakeDescriptionTable()
    {
        m_db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE vtlDescription (Description TEXT(100), [SIG/Station] TEXT(50), "
            "StartYear LONG, EndYear LONG, StartMonth TEXT(50), EndMonth TEXT(50), StartDay LONG, "
            "EndDay LONG, PeriodLength TEXT(50), Use78 YESNO, Use88 YESNO, UseCanadian YESNO)"));
        m_db.ExecuteSQL(QStringLiteral(
            "INSERT INTO vtlDescription VALUES ('Summer', 'SIG - North Zone', 1990, 2010, 'June', "
            "'September', 1, 30, '7', 0, 1, 1)"));
    }

    // Holds the key columns and DailyObs, followed by the nine measurements. AddObs inserts
    // without naming columns, so both have to keep the same order.
    void MakeWeatherTable()
    {
        m_db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE WXObs (StationID TEXT(6), ObsDate DATETIME, DailyObs SHORT, "
            "SolarRadiation DOUBLE, Temp DOUBLE, RH DOUBLE, PPTAMT DOUBLE, WS DOUBLE, "
            "TmpMax DOUBLE, TmpMin DOUBLE, RHMin DOUBLE, HourlyPrecip DOUBLE)"));
    }

    // A weather row; each value that is not given is 1.
    void AddObs(const char* station, const char* date, int dailyObs,
                const char* nullColumn = nullptr)
    {
        // A null date pointer is stored as a null date. These three values and the nine added
        // below fill the twelve placeholders.
        QVariantList values{QString::fromUtf8(station),
                            date ? QVariant(QString::fromUtf8(date)) : QVariant(), dailyObs};
        const char* const names[] = {"SolarRadiation", "Temp",   "RH",    "PPTAMT",      "WS",
                                     "TmpMax",         "TmpMin", "RHMin", "HourlyPrecip"};
        // Stores null in the one column named by the caller and 1 in the rest. Without a name the
        // row is complete.
        for (const char* name : names)
            values << (nullColumn && qstrcmp(name, nullColumn) == 0 ? QVariant() : QVariant(1.0));
        m_db.ExecuteSQL(
            QStringLiteral("INSERT INTO WXObs VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }

    QTemporaryDir m_dir;
    Database m_db;
};

// No table has been created here, so neither the constructor nor GetDefaultSQL may depend on one.
TEST_F(WorkingSetRecordset, NewSetHoldsItsDefaults)
{
    CVantrelSet ws(&m_db);
    EXPECT_EQ(CVantrelSet::kFieldCount, 12);
    EXPECT_TRUE(ws.m_Description.isEmpty());
    EXPECT_TRUE(ws.m_SIGStation.isEmpty());
    EXPECT_EQ(ws.m_StartYear, 0);
    EXPECT_EQ(ws.m_EndDay, 0);
    EXPECT_TRUE(ws.m_PeriodLength.isEmpty());
    EXPECT_EQ(ws.m_Use78, 1);
    EXPECT_EQ(ws.m_Use88, 0);
    EXPECT_EQ(ws.m_UseCanadian, 0);
    EXPECT_EQ(ws.GetDefaultSQL(), QStringLiteral("[vtlDescription]"));
}

TEST_F(WorkingSetRecordset, OpensOnTheTableOrItsSelectAndStoresChanges)
{
    MakeDescriptionTable();
    // Without SQL text the set opens on its own table; with a SELECT on that text. Both must fill
    // the members alike.
    for (const QString& sql : {QString(), QStringLiteral("SELECT * FROM vtlDescription")}) {
        SCOPED_TRACE(sql.toStdString());
        CVantrelSet ws(&m_db);
        ASSERT_TRUE(ws.Open(Recordset::dynaset, sql));
        ASSERT_FALSE(ws.IsEOF());
        EXPECT_EQ(ws.m_Description, QStringLiteral("Summer"));
        EXPECT_EQ(ws.m_SIGStation, QStringLiteral("SIG - North Zone"));
        EXPECT_EQ(ws.m_StartYear, 1990);
        EXPECT_EQ(ws.m_EndYear, 2010);
        EXPECT_EQ(ws.m_StartMonth, QStringLiteral("June"));
        EXPECT_EQ(ws.m_EndMonth, QStringLiteral("September"));
        EXPECT_EQ(ws.m_StartDay, 1);
        EXPECT_EQ(ws.m_EndDay, 30);
        EXPECT_EQ(ws.m_PeriodLength, QStringLiteral("7"));
        EXPECT_EQ(ws.m_Use78, 0);
        EXPECT_EQ(ws.m_Use88, 1);
        EXPECT_EQ(ws.m_UseCanadian, 1);

        // The builders read the current row.
        QString filter;
        ws.BuildAnnualFilter(filter, QStringLiteral("ObsDate"), true, false);
        EXPECT_EQ(filter, QStringLiteral("(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010)"));
    }

    {
        // The block ends this set's life before the stored rows are read back below.
        CVantrelSet ws(&m_db);
        ws.Open(Recordset::dynaset, QStringLiteral("SELECT * FROM vtlDescription"));
        // Edit comes before the members are changed, and Update then writes the current row.
        ws.Edit();
        ws.m_StartMonth = QStringLiteral("July");
        ws.m_Use78 = 1;
        ASSERT_TRUE(ws.Update());
        // A quick batch row goes after the stored working set.
        ws.AddNew();
        ws.m_Description = QStringLiteral("Quick Batch");
        ws.m_SIGStation = QStringLiteral("ABC123");
        ws.m_StartYear = 1995;
        ws.m_EndYear = 1999;
        ASSERT_TRUE(ws.Update());
    }

    CVantrelSet ws(&m_db);
    // A new set, so the values below can only come from the table. The first row is the edited
    // one, with the added row after it.
    ws.Open();
    EXPECT_EQ(ws.m_Description, QStringLiteral("Summer"));
    EXPECT_EQ(ws.m_StartMonth, QStringLiteral("July"));
    EXPECT_EQ(ws.m_Use78, 1);
    ws.MoveNext();
    ASSERT_FALSE(ws.IsEOF());
    EXPECT_EQ(ws.m_SIGStation, QStringLiteral("ABC123"));
    EXPECT_EQ(ws.m_EndYear, 1999);
    // PeriodLength was given no value after AddNew, so it's stored as null and not as empty text.
    EXPECT_TRUE(ws.IsFieldNull(&ws.m_PeriodLength));
}

// A row counts when it belongs to the station, has a date, has DailyObs 0 and has all nine
// measurements. For ABC123 that leaves May 2 13:00 to May 3 15:00; the daily rows of May 1 and
// June 1 lie outside that range and would widen it if they were counted.
TEST_F(WorkingSetRecordset, HourlyRangeCountsOnlyCompleteHourlyRows)
{
    MakeWeatherTable();
    // Complete hourly rows between incomplete or daily ones.
    AddObs("ABC123", "1999-05-01 13:00:00", 1);
    AddObs("ABC123", "1999-05-02 13:00:00", 0);
    AddObs("ABC123", "1999-05-03 14:00:00", 0);
    AddObs("ABC123", "1999-05-03 15:00:00", 0);
    AddObs("ABC123", "1999-06-01 13:00:00", 1);
    const char* const required[] = {"SolarRadiation", "Temp",   "RH",    "PPTAMT",      "WS",
                                    "TmpMax",         "TmpMin", "RHMin", "HourlyPrecip"};
    // Each measurement gets one row before and one after the expected range in which it alone is
    // null. If any one of the nine weren't required, its rows would move the range to April 1 and
    // July 1.
    for (const char* column : required) {
        AddObs("ABC123", "1999-04-01 13:00:00", 0, column);
        AddObs("ABC123", "1999-07-01 13:00:00", 0, column);
    }
    AddObs("ABC123", nullptr, 0);
    // Earlier than all rows of ABC123, so it would become the first date if the station weren't
    // tested.
    AddObs("XYZ789", "1998-01-01 13:00:00", 0);
    // With a single complete row, the first and last dates are the same.
    AddObs("ONE001", "2001-08-08 08:00:00", 0);
    // A daily row only, so the station exists but has no hourly range. Its quote also has to get
    // through the query.
    AddObs("O'B", "2001-08-08 08:00:00", 1);

    struct
    {
        const char* station;
        bool found;
        DateTime first, last;
    } const cases[] = {
        {"ABC123", true, DateTime(1999, 5, 2, 13, 0, 0), DateTime(1999, 5, 3, 15, 0, 0)},
        // Cut to six characters.
        {"ABC1234", true, DateTime(1999, 5, 2, 13, 0, 0), DateTime(1999, 5, 3, 15, 0, 0)},
        {"ONE001", true, DateTime(2001, 8, 8, 8, 0, 0), DateTime(2001, 8, 8, 8, 0, 0)},
        {"O'B", false, {}, {}},
        {"NONE", false, {}, {}},
    };

    MakeDescriptionTable();
    CVantrelSet ws(&m_db);
    // Opened on its row beforehand, so that the final check can tell whether the searches moved
    // it.
    ws.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        // Starts from valid dates, so when nothing is found the method itself must mark both as
        // invalid.
        DateTime first(100.0), last(100.0);
        EXPECT_EQ(ws.GetHourlyRadiationRange(QString::fromUtf8(c.station), first, last), c.found);
        if (c.found) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        } else {
            EXPECT_EQ(first.GetStatus(), DateTime::invalid);
            EXPECT_EQ(last.GetStatus(), DateTime::invalid);
        }
    }
    // The working set stays where it was.
    EXPECT_EQ(ws.m_Description, QStringLiteral("Summer"));
}

} // namespace
