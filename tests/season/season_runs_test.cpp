/*
 * Checks how tables of six value classes are validated and stored per variable, and what a saved
 * analysis leaves in vtlRuns and vtlRunOptions. Each test that needs a database builds its own
 * Project, sets the RunSaveOn switch where saving matters, calls the function under test and reads
 * the tables back as text. The number of the run just saved is taken from the global
 * g_nCurrentRunID, so it has to be read after one save and before the next.
 */
#include "climatology/clim_fixture.h"

#include "database/CRunSave.h"
#include "platform/db/DbException.h"
#include "season/SeasonBins.h"
#include "season/SeasonRuns.h"

#include <sqlite3.h>

using climtest::Project;

namespace {

// Seven edges give six classes with shared borders: edges[k + 1] becomes both the Max of class k
// and the Min of the one after it, so the two are bit for bit equal. {0, 10, 20, ...} gives 0-10,
// 10-20 and so on. Tests that need a break in the chain change a single limit afterwards.
SeasonBins Steps(std::array<double, 7> edges)
{
    SeasonBins b;
    for (int k = 0; k < 6; ++k) {
        b.min[k] = edges[k];
        b.max[k] = edges[k + 1];
    }
    return b;
}

QString Value(Project& p, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    QString out = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(p.db()->Handle(), sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Runs on every path; after a failed prepare stmt is still null, which SQLite accepts. The
    // text belongs to the statement, so it has to be copied into out before this call.
    sqlite3_finalize(stmt);
    return out;
}

// Named values of a run's report as "name=value;" in the order written.
QString Options(Project& p, int run, int report)
{
    return Value(p, QString::asprintf("SELECT group_concat([Variable] || '=' || [Value], ';') FROM "
                                      "(SELECT * FROM vtlRunOptions WHERE runID = %d AND reportID = %d "
                                      "ORDER BY rowid)",
                                      run, report));
}

void RunSaving(Project& p, int on)
{
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = ?"), {on});
}

} // namespace

TEST(SeasonBinsCheck, RulesOfTheClassTable)
{
    struct Case
    {
        const char* what;
        SeasonBins bins;
        bool valid;
    };
    SeasonBins gap = Steps({0, 10, 20, 30, 40, 50, 60});
    // Class 1 ends at 10 and class 2 now starts at 11, so values between them would have no class.
    gap.min[1] = 11;
    SeasonBins overlap = Steps({0, 10, 20, 30, 40, 50, 60});
    // Class 4 starts at 29.5 while class 3 runs to 30, so 29.5 to 30 would fall in both.
    overlap.min[3] = 29.5;
    SeasonBins third = Steps({0, 10, 20, 30, 40, 50, 60});
    third.max[2] = 30.004; // shows as 30.00 like the next Min
    // An empty field is read as 0, so a missing first Min cannot be told from a typed 0 and the
    // table passes.
    SeasonBins emptyMin = Steps({0, 5, 20, 30, 40, 50, 60});
    SeasonBins emptyRow = Steps({0, 10, 20, 30, 40, 50, 60});
    // Zeros in the last row fail twice over: Min 0 does not continue from the 50 before it, and
    // Max is not above Min.
    emptyRow.min[5] = emptyRow.max[5] = 0;
    // Touching borders are not enough. The descending table is contiguous too, but each Max lies
    // below its Min; a class from 10 to 10 is refused as well. Negative limits are fine as long as
    // the classes climb.
    const Case cases[] = {
        {"contiguous", Steps({0, 10, 20, 30, 40, 50, 60}), true},
        {"negative start", Steps({-20, 0, 20, 40, 60, 80, 100}), true},
        {"gap", gap, false},
        {"overlap", overlap, false},
        {"third decimal", third, false},
        {"Max equal to Min", Steps({0, 10, 10, 30, 40, 50, 60}), false},
        {"descending", Steps({60, 50, 40, 30, 20, 10, 0}), false},
        {"empty Min of class 1 reads 0", emptyMin, true},
        {"empty last row", emptyRow, false},
        {"fresh grid", SeasonBins{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBins(c.bins), c.valid) << c.what;
}

TEST(SeasonBinsStore, AddsAMissingRowAndEditsAnExistingOne)
{
    Project p;
    // Removes the row so that the first store has to insert; the second store below then meets an
    // existing row and has to update it.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlSeasonBins WHERE VarID = 13"));
    EXPECT_FALSE(LoadSeasonBins(p.db(), 13));
    const SeasonBins bins = Steps({0, 2.5, 5, 7.25, 10, 20, 99.125});
    StoreSeasonBins(p.db(), 13, bins);
    const std::optional<SeasonBins> back = LoadSeasonBins(p.db(), 13);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->min, bins.min);
    EXPECT_EQ(back->max, bins.max);
    StoreSeasonBins(p.db(), 13, Steps({1, 2, 3, 4, 5, 6, 7}));
    // Count and value are checked in one string: a second insert instead of an update would give a
    // count of 2.
    EXPECT_EQ(Value(p, QStringLiteral("SELECT count(*) || ':' || Bin6Max FROM vtlSeasonBins WHERE VarID = 13")),
              QStringLiteral("1:7.0"));
}

TEST(SeasonRuns, PersistenceRunKeepsPaddedValuesAndFullBounds)
{
    Project p;
    RunSaving(p, 1);
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 5, "1");
    // 7.125 needs three decimals on purpose: the run's report holds it as 7.12, in two decimals
    // padded to six characters, while the class table must keep 7.125.
    StorePersistenceRun(p.ws.get(), 9, Steps({0, 2.5, 5, 7.125, 10, 20, 30}));
    const int run = g_nCurrentRunID;
    EXPECT_EQ(Options(p, run, 8),
              QStringLiteral("varID= 9;Bin1Min=  0.00;Bin1Max=  2.50;Bin2Min=  2.50;Bin2Max=  5.00;Bin3Min=  5.00;"
                             "Bin3Max=  7.12;Bin4Min=  7.12;Bin4Max= 10.00;Bin5Min= 10.00;Bin5Max= 20.00;"
                             "Bin6Min= 20.00;Bin6Max= 30.00"));
    EXPECT_EQ(Value(p, QStringLiteral("SELECT Bin3Max FROM vtlSeasonBins WHERE VarID = 9")), QStringLiteral("7.125"));
    // Only the 19 characters of the fixed prefix are compared; what follows it is left open.
    EXPECT_EQ(Value(p, QString::asprintf("SELECT Description FROM vtlRuns WHERE runID = %d", run)).left(19),
              QStringLiteral("Persistence Prob.: "));
}

TEST(SeasonRuns, WithRunSavingOffOnlyTheClassesAreStored)
{
    Project p;
    RunSaving(p, 0);
    // The count is compared with its own earlier value, so this check does not depend on how many
    // runs the project starts with.
    const QString runsBefore = Value(p, QStringLiteral("SELECT count(*) FROM vtlRuns"));
    StorePersistenceRun(p.ws.get(), 1, Steps({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Value(p, QStringLiteral("SELECT count(*) FROM vtlRuns")), runsBefore);
    EXPECT_EQ(Value(p, QStringLiteral("SELECT count(*) FROM vtlRunOptions")), QStringLiteral("0"));
    EXPECT_EQ(Value(p, QStringLiteral("SELECT Bin6Max FROM vtlSeasonBins WHERE VarID = 1")), QStringLiteral("6.0"));
}

TEST(SeasonRuns, AFailedSaveStoresNothingAndKeepsTheRunNumber)
{
    Project p;
    RunSaving(p, 1);
    // Without this table the named values cannot be written, so the save breaks off. The checks
    // below then expect the classes, the run row and the global run number to be as they were
    // before the call.
    p.db()->ExecuteSQL(QStringLiteral("DROP TABLE vtlRunOptions"));
    const int runBefore = g_nCurrentRunID;
    const QString before = Value(p, QStringLiteral("SELECT Bin1Max FROM vtlSeasonBins WHERE VarID = 1"));
    EXPECT_THROW(StorePersistenceRun(p.ws.get(), 1, Steps({0, 1, 2, 3, 4, 5, 6})), DbException);
    EXPECT_EQ(Value(p, QStringLiteral("SELECT Bin1Max FROM vtlSeasonBins WHERE VarID = 1")), before);
    EXPECT_EQ(Value(p, QStringLiteral("SELECT count(*) FROM vtlRuns")), QStringLiteral("0"));
    EXPECT_EQ(g_nCurrentRunID, runBefore);
}

TEST(SeasonRuns, SeverityAndProbabilityNamedValues)
{
    Project p;
    RunSaving(p, 1);
    // The first flag selects the report, 10 for true and 9 for false, and the last one becomes
    // radiobutton 0 or 1. The variable is padded to two characters and cp to three, hence "cp=  1"
    // and "cp= 90".
    SaveSeverityRun(p.ws.get(), true, 13, 1, false);
    EXPECT_EQ(Options(p, g_nCurrentRunID, 10), QStringLiteral("varID=13;cp=  1;radiobutton=0"));
    SaveSeverityRun(p.ws.get(), false, 7, 90, true);
    EXPECT_EQ(Options(p, g_nCurrentRunID, 9), QStringLiteral("varID= 7;cp= 90;radiobutton=1"));

    // Both tables go into one report, told apart by the prefixes table1- and table2-. The middle
    // check below spans the seam, where varID2 must follow directly on the last limit of table 1.
    StoreProbabilityRun(p.ws.get(), 1, Steps({0, 10, 20, 30, 40, 50, 60}), 5, Steps({1, 2, 3, 4, 5, 6, 7}));
    const QString values = Options(p, g_nCurrentRunID, 11);
    EXPECT_TRUE(values.startsWith(QStringLiteral("varID1= 1;table1-Bin1Min=  0.00;table1-Bin1Max= 10.00;")))
        << qPrintable(values);
    EXPECT_TRUE(values.contains(QStringLiteral("table1-Bin6Max= 60.00;varID2= 5;table2-Bin1Min=  1.00;")));
    EXPECT_TRUE(values.endsWith(QStringLiteral("table2-Bin6Max=  7.00")));
    // The short names are looked up instead of spelled out, so the test holds whatever the
    // catalogue calls these variables.
    EXPECT_EQ(Value(p, QString::asprintf("SELECT Description FROM vtlRuns WHERE runID = %d", g_nCurrentRunID)),
              QStringLiteral("Probability Analysis: ") +
                  Value(p, QStringLiteral("SELECT ShortName FROM vtlClimateOptions WHERE VarID = 1")) +
                  QStringLiteral(", ") +
                  Value(p, QStringLiteral("SELECT ShortName FROM vtlClimateOptions WHERE VarID = 5")));
}

TEST(SeasonRuns, ListingChoicesNumberTheColumnsAndSaveInCatalogueOrder)
{
    Project p;
    RunSaving(p, 1);
    // Plants an old choice on a variable that is not chosen below. Saving must reset it to 0, or
    // "2:3" would turn up in the list of non-zero columns.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Daily List] = 3 WHERE VarID = 2"));
    const QString temp = Value(p, QStringLiteral("SELECT [Variable Name] FROM vtlClimateOptions WHERE VarID = 1"));
    const QString rh = Value(p, QStringLiteral("SELECT [Variable Name] FROM vtlClimateOptions WHERE VarID = 5"));
    ListingOptions o;
    o.nLargeFireAcres = 250;
    o.nDateFormat = 2;
    // The names come in the order 5, 1 and one is in upper case, so matching has to ignore case.
    // Position gives the column number: VarID 5 gets column 1 and VarID 1 gets column 2. The
    // returned indexes keep this order and are one less than the VarID, hence {4, 0}.
    const ListingStore stored = StoreListingChoices(p.ws.get(), {rh.toUpper(), temp}, o, true, 0);
    EXPECT_EQ(stored.varIndexes, (std::vector<int>{4, 0}));
    EXPECT_TRUE(stored.bExport);
    EXPECT_EQ(Value(p, QStringLiteral("SELECT group_concat(VarID || ':' || [Daily List]) FROM (SELECT * FROM "
                                      "vtlClimateOptions WHERE [Daily List] <> 0 ORDER BY VarID)")),
              QStringLiteral("1:2,5:1"));
    // Two settings joined as text, export 1 and sort order 0, not the number ten.
    EXPECT_EQ(Value(p, QStringLiteral("SELECT DL_Export || VarSortOrder FROM vtlOpts")), QStringLiteral("10"));
    const QString values = Options(p, g_nCurrentRunID, 12);
    // The run lists the variables by catalogue index, 0 before 4, although they were chosen the
    // other way round.
    EXPECT_TRUE(values.startsWith(QStringLiteral("varID= 0;varID= 4;checkbox_TotalAcres= 0;"))) << qPrintable(values);
    EXPECT_TRUE(values.contains(QStringLiteral("spin_LFDAcres=  250;")));
    EXPECT_TRUE(values.contains(QStringLiteral("radio_DateFormat= 2;radio_TimeFormat= 2;")));
    EXPECT_TRUE(values.endsWith(QStringLiteral("checkbox_ExportToDB= 1")));
}

TEST(SeasonRuns, VariableListsFollowTheSortOrder)
{
    Project p;
    const auto byId = ReadVariables(p.db(), kListedOptionTypes, 0);
    const auto byName = ReadVariables(p.db(), kListedOptionTypes, 1);
    ASSERT_FALSE(byId.empty());
    EXPECT_EQ(byId.size(), byName.size());
    for (size_t i = 1; i < byId.size(); ++i) {
        // Strictly less, so a variable listed twice fails here. Names on the next line may be
        // equal, since two can match once case is ignored.
        EXPECT_LT(byId[i - 1].varIndex, byId[i].varIndex);
        EXPECT_LE(byName[i - 1].name.compare(byName[i].name, Qt::CaseInsensitive), 0);
    }
    // The order cycles 0, 1, 2 and back to 0. An unknown value such as 7 gives 1, the same as 0
    // does; plain (n + 1) % 3 would give 2.
    const int orders[] = {NextSortOrder(0), NextSortOrder(1), NextSortOrder(2), NextSortOrder(7)};
    EXPECT_EQ(std::vector<int>(std::begin(orders), std::end(orders)), (std::vector<int>{1, 2, 0, 1}));
}
