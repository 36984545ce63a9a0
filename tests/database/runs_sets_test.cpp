/*
 * Checks that the record set classes for saved runs read and write the right columns. One test
 * adds a row through each of eight classes and compares it with what a SELECT returns, so a field
 * bound to the wrong column shows as a misplaced value. A second pins the values some fields hold
 * straight after construction. The last reads a two-table join through a view class that takes its
 * columns by position. They share the fixture's m_db, Exec and Rows, and the view test seeds its
 * tables with plain SQL.
 */
#include "database/CRunClimateOptionsSet.h"
#include "database/CRunDescriptionSet.h"
#include "database/CRunFireAssocSet.h"
#include "database/CRunFireOptionsSet.h"
#include "database/CRunOptionsSet.h"
#include "database/CRunPocketCardSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunWxStationSet.h"
#include "database/CRunsSet.h"
#include "runs_fixture.h"

#include <functional>

namespace {

using RunsSets = RunsProject;

// Every class opens on its table as the program creates it, and a row added
// through it reads back in the table's own columns.
TEST_F(RunsSets, EachClassBindsTheColumnsOfItsTable)
{
    // One table, the code that adds a row to it and the SELECT that reads the row back. The values
    // in expected follow the order of the select list, joined by '|', with <null> for a null.
    struct Case
    {
        const char* table;
        // Builds its own record set inside the call, so the set is already destroyed when the
        // SELECT runs.
        std::function<void(Database*)> add;
        const char* select;
        const char* expected;
    };
    // Unassigned fields are checked too: LastRun and BatchInc of the first case read back as null,
    // while Use78 of the second reads 0.
    const Case cases[] = {
        {"vtlRuns",
         [](Database* db) {
             CRunsSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             rs.m_CreatedOn = "2023/01/27-13:45:00";
             rs.m_Description = "Winds";
             rs.Update();
         },
         "SELECT runID, CreatedOn, LastRun, Description, BatchInc FROM vtlRuns",
         "4|2023/01/27-13:45:00|<null>|Winds|<null>"},
        {"vtlRunDescription",
         [](Database* db) {
             CRunDescriptionSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             rs.m_SIG_Station = "SIG - North";
             rs.m_EndDay = 30;
             rs.m_UseCanadian = 1;
             rs.Update();
         },
         "SELECT runID, SIG_Station, EndDay, Use78, UseCanadian FROM vtlRunDescription",
         "4|SIG - North|30|0|1"},
        {"vtlRunFireAssociations",
         [](Database* db) {
             CRunFireAssocSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             // A station of digits only must keep its leading zero, so it has to travel as text.
             rs.m_SIG_Station = "042401";
             rs.m_UnitID = 17;
             rs.Update();
         },
         "SELECT runID, SIG_Station, AgencyID, UnitID FROM vtlRunFireAssociations",
         "4|042401|<null>|17"},
        {"vtlRunFireOptions",
         [](Database* db) {
             CRunFireOptionsSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             rs.m_Both = 1;
             rs.m_CauseFlag = 6;
             rs.m_VarID = 200;
             rs.Update();
         },
         "SELECT runID, Both, CauseFlag, VarID FROM vtlRunFireOptions", "4|1|6|200"},
        {"vtlRunClimateOptions",
         [](Database* db) {
             CRunClimateOptionsSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             rs.m_VariableName = "Energy Release";
             // The column is [Data Count], with a blank, so the binding cannot be derived from the
             // field name; the SELECT needs the brackets for the same reason.
             rs.m_DataCount = 1;
             rs.m_DailyList = 3;
             rs.m_FilterValue = 2.5;
             rs.Update();
         },
         "SELECT runID, [Variable Name], [Data Count], [Daily list], FilterValue "
         "FROM vtlRunClimateOptions",
         "4|Energy Release|1|3|2.5"},
        {"vtlRunWxStation",
         [](Database* db) {
             CRunWxStationSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             rs.m_StationID = "042401";
             rs.m_LongDegrees = -120.5;
             // The time of day is stored with the date and reads back as 13:00:00.
             rs.m_GreenJulian = DateTime(2008, 1, 1, 13, 0, 0);
             rs.m_WRCC_ID = "ab ";
             rs.Update();
         },
         "SELECT runID, StationID, LongDegrees, GreenJulian, WRCC_ID FROM vtlRunWxStation",
         "4|042401|-120.5|2008-01-01 13:00:00|ab"}, // stored without the trailing blank
        {"vtlRunPocketCard",
         [](Database* db) {
             CRunPocketCardSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             rs.m_varID = 12;
             rs.m_SIGStation = "SIG - North";
             rs.m_NWCGStd = 1;
             rs.m_RespAgency = "Forest";
             rs.Update();
         },
         "SELECT runID, varID, [SIG/Station], NWCGStd, RespAgency FROM vtlRunPocketCard",
         "4|12|SIG - North|1|Forest"},
        {"vtlRunOptions",
         [](Database* db) {
             CRunOptionsSet rs(db);
             rs.Open();
             rs.AddNew();
             rs.m_runID = 4;
             rs.m_reportID = 14;
             rs.m_row = 2;
             rs.m_Variable = "varID";
             rs.m_Value = "12";
             rs.Update();
         },
         "SELECT * FROM vtlRunOptions", "4|14|2|varID|12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        c.add(&m_db);
        // Each case has a table of its own and adds one row, so the whole result is a list of one
        // string; a stray second row would fail as well.
        EXPECT_EQ(Rows(QString::fromUtf8(c.select)), QStringList{QString::fromUtf8(c.expected)});
    }
}

TEST_F(RunsSets, FreshRunSetsStartWithTheirOwnDefaults)
{
    // None of the three sets is opened, so these values come from construction alone.
    const CRunDescriptionSet desc(&m_db);
    EXPECT_EQ(desc.m_Use78, 0); // unlike the working set
    const CRunClimateOptionsSet climate(&m_db);
    EXPECT_EQ(climate.m_FilterValue, -999.0);
    const CRunWxStationSet station(&m_db);
    EXPECT_EQ(station.m_GreenJulian, DateTime(0.0));
}

// The run lists open the view with their own join; the fields take the
// columns by position, the run's five first.
TEST_F(RunsSets, RunListViewTakesTheJoinByPosition)
{
    // Runs go in as 3, 8 and descriptions as 8, 3, so the pairs can only match through the join
    // condition, not by insertion order.
    Exec("INSERT INTO vtlRuns VALUES (3, '2023/01/02-10:00:00', '2023/02/01-11:00:00', "
         "'Fire season - Winds', 1)");
    Exec("INSERT INTO vtlRuns VALUES (8, 'c', 'l', 'Other', NULL)");
    Exec("INSERT INTO vtlRunDescription VALUES (8, 'Later', '042402', 1995, 2000, 'May', 'May', "
         "2, 9, '1', 0, 1, 0)");
    Exec("INSERT INTO vtlRunDescription VALUES (3, 'Summer', 'SIG - North', 1990, 2010, "
         "'June', 'September', 1, 30, '28 (Monthly)', 1, 0, 1)");

    CRunSaveViewSet view(&m_db);
    // The join yields 5 + 13 = 18 columns, with runID and Description in both tables. Names alone
    // could not tell these apart, which is why position decides.
    view.Open(CRunSaveViewSet::snapshot,
              "SELECT *  FROM vtlRuns, vtlRunDescription WHERE vtlRuns.runID = "
              "vtlRunDescription.runID ORDER BY vtlRuns.runID");
    ASSERT_FALSE(view.IsEOF());
    EXPECT_EQ(view.m_runID, 3);
    // Fourth column, the description of the run; m_Description below is the seventh, from
    // vtlRunDescription.
    EXPECT_EQ(view.m_RunDescription, "Fire season - Winds");
    EXPECT_EQ(view.m_BatchInc, 1);
    EXPECT_EQ(view.m_descRunID, 3);
    EXPECT_EQ(view.m_Description, "Summer");
    EXPECT_EQ(view.m_SIG_Station, "SIG - North");
    EXPECT_EQ(view.m_PeriodLength, "28 (Monthly)");
    EXPECT_EQ(view.m_Use78, 1);
    EXPECT_EQ(view.m_UseCanadian, 1);
    view.MoveNext();
    EXPECT_EQ(view.m_runID, 8);
    EXPECT_EQ(view.m_StartMonth, "May");
    EXPECT_EQ(view.m_Use88, 1);
    view.MoveNext();
    EXPECT_TRUE(view.IsEOF());
}

} // namespace
