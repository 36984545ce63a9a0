/*
 * Compiles climate data of a temporary project through CQuickBatchHolder and CQuickBatchData and
 * compares the result with hand-worked numbers. A holder turns the stored daily rows of a station
 * or SIG into a CRawClim, indexed by variable position, year and day slot, and keeps a "Quick
 * Batch" row in vtlDescription until it is destroyed. CQuickBatchData compiles one holder per id
 * and builds an analysis engine for the selected one. The checks therefore run in that order:
 * compile, read the values or rows, leave the scope, and count the rows again.
 */
#include "climatology/clim_fixture.h"
#include "july_fires.h"

#include "batch/CQuickBatchData.h"
#include "batch/CQuickBatchHolder.h"
#include "batch/QuickBatchOutput.h"
#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "database/ProjectFolder.h"
#include "database/QuickBatchRows.h"
#include "fireanalysis/CFireStats.h"

#include <QDir>

using climtest::Project;

namespace {

// Looks up the position of varID first, because m_pValues is indexed by position and not by id.
// The year becomes an offset from m_nFirstYear, so it must lie within the compiled years; neither
// it nor the slot is checked. Slots count from 0 for January 1 in a 366-day year.
float Value(const CRawClim& raw, int varID, int year, int slot)
{
    for (size_t pos = 0; pos < raw.m_nVarIDs.size(); ++pos)
        if (raw.m_nVarIDs[pos] == varID)
            return raw.m_pValues[pos][size_t(year - raw.m_nFirstYear)][size_t(slot)];
    // Reached when the variable was not compiled at all, which is another case than a day that
    // holds CRawClim::kMissing.
    return -1.0f;
}

// Counts by description alone, so the rows of all holders on this project are added together,
// whatever their station.
int QuickBatchRows(Project& p)
{
    return p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlDescription] WHERE [Description] = ?"),
                              {QStringLiteral("Quick Batch")})
        .toInt();
}

} // namespace

TEST(QuickBatchCompile, DaySlotsFollowTheFixedCalendar)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Daily(QStringLiteral("ST1"), 2001, 2, 28, 40, 30);
    p.Daily(QStringLiteral("ST1"), 2001, 3, 1, 41, 30);
    p.Daily(QStringLiteral("ST1"), 2004, 2, 29, 44, 30);
    CQuickBatchHolder holder(p.db(), QStringLiteral("ST1"));
    ASSERT_TRUE(holder.CompileStation());
    const CRawClim& raw = holder.Raw();
    EXPECT_EQ(raw.m_nFirstYear, 2001);
    // The span runs from the first to the last year with data, so 2002 and 2003 count although
    // they have no rows: 2001 to 2004 is 4.
    EXPECT_EQ(raw.m_nYears, 4);
    EXPECT_EQ(raw.m_strName, QStringLiteral("Alpha"));
    // February 28 is day 31 + 28 = 59, slot 58 counted from 0. March 1 is slot 60 even in 2001,
    // since slot 59 is kept for February 29; without that gap the same date would sit in different
    // slots in different years.
    EXPECT_EQ(Value(raw, 1, 2001, 58), 40.0f);
    EXPECT_EQ(Value(raw, 1, 2001, 60), 41.0f);
    EXPECT_EQ(Value(raw, 1, 2004, 59), 44.0f);
    // A common year leaves February 29 missing for every variable.
    for (size_t pos = 0; pos < raw.m_nVarIDs.size(); ++pos)
        EXPECT_EQ(raw.m_pValues[pos][0][59], CRawClim::kMissing) << raw.m_nVarIDs[pos];
    EXPECT_EQ(Value(raw, 3, 2001, 58), 25.0f); // TmpMin
    EXPECT_EQ(Value(raw, 24, 2001, 58), 180.0f); // WDIR
    EXPECT_GT(Value(raw, 13, 2001, 60), 0.0f);   // ERC from the rating
}

TEST(QuickBatchCompile, HolderRowLivesWhileTheDataDo)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Daily(QStringLiteral("ST1"), 2002, 7, 1, 70, 20);
    p.Daily(QStringLiteral("ST1"), 2005, 7, 1, 72, 20);
    {
        CQuickBatchHolder holder(p.db(), QStringLiteral("ST1"));
        ASSERT_TRUE(holder.CompileStation());
        const CVantrelSet& row = *holder.WorkingSet();
        EXPECT_EQ(row.m_Description, QStringLiteral("Quick Batch"));
        EXPECT_EQ(row.m_SIGStation, QStringLiteral("ST1"));
        EXPECT_EQ(row.m_StartYear, 2002);
        EXPECT_EQ(row.m_EndYear, 2005);
        EXPECT_EQ(row.m_StartMonth, QStringLiteral("January"));
        EXPECT_EQ(row.m_StartDay, 1);
        EXPECT_EQ(row.m_EndMonth, QStringLiteral("December"));
        EXPECT_EQ(row.m_EndDay, 31);
        EXPECT_EQ(row.m_PeriodLength, QStringLiteral("1"));
        EXPECT_EQ(QuickBatchRows(p), 1);
        ASSERT_TRUE(holder.CompileStation()); // again: one row still
        EXPECT_EQ(QuickBatchRows(p), 1);
    }
    // The holder went out of scope above, and its row went with it.
    EXPECT_EQ(QuickBatchRows(p), 0);
    // This row belongs to no holder, so only RemoveQuickBatchRows can take it away. The one row
    // left in the table afterwards has another description, which shows that the removal goes by
    // description.
    p.Insert("vtlDescription", {{"Description", QStringLiteral("Quick Batch")}, {"SIG/Station", QStringLiteral("X")}});
    RemoveQuickBatchRows(*p.db());
    EXPECT_EQ(QuickBatchRows(p), 0);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlDescription]"), {}).toInt(), 1);
}

TEST(QuickBatchCompile, SigWeightsOnlyTheMembersWithAValue)
{
    Project p;
    p.Station(QStringLiteral("A1"), QStringLiteral("A"));
    p.Station(QStringLiteral("B1"), QStringLiteral("B"));
    p.Station(QStringLiteral("C1"), QStringLiteral("C"));
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("Ridge")}, {"DESCRIPTION", QStringLiteral("Ridge group")}});
    p.Member(QStringLiteral("Ridge"), QStringLiteral("A1"), 1.0);
    p.Member(QStringLiteral("Ridge"), QStringLiteral("B1"), 3.0);
    p.Member(QStringLiteral("Ridge"), QStringLiteral("C1"), 0.0);
    p.Daily(QStringLiteral("A1"), 2003, 6, 1, 60, 20);
    p.Daily(QStringLiteral("B1"), 2003, 6, 1, 80, 20);
    p.Daily(QStringLiteral("C1"), 2003, 6, 1, 10, 20);
    p.Daily(QStringLiteral("A1"), 2003, 6, 2, 62, 20); // only A that day
    p.Daily(QStringLiteral("C1"), 2004, 6, 2, 10, 20); // only a weight-0 member
    CQuickBatchHolder holder(p.db(), QStringLiteral("SIG - Ridge"));
    ASSERT_TRUE(holder.CompileStation());
    const CRawClim& raw = holder.Raw();
    EXPECT_EQ(raw.m_strName, QStringLiteral("Ridge group"));
    EXPECT_EQ(raw.m_nFirstYear, 2003);
    // 2004 counts as a year although only C1, with weight 0, has data in it.
    EXPECT_EQ(raw.m_nYears, 2);
    // The weights are 1 for A1 and 3 for B1, so the mean is (1 * 60 + 3 * 80) / 4 = 75. C1's 10
    // has weight 0 and adds nothing. June 1 is slot 31 + 29 + 31 + 30 + 31 = 152.
    EXPECT_FLOAT_EQ(Value(raw, 1, 2003, 152), 75.0f);
    // The divisor is the weight of the members present that day: 62 * 1 / 1 = 62. Dividing by the
    // full weight of 4 would give 15.5.
    EXPECT_FLOAT_EQ(Value(raw, 1, 2003, 153), 62.0f);
    // Here the weights present sum to 0, so there is no mean to form and the day stays missing.
    EXPECT_EQ(Value(raw, 1, 2004, 153), CRawClim::kMissing);
    EXPECT_EQ(QuickBatchRows(p), 1); // the members' rows are gone
}

TEST(QuickBatchCompile, ValuesLandOnTheirVarIdAcrossGaps)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Daily(QStringLiteral("ST1"), 2001, 6, 1, 70, 20);
    // With VarID 2 gone, the list of ids runs 1, 3 and so on, and position and VarID - 1 no longer
    // agree from the second entry on.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlClimateOptions] WHERE [VarID] = 2"), {});
    CQuickBatchHolder holder(p.db(), QStringLiteral("ST1"));
    ASSERT_TRUE(holder.CompileStation());
    const CRawClim& raw = holder.Raw();
    ASSERT_GE(raw.m_nVarIDs.size(), 3u);
    EXPECT_EQ(raw.m_nVarIDs[1], 3);
    EXPECT_EQ(raw.m_pValues[1][0][152], 55.0f); // MinT at the position of VarID 3
    EXPECT_EQ(raw.m_pValues[0][0][152], 70.0f);
}

TEST(QuickBatchCompile, TitleAndNarrowedYears)
{
    EXPECT_EQ(QuickBatchTitle({QStringLiteral("ST1"), QStringLiteral("SIG - Ridge")}),
              QStringLiteral("Interactive Batch - ST1,SIG - Ridge"));
    struct Case
    {
        int wsFirst, wsLast, first, last;
    };
    // The stored row gets the overlap of the working set's years with the data's 2002 to 2008.
    // 1995 to 2005 gives 2002 to 2005. 2010 to 2012 has no overlap, and then the whole data span
    // is kept instead of an empty one.
    for (const Case c : {Case{1990, 2030, 2002, 2008}, Case{2004, 2006, 2004, 2006}, Case{2010, 2012, 2002, 2008},
                         Case{1995, 2005, 2002, 2005}}) {
        Project p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        p.Daily(QStringLiteral("ST1"), 2002, 7, 1, 70, 20);
        p.Daily(QStringLiteral("ST1"), 2008, 7, 1, 72, 20);
        CQuickBatchHolder holder(p.db(), QStringLiteral("ST1"));
        ASSERT_TRUE(holder.CompileStation());
        CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), c.wsFirst, c.wsLast, "June", 1, "August", 31, "7");
        NarrowHolderRow(*holder.WorkingSet(), ws);
        // Reads the row back through a recordset of its own, so the values compared are those in
        // the database and not those in the holder's object. The period length is still 1 although
        // the working set has 7.
        CVantrelSet stored(p.db());
        stored.m_strFilter = QStringLiteral("[Description] = 'Quick Batch'");
        stored.Open();
        EXPECT_EQ(stored.m_StartYear, c.first) << c.wsFirst;
        EXPECT_EQ(stored.m_EndYear, c.last) << c.wsLast;
        EXPECT_EQ(stored.m_StartMonth, QStringLiteral("June"));
        EXPECT_EQ(stored.m_EndDay, 31);
        EXPECT_EQ(stored.m_PeriodLength, QStringLiteral("1"));
    }
}

namespace {

// Records each reported percent and asks for cancellation once one reaches the given limit. The
// flag is worked out anew at each report, so a limit above 100, such as 1000, does not cancel.
class StopAfter : public NullProgressSink
{
public:
    explicit StopAfter(int percent) : m_nStop(percent) {}
    void SetProgress(int percent) override
    {
        seen.push_back(percent);
        m_bStop = percent >= m_nStop;
    }
    bool IsCancelled() const override { return m_bStop; }
    std::vector<int> seen;

private:
    int m_nStop;
    bool m_bStop = false;
};

} // namespace

TEST(QuickBatchData, CompilesEveryIdAndBuildsTheLastOnesEngine)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Station(QStringLiteral("ST2"), QStringLiteral("Beta"));
    for (int d = 1; d <= 20; ++d) {
        p.Daily(QStringLiteral("ST1"), 2001, 6, d, 60 + d, 30);
        p.Daily(QStringLiteral("ST2"), 2002, 6, d, 70, 30);
    }
    p.ws->Edit();
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 30, "7");
    p.ws->Update();
    {
        CQuickBatchData data(p.db(), p.ws.get(), {QStringLiteral("ST1"), QStringLiteral("ST2")});
        StopAfter sink(1000);
        ASSERT_TRUE(data.CompileData(&sink));
        // Two ids give 50 and 100 as each is finished, and a further 100 ends the run.
        EXPECT_EQ(sink.seen, (std::vector<int>{50, 100, 100}));
        ASSERT_EQ(data.m_holders.size(), 2u);
        EXPECT_EQ(data.m_pCurrent, data.m_holders[1].get());
        ASSERT_TRUE(data.m_pAnalysis);
        EXPECT_EQ(data.m_pAnalysis->m_pWorkingSet->m_SIGStation, QStringLiteral("ST2"));
        EXPECT_EQ(data.m_pAnalysis->m_pWorkingSet->m_StartMonth, QStringLiteral("June"));
        CQuickBatchHolder* first = data.m_holders[0].get();
        CClimAnalysis* before = data.m_pAnalysis.get();
        // Selecting the holder that is already current changes the variable only, so the engine
        // object stays the same. Selecting the other holder below builds an engine for its
        // station.
        data.Select(data.m_pCurrent, 12);
        EXPECT_EQ(data.m_pAnalysis.get(), before);
        data.Select(first, 0);
        ASSERT_TRUE(data.m_pAnalysis);
        EXPECT_EQ(data.m_pAnalysis->m_pWorkingSet->m_SIGStation, QStringLiteral("ST1"));
        EXPECT_EQ(QuickBatchRows(p), 2);
    }
    EXPECT_EQ(QuickBatchRows(p), 0);

    CQuickBatchData cancelled(p.db(), p.ws.get(), {QStringLiteral("ST1"), QStringLiteral("ST2")});
    // The first of two ids reports 50, which reaches the limit: one holder remains, the second id
    // is not compiled, and no engine is built.
    StopAfter stop(50);
    EXPECT_FALSE(cancelled.CompileData(&stop));
    EXPECT_EQ(cancelled.m_holders.size(), 1u);
    EXPECT_FALSE(cancelled.m_pAnalysis);
}

// The fire tabs only show: their analysis writes no file, so it removes
// none, and a project folder that takes no new file changes nothing.
TEST(QuickBatchFires, WriteNoFileAndNeedNoWritableFolder)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    for (int y = 2001; y <= 2004; ++y)
        for (int d = 1; d <= 20; ++d)
            p.Daily(QStringLiteral("ST1"), y, 7, d, 60 + d, 30 - d);
    batchtest::AddJulyFires(p);
    p.ws->Edit();
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2004, "July", 1, "July", 31, "1");
    p.ws->Update();
    CQuickBatchData quick(p.db(), p.ws.get(), {QStringLiteral("ST1")});
    ASSERT_TRUE(quick.CompileData(nullptr));
    CQuickBatchHolder& holder = *quick.m_pCurrent;
    holder.CompileFires();
    ASSERT_TRUE(quick.RebuildAnalysis(&holder));

    const auto entries = [&p] { return QDir(p.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = entries();
    // The second folder does not exist, so an attempt to write a file there could not succeed.
    for (const QString& folder : {p.Folder(), p.Folder() + QStringLiteral("/gone")}) {
        SCOPED_TRACE(folder.toStdString());
        SetProjectFolder(p.db(), folder);
        const std::unique_ptr<CFireStats> stats =
            RunQuickBatchFires(*p.db(), *quick.m_pAnalysis, *holder.WorkingSet(), 0);
        // Put back before the checks, because a failing ASSERT returns at once and would leave the
        // folder set.
        SetProjectFolder(p.db(), QString());
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->m_nDiscardedFires, 4);
        EXPECT_TRUE(p.prompt.m_shown.empty());
        p.prompt.m_shown.clear();
        EXPECT_EQ(entries(), before);
    }
}
