/*
 * Checks the rules behind the working set: validating and storing a form, listing stations and
 * SIGs, finding the years with data, loading and writing station rows, running the compute step
 * and saving report runs. The plain TEST cases need no database, while the TEST_F cases work on
 * the fixture's project. Some of these read back with raw SQL, past any values a recordset still
 * holds. Station rows are addressed by column number, and the rows that loading returns are what
 * storing takes back, so both must keep the same column order.
 */
#include "ProjectDbFixture.h"

#include "platform/db/DbException.h"
#include "shell/ReportCommand.h"
#include "shell/WorkingSetForm.h"
#include "database/UserVarTables.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

// The filled-in form the cases start from. A case spoils its own copy, so the message it gets
// comes from its edit and not from an earlier case.
WorkingSetCheck GoodForm()
{
    WorkingSetCheck f;
    f.entryIndex = 0;
    f.startYear = QStringLiteral("2001");
    f.endYear = QStringLiteral("2005");
    f.yearLower = 1990;
    f.yearUpper = 2020;
    f.periodIndex = 0;
    f.startMonthIndex = 0;
    f.endMonthIndex = 11;
    f.startDay = QStringLiteral("1");
    f.endDay = QStringLiteral("31");
    // The fields are id, name, fuel model, slope class and climate class. The slope "3x" is on
    // purpose: the passing cases that keep this station show that text after a valid class digit
    // is tolerated.
    f.stations.push_back({QStringLiteral("123456"), QStringLiteral("Pine"),
                          QStringLiteral("G - Short-Needle (Heavy Dead)"), QStringLiteral("3x"),
                          QStringLiteral("2")});
    return f;
}

// Gives the first column of the first row as text, whatever its SQL type, so numbers are compared
// as strings. SQL NULL, no row and a statement that does not prepare all give a null string.
// Finalizing a null statement does nothing, so one exit serves every path.
QString Value(Database& db, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    QString v;
    if (sqlite3_prepare_v2(db.Handle(), sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
        v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return v;
}

} // namespace

TEST(WorkingSetCheck, ReportsTheFirstProblemOnly)
{
    using Edit = void (*)(WorkingSetCheck&);
    struct Case
    {
        Edit edit;
        const char* message;
    };
    // The first row lacks both the entry and the start year, and the entry is what gets reported;
    // the second shows the start year going before the end year. Limits of 2030 and 0 are what
    // FindDataYears gives without weather: no year fits between them, so 2001 fails as a start
    // year. A day is held against 31 and not against its month, so February 31 passes here and is
    // cut later, when the form is stored. A form without stations passes too.
    const Case cases[] = {
        {[](WorkingSetCheck& f) { f.entryIndex = -1; f.startYear.clear(); },
         "ERROR: No SIG or Station selected for Active Working Set.\n\n"},
        {[](WorkingSetCheck& f) { f.startYear.clear(); f.endYear.clear(); },
         "ERROR: Start year can not zero or blank.\n\n"},
        {[](WorkingSetCheck& f) { f.endYear = QStringLiteral("0"); },
         "ERROR: End year can not zero or blank.\n\n"},
        {[](WorkingSetCheck& f) { f.endYear = QStringLiteral("x"); },
         "ERROR: End year: \"x\" is not a number.\n\n"},
        {[](WorkingSetCheck& f) { f.startYear = QStringLiteral("2005"); f.endYear = QStringLiteral("2001"); },
         "ERROR: End year can not be less then Start Year.\n\n"},
        {[](WorkingSetCheck& f) { f.startYear = QStringLiteral("1985"); },
         "ERROR: Start year must be from 1990 - 2020\n\n"},
        {[](WorkingSetCheck& f) { f.endYear = QStringLiteral("2021"); },
         "ERROR: End year must be from 1990 - 2020\n\n"},
        {[](WorkingSetCheck& f) { f.yearLower = 2030; f.yearUpper = 0; },
         "ERROR: Start year must be from 2030 - 0\n\n"},
        {[](WorkingSetCheck& f) { f.periodIndex = -1; },
         "ERROR: Analysis period length can not be blank.\n\n"},
        {[](WorkingSetCheck& f) { f.startMonthIndex = -1; }, "ERROR: Start month can not be blank.\n\n"},
        {[](WorkingSetCheck& f) { f.endMonthIndex = -1; }, "ERROR: End month can not be blank.\n\n"},
        {[](WorkingSetCheck& f) { f.startDay = QStringLiteral(" "); },
         "ERROR: Start day can not be zero or blank.\n\n"},
        {[](WorkingSetCheck& f) { f.startDay = QStringLiteral("35"); },
         "ERROR: Start day can not be greater than 31.\n\n"},
        {[](WorkingSetCheck& f) { f.endDay = QStringLiteral("0"); },
         "ERROR: End day can not be zero or blank.\n\n"},
        {[](WorkingSetCheck& f) { f.endDay = QStringLiteral("32"); },
         "ERROR: End day can not be greater than 31.\n\n"},
        {[](WorkingSetCheck& f) { f.stations[0].name = QStringLiteral("  "); f.stations[0].fuelModel.clear(); },
         "ERROR: No name for Station 123456!"},
        {[](WorkingSetCheck& f) { f.stations[0].fuelModel = QStringLiteral("a"); },
         "ERROR: No NFDRS fuel model for Station 123456!"},
        {[](WorkingSetCheck& f) { f.stations[0].slopeClass = QStringLiteral("6"); },
         "ERROR: No slope class for Station 123456!"},
        {[](WorkingSetCheck& f) { f.stations[0].climateClass = QStringLiteral("5"); },
         "ERROR: No climate class for Station 123456!"},
        // Passing forms.
        {[](WorkingSetCheck& f) { f.endYear = f.startYear; }, ""},
        {[](WorkingSetCheck& f) { f.startDay = QStringLiteral("31"); f.startMonthIndex = 1; }, ""},
        {[](WorkingSetCheck& f) { f.stations.clear(); f.stations.push_back({"9", "Z", "Z", "1", "4"}); }, ""},
        {[](WorkingSetCheck& f) { f.stations.clear(); }, ""},
    };
    for (const Case& c : cases) {
        WorkingSetCheck f = GoodForm();
        c.edit(f);
        EXPECT_EQ(ValidateWorkingSet(f), QString::fromLatin1(c.message)) << c.message;
    }
}

TEST(WorkingSetForm, DaysAreClampedToTheirMonth)
{
    struct Case
    {
        int day;
        const char* month;
        int stored;
    };
    // The function is given no year, so February always ends at 28, even for a typed 29. A month
    // name it does not know leaves the day as it is: "Bogus" keeps 31.
    const Case cases[] = {{29, "February", 28}, {31, "February", 28}, {28, "February", 28},
                          {31, "April", 30},    {31, "November", 30}, {30, "June", 30},
                          {31, "March", 31},    {31, "Bogus", 31},    {31, "December", 31}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampDay(c.day, QString::fromLatin1(c.month)), c.stored) << c.day << c.month;
}

TEST(WorkingSetForm, EntriesGiveTheirStationIdOrSIGName)
{
    // The id is the text before " - ", whatever its length and even when no name follows.
    EXPECT_EQ(StationIdOfEntry(QStringLiteral("1234 - Short Id")), "1234");
    EXPECT_EQ(StationIdOfEntry(QStringLiteral("123456 - Pine Ridge")), "123456");
    EXPECT_EQ(StationIdOfEntry(QStringLiteral("123456 - ")), "123456");
    EXPECT_TRUE(IsSIGEntry(QStringLiteral("SIG - North")));
    // The prefix must match in case: "Sig" does not mark a SIG.
    EXPECT_FALSE(IsSIGEntry(QStringLiteral("Sig - North")));
    EXPECT_EQ(SIGNameOfEntry(QStringLiteral("SIG - North")), "North");
    // A SIG name is cut to 20 characters: 30 go in, 20 come out.
    EXPECT_EQ(SIGNameOfEntry(QStringLiteral("SIG - ") + QString(30, QLatin1Char('n'))).size(), 20);
    // A null or empty model gives one space, which differs from the empty text for a letter
    // without a description. Case counts here as well, so "g" is not taken for G.
    EXPECT_EQ(FuelModelText(QString()), " ");
    EXPECT_EQ(FuelModelText(QStringLiteral("")), " ");
    EXPECT_EQ(FuelModelText(QStringLiteral("M")), "");
    EXPECT_EQ(FuelModelText(QStringLiteral("g")), "");
    EXPECT_EQ(FuelModelText(QStringLiteral("A")), "A - Western Annual Grasses");
    EXPECT_TRUE(FuelModelText(QStringLiteral("Z")).startsWith(QLatin1String("Z - ")));
}

TEST_F(ProjectDbTest, SavingStoresTheFormClampsDaysAndNotesChanges)
{
    auto set = OpenWorkingSet();
    WorkingSetEntries f;
    f.description = QStringLiteral("Mine");
    f.startYear = QStringLiteral("2000");
    f.endYear = QStringLiteral("2020");
    f.startDay = QStringLiteral("31");
    f.endDay = QStringLiteral("31");
    f.startMonth = QStringLiteral("February");
    f.endMonth = QStringLiteral("June");
    f.periodLength = QStringLiteral("15");
    f.entry = QStringLiteral("1234 - Short Id");
    bool changed = false;
    // An empty return means stored; otherwise the text is the message for the user. Both days are
    // typed as 31 and stored as February 28 and June 30.
    EXPECT_EQ(StoreWorkingSet(*set, f, &changed), "");
    EXPECT_TRUE(changed); // month and days differ from the master's row
    set->Requery();
    EXPECT_EQ(set->m_SIGStation, "1234");
    EXPECT_EQ(set->m_StartDay, 28);
    EXPECT_EQ(set->m_EndDay, 30);
    EXPECT_EQ(set->m_PeriodLength, "15");

    // Only the description and period: stored, not a change.
    f.description = QStringLiteral("O'Brien's");
    // The days are now given as they were stored, so cutting them can't count as a change. The
    // entry moves from a station to a SIG at the same time, and that leaves the flag false too.
    f.periodLength = QStringLiteral("1");
    f.startDay = QStringLiteral("28");
    f.endDay = QStringLiteral("30");
    f.entry = QStringLiteral("SIG - North");
    EXPECT_EQ(StoreWorkingSet(*set, f, &changed), "");
    EXPECT_FALSE(changed);
    set->Requery();
    EXPECT_EQ(set->m_Description, "O'Brien's");
    EXPECT_EQ(set->m_SIGStation, "SIG - North");

    // No entry chosen: the SIG/Station stays.
    f.entry.clear();
    // An empty entry is not written as an empty value; the stored SIG remains.
    EXPECT_EQ(StoreWorkingSet(*set, f, &changed), "");
    set->Requery();
    EXPECT_EQ(set->m_SIGStation, "SIG - North");
}

TEST_F(ProjectDbTest, ARefusedEntryStoresNothing)
{
    auto set = OpenWorkingSet();
    const QString before = set->m_Description;
    WorkingSetEntries f;
    f.startYear = QStringLiteral("2000");
    f.endYear = QStringLiteral("20x0");
    f.description = QStringLiteral("changed");
    // Starts as true to prove that a refused store clears the flag and does not just leave it
    // alone.
    bool changed = true;
    EXPECT_FALSE(StoreWorkingSet(*set, f, &changed).isEmpty());
    EXPECT_FALSE(changed);
    f.endYear = QStringLiteral("2001");
    // The years are valid now, so the length of 101 characters is the reason for this refusal.
    f.description = QString(101, QLatin1Char('d'));
    EXPECT_FALSE(StoreWorkingSet(*set, f, &changed).isEmpty());
    // An end year before the start year, said in the check's words.
    f.description = QStringLiteral("changed");
    f.startYear = QStringLiteral("2019");
    f.endYear = QStringLiteral("2015");
    EXPECT_EQ(StoreWorkingSet(*set, f, &changed), "ERROR: End year can not be less then Start Year.\n\n");
    EXPECT_FALSE(changed);
    // Drops whatever the refused attempts may have left in the recordset's fields, so the next
    // lines compare the stored row.
    set->Requery();
    EXPECT_EQ(set->m_Description, before);
    EXPECT_EQ(set->m_StartYear, 2000);
    EXPECT_EQ(set->m_EndYear, 2020);
}

TEST_F(ProjectDbTest, ListHoldsStationsUserValueStationsAndSIGsSorted)
{
    AddStation(QStringLiteral("200"), QStringLiteral("O'Hara"), QStringLiteral("G"));
    AddStation(QStringLiteral("100"), QStringLiteral("Alpha"), QStringLiteral("G"));
    AddWeather(QStringLiteral("200"), 2000, 2001);
    AddWeather(QStringLiteral("100"), 2000, 2001);
    AddWeather(QStringLiteral("300"), 2000, 2000); // not in the catalogue
    // The apostrophes in this SIG's name and in O'Hara must survive both the queries and the
    // search for the selected entry.
    AddSIG(QStringLiteral("North's"), {QStringLiteral("100")});
    AddSIG(QStringLiteral("Empty"), {});
    EXPECT_FALSE(UserVarTablesExist(&m_db));
    Exec(QStringLiteral("CREATE TABLE vtlUserVals (StationID CHAR(6), ObsDate DATETIME)"));
    // Station 150 has no weather and gets into the list through its user value. Station 100 has
    // both and must still appear once.
    Exec(QStringLiteral("INSERT INTO vtlUserVals VALUES ('150', '1995-01-01 00:00:00'), "
                        "('100', '1990-01-01 00:00:00')"));
    AddStation(QStringLiteral("150"), QStringLiteral("Beta"), QStringLiteral("G"));
    EXPECT_TRUE(UserVarTablesExist(&m_db));

    SIGStationList list = BuildSIGStationList(&m_db, QStringLiteral("SIG - North's"));
    std::vector<QString> texts;
    for (const auto& item : list.items)
        texts.push_back(item.text);
    // Sorted by the shown text, so the digits of station ids put them before the SIGs. Station 300
    // has weather but no catalogue row, and its name stays empty after the dash.
    const std::vector<QString> expected = {"100 - Alpha", "150 - Beta", "200 - O'Hara", "300 - ",
                                           "SIG - Empty", "SIG - North's"};
    EXPECT_EQ(texts, expected);
    // The position of the wanted entry in the sorted list, counted from 0. A bare station id such
    // as "150" also finds its entry, and -1 means that nothing matched.
    EXPECT_EQ(list.selected, 5);
    // An item's data tells its kind: 1 for a SIG, 0 for a station.
    EXPECT_EQ(list.items[5].data, 1);
    EXPECT_EQ(list.items[0].data, 0);

    EXPECT_EQ(BuildSIGStationList(&m_db, QStringLiteral("150")).selected, 1);
    EXPECT_EQ(BuildSIGStationList(&m_db, QStringLiteral("999")).selected, -1);
}

TEST_F(ProjectDbTest, DataYearsOfStationsAndSIGs)
{
    AddStation(QStringLiteral("1"), QStringLiteral("Grass"), QStringLiteral("G"));
    AddWeather(QStringLiteral("1"), 1985, 2021);
    AddStation(QStringLiteral("2"), QStringLiteral("Modern"), QStringLiteral("V"));
    AddWeather(QStringLiteral("2"), 1990, 2021);
    // With false as the last argument the records count as complete hourly ones. A V station goes
    // by these, so station 2 gets 2004 to 2020 and not the 1990 to 2021 of its other weather.
    AddWeather(QStringLiteral("2"), 2004, 2020, false);
    AddStation(QStringLiteral("3"), QStringLiteral("Dry"), QStringLiteral("V"));
    AddWeather(QStringLiteral("3"), 1995, 2010);
    AddStation(QStringLiteral("4"), QStringLiteral("Empty"), QStringLiteral("G"));
    AddSIG(QStringLiteral("Mixed"), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")});

    struct Case
    {
        const char* entry;
        const char* shown3; // the model the station grid shows for station 3
        const char* caption;
        int first, last;
        bool hourly;
    };
    // "SIG - Mixed" visits 1, 3, 2. Station 1 gives 1985 to 2021, then station 3, a V model
    // without hourly records, ends the walk with 0 and 0. When the grid shows G for station 3, its
    // years 1995 to 2010 count, station 2 adds 2004 to 2020, and the union is 1985 to 2021. A
    // model shown in the grid thus goes before the stored one. 2030 and 0 form an empty range, the
    // first year above the last.
    const Case cases[] = {
        {"1 - Grass", "", "Data Years (1985 - 2021)", 1985, 2021, false},
        {"2 - Modern", "", "Data Years (2004 - 2020)", 2004, 2020, true},
        {"3 - Dry", "", "No Suitable Hourly Data", 0, 0, false},
        {"3 - Dry", "G - Short-Needle (Heavy Dead)", "Data Years (1995 - 2010)", 1995, 2010, false},
        {"4 - Empty", "", "No Weather Data", 2030, 0, false},
        {"9 - ", "", "No Weather Data", 2030, 0, false},
        // The walk stops at the V member without complete hourly records.
        {"SIG - Mixed", "", "No Suitable Hourly Data", 0, 0, false},
        {"SIG - Mixed", "G", "Data Years (1985 - 2021)", 1985, 2021, false},
        {"SIG - Nothing", "", "No Weather Data", 2030, 0, false},
    };
    for (const Case& c : cases) {
        ShownFuelModels shown;
        if (c.shown3[0])
            shown.insert(QStringLiteral("3"), QString::fromLatin1(c.shown3));
        const DataYears y = FindDataYears(&m_db, QString::fromLatin1(c.entry), shown);
        EXPECT_EQ(y.Caption(), QString::fromLatin1(c.caption)) << c.entry << c.shown3;
        EXPECT_EQ(y.first, c.first) << c.entry;
        EXPECT_EQ(y.last, c.last) << c.entry;
        EXPECT_EQ(y.hourlyAvailable, c.hourly) << c.entry;
    }

    // The quick batch's rule: complete hourly years widen the weather years.
    EXPECT_EQ(FindDataYears(&m_db, QStringLiteral("2"), {}, true).Caption(),
              "Data Years (1990 - 2021)");

    // User values widen the years of a station with weather only.
    Exec(QStringLiteral("CREATE TABLE vtlUserVals (StationID CHAR(6), ObsDate DATETIME)"));
    // The values of station 1 lie on both sides of its 1985 to 2021 and widen it to 1980 to 2023.
    // Station 4 has a user value but no weather, and that alone gives it no data years.
    Exec(QStringLiteral("INSERT INTO vtlUserVals VALUES ('1', '1980-01-01 00:00:00'), "
                        "('1', '2023-01-01 00:00:00'), ('4', '2000-01-01 00:00:00')"));
    EXPECT_EQ(FindDataYears(&m_db, QStringLiteral("1 - Grass"), {}).Caption(),
              "Data Years (1980 - 2023)");
    EXPECT_EQ(FindDataYears(&m_db, QStringLiteral("4 - Empty"), {}).Caption(),
              "No Weather Data");
}

TEST(WorkingSetForm, YearBoxesKeepYearsInsideTheDataYears)
{
    DataYears y;
    y.first = 1990;
    y.last = 2020;
    EXPECT_EQ(PickStartYear(QString(), 2000, false, y), 2000);
    // With no stored year, 0, the box takes the edge of the data years: the first year for a
    // start, the last for an end.
    EXPECT_EQ(PickStartYear(QString(), 0, true, y), 1990);
    // A typed start equal to the last data year is replaced as well: 2020 becomes 1990, although
    // the stored 2000 would fit.
    EXPECT_EQ(PickStartYear(QStringLiteral("2020"), 2000, false, y), 1990);
    // Inside the range the stored year wins over a typed one.
    EXPECT_EQ(PickStartYear(QStringLiteral("2005"), 2000, false, y), 2000);
    EXPECT_EQ(PickEndYear(QStringLiteral("1985"), 2010, false, y), 2020);
    EXPECT_EQ(PickEndYear(QString(), 2010, false, y), 2010);
    EXPECT_EQ(PickEndYear(QString(), 0, true, y), 2020);
}

TEST_F(ProjectDbTest, LoadedStationsGetDefaultDatesAndMissingMembersNoRow)
{
    AddStation(QStringLiteral("1"), QStringLiteral("One"), QString());
    AddStation(QStringLiteral("3"), QStringLiteral("Three"), QStringLiteral("X"));
    Exec(QStringLiteral("UPDATE WxStation SET SCM_X = 104 WHERE StationID = '3'"));
    // Member 2 has no row in WxStation. It is passed over, so station 3 moves up to index 1.
    AddSIG(QStringLiteral("S"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    const auto rows = LoadStationRows(&m_db, QStringLiteral("SIG - S"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].text, "1");
    EXPECT_EQ(rows[1][0].text, "3");
    EXPECT_EQ(rows[0][2].text, " "); // null model
    EXPECT_EQ(rows[0][6].text, "01/01");
    EXPECT_EQ(rows[0][7].text, "12/31");
    EXPECT_EQ(rows[0][18].text, "09/15");
    EXPECT_FALSE(rows[0][21].hasNumber);
    EXPECT_TRUE(rows[1][2].text.startsWith(QLatin1String("X - ")));
    // Column 21 is read from the database column named after the row's own model, here SCM_X.
    // Station 1 has no model, hence no number in that cell above.
    EXPECT_DOUBLE_EQ(rows[1][21].number, 104); // SCM_X of an X row
    // Loading also writes: a missing date is filled in and stored in the station's row at once.
    // The grid shows month and day, "01/01", while the stored value carries the year 2008 and
    // 13:00.
    EXPECT_EQ(Value(m_db, QStringLiteral("SELECT GreenJulian FROM WxStation WHERE StationID = '1'")),
              "2008-01-01 13:00:00");
    EXPECT_EQ(Value(m_db, QStringLiteral("SELECT DormantJulian FROM WxStation WHERE StationID = '3'")),
              "2008-09-15 13:00:00");
}

TEST_F(ProjectDbTest, StoringRowsWritesWholeValuesAndTellsRealChanges)
{
    AddStation(QStringLiteral("1"), QStringLiteral("One"), QStringLiteral("W"));
    auto rows = LoadStationRows(&m_db, QStringLiteral("1 - One"));
    // Loading already stored the default dates, so writing the same rows back finds no difference.
    ASSERT_EQ(rows.size(), 1u);
    // Untouched rows, dates included, change nothing.
    EXPECT_FALSE(StoreStationRows(&m_db, rows));
    rows[0][1].text = QStringLiteral("Renamed");
    rows[0][21].number = 77;
    EXPECT_FALSE(StoreStationRows(&m_db, rows)); // name and Max SC are not compared
    // Joining the two columns in SQL checks both writes at once: "Renamed" and 77 read as
    // "Renamed77". The number went to SCM_W because the station's model is W.
    EXPECT_EQ(Value(m_db, QStringLiteral("SELECT Name || SCM_W FROM WxStation WHERE StationID = '1'")), "Renamed77");
    rows[0][16].number = 99999;
    EXPECT_TRUE(StoreStationRows(&m_db, rows));
    EXPECT_EQ(Value(m_db, QStringLiteral("SELECT Elevation FROM WxStation WHERE StationID = '1'")), "99999");
    // The cell's date is changed and its text left alone, and that is enough to count. The
    // elevation was stored by the call before, so the date is the one difference left.
    rows[0][6].date = DateTime(2008, 3, 15, 13, 0, 0);
    EXPECT_TRUE(StoreStationRows(&m_db, rows));
}

TEST_F(ProjectDbTest, AFailedStoreRollsBackEveryRow)
{
    AddStation(QStringLiteral("1"), QStringLiteral("One"), QStringLiteral("G"));
    AddStation(QStringLiteral("2"), QStringLiteral("Two"), QStringLiteral("G"));
    AddSIG(QStringLiteral("S"), {QStringLiteral("1"), QStringLiteral("2")});
    auto rows = LoadStationRows(&m_db, QStringLiteral("SIG - S"));
    ASSERT_EQ(rows.size(), 2u);
    // The trigger refuses station 2 alone, so the update of station 1 has gone through by the time
    // the store fails. Finding "One" again below therefore proves a rollback, not a store that
    // stopped before its first row.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON WxStation WHEN NEW.StationID = '2' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    rows[0][1].text = QStringLiteral("First");
    rows[1][1].text = QStringLiteral("Second");
    EXPECT_THROW(StoreStationRows(&m_db, rows), DbException);
    EXPECT_EQ(Value(m_db, QStringLiteral("SELECT Name FROM WxStation WHERE StationID = '1'")), "One");
    // A transaction left open would take in the writes that follow.
    EXPECT_FALSE(m_db.InTransaction());
}

namespace {

// Plays the compute step with a chosen outcome, a result code or an exception, and keeps what it
// was called with for the test to look at.
class FakeCompiler : public ClimCompiler
{
public:
    explicit FakeCompiler(int result, bool bThrow = false) : m_result(result), m_bThrow(bThrow) {}
    int CompileWithProgress(const std::vector<int>& vars, CVantrelSet* pSet) override
    {
        // Recorded before the throw, so the throwing case can be checked like the others.
        m_vars = vars;
        m_seenPeriod = pSet->m_PeriodLength;
        if (m_bThrow)
            throw std::runtime_error("compile");
        return m_result;
    }
    int m_result;
    bool m_bThrow;
    std::vector<int> m_vars;
    QString m_seenPeriod;
};

} // namespace

TEST_F(ProjectDbTest, ComputeStepRunsWithItsPeriodLengthAndPutsTheOldOneBack)
{
    auto set = OpenWorkingSet();
    set->Edit();
    set->m_PeriodLength = QStringLiteral("15");
    set->Update();
    struct Case
    {
        int result;
        bool bThrow, bStore, done;
    };
    // A result of 1 alone counts as done. 0x10002 has the 2 of a failure in its low half with bit
    // 16 set above it, so a cancelled run can be told from a failed one by the whole value.
    const Case cases[] = {{1, false, false, true},
                          {2, false, true, false},       // failed
                          {0x10002, false, false, false}, // cancelled
                          {1, true, true, false}};       // throws
    for (const Case& c : cases) {
        FakeCompiler fake(c.result, c.bThrow);
        // Stays false when the call below throws before it can assign.
        bool done = false;
        try {
            done = CompileWorkingSet(fake, {11, 15}, *set, QStringLiteral("1"), c.bStore);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.bThrow);
        }
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(fake.m_seenPeriod, "1");
        EXPECT_EQ(fake.m_vars, (std::vector<int>{11, 15}));
        // The step saw "1", but afterwards both the recordset and the table hold "15" again, after
        // a failure, a cancel or an exception just as after success.
        EXPECT_EQ(set->m_PeriodLength, "15");
        EXPECT_EQ(Value(m_db, QStringLiteral("SELECT PeriodLength FROM vtlDescription")), "15");
    }
}

TEST(ReportCommand, CompilerComesFromTheInstalledFactory)
{
    // Without a factory there is no compiler, and callers get null.
    EXPECT_EQ(MakeClimCompiler(nullptr), nullptr);
    SetClimCompilerFactory([](Database*) { return std::make_unique<FakeCompiler>(1); });
    EXPECT_NE(MakeClimCompiler(nullptr), nullptr);
    // The factory is global, so it is taken out again for the tests that follow.
    SetClimCompilerFactory({});
}

TEST_F(ProjectDbTest, RunSavingFollowsTheOptionsSwitch)
{
    auto set = OpenWorkingSet();
    const QString runs = QStringLiteral("SELECT COUNT(*) FROM vtlRuns");
    // The count is read first because the project may hold saved runs already; the checks go by
    // the difference.
    const QString before = Value(m_db, runs);
    Exec(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 0"));
    EXPECT_FALSE(SaveReportRun(QStringLiteral("Pocket Card"), set.get()));
    EXPECT_EQ(Value(m_db, runs), before);
    Exec(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"));
    EXPECT_TRUE(SaveReportRun(QStringLiteral("Pocket Card"), set.get()));
    EXPECT_EQ(Value(m_db, runs).toInt(), before.toInt() + 1);
}

// The reason is worked out from the entry's text alone, with no database at hand. No entry, a SIG
// and a station get different advice, and the station's id is cut from its entry: "452918 -
// Wellpinit" gives 452918.
TEST(HourlyReason, NamesWhatTheUserCanChange)
{
    const struct
    {
        const char* entry;
        const char* says;
    } cases[] = {
        {"", "Choose a station with hourly observations"},
        {"SIG - North", "choose a station instead of the SIG"},
        {"452918 - Wellpinit", "Station 452918 has no hourly observations (\"R\" records)"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(HourlyUnavailableReason(QString::fromLatin1(c.entry)).contains(QLatin1String(c.says)))
            << c.entry;
}
