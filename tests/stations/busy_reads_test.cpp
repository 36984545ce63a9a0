/*
 * Sets two connections on one project database against each other: the second takes an exclusive
 * lock, and a table of station, unit and variable reads then runs on the first. Each read has to
 * end in a DbException with the busy text. The sample rows go in before the lock is taken, since
 * the first connection could not write them afterwards. Once the lock is released, two of the
 * reads run again to show that they now find data.
 */
#include "climatology/clim_fixture.h"

#include "database/StationsWithWeather.h"
#include "platform/db/DbException.h"
#include "stations/StationEdits.h"
#include "stations/UserVars.h"
#include "stations/WeatherFlags.h"

#include <sqlite3.h>

#include <functional>

using climtest::Project;

namespace {

// Reads made while another program holds the project for a write stop with
// the busy message; none of them passes for a read of no rows (a free SIG
// name, a first unit id, a station without weather).
TEST(BusyReads, ReadsDuringAnotherProgramsWriteThrowTheBusyMessage)
{
    Project p;
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("Ridge")}, {"DESCRIPTION", QStringLiteral("Ridge group")}});
    p.Insert("WxStation", {{"StationID", QStringLiteral("100001")}, {"Name", QStringLiteral("Ridge top")}});
    p.Insert("WXObs", {{"StationID", QStringLiteral("100001")},
                       {"ObsDate", QStringLiteral("2020-07-01 13:00:00")},
                       {"DailyObs", 1},
                       {"SnowFlag", 0}});
    Database other;
    other.Open(p.db()->GetDatabaseName());
    // The timeout belongs to this connection alone. Zero makes SQLite report the lock at once
    // instead of retrying, so the cases don't each wait.
    sqlite3_busy_timeout(p.db()->Handle(), 0); // no waiting in the test

    const struct
    {
        const char* name;
        std::function<void(Database*)> read;
    } cases[] = {
        {"SIG name check", [](Database* db) { CheckNewSIGName(db, QStringLiteral("Ridge")); }},
        {"next unit id", [](Database* db) { NextUnitId(db, UnitLevel::Agency); }},
        {"unit list", [](Database* db) { UnitListRows(db, UnitLevel::Agency, 0); }},
        {"stations with weather", [](Database* db) { StationsWithWeather(db); }},
        {"data years", [](Database* db) { StationDataYears(db, QStringLiteral("100001")); }},
        {"user variables", [](Database* db) { LoadUserVars(*db); }},
    };
    // EXCLUSIVE takes the lock at the BEGIN, with no write needed; a plain BEGIN would lock
    // nothing until its first statement.
    ASSERT_EQ(sqlite3_exec(other.Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read(p.db());
            // ADD_FAILURE records the failure without leaving the test, so the remaining reads
            // still run and the COMMIT below is reached.
            ADD_FAILURE() << "the read went on during another program's write";
        } catch (const DbException& e) {
            EXPECT_EQ(e.m_strError,
                      QStringLiteral("The project is in use by another program; nothing was changed."));
        }
    }
    ASSERT_EQ(sqlite3_exec(other.Handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(CheckNewSIGName(p.db(), QStringLiteral("Ridge")).isEmpty());
    EXPECT_GT(NextUnitId(p.db(), UnitLevel::Agency), 1);
}

} // namespace
