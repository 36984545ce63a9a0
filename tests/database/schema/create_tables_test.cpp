// Every table creator: a project that lacks the table gets exactly its
// columns and its default rows; a second call finds the table there, shows
// the error and adds nothing.

#include "create_support.h"

#include "database/schema/FireOptionTables.h"
#include "database/schema/GenericImportTables.h"
#include "database/schema/GraphLineTables.h"
#include "database/schema/LiveFuelIndexTable.h"
#include "database/schema/ProjectionTables.h"
#include "database/schema/ReportBatchTables.h"
#include "database/schema/SavedRunTables.h"
#include "database/schema/SowOptionTables.h"
#include "database/schema/TermTables.h"
#include "database/schema/UserVariableTables.h"

#include <functional>

namespace create_test {
namespace {

// Type names as the column catalogue reports them, not as the CREATE statements spell them;
// Columns() returns these strings and the comparison is exact.
const std::string I = "INTEGER";
const std::string D = "DOUBLE";
const std::string R = "REAL";
const std::string DT = "DATETIME";
// Yes/no and memo columns as the catalogue names them.
const std::string YN = "BIT";
// Reported without a size, since Columns() appends one only to VARCHAR.
const std::string MEMO = "LONGCHAR";
// Builds the same text as Columns() does for a sized text column, so C(20) gives "VARCHAR(20)" and
// a wrong width fails the comparison just as a wrong type does.
std::string C(int n) { return "VARCHAR(" + std::to_string(n) + ")"; }

// What one creator must leave behind in a project that has no such table yet.
struct CreatorCase
{
    const char* table;
    // Creators that take only the database are named directly; those for overlay and merge lines
    // need a second argument, so a lambda passes them default-constructed line values.
    std::function<bool(Database&)> create;
    // Compared as a whole vector, so order counts as much as name and type. A column added to a
    // creator must be added here at the same place.
    std::vector<Column> columns;
    // In rowid order, in the text form Rows() gives: a DOUBLE shows its decimal point, as in 90.0,
    // a null shows as NULL and an empty text as nothing between two bars. The batch options row
    // 2|500||0 therefore has an empty runDesc, not a null one. An empty list means the creator
    // adds no rows.
    std::vector<std::string> rows;
};

// Builds the full table of expectations. Two column lists are prepared first, because one is
// shared by two tables and the other follows a pattern; the rest are written out in the returned
// list.
std::vector<CreatorCase> Cases()
{
    // Hourly and daily event tables have the same columns. Their default rows differ in two values
    // only: Category is 4 for hourly and 1 for daily, and Value is 1.0 against 2.0.
    const std::vector<Column> events = {
        {"SIG_Station", C(20)}, {"Row", I},   {"Category", I}, {"RowOp", I},
        {"ValOp", I},           {"ValType", I}, {"Value", D},  {"VarID", I},
        {"VarString", C(30)}};
    // Starts with the 12 columns that do not depend on a model; the loop below appends the model
    // columns and Comment closes the list.
    std::vector<Column> candidates = {
        {"SIG_Station", C(20)}, {"MODEL", C(10)},    {"VarName", C(10)},      {"StartYear", I},
        {"EndYear", I},         {"StartMonth", C(12)}, {"EndMonth", C(12)},   {"StartDay", I},
        {"EndDay", I},          {"GreenJulian", DT}, {"FreezeJulian", DT},    {"FD_Type", C(10)}};
    // The order of the models is the order of the columns in the table. FD adds 7 columns, LFD and
    // MFD 8 each, so the finished list has 12 + 7 + 8 + 8 + 1 = 36.
    for (const char* model : {"FD", "LFD", "MFD"}) {
        const std::string m = model;
        // The size column comes before the statistics of its model, so LFD_Acres is directly
        // followed by LFD_R2. FD has no such column.
        if (m == "LFD")
            candidates.push_back({"LFD_Acres", C(20)});
        if (m == "MFD")
            candidates.push_back({"MFD_NumFires", C(20)});
        // Gives names such as FD_R2 and MFD_Beta1, all of type DOUBLE.
        for (const char* stat : {"R2", "Chi2", "PVal", "PMin", "PMax", "Beta0", "Beta1"})
            candidates.push_back({m + "_" + stat, D});
    }
    candidates.push_back({"Comment", C(80)});

    // Every table name occurs once, so the cases can run one after another in a single project
    // without finding their table already made.
    return {
        {"vtlFxOpts", CreateFxOptsTable,
         {{"AddType", I}, {"TempPct", D}, {"RHPct", D}, {"WindPct", D}, {"LineColor", I},
          {"LineWidth", I}, {"LineStyle", I}},
         {"0|90.0|10.0|90.0|0|1|1"}},
        {"vtlFxVars", CreateFxVarsTable, {{"VarID", I}}, {}},
        {"vtlLFI", CreateLFITable,
         {{"LFIdaysAvg", I}, {"TminMin", D}, {"TminMax", D}, {"VPDMin", D}, {"VPDMax", D},
          {"DaylenMin", D}, {"DaylenMax", D}, {"UseVPDAvg", YN}},
         {}},
        {"vtlOverlays",
         [](Database& db) { return CreateOverlaysTable(db, OverlayLineValues{}); },
         {{"runID", I}, {"Year", I}, {"Color", I}, {"Width", I}, {"Style", I}},
         {"0|0|0|1|0", "0|0|0|1|0", "0|0|0|1|0"}},
        {"vtlMerges", [](Database& db) { return CreateMergesTable(db, MergeLineValues{}); },
         {{"runID", I}, {"Color", I}, {"Width", I}, {"Style", I}},
         {"0|0|1|0", "0|0|1|0", "0|0|1|0"}},
        {"vtlHourlyEvents", CreateHourlyEventsTable, events,
         {"######|0|4|2|2|0|1.0|8|Precipitation Amount"}},
        {"vtlDailyEvents", CreateDailyEventsTable, events,
         {"######|0|1|2|2|0|2.0|8|Precipitation Amount"}},
        {"vtlSowOptions", CreateSowOptionsTable,
         {{"SIG_Station", C(20)}, {"SOW_Usage", I}, {"WetFlag_Usage", I}}, {}},
        {"vtlSowThresholds", CreateSowThresholdsTable,
         {{"SIG_Station", C(20)}, {"PCNT_Clear", I}, {"PCNT_Scattered", I}, {"PCNT_Broken", I},
          {"1HR_Drizzle", D}, {"1HR_Rain", D}, {"1HR_Showers", D}, {"3HR_DUR_WetFlag", I},
          {"3HR_AMT_WetFlag", D}, {"24HR_DUR_WetFlag", I}, {"24HR_AMT_WetFlag", D}},
         {"######|85|75|50|0.05|0.1|0.25|3|0.5|12|1.0"}},
        {"vtlTerm", CreateTermTable,
         {{"TermID", I}, {"Name", C(40)}, {"SIG_Station", C(20)}, {"StartDate", DT},
          {"Comment", MEMO}, {"Coeff1", D}, {"Coeff2", D}, {"Coeff3", D}},
         {}},
        {"vtlTermDates", CreateTermDatesTable,
         {{"TermID", I}, {"Year", I}, {"Date", DT}, {"Comment", C(150)}}, {}},
        {"vtlTermPercentiles", CreateTermPercentilesTable, {{"TermID", I}, {"Percentile", D}},
         {"-1|0.25", "-1|0.5", "-1|0.75", "-1|0.9", "-1|0.99"}},
        {"vtlGenericFireImports", CreateGenericFireImportsTable,
         {{"AgencyID", I}, {"Delimiter", I}, {"DateFormat", I}, {"TimeFormat", I},
          {"UseRegion", I}, {"DefaultRegionID", I}, {"UseUnit", I}, {"DefaultUnitID", I},
          {"UseSubunit", I}, {"DefaultSubunitID", I}, {"DupHandling", I}},
         {}},
        {"vtlGenericFireFields", CreateGenericFireFieldsTable,
         {{"AgencyID", I}, {"FieldNum", I}, {"Rank", I}}, {}},
        {"vtlGenericWxImports", CreateGenericWxImportsTable,
         {{"UseStation", I}, {"DefStation", C(6)}, {"UseObsType", I}, {"DefObsType", I},
          {"UseObsTime", I}, {"DefObsTime", DT}, {"Delimiter", I}, {"DateFormat", I},
          {"TimeFormat", I}, {"DupHandling", I}},
         {}},
        {"vtlGenericWxFields", CreateGenericWxFieldsTable, {{"FieldNum", I}, {"Rank", I}}, {}},
        {"vtlUserVars", CreateUserVarsTable,
         {{"VarID", I}, {"UserVarID", I}, {"Variable Name", C(30)}, {"Abbrev", C(5)},
          {"Decimals", I}},
         {}},
        {"vtlUserVals", CreateUserValsTable, {{"StationID", C(6)}, {"ObsDate", DT}}, {}},
        {"vtlCandidates", CreateCandidatesTable, candidates, {}},
        {"vtlRunDescription", CreateRunDescriptionTable,
         {{"runID", I}, {"Description", C(100)}, {"SIG_Station", C(20)}, {"StartYear", I},
          {"EndYear", I}, {"StartMonth", C(12)}, {"EndMonth", C(12)}, {"StartDay", I},
          {"EndDay", I}, {"PeriodLength", C(20)}, {"Use78", YN}, {"Use88", YN},
          {"UseCanadian", YN}},
         {}},
        {"vtlRunClimateOptions", CreateRunClimateOptionsTable,
         {{"runID", I}, {"Variable Name", C(30)}, {"ShortName", C(20)}, {"VarID", I},
          {"BinSize", I}, {"OptionType", I}, {"Stats Table", YN}, {"Stats Graph", YN},
          {"Daily Freqs", YN}, {"Period Mins", YN}, {"Period Maxs", YN}, {"Data Count", YN},
          {"CriticalPercentile", I}, {"CriticalPercentile2", I}, {"Daily list", I},
          {"FilterValue", D}},
         {}},
        {"vtlRunFireAssociations", CreateRunFireAssociationsTable,
         {{"runID", I}, {"SIG_Station", C(20)}, {"AgencyID", I}, {"RegionID", I},
          {"UnitID", I}, {"SubunitID", I}},
         {}},
        {"vtlRunFireOptions", CreateRunFireOptionsTable,
         {{"runID", I}, {"SIG_Station", C(20)}, {"Lightning", YN}, {"Human", YN}, {"All", YN},
          {"Cumulative", YN}, {"Probability", YN}, {"Both", YN}, {"LFAcres", I},
          {"MFDFires", I}, {"CauseFlag", I}, {"VarID", I}, {"Conditional", YN}},
         {}},
        {"vtlRunWxStation", CreateRunWxStationTable,
         {{"runID", I},          {"StationID", C(6)},    {"Name", C(20)},
          {"NFDRSFM", C(1)},     {"Use88", I},           {"LatDegrees", D},
          {"LongDegrees", D},    {"Elevation", I},       {"ClimateCls", I},
          {"SlopeCls", I},       {"HerbAnnual", I},      {"GreenJulian", DT},
          {"FreezeJulian", DT},  {"StartGreenHerb", I},  {"StartGreenShrub", I},
          {"StartKBDI", I},      {"Deciduous", I},       {"AvgPrecip", R},
          {"Start1000", R},      {"FM1Eq10", I},         {"Aspect", C(1)},
          {"PsnOnSlope", C(1)},  {"StnType", I},         {"Site", I},
          {"State", C(2)},       {"County", I},          {"ObsAgy", I},
          {"ObsUnit", C(20)},    {"TolvaRegion", I},     {"WRCC_ID", C(4)}},
         {}},
        {"vtlRuns", CreateRunsTable,
         {{"runID", I}, {"CreatedOn", C(20)}, {"LastRun", C(20)}, {"Description", C(120)},
          {"BatchInc", I}},
         {}},
        {"vtlRunOptions", CreateRunOptionsTable,
         {{"runID", I}, {"reportID", I}, {"row", I}, {"Variable", C(30)}, {"Value", C(30)}},
         {}},
        {"vtlReports", CreateReportsTable, {{"reportID", I}, {"reportName", C(50)}},
         {"0|Weather/Climatology", "1|Weather/Event Locator", "2|Weather/Fire Danger",
          "3|Weather/Hourly Listings", "4|Weather/Diurnal Graphs",
          "5|Weather/Tarnwick Exports", "6|Weather/Pocket Card",
          "7|Weather/Persistence Probability", "8|Weather/Severity List",
          "9|Weather/Severity Summary", "10|Weather/Probability Analysis",
          "11|Weather/Daily Listing", "12|Weather/Percentile Weather", "13|Weather/Winds",
          "14|Fires/Summary", "15|Fires/Analysis"}},
        {"vtlReportOptions", CreateReportOptionsTable,
         {{"WorkingSet", YN}, {"AnnualFilter", YN}, {"SIGStation", YN}, {"Addtl", YN},
          {"Delimiter", I}},
         {"1|1|1|1|0"}},
        {"vtlBatch", CreateBatchTable,
         {{"batchID", I}, {"CreatedOn", C(20)}, {"LastRun", C(20)}, {"Description", C(100)}},
         {}},
        {"vtlBatchRuns", CreateBatchRunsTable, {{"batchID", I}, {"runID", I}}, {}},
        {"vtlBatchOptions", CreateBatchOptionsTable,
         {{"maintScheme", I}, {"maintValue", I}, {"runDesc", C(80)}, {"PromptDesc", I}},
         {"2|500||0"}},
        {"vtlFireRisk", CreateFireRiskTable,
         {{"StartYear", I}, {"StartMonth", I}, {"StartDay", I}, {"StartHour", I},
          {"StartMin", I}, {"EndYear", I}, {"EndMonth", I}, {"EndDay", I}, {"EndHour", I},
          {"EndMin", I}, {"WindType", I}},
         {}},
        {"vtlInit", CreateInitTable,
         {{"SIG_Station", C(20)}, {"Year", I}, {"GreenJulian", DT}, {"StartKBDI", I},
          {"Start1000", R}, {"FFMC", R}, {"DMC", R}, {"DC", R}, {"Enabled", YN},
          {"StartUpDay", DT}},
         {}},
    };
}

class CreateTablesTest : public ProjectFixture
{
};

// Runs each creator twice on the same project: the first call must succeed silently, the second
// must fail and leave the rows as they were.
TEST_F(CreateTablesTest, MissingTableGetsItsColumnsAndDefaultRows)
{
    // The vector returned by Cases() lives until the loop ends, so the references to its elements
    // stay valid.
    for (const CreatorCase& c : Cases()) {
        SCOPED_TRACE(c.table);
        // The second call of the previous case left one report in the list; without this the check
        // for an empty list would fail from the second case on.
        m_reports.clear();
        // Ends the whole test on failure, not just this case, since the column and row checks
        // below mean nothing without the table.
        ASSERT_TRUE(c.create(m_db));
        EXPECT_TRUE(m_reports.isEmpty()) << m_reports.join('\n').toStdString();
        // Columns() yields an empty list for a table it does not find, so a creator that made a
        // table of another name fails here.
        EXPECT_EQ(Columns(c.table), c.columns);
        EXPECT_EQ(Rows(c.table), c.rows);

        // Its caller calls it only for a missing table: here the table is
        // there, so the statement fails, the error is shown once, and no row
        // is added.
        EXPECT_FALSE(c.create(m_db));
        EXPECT_EQ(m_reports.size(), 1);
        // A creator that went on to its INSERT after the failed CREATE would double the default
        // rows, for example five to ten percentile rows.
        EXPECT_EQ(Rows(c.table), c.rows);
    }
}

// Covers what column types alone do not show: the value of a yes/no column nobody sets, and how
// digits are kept in a text column.
TEST_F(CreateTablesTest, YesNoColumnsTakeNoAndTextKeepsItsDigits)
{
    ASSERT_TRUE(CreateRunFireOptionsTable(m_db));
    ASSERT_TRUE(CreateRunWxStationTable(m_db));
    // Names only runID, so the yes/no columns have to fill themselves.
    Exec("INSERT INTO [vtlRunFireOptions] ([runID]) VALUES (7)");
    // With a numeric column type SQLite would turn '0012' into the integer 12 and the zeros would
    // be lost.
    Exec("INSERT INTO [vtlRunWxStation] ([StationID]) VALUES ('0012')");
    // 0 and not NULL: a row that leaves out its yes/no columns reads as No.
    EXPECT_EQ(Rows("vtlRunFireOptions", "[runID],[Lightning],[All],[Both]"),
              std::vector<std::string>{"7|0|0|0"});
    // typeof shows how the value is stored, so text is proved as well as the four characters.
    EXPECT_EQ(Rows("vtlRunWxStation", "typeof([StationID]),[StationID]"),
              std::vector<std::string>{"text|0012"});
}

// The creators write one row per line from the arrays passed in. The case list above uses
// default-constructed values, where the rows of a table are all alike and a mix-up of lines would
// stay hidden.
TEST_F(CreateTablesTest, LineTablesTakeTheApplicationValues)
{
    OverlayLineValues overlay;
    // Each line has its own value in each array, so a row built from two different lines, or with
    // two fields swapped, cannot match.
    overlay.year = {1999, 2003, 2011};
    overlay.color = {255, 65280, 16711680};
    overlay.width = {2, 3, 4};
    overlay.style = {0, 1, 2};
    MergeLineValues merge;
    // Merge lines have four entries against three for overlays, but the table takes only the first
    // three.
    merge.color = {11, 12, 13, 14};
    merge.width = {1, 2, 3, 4};
    // Runs down while width runs up, so the first row must end in 1|4; exchanging width and style
    // would give 4|1.
    merge.style = {4, 3, 2, 1};

    ASSERT_TRUE(CreateOverlaysTable(m_db, overlay));
    ASSERT_TRUE(CreateMergesTable(m_db, merge));

    // The leading 0 is runID, which is not part of the line values. Row two, for example, takes
    // index 1 of every array: 2003, 65280, 3 and 1.
    EXPECT_EQ(Rows("vtlOverlays"),
              (std::vector<std::string>{"0|1999|255|2|0", "0|2003|65280|3|1",
                                        "0|2011|16711680|4|2"}));
    // The fourth merge line is not copied.
    EXPECT_EQ(Rows("vtlMerges"),
              (std::vector<std::string>{"0|11|1|4", "0|12|2|3", "0|13|3|2"}));
}

} // namespace
} // namespace create_test
