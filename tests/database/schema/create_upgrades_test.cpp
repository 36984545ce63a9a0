// Column upgraders: each adds its columns once, writes first values only in
// the open that adds them, is harmless when repeated, and sets the flags of
// the open as it should.

#include "create_support.h"

#include "database/schema/FireOptionTables.h"
#include "database/schema/LiveFuelIndexTable.h"
#include "database/schema/ReportBatchTables.h"
#include "database/schema/SavedRunTables.h"

namespace create_test {
namespace {

// ---------------------------------------------------------------------------
// Live fuel index table

const std::vector<std::string> kLfiColumns = {
    "LFIdaysAvg",     "TminMin",        "TminMax",        "VPDMin",         "VPDMax",
    "DaylenMin",      "DaylenMax",      "UseVPDAvg",      "HerbDaysAvg",    "HerbMaxGSI",
    "HerbGreenup",    "HerbMax",        "HerbMin",        "HerbTMinMax",    "HerbTMinMin",
    "HerbVPDMax",     "HerbVPDMin",     "HerbDaylenMax",  "HerbDaylenMin",  "HerbUseVPDAvg",
    "WoodyDaysAvg",   "WoodyMaxGSI",    "WoodyGreenup",   "WoodyMax",       "WoodyMin",
    "WoodyTMinMax",   "WoodyTMinMin",   "WoodyVPDMax",    "WoodyVPDMin",    "WoodyDaylenMax",
    "WoodyDaylenMin", "WoodyUseVPDAvg", "PcpDays",        "HerbPcpDays",    "WoodyPcpDays",
    "PcpMin",         "PcpMax",         "HerbPcpMin",     "HerbPcpMax",     "WoodyPcpMin",
    "WoodyPcpMax",    "UseRTPrecip",    "UseHerbRTPrecip", "UseWoodyRTPrecip", "SIG_Station",
};

// Row readers by group, so each expectation names what it is about.
const char kGsi[] = "[LFIdaysAvg],[TminMin],[TminMax],[VPDMin],[VPDMax],[DaylenMin],"
                    "[DaylenMax],[UseVPDAvg]";
// 25 columns: the key, then 12 for herbs and 12 for woody plants. Each minimum is listed before
// its maximum, whereas the table has TMinMax before TMinMin, so the expected strings follow this
// list and not the table order.
const char kKeyAndHerbWoody[] =
    "[SIG_Station],[HerbDaysAvg],[HerbMaxGSI],[HerbGreenup],[HerbMax],[HerbMin],"
    "[HerbTMinMin],[HerbTMinMax],[HerbVPDMin],[HerbVPDMax],[HerbDaylenMin],[HerbDaylenMax],"
    "[HerbUseVPDAvg],[WoodyDaysAvg],[WoodyMaxGSI],[WoodyGreenup],[WoodyMax],[WoodyMin],"
    "[WoodyTMinMin],[WoodyTMinMax],[WoodyVPDMin],[WoodyVPDMax],[WoodyDaylenMin],"
    "[WoodyDaylenMax],[WoodyUseVPDAvg]";
// Four groups of three, each in the order general, herb, woody: days, minimum, maximum, switch.
const char kPrecip[] = "[PcpDays],[HerbPcpDays],[WoodyPcpDays],[PcpMin],[HerbPcpMin],"
                       "[WoodyPcpMin],[PcpMax],[HerbPcpMax],[WoodyPcpMax],[UseRTPrecip],"
                       "[UseHerbRTPrecip],[UseWoodyRTPrecip]";

// Value for value in the order of kKeyAndHerbWoody. The herb and woody halves differ only in Max
// and Min: 250.0 and 30.0 for herbs, 200.0 and 60.0 for woody plants.
const std::string kDefaultHerbWoody = "######|21|1.0|0.5|250.0|30.0|-2.0|5.0|900.0|4100.0|"
                                      "36000.0|39600.0|1|21|1.0|0.5|200.0|60.0|-2.0|5.0|"
                                      "900.0|4100.0|36000.0|39600.0|1";
// Rows other than the default row: nothing set; a yes/no column, which is
// never null, reads No.
const std::string kUnsetHerbWoody = "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|"
                                    "NULL|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|"
                                    "NULL|NULL|0";
// Matches the groups of kPrecip: 30 days, a minimum of 0.5, a maximum of 1.5 and all switches No.
const std::string kFilledPrecip = "30|30|30|0.5|0.5|0.5|1.5|1.5|1.5|0|0|0";

// Covers the upgrade of vtlLFI. The second argument of UpgradeLFITable says whether the table was
// there before this open: false after creating it in the same open, true for an older one.
class CreateLfiUpgradeTest : public ProjectFixture
{
protected:
    // Every value of the table, to show that a repeated upgrade writes nothing.
    std::vector<std::string> Everything() { return Rows("vtlLFI"); }
};

// Path of a new project: CreateLFITable makes 8 columns and no row, then the upgrade adds the
// other 37 and writes the default row.
TEST_F(CreateLfiUpgradeTest, TableCreatedInThisOpenBecomesTheDefaultRow)
{
    ASSERT_TRUE(CreateLFITable(m_db));
    UpgradeLFITable(m_db, false);

    EXPECT_EQ(ColumnNames("vtlLFI"), kLfiColumns);
    // The last value is UseVPDAvg. It is 0 here because the table is new; an older empty table
    // gets 1 in the next test.
    EXPECT_EQ(Rows("vtlLFI", kGsi),
              std::vector<std::string>{"21|-2.0|5.0|900.0|4100.0|36000.0|39600.0|0"});
    EXPECT_EQ(Rows("vtlLFI", kKeyAndHerbWoody), std::vector<std::string>{kDefaultHerbWoody});
    EXPECT_EQ(Rows("vtlLFI", kPrecip), std::vector<std::string>{kFilledPrecip});
    EXPECT_TRUE(m_reports.isEmpty());

    // The next open finds all 45 columns and writes nothing.
    const auto before = Everything();
    // Now true, as the table already exists. Names and all values must stay as they are, so
    // neither a second default row nor a second fill may happen.
    UpgradeLFITable(m_db, true);
    EXPECT_EQ(ColumnNames("vtlLFI"), kLfiColumns);
    EXPECT_EQ(Everything(), before);
}

// The same calls as for a new table except for the flag, so the difference in UseVPDAvg comes from
// that argument alone.
TEST_F(CreateLfiUpgradeTest, OlderEmptyTableGetsADefaultRowThatAveragesVpd)
{
    ASSERT_TRUE(CreateLFITable(m_db));
    UpgradeLFITable(m_db, true);

    EXPECT_EQ(ColumnNames("vtlLFI"), kLfiColumns);
    EXPECT_EQ(Rows("vtlLFI", kGsi),
              std::vector<std::string>{"21|-2.0|5.0|900.0|4100.0|36000.0|39600.0|1"});
    EXPECT_EQ(Rows("vtlLFI", kKeyAndHerbWoody), std::vector<std::string>{kDefaultHerbWoody});
    EXPECT_EQ(Rows("vtlLFI", kPrecip), std::vector<std::string>{kFilledPrecip});
}

// Three kinds of data are treated differently: the 8 original columns keep their values in all
// rows, the key with the herb and woody values goes to the first row only, and the precipitation
// values go to every row.
TEST_F(CreateLfiUpgradeTest, OlderTableWithRowsKeepsThemAndOnlyTheFirstBecomesDefault)
{
    ASSERT_TRUE(CreateLFITable(m_db));
    // Differs from the defaults in each value, 14 against 21 days for instance, so overwriting the
    // original columns would be seen.
    Exec("INSERT INTO [vtlLFI] VALUES (14, -1.5, 4.5, 800, 4000, 35000, 39000, 1)");
    Exec("INSERT INTO [vtlLFI] VALUES (28, -3, 6, 1000, 4200, 37000, 40000, 0)");
    Exec("INSERT INTO [vtlLFI] VALUES (7, 0, 1, 2, 3, 4, 5, 1)");

    UpgradeLFITable(m_db, true);

    EXPECT_EQ(Rows("vtlLFI", kGsi),
              (std::vector<std::string>{"14|-1.5|4.5|800.0|4000.0|35000.0|39000.0|1",
                                        "28|-3.0|6.0|1000.0|4200.0|37000.0|40000.0|0",
                                        "7|0.0|1.0|2.0|3.0|4.0|5.0|1"}));
    // The first row takes the key ###### with the herb and woody defaults. The other two keep a
    // null key and unset values, apart from the yes/no switches, which read 0.
    EXPECT_EQ(Rows("vtlLFI", kKeyAndHerbWoody),
              (std::vector<std::string>{kDefaultHerbWoody, kUnsetHerbWoody, kUnsetHerbWoody}));
    // Unlike the herb and woody values, the precipitation fill is not tied to the first row.
    EXPECT_EQ(Rows("vtlLFI", kPrecip),
              (std::vector<std::string>{kFilledPrecip, kFilledPrecip, kFilledPrecip}));
}

// An upgrade from halfway: a group that is already present is left alone even where its values are
// null, and only the absent columns are added and filled.
TEST_F(CreateLfiUpgradeTest, OnlyTheMissingPrecipitationLimitsAndSwitchesAreAddedAndFilled)
{
    // A table of the release before the precipitation limits: columns 1 to 35
    // and SIG_Station, "HerbDaysAvg" in other letter case.
    ASSERT_TRUE(CreateLFITable(m_db));
    // One ALTER TABLE per column, 28 in all, which brings the table from 8 to 36. SIG_Station
    // comes last, so it ends up before the limits that the upgrade adds, not at the end as in
    // kLfiColumns.
    for (const char* add :
         {"[herbdaysavg] INTEGER", "[HerbMaxGSI] DOUBLE", "[HerbGreenup] DOUBLE", "[HerbMax] DOUBLE",
          "[HerbMin] DOUBLE", "[HerbTMinMax] DOUBLE", "[HerbTMinMin] DOUBLE", "[HerbVPDMax] DOUBLE",
          "[HerbVPDMin] DOUBLE", "[HerbDaylenMax] DOUBLE", "[HerbDaylenMin] DOUBLE",
          "[HerbUseVPDAvg] YESNO", "[WoodyDaysAvg] INTEGER", "[WoodyMaxGSI] DOUBLE",
          "[WoodyGreenup] DOUBLE", "[WoodyMax] DOUBLE", "[WoodyMin] DOUBLE",
          "[WoodyTMinMax] DOUBLE", "[WoodyTMinMin] DOUBLE", "[WoodyVPDMax] DOUBLE",
          "[WoodyVPDMin] DOUBLE", "[WoodyDaylenMax] DOUBLE", "[WoodyDaylenMin] DOUBLE",
          "[WoodyUseVPDAvg] YESNO", "[PcpDays] INTEGER", "[HerbPcpDays] INTEGER",
          "[WoodyPcpDays] INTEGER", "[SIG_Station] CHAR(20)"})
        m_db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlLFI] ADD ") + QString::fromUtf8(add));
    // Sets 15 and 20 days, which are not the default 21 and 30, and leaves HerbMax and HerbPcpDays
    // null, so that any rewrite of the older groups would be visible.
    Exec("INSERT INTO [vtlLFI] ([LFIdaysAvg],[herbdaysavg],[PcpDays],[SIG_Station]) "
         "VALUES (21, 15, 20, '######')");
    Exec("INSERT INTO [vtlLFI] ([LFIdaysAvg],[PcpDays],[SIG_Station]) VALUES (30, 25, 'AB1234')");

    UpgradeLFITable(m_db, true);

    auto names = ColumnNames("vtlLFI");
    // Must hold before the indexing below. Only the size can be compared with kLfiColumns, since
    // SIG_Station sits at another place and one name has other letter case.
    ASSERT_EQ(names.size(), kLfiColumns.size());
    // Index 8 is the first column after the 8 original ones. It keeps its spelling, and no second
    // column is added for HerbDaysAvg.
    EXPECT_EQ(names[8], "herbdaysavg");
    // The 36 columns that were there occupy indexes 0 to 35, so the additions start at 36: six
    // limits, then three switches.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 36, names.end()),
              (std::vector<std::string>{"PcpMin", "PcpMax", "HerbPcpMin", "HerbPcpMax",
                                        "WoodyPcpMin", "WoodyPcpMax", "UseRTPrecip",
                                        "UseHerbRTPrecip", "UseWoodyRTPrecip"}));
    // No default row step, no day counts: only the new limits and switches.
    EXPECT_EQ(Rows("vtlLFI", "[SIG_Station],[HerbDaysAvg],[HerbMax],[PcpDays],[HerbPcpDays]"),
              (std::vector<std::string>{"######|15|NULL|20|NULL", "AB1234|NULL|NULL|25|NULL"}));
    // Both rows are filled, the one with the default key and the one of a station.
    EXPECT_EQ(Rows("vtlLFI", "[PcpMin],[HerbPcpMax],[WoodyPcpMin],[UseRTPrecip],"
                             "[UseWoodyRTPrecip]"),
              (std::vector<std::string>{"0.5|1.5|0.5|0|0", "0.5|1.5|0.5|0|0"}));
}

TEST_F(CreateLfiUpgradeTest, FailedCreationShowsTheFirstRowErrorAndPassesTheDefaultRowError)
{
    // No vtlLFI at all: the additions fail quietly, the first row's error is
    // shown, and writing the default row fails to the caller.
    EXPECT_THROW(UpgradeLFITable(m_db, false), DbException);
    // Just one report: the failed column additions are not shown, and the default row error
    // arrives as the exception instead.
    EXPECT_EQ(m_reports.size(), 1);
    // The failing upgrade must not bring the table into being on its own.
    EXPECT_TRUE(Columns("vtlLFI").empty());
}

// ---------------------------------------------------------------------------
// Batch options

class CreateBatchOptionsUpgradeTest : public ProjectFixture
{
protected:
    // The batch options table without PromptDesc, the column the upgrade adds. It has no rows; the
    // tests insert what they need.
    void MakeOlderTable() { Exec("CREATE TABLE [vtlBatchOptions] ([maintScheme] INTEGER,"
                                 "[maintValue] INTEGER,[runDesc] CHAR(80))"); }
};

// A table made by the current creator already has PromptDesc, so the upgrade neither raises the
// flag nor touches the default row.
TEST_F(CreateBatchOptionsUpgradeTest, NewTableIsLeftAlone)
{
    ASSERT_TRUE(CreateBatchOptionsTable(m_db));
    SchemaFlags flags;
    UpgradeBatchOptionsTable(m_db, flags);
    EXPECT_FALSE(flags.m_bUpgraded);
    EXPECT_EQ(Rows("vtlBatchOptions"), std::vector<std::string>{"2|500||0"});
}

// PromptDesc is set to 0 in the first row only; the second row shows that later ones keep null.
TEST_F(CreateBatchOptionsUpgradeTest, OlderTableGetsTheColumnOnceAndItsFirstRowZero)
{
    MakeOlderTable();
    Exec("INSERT INTO [vtlBatchOptions] VALUES (0, 200, 'Fall')");
    Exec("INSERT INTO [vtlBatchOptions] VALUES (1, 300, NULL)");

    SchemaFlags flags;
    UpgradeBatchOptionsTable(m_db, flags);
    EXPECT_TRUE(flags.m_bUpgraded);
    EXPECT_EQ(ColumnNames("vtlBatchOptions"),
              (std::vector<std::string>{"maintScheme", "maintValue", "runDesc", "PromptDesc"}));
    EXPECT_EQ(Rows("vtlBatchOptions"),
              (std::vector<std::string>{"0|200|Fall|0", "1|300|NULL|NULL"}));

    // A fresh object is needed: flags already has m_bUpgraded set from the first run and could not
    // show that the second run leaves it false.
    SchemaFlags again;
    UpgradeBatchOptionsTable(m_db, again);
    EXPECT_FALSE(again.m_bUpgraded);
    EXPECT_EQ(ColumnNames("vtlBatchOptions").size(), 4u);
    EXPECT_TRUE(m_reports.isEmpty());
}

// The flag reports the added column, not a changed row, so it is set although there is nothing to
// fill.
TEST_F(CreateBatchOptionsUpgradeTest, OlderTableWithoutRowsGetsNoRowButTheFlag)
{
    MakeOlderTable();
    SchemaFlags flags;
    UpgradeBatchOptionsTable(m_db, flags);
    EXPECT_TRUE(flags.m_bUpgraded);
    EXPECT_EQ(ColumnNames("vtlBatchOptions").back(), "PromptDesc");
    EXPECT_TRUE(Rows("vtlBatchOptions").empty());
}

// SQLite compares column names without regard to case, so adding PromptDesc next to promptdesc
// would fail as a duplicate. The upgrade has to recognise the existing column in the same way.
TEST_F(CreateBatchOptionsUpgradeTest, ColumnNameInOtherCaseCountsAsPresent)
{
    Exec("CREATE TABLE [vtlBatchOptions] ([maintScheme] INTEGER,[promptdesc] INTEGER)");
    SchemaFlags flags;
    UpgradeBatchOptionsTable(m_db, flags);
    EXPECT_FALSE(flags.m_bUpgraded);
    EXPECT_EQ(ColumnNames("vtlBatchOptions"),
              (std::vector<std::string>{"maintScheme", "promptdesc"}));
}

// ---------------------------------------------------------------------------
// Fire option tables

struct FireOptionsCase
{
    // Used for the trace and also as the file name of the project, so it must differ from case to
    // case.
    const char* name;
    // Only points at the text; the strings it refers to are locals of the test and must outlive
    // the list of cases.
    const char* fireOptionsDdl; // nullptr: no vtlFireOptions
    bool olderRunTable;         // vtlRunFireOptions without CauseFlag and Conditional
    // Full list in table order and in the spelling the table keeps; empty where there is no
    // vtlFireOptions, as Columns() then finds nothing.
    std::vector<std::string> fireOptionsColumnsAfter;
    // Expected m_bUpgraded. It goes with Conditional: a table that lacks only CauseFlag leaves it
    // false.
    bool upgraded;
    // Expected m_bCauseFlagAdded. It also decides below whether the rows must have been given a
    // cause value.
    bool causeFlagAdded;
    std::vector<std::string> runColumnsAdded; // to vtlRunFireOptions, in order
};

// "[a],[b],..." for a select list.
std::string SelectList(const std::vector<std::string>& columns)
{
    // The comma goes before each name but the first, so {"a", "b"} gives [a],[b] and an empty
    // input gives an empty string.
    std::string list;
    for (const std::string& c : columns)
        list += (list.empty() ? "[" : ",[") + c + "]";
    return list;
}

// Left without its closing parenthesis, so that each case can append further columns before
// closing the statement.
const char kFireOptionsBase[] =
    "CREATE TABLE [vtlFireOptions] ([SIG/Station] CHAR(20),[Lightning] YESNO NOT NULL,"
    "[Human] YESNO NOT NULL,[All] YESNO NOT NULL,[LFAcres] INTEGER,[VarID] INTEGER";

class CreateFireOptionsUpgradeTest : public ProjectFixture
{
};

// Walks four states of an older project through the same upgrade and checks the flags, the columns
// and the rows of both tables, then repeats the upgrade where vtlFireOptions exists.
TEST_F(CreateFireOptionsUpgradeTest, AddsWhatVtlFireOptionsLacksAndSelectsEveryHumanCause)
{
    const std::string base = kFireOptionsBase;
    const std::vector<std::string> baseCols = {"SIG/Station", "Lightning", "Human", "All",
                                               "LFAcres", "VarID"};
    // Returns the six base columns followed by the given ones, so a case states only its tail.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> cols = baseCols;
        cols.insert(cols.end(), tail.begin(), tail.end());
        return cols;
    };
    const std::string neither = base + ")";
    // Both names are in other letter case; they must count as present and keep their spelling.
    const std::string both = base + ",[conditional] YESNO NOT NULL,[CAUSEFLAG] INTEGER)";
    const std::string onlyConditional = base + ",[Conditional] YESNO NOT NULL)";

    // The run table always ends up with Conditional, added quietly (no flag)
    // after the CauseFlag that an older project may get first.
    const std::vector<FireOptionsCase> cases = {
        {"neither column", neither.c_str(), true, with({"Conditional", "CauseFlag"}), true, true,
         {"CauseFlag", "Conditional"}},
        {"both columns (other case)", both.c_str(), true, with({"conditional", "CAUSEFLAG"}),
         false, false, {"Conditional"}},
        {"only Conditional", onlyConditional.c_str(), false, with({"Conditional", "CauseFlag"}),
         false, true, {}},
        {"no vtlFireOptions", nullptr, true, {}, true, true, {"CauseFlag", "Conditional"}},
    };

    for (const FireOptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty project, because the same two tables are created again every
        // time.
        Reopen(QString::fromUtf8(c.name));
        if (c.fireOptionsDdl) {
            Exec(c.fireOptionsDdl);
            // Two rows, one of a station and one with the default key, to show that new values
            // reach every row and not just the first. The yes/no columns are left out and read No.
            Exec("INSERT INTO [vtlFireOptions] ([SIG/Station],[LFAcres]) VALUES ('AB1234', 100)");
            Exec("INSERT INTO [vtlFireOptions] ([SIG/Station],[LFAcres]) VALUES ('######', 10)");
        }
        if (c.olderRunTable)
            Exec("CREATE TABLE [vtlRunFireOptions] ([runID] INTEGER,[SIG_Station] CHAR(20),"
                 "[VarID] INTEGER)");
        else
            ASSERT_TRUE(CreateRunFireOptionsTable(m_db));
        Exec("INSERT INTO [vtlRunFireOptions] ([runID],[SIG_Station]) VALUES (3, 'AB1234')");
        // Taken before the upgrade, since the expected columns and the untouched rows are both
        // derived from this state.
        const auto runRowsBefore = Rows("vtlRunFireOptions");
        const auto runColumnsBefore = ColumnNames("vtlRunFireOptions");
        auto runColumnsAfter = runColumnsBefore;
        // Additions are expected at the end and in order. For an older run table that gets both,
        // the result is runID, SIG_Station, VarID, CauseFlag, Conditional.
        runColumnsAfter.insert(runColumnsAfter.end(), c.runColumnsAdded.begin(),
                               c.runColumnsAdded.end());

        SchemaFlags flags;
        UpgradeFireOptionsTables(m_db, flags);
        EXPECT_EQ(flags.m_bUpgraded, c.upgraded);
        EXPECT_EQ(flags.m_bCauseFlagAdded, c.causeFlagAdded);
        // This upgrade has no business with the daily observation flag, so it must stay false in
        // all cases.
        EXPECT_FALSE(flags.m_bCheckDailyObs);
        EXPECT_TRUE(m_reports.isEmpty());
        EXPECT_EQ(ColumnNames("vtlFireOptions"), c.fireOptionsColumnsAfter);
        EXPECT_EQ(ColumnNames("vtlRunFireOptions"), runColumnsAfter);
        // The one existing run row reads No, whether Conditional was there before or has just been
        // added.
        EXPECT_EQ(Rows("vtlRunFireOptions", "[Conditional]"), std::vector<std::string>{"0"});

        if (c.causeFlagAdded) {
            // 1022 is 1024 - 2, that is bits 1 to 9 set and bit 0 clear. The run row gets it even
            // in the case where its CauseFlag column was already there and null.
            EXPECT_EQ(Rows("vtlRunFireOptions", "[runID],[CauseFlag]"),
                      std::vector<std::string>{"3|1022"});
            if (c.fireOptionsDdl) {
                EXPECT_EQ(Rows("vtlFireOptions", "[SIG/Station],[CauseFlag]"),
                          (std::vector<std::string>{"AB1234|1022", "######|1022"}));
            }
        } else {
            // Reads only the earlier columns, because the added Conditional would lengthen each
            // row of a SELECT * and the comparison would fail without any value having changed.
            EXPECT_EQ(Rows("vtlRunFireOptions", SelectList(runColumnsBefore).c_str()),
                      runRowsBefore);
        }
        // Holds for the first case only: Conditional was added to a table with two rows, and both
        // must read No.
        if (c.fireOptionsDdl && c.upgraded) {
            EXPECT_EQ(Rows("vtlFireOptions", "[Conditional]"),
                      (std::vector<std::string>{"0", "0"}));
        }

        // Once vtlFireOptions has both, a later open does nothing.
        if (c.fireOptionsDdl) {
            // Replaces 1022 by another value first, so that a repeated upgrade that wrote the
            // cause value again would be caught by the check for 6 below.
            Exec("UPDATE [vtlFireOptions] SET [CauseFlag] = 6");
            // New flags again, as those of the first run may already be set.
            SchemaFlags again;
            UpgradeFireOptionsTables(m_db, again);
            EXPECT_FALSE(again.m_bUpgraded);
            EXPECT_FALSE(again.m_bCauseFlagAdded);
            EXPECT_EQ(ColumnNames("vtlFireOptions"), c.fireOptionsColumnsAfter);
            EXPECT_EQ(ColumnNames("vtlRunFireOptions"), runColumnsAfter);
            EXPECT_EQ(Rows("vtlFireOptions", "[CauseFlag]"), (std::vector<std::string>{"6", "6"}));
            EXPECT_TRUE(m_reports.isEmpty());
        }
    }
}

} // namespace
} // namespace create_test
