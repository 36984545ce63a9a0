/*
 * Runs the daily listing over one small winter data set and compares its printed text, its
 * delimited form and the table it exports, then covers a failed export and a variable that was not
 * compiled. Each test fills its own project with WinterListing, compiles the variables with an
 * engine and only then asks for the report. Printed listings are read back from the path that the
 * report call returns, and exported rows through SQL with Column. Two tests replace the report
 * opener, and one also the database error reporter. These hooks outlive a test, so each is put
 * back before the test ends.
 */
#include "report_fixture.h"

#include "database/CUserVarSet.h"
#include "output/TextReport.h"
#include "platform/db/DbException.h"

#include <sqlite3.h>

using climtest::ExpectLines;
using climtest::ReportProject;

namespace {

// Compile indices, one less than the VarID of the same variable in vtlClimateOptions: 0 goes with
// VarID 1 and 4 with VarID 5.
constexpr int kTemp = 0, kRH = 4;

// Weather on a few days of a December 31 to March 1 window, RH missing on
// one; fires on listed days, one on 29 February.
void WinterListing(ReportProject& p, const QString& id = QStringLiteral("ST1"))
{
    p.Station(id, QStringLiteral("Alpha"));
    Transaction t(*p.db());
    p.Daily(id, 2003, 1, 1, 40, 50);
    p.Daily(id, 2003, 2, 28, 41, 51);
    p.Daily(id, 2003, 12, 31, 42, 52);
    p.Daily(id, 2004, 2, 28, 43, 53);
    p.Daily(id, 2004, 3, 1, 44, 54);
    // LIKE with a trailing % matches the date whatever time follows it. The row itself stays, so
    // March 1 still gets a line, with RH blank in print and null in the export.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [WXObs] SET [RH] = NULL WHERE [ObsDate] LIKE '2004-03-01%'"));
    // Ties the station to agency 1, the AgencyID that each fire below carries.
    p.Insert("vtlFireAssociations", {{"SIG/Station", id}, {"AgencyID", 1}});
    struct Fire
    {
        const char* at;
        double acres;
        int cause;
    };
    // January 1 has two fires of different causes, so a filter on cause 1 counts one of them, and
    // their acres add up to 10.25. The December 31 fire has cause 2 and drops out under that
    // filter.
    for (const Fire& f : {Fire{"2003-01-01 10:00:00", 0.25, 1}, Fire{"2003-01-01 12:00:00", 10.0, 5},
                          Fire{"2003-12-31 15:00:00", 1.0, 2}, Fire{"2004-02-29 11:00:00", 5.0, 1}})
        p.Insert("Fires", {{"Discovery", QLatin1String(f.at)},
                           {"TotalAcres", f.acres},
                           {"StatisticalCause", f.cause},
                           {"AgencyID", 1}});
    // Clears every mark first, so that just the two variables marked next are listed, whatever the
    // project started with.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"));
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1"));
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 2 WHERE [VarID] = 5"));
    t.Commit();
    // The window runs over the year's end, and lines follow the day within the window, then the
    // year. So 12/31/2003 comes before 01/01/2003, and 02/28/2003 before 02/28/2004.
    p.WorkingSet(id, 2003, 2004, "December", 31, "March", 1, "1");
}

// Turns on every fire column and leaves out the report heading, so the expected text can start at
// the column names. Time format 0 prints 13:00; the export test overrides it with 2.
ListingOptions AllFireColumns()
{
    ListingOptions o;
    o.bFireCount = o.bLargeFireCount = o.bSizeClassCount = o.bTotalAcres = 1;
    o.bReportHeader = 0;
    o.nTimeFormat = 0;
    o.bStationIdEachRecord = 1;
    return o;
}

} // namespace

// Returns the first column of each row, joined with semicolons in query order, so a whole result
// fits one comparison. NULL becomes "null", which keeps it apart from empty text, and a statement
// that cannot be prepared gives "<error>", which matches no expected value.
QString Column(Database& db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db.Handle(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("<error>");
    // The type is asked before the text, because sqlite3_column_text may convert the value and
    // leave the type undefined.
    while (sqlite3_step(st) == SQLITE_ROW)
        out << (sqlite3_column_type(st, 0) == SQLITE_NULL
                    ? QStringLiteral("null")
                    : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return out.join(QLatin1Char(';'));
}

// The two January 1 fires make 10.25 acres, printed as 10.2. A day with weather but no fires still
// has its line, with zeros.
TEST(ClimDailyListing, FixedLayoutWithFiresOnTheLineOfTheirDate)
{
    ReportProject p;
    WinterListing(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, p.ws.get()), 1);
    // January's fires come after December's line; the fire of 29 February
    // counts on the 28th; 0.25 acres is class A, 10 class C and large, 5 large.
    ExpectLines(
        ReportProject::Read(engine.DailyListingReport(AllFireColumns(), 0, 0)),
        QStringLiteral(
            "Station  DATE       Time   Temp    RH #Fires   #LgFires     #A     #B     #C     #D     #E     #F     #G    #Acres \n"
            "-----------------------------------------------------------------------------------------------------------------------\n"
            "     ST1 12/31/2003 13:00    42    52      1         0      0      1      0      0      0      0      0        1.0 \n"
            "     ST1 01/01/2003 13:00    40    50      2         1      1      0      1      0      0      0      0       10.2 \n"
            "     ST1 02/28/2003 13:00    41    51      0         0      0      0      0      0      0      0      0        0.0 \n"
            "     ST1 02/28/2004 13:00    43    53      1         1      0      1      0      0      0      0      0        5.0 \n"
            "     ST1 03/01/2004 13:00    44            0         0      0      0      0      0      0      0      0        0.0 \n"));
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

// The cause filter changes the counts, not the lines: December 31 shows 0 because its fire has
// cause 2, and January 1 shows 1 of its 2. A missing RH leaves an empty field between two pipes,
// so later fields keep their place.
TEST(ClimDailyListing, DelimitedLayoutHeadingAndCauseFilter)
{
    ReportProject p;
    WinterListing(p);
    p.Options(4); // like 3: a pipe
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, p.ws.get()), 1);
    ListingOptions o;
    o.nFireCause = 1;
    o.bFireCount = 1;
    o.nDateFormat = 2;
    o.nTimeFormat = 1;
    ExpectLines(ReportProject::Read(engine.DailyListingReport(o, 0, 0)),
                QStringLiteral("Vantrel Daily Listing Report\nDaily Listing of Selected Values\n\n") +
                    p.Stamp() + QLatin1Char('\n') + p.Printed() +
                    QStringLiteral("\nFire Cause Filter: Lightning\n\n"
                                   "DATE    |Time| Temp|   RH|#Fires  |\n"
                                   "-------------------------------------\n"
                                   "20031231|1300|   42 |   52 |     0|\n"
                                   "20030101|1300|   40 |   50 |     1|\n"
                                   "20030228|1300|   41 |   51 |     0|\n"
                                   "20040228|1300|   43 |   53 |     1|\n"
                                   "20040301|1300|   44 ||     0|\n"));
}

TEST(ClimDailyListing, ExportFillsAndReplacesTheTable)
{
    ReportProject p;
    // The apostrophe in the id would end an SQL string literal early if it were not escaped, so
    // this id also tests how the export writes its values.
    WinterListing(p, QStringLiteral("O'B"));
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, p.ws.get()), 1);
    QString title;
    // Catches the title that the report hands to the opener. The lambda holds a reference to the
    // local title, so it must be replaced before this test returns.
    const TextReportOpener before = SetTextReportOpener([&](const QString&, const QString& t, bool) {
        title = t;
        return false;
    });
    ListingOptions o = AllFireColumns();
    o.nTimeFormat = 2;
    // The last argument asks for the export to DL_Output.
    engine.DailyListingReport(o, 1, 1);
    EXPECT_EQ(title, QStringLiteral("O'B - Daily Listing - Output exported to table 'DL_Output'"));
    Database& db = *p.db();
    EXPECT_EQ(Column(db, QStringLiteral("SELECT name FROM pragma_table_info('DL_Output')")),
              QStringLiteral("ID;ObsDate;StationID;Temp;RH;numFires;numLargeFires;numA;numB;numC;numD;"
                             "numE;numF;numG;numAcres;memo"));
    // IDs count from 0 in listing order, so ID 0 is the December 31 line and ID 1 the January 1
    // line with two fires.
    EXPECT_EQ(Column(db, QStringLiteral("SELECT ID FROM DL_Output ORDER BY ID")), QStringLiteral("0;1;2;3;4"));
    EXPECT_EQ(Column(db, QStringLiteral("SELECT ObsDate FROM DL_Output ORDER BY ID")),
              QStringLiteral("12/31/2003;01/01/2003;02/28/2003;02/28/2004;03/01/2004"));
    EXPECT_EQ(Column(db, QStringLiteral("SELECT DISTINCT StationID FROM DL_Output")), QStringLiteral("O'B"));
    // The values are stored as floating point, which SQLite turns into text with a decimal, hence
    // 52.0 where the listing prints 52.
    EXPECT_EQ(Column(db, QStringLiteral("SELECT RH FROM DL_Output ORDER BY ID")),
              QStringLiteral("52.0;50.0;51.0;53.0;null"));
    EXPECT_EQ(Column(db, QStringLiteral("SELECT numFires || '/' || numLargeFires || '/' || numC || '/' || "
                                        "numAcres FROM DL_Output WHERE ID = 1")),
              QStringLiteral("2/1/1/10.2"));
    // Only the first row carries the memo. It holds the report heading even though these options
    // leave the heading out of the listing.
    EXPECT_EQ(Column(db, QStringLiteral("SELECT memo IS NULL FROM DL_Output ORDER BY ID")),
              QStringLiteral("0;1;1;1;1"));
    const QString memo = Column(db, QStringLiteral("SELECT memo FROM DL_Output WHERE ID = 0"));
    // Start and end are compared separately, which leaves out the text that follows "printed on:".
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Vantrel Daily Listing Report\nDaily Listing of Selected "
                                               "Values\n\nSIG/Station: O'B\n\n") +
                                p.Stamp() + QStringLiteral("\n   printed on:")));
    EXPECT_TRUE(memo.endsWith(QStringLiteral("Fire Cause Filter: All Fires\nLarge Fire: 5 Acres\n1-Day Observations\n\n")));

    // A second export with fewer columns replaces the table.
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0 WHERE [VarID] = 5"));
    // The same engine is used without compiling again, so the report must read the Daily List
    // marks on each call. RH goes because its mark is now 0, and the fire columns go because
    // default options do not ask for them.
    engine.DailyListingReport(ListingOptions{}, 0, 1);
    EXPECT_EQ(Column(db, QStringLiteral("SELECT name FROM pragma_table_info('DL_Output')")),
              QStringLiteral("ID;ObsDate;StationID;Temp;memo"));
    EXPECT_EQ(Column(db, QStringLiteral("SELECT Temp FROM DL_Output ORDER BY ID")),
              QStringLiteral("42.0;40.0;41.0;43.0;44.0"));
    SetTextReportOpener(before);
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

TEST(ClimDailyListing, AFailedExportIsToldOnceAndNotClaimed)
{
    ReportProject p;
    WinterListing(p);
    // A view of that name can be read but neither dropped as a table nor
    // written.
    p.db()->ExecuteSQL(QStringLiteral("CREATE VIEW DL_Output AS SELECT 1 AS ID"), {});
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, p.ws.get()), 1);
    // The reporter is installed after the compile, so only errors raised by the report are
    // collected.
    QStringList dbErrors;
    const DbErrorReporter oldReporter = SetDbErrorReporter([&](const QString& t) { dbErrors << t; });
    QString title;
    const TextReportOpener before = SetTextReportOpener([&](const QString&, const QString& t, bool) {
        title = t;
        return false;
    });
    const QString path = engine.DailyListingReport(ListingOptions{}, 1, 1);
    // Both hooks refer to locals of this test, so they are put back right after the call, before
    // an ASSERT can return early.
    SetTextReportOpener(before);
    SetDbErrorReporter(oldReporter);
    EXPECT_EQ(dbErrors.size(), 1); // the CREATE TABLE
    // The title lacks the "Output exported to table" part, since nothing was written.
    EXPECT_EQ(title, QStringLiteral("ST1 - Daily Listing"));
    // An ASSERT, because the next line reads the first message and needs it to exist.
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QStringLiteral("DL_Output")));
    const QString text = ReportProject::Read(path); // the listing is whole
    EXPECT_TRUE(text.contains(QStringLiteral("\n12/31/2003    42    52 \n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n03/01/2004    44       \n")));
}

TEST(ClimDailyListing, UncompiledListingVariableIsLeftOutWithAMessage)
{
    ReportProject p;
    WinterListing(p);
    CClimAnalysis engine(p.db());
    // WinterListing marks both Temp and RH for the listing, so leaving kRH out here makes the two
    // disagree.
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1); // RH is listed but not compiled
    ListingOptions o;
    o.bReportHeader = 0;
    // Only the RH column is gone; all five days keep their lines, and Temp is unaffected.
    ExpectLines(ReportProject::Read(engine.DailyListingReport(o, 0, 0)),
                QStringLiteral("DATE        Temp \n"
                               "------------------\n"
                               "12/31/2003    42 \n"
                               "01/01/2003    40 \n"
                               "02/28/2003    41 \n"
                               "02/28/2004    43 \n"
                               "03/01/2004    44 \n"));
    // One message for the whole report, not one per line, and it gives the variable's full name,
    // not the column label RH.
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QStringLiteral("Relative Humidity")));
}
