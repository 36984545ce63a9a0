/*
 * Tests the station, SIG and fire unit edits as plain functions on a database, with no dialog in
 * between. The check functions, and the saves that check first, return a message that is empty
 * when all is well; database failures come out as DbException. Two tests use triggers to make a
 * write fail halfway and then look for leftovers, since a station save or delete touches more than
 * one table and has to be all or nothing. Results are read through the raw SQLite handle, past the
 * functions being tested.
 */
#include "climatology/clim_fixture.h"

#include "database/CSIGStationSet.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "stations/StationEdits.h"

#include <QLocale>

#include <sqlite3.h>

using climtest::Project;

namespace {

// Returns the first column of the first row, or -1 when there is none. A query that does not
// prepare is reported with its text, so a mistyped one is not taken for a wrong count.
long Count(Database* db, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db->Handle(), sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK)
        << sql.toStdString();
    long n = -1;
    if (sqlite3_step(s) == SQLITE_ROW)
        n = long(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return n;
}

// Like Count, but keeps the fraction, which a weight such as 2.5 would lose as an integer. The
// weights read with it are above zero, so -1 can only mean that no row was found.
double Real(Database* db, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->Handle(), sql.toUtf8().constData(), -1, &s, nullptr);
    double v = -1;
    if (sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
    return v;
}

// Hourly "R" rows of one day from 11:00 to 15:00, none flagged.
void Hourly(Project& p, const QString& id, int day)
{
    // The hour goes into both the date text and the Hour column, so the two agree. The %02d keeps
    // the date text at a fixed width.
    for (int h = 11; h <= 15; ++h)
        p.Insert("WXObs", {{"StationID", id},
                           {"ObsDate", QString::asprintf("2020-07-%02d %02d:00:00", day, h)},
                           {"ObsType", QStringLiteral("R")},
                           {"Hour", h},
                           {"DailyObs", 0},
                           {"Temp", 80}});
}

struct Fresh : Project
{
    // Starts with an empty catalogue, so a test can count stations without allowing for others.
    Fresh() { db()->ExecuteSQL(QStringLiteral("DELETE FROM WxStation")); }
};

} // namespace

// Rows with two faults fix the order: "10001" with a blank name reports its length, and "100001"
// with a blank name reports the duplicate. "1000 1" has six characters, so it passes the length
// check and fails on the blank, with the longer message. An edit skips the ID checks, or an
// existing station could never be saved.
TEST(StationEdits, StationChecksComeInOrder)
{
    Fresh p;
    p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
    struct Case
    {
        bool isNew;
        const char* id;
        const char* name;
        QString message;
    } cases[] = {
        {true, "10001", "", QStringLiteral("ERROR: StationID must contain 6 digits.\n")},
        {true, "1000 1", "X", QStringLiteral("ERROR: StationID must contain 6 digits.\nNo blanks or characters.")},
        {true, "10000A", "X", QStringLiteral("ERROR: StationID must contain 6 digits.\nNo blanks or characters.")},
        {true, "100001", "", QStringLiteral("ERROR: StationID 100001 already exists!\n")},
        {true, "100002", "  ", QStringLiteral("ERROR: Station name can not be blank.\n")},
        {true, "100002", "Mesa", QString()},
        // An edit checks the name only.
        {false, "100001", " ", QStringLiteral("ERROR: Station name can not be blank.\n")},
        {false, "100001", "Ridge", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateStation(p.db(), c.isNew, QLatin1String(c.id), QLatin1String(c.name)),
                  c.message)
            << c.id << " / " << c.name;
}

// WriteStationRow is told the observation hour from before the edit, here 13, and compares it with
// the one now in the set. Only a difference makes it touch the weather rows.
TEST(StationEdits, ReflagRunsOnlyWhenTheObservationHourChanged)
{
    Fresh p;
    p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
    Hourly(p, QStringLiteral("100001"), 1);
    Database* db = p.db();
    // This selects the hour itself, so Count returns the hour of the flagged row and not a number
    // of rows.
    const QString flagged =
        QStringLiteral("SELECT Hour FROM WXObs WHERE StationID = '100001' AND DailyObs = 1");

    CSIGStationSet s(db);
    s.m_strFilter = QStringLiteral("[StationID] = '100001'");
    s.Open();
    // Same hour (13): WXObs untouched, although no row is flagged.
    s.Edit();
    s.m_Name = QStringLiteral("Ridge Top");
    WriteStationRow(db, s, false, 13, false);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE DailyObs = 1")), 0);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WxStation WHERE Name = 'Ridge Top'")), 1);

    s.Edit();
    // Changing 13 to 14 flags the 14:00 row. The second count shows that it is the only one
    // flagged that day.
    s.m_RegSchedObs = 14;
    WriteStationRow(db, s, false, 13, false);
    EXPECT_EQ(Count(db, flagged), 14);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE DailyObs = 1")), 1);
}

// The station row and the flags must change together. Otherwise a station could say that it
// observes at 12 while its weather is still flagged for 13.
TEST(StationEdits, StationRowAndReflagAreOneTransaction)
{
    Fresh p;
    p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
    Hourly(p, QStringLiteral("100001"), 1);
    // Two daily rows on one day: the re-flag must unflag one of them, and
    // that write fails.
    p.Daily(QStringLiteral("100001"), 2020, 7, 2, 80, 20, 5, 0.0, 13);
    p.Daily(QStringLiteral("100001"), 2020, 7, 2, 80, 20, 5, 0.0, 14);
    Database* db = p.db();
    // The trigger lets flags be set and fails only when an "O" row loses its flag. RAISE(ABORT)
    // undoes the one statement but leaves the transaction open, so the rollback has to come from
    // WriteStationRow.
    db->ExecuteSQL(QStringLiteral("CREATE TRIGGER keepo BEFORE UPDATE ON WXObs WHEN NEW.DailyObs = 0 "
                                  "AND OLD.ObsType = 'O' BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    CSIGStationSet s(db);
    s.m_strFilter = QStringLiteral("[StationID] = '100001'");
    s.Open();
    s.Edit();
    s.m_Name = QStringLiteral("Changed");
    s.m_RegSchedObs = 12;
    EXPECT_THROW(WriteStationRow(db, s, false, 13, false), DbException);
    // Both the name and the hour are the old ones again, although the station row itself had
    // nothing wrong with it.
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WxStation WHERE Name = 'Ridge' AND "
                                       "RegSchedObs = 13")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE Hour = 12 AND DailyObs = 1")), 0);
    // A transaction left open here would swallow whatever is written next on this connection.
    EXPECT_FALSE(db->InTransaction());
}

// Deleting a station's weather also ends its SIG memberships, but the catalogue row and the SIG
// stay. The second station is there to show that the delete keeps to one ID.
TEST(StationEdits, StationDeleteTouchesWeatherAndMembershipsOnly)
{
    Fresh p;
    Database* db = p.db();
    p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
    p.Station(QStringLiteral("100002"), QStringLiteral("Mesa"));
    p.Daily(QStringLiteral("100001"), 2020, 7, 1, 80, 20);
    p.Daily(QStringLiteral("100002"), 2020, 7, 1, 80, 20);
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("North")}, {"DESCRIPTION", QString()}, {"WEIGHTED", 0}});
    p.Member(QStringLiteral("North"), QStringLiteral("100001"), 2.0);
    p.Member(QStringLiteral("North"), QStringLiteral("100002"), 3.0);

    DeleteStationWeather(db, QStringLiteral("100001"));
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE StationID = '100001'")), 0);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE StationID = '100002'")), 1);
    // The membership left over is the one of 100002.
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WxStation")), 2);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGS")), 1);

    // The list: weather only, unless all are asked for.
    const auto rows = StationListRows(db, false);
    // 100001 is still catalogued but has no weather now, so it drops out of the short list and
    // stays in the full one.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, QStringLiteral("100002"));
    EXPECT_EQ(StationListRows(db, true).size(), 2u);
}

TEST(StationEdits, AFailedStationDeleteLeavesEverything)
{
    Fresh p;
    Database* db = p.db();
    p.Daily(QStringLiteral("100001"), 2020, 7, 1, 80, 20);
    p.Member(QStringLiteral("North"), QStringLiteral("100001"), 2.0);
    // The weather itself could be deleted without trouble; the failure comes from the membership.
    // Both counts must still be 1, whichever table is handled first.
    db->ExecuteSQL(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON vtlSIGCatalog BEGIN "
                                  "SELECT RAISE(ABORT, 'locked'); END"));
    EXPECT_THROW(DeleteStationWeather(db, QStringLiteral("100001")), DbException);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM WXObs")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog")), 1);
}

// A weather ID that differs from the catalogue in case alone is not an exact match, and neither is
// one with no catalogue row at all. Both are returned, with the exact flag off.
TEST(StationEdits, WeatherIdsMatchTheCatalogueExactly)
{
    Fresh p;
    Database* db = p.db();
    p.Station(QStringLiteral("ABC123"), QStringLiteral("Upper"));
    p.Daily(QStringLiteral("abc123"), 2020, 7, 1, 80, 20);
    p.Daily(QStringLiteral("999999"), 2020, 7, 1, 80, 20);
    const auto wx = StationsWithWeather(db);
    ASSERT_EQ(wx.size(), 2u);
    for (const auto& s : wx)
        EXPECT_FALSE(s.exact) << s.id.toStdString();
    // The layer's own comparison still finds the name, for callers that want it.
    EXPECT_EQ(wx[1].id, QStringLiteral("abc123"));
    EXPECT_EQ(wx[1].name, QStringLiteral("Upper"));
    // 999999 comes first, as digits sort before letters, and its name is empty because nothing in
    // the catalogue resembles it.
    EXPECT_EQ(wx[0].name, QString());
    // Weather without a catalogue row lists nothing, not the catalogue.
    EXPECT_TRUE(StationListRows(db, false).empty());
    // No weather at all: the whole catalogue.
    db->ExecuteSQL(QStringLiteral("DELETE FROM WXObs"));
    // The single row is ABC123, which had no exact weather and was left out a moment ago.
    EXPECT_EQ(StationListRows(db, false).size(), 1u);
}

// The name is trimmed before it is measured: 14 letters with two blanks on each side are 18
// characters and still pass, while 15 letters fail. The search for a duplicate ignores case but
// compares whole names, so "O'Brien2" is free.
TEST(StationEdits, NewSIGNameChecks)
{
    Fresh p;
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("O'Brien")}, {"DESCRIPTION", QString()}, {"WEIGHTED", 0}});
    const QString dup = QStringLiteral("ERROR: SIG %1 already exists.\nSIG Name must be unique.\n");
    struct Case
    {
        const char* name;
        QString message;
    } cases[] = {
        {"   ", QStringLiteral("ERROR: SIG Name can not be blank.\n")},
        {"ABCDEFGHIJKLMNO", QStringLiteral("ERROR: SIG Name can not exceed 14 characters.\n")},
        {"  ABCDEFGHIJKLMN  ", QString()},
        {"O'Brien", dup.arg(QStringLiteral("O'Brien"))},
        {"o'brien ", dup.arg(QStringLiteral("o'brien"))},
        {"O'Brien2", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewSIGName(p.db(), QLatin1String(c.name)), c.message) << c.name;
}

// Saves a SIG twice, with weights set in between. The second save must work out who stayed, who
// left and who is new, because writing all members afresh would lose the weights.
TEST(StationEdits, SIGSaveKeepsStayingWeightsAndWorksWithAQuote)
{
    Fresh p;
    Database* db = p.db();
    const QString sig = QStringLiteral("O'Brien");
    // Members arrive as the text of the list, "ID - name", and the ID in front is what gets
    // stored. The SIG name is trimmed, so the lookup with the bare name finds it.
    SaveSIG(db, true, QStringLiteral(" O'Brien "), QStringLiteral("d"),
            {QStringLiteral("100001 - Ridge"), QStringLiteral("100002 - Mesa")});
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGS WHERE SIG = ") + SqlQuote(sig)), 1);
    // Neither weight is 1, the weight a new member gets, so a reset would be noticed.
    SaveWeights(db, sig, {{QStringLiteral("100001"), 2.5}, {QStringLiteral("100002"), 0.5}});
    // 100003 has no weather and is listed as a member: it stays with its weight.
    p.Member(sig, QStringLiteral("100003"), 4.0);

    // 100001 and 100003 stay, 100002 is no longer listed and goes, and 100004 joins.
    SaveSIG(db, false, sig, QStringLiteral("new text"),
            {QStringLiteral("100001 - Ridge"), QStringLiteral("100003 - "), QStringLiteral("100004 - Flat")});
    const QString w = QStringLiteral("SELECT WeightFactor FROM vtlSIGCatalog WHERE SIG = ") +
                      SqlQuote(sig) + QStringLiteral(" AND StationID = '%1'");
    // The two that stayed keep 2.5 and 4; the newcomer starts at 1.
    EXPECT_DOUBLE_EQ(Real(db, w.arg(QStringLiteral("100001"))), 2.5);
    EXPECT_DOUBLE_EQ(Real(db, w.arg(QStringLiteral("100003"))), 4.0);
    EXPECT_DOUBLE_EQ(Real(db, w.arg(QStringLiteral("100004"))), 1.0);
    // Three rows are left, so 100002 is gone and nobody was added twice.
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog")), 3);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGS WHERE DESCRIPTION = 'new text'")), 1);

    // Deleting the SIG takes its members along, so no membership is left pointing at a missing
    // SIG.
    DeleteSIG(db, sig);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog")), 0);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM vtlSIGS")), 0);
}

TEST(StationEdits, WeightsMustBeGreaterThanZero)
{
    const QString refused = QStringLiteral("ERROR: All weights must be greater than zero!");
    EXPECT_EQ(CheckWeights({QStringLiteral("1"), QStringLiteral("0.5")}), QString());
    // A SIG with no members has no weight to refuse.
    EXPECT_EQ(CheckWeights({}), QString());
    // The bad weight comes second, after a good one, so checking just the first would miss it.
    // Blank and unreadable text is refused like zero.
    for (const char* bad : {"0", "-1", "", "  ", "abc"})
        EXPECT_EQ(CheckWeights({QStringLiteral("1"), QLatin1String(bad)}), refused) << bad;
}

TEST(StationEdits, WeightsReadTheUsersDecimalSeparator)
{
    // A default QLocale is a copy of the one in force, kept so that it can be put back. setDefault
    // acts on the whole process, so tests run later would otherwise read numbers the German way.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    // With a German default both the comma and the point are taken as the decimal sign.
    EXPECT_EQ(CheckWeights({QStringLiteral("0,5"), QStringLiteral("0.5")}), QString());
    // "0,0" is read as a number and refused for being zero.
    EXPECT_FALSE(CheckWeights({QStringLiteral("0,0")}).isEmpty());
    QLocale::setDefault(before);
}

// The next ID is one above the highest in the table of that level. An empty table has no maximum,
// and numbering then starts at 1.
TEST(StationEdits, NextUnitIdIsTableMaxPlusOne)
{
    Fresh p;
    Database* db = p.db();
    const long agencies = NextUnitId(db, UnitLevel::Agency);
    EXPECT_EQ(agencies, Count(db, QStringLiteral("SELECT MAX(AgencyID) FROM FireAgency")) + 1);
    db->ExecuteSQL(QStringLiteral("DELETE FROM FireSubunits"));
    EXPECT_EQ(NextUnitId(db, UnitLevel::Subunit), 1);
    ASSERT_EQ(SaveUnitRow(db, UnitLevel::Subunit, true, 1, 7, QStringLiteral("S1"), QStringLiteral("One")), QString());
    EXPECT_EQ(NextUnitId(db, UnitLevel::Subunit), 2);
}

// Builds one agency, region, unit and subunit, each naming the one above as its parent, and then
// deletes from the top. A fire that refers to all four has to survive.
TEST(StationEdits, CascadeDeleteLeavesFiresAndOtherAgencies)
{
    Fresh p;
    Database* db = p.db();
    // The four numbers come from separate tables, so they may be equal. Each is free until its row
    // is saved.
    const long a = NextUnitId(db, UnitLevel::Agency);
    const long r = NextUnitId(db, UnitLevel::Region);
    const long u = NextUnitId(db, UnitLevel::Unit);
    const long s = NextUnitId(db, UnitLevel::Subunit);
    ASSERT_EQ(SaveAgency(db, true, a, QStringLiteral(" Mine ")), QString());
    ASSERT_EQ(SaveUnitRow(db, UnitLevel::Region, true, r, a, QStringLiteral("R1"), QStringLiteral("North")), QString());
    ASSERT_EQ(SaveUnitRow(db, UnitLevel::Unit, true, u, r, QStringLiteral("U1"), QStringLiteral("Unit")), QString());
    ASSERT_EQ(SaveUnitRow(db, UnitLevel::Subunit, true, s, u, QStringLiteral("S1"), QStringLiteral("Sub")), QString());
    // QVariant has no constructor for long, and the cast to qlonglong settles which one is meant.
    p.Insert("Fires", {{"FireNumber", QStringLiteral("F1")}, {"AgencyID", qlonglong(a)},
                       {"RegionID", qlonglong(r)}, {"UnitID", qlonglong(u)}, {"SubunitID", qlonglong(s)}});
    // Taken after the new region was saved, so exactly one fewer must remain; a larger drop would
    // mean that another agency lost its regions.
    const long before = Count(db, QStringLiteral("SELECT COUNT(*) FROM FireRegions"));

    DeleteUnitCascade(db, UnitLevel::Agency, a);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM FireAgency WHERE AgencyID = %1").arg(a)), 0);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM FireRegions")), before - 1);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM FireUnits WHERE UnitID = %1").arg(u)), 0);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM FireSubunits WHERE SubunitID = %1").arg(s)), 0);
    // The fire keeps the ID of the agency even though that agency no longer exists.
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM Fires WHERE AgencyID = %1").arg(a)), 1);
}

TEST(StationEdits, AgencyNamesAndUnitCodes)
{
    Fresh p;
    Database* db = p.db();
    // Any permanent agency will do as a name that is already taken. It is read here because the
    // helpers above return only numbers.
    const QString builtIn = [&] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db->Handle(), "SELECT Name FROM FireAgency WHERE Permanent = 1 LIMIT 1",
                           -1, &s, nullptr);
        QString name;
        // The text belongs to the statement, so it is copied into the QString before
        // sqlite3_finalize releases it.
        if (sqlite3_step(s) == SQLITE_ROW)
            name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).trimmed();
        sqlite3_finalize(s);
        return name;
    }();
    // An empty name would bring the message for blank names and not the one for duplicates
    // expected next.
    ASSERT_FALSE(builtIn.isEmpty());
    const long id = NextUnitId(db, UnitLevel::Agency);
    EXPECT_EQ(SaveAgency(db, true, id, builtIn),
              QStringLiteral("ERROR: Agency Name '%1' already exists!\n").arg(builtIn));
    EXPECT_EQ(SaveAgency(db, true, id, QStringLiteral("  ")),
              QStringLiteral("ERROR: Agency Name can not be blank!\n"));
    ASSERT_EQ(SaveAgency(db, true, id, QStringLiteral("Co-op's")), QString());
    // The row being edited does not count as a duplicate of itself, or an agency could not be
    // saved without renaming it.
    EXPECT_EQ(SaveAgency(db, false, id, QStringLiteral("Co-op's")), QString()); // own name

    // The code is checked before the name is, and 900 is never stored, since both calls are
    // refused.
    EXPECT_EQ(SaveUnitRow(db, UnitLevel::Region, true, 900, id, QStringLiteral(" "), QStringLiteral("n")),
              QStringLiteral("ERROR: The code field can not be blank!"));
    EXPECT_EQ(SaveUnitRow(db, UnitLevel::Region, true, 900, id, QStringLiteral("c"), QStringLiteral("")),
              QStringLiteral("ERROR: The name field can not be blank!"));
    // The split is at the first blank only, so "CD" stays with the name. Text with no blank gives
    // an empty name.
    const auto split = SplitUnitName(QStringLiteral("AB CD East Side"));
    EXPECT_EQ(split.first, QStringLiteral("AB"));
    EXPECT_EQ(split.second, QStringLiteral("CD East Side"));
    EXPECT_EQ(SplitUnitName(QStringLiteral("Solo")).second, QString());
}
