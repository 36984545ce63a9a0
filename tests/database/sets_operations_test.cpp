// The operations the recordset classes add to the framework's.

#include "sets_fixture.h"

#include "database/CDistinctRunReportsSet.h"
#include "database/CGraphSet.h"
#include "database/CPocketCardSet.h"
#include "database/CSIGStationSet.h"
#include "database/CVTLDailyEventsSet.h"
#include "database/CWxSet.h"
#include "database/DeleteRecordsetPtr.h"
#include "platform/db/SqlText.h"

#include <algorithm>

namespace {

// The set is never opened, so every number expected here comes from the object itself and not from
// a row.
TEST(SetsOperations, MaxSpreadComponentAndHumidSwitchByFuelModelLetter)
{
    SetsDb fx;
    CSIGStationSet rs(fx.db());
    // Set to 1 to tell W and Z apart from the other letters, which are expected to give 0.
    rs.m_MX_Humid_W = 1;
    rs.m_MX_Humid_Z = 1;
    const struct
    {
        char model;
        long scm;
        int humid;
    } cases[] = {
        {'V', 108, 0}, {'v', 108, 0}, {'W', 62, 1},  {'w', 62, 1}, {'X', 104, 0},
        {'x', 104, 0}, {'Y', 5, 0},   {'y', 5, 0},   {'Z', 19, 1}, {'z', 19, 1},
        {'G', 30, 0},  {'A', 30, 0},  {'\0', 30, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rs.GetSCM(c.model), c.scm) << c.model;
        EXPECT_EQ(rs.GetMXHumid(c.model), c.humid) << c.model;
    }
}

// Codes 0, 1 and 2 each have their own text. Other codes give PNG, so 7 and -1 end up with the
// same answer as 3.
TEST(SetsOperations, AutoSaveFileType)
{
    SetsDb fx;
    CGraphSet rs(fx.db());
    EXPECT_EQ(rs.GetAutoSaveFileType(), QStringLiteral("PNG")); // default 3
    const struct
    {
        long type;
        const char* text;
    } cases[] = {{0, "BMP"}, {1, "GIF"}, {2, "JPG"}, {3, "PNG"}, {7, "PNG"}, {-1, "PNG"}};
    for (const auto& c : cases) {
        rs.m_AutoSaveFileType = c.type;
        EXPECT_EQ(rs.GetAutoSaveFileType(), QString::fromUtf8(c.text)) << c.type;
    }
}

// Each test gets its own fixture object and therefore its own database, with the card table
// present but empty. A test that needs an existing card has to insert it first.
class PocketCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fx.Exec(QStringLiteral(
            "CREATE TABLE [vtlPocketCard] ([FireDangerArea] CHAR(50),[AreaBitmap] CHAR(50),"
            "[Index] CHAR(30),[FuelModelName] CHAR(30),[Year1] INTEGER,[Year2] INTEGER,"
            "[Fire1] CHAR(30),[Fire2] CHAR(30),[Fire3] CHAR(30),[Fire1Value] DOUBLE,"
            "[Fire2Value] DOUBLE,[Fire3Value] DOUBLE,[Fire1Date] DATETIME,[Fire2Date] DATETIME,"
            "[Fire3Date] DATETIME,[Line1] CHAR(50),[Line2] CHAR(50),[Line3] CHAR(50),"
            "[WindSpeed] INTEGER,[RH] INTEGER,[Temp] INTEGER,[LiveFM] INTEGER,"
            "[PastExperience] MEMO,[SIG/Station] CHAR(20),[pcRyVal] INTEGER,[pcGyVal] INTEGER,"
            "[pcYVal] INTEGER,[ExtraVar] CHAR(30),[CP] INTEGER,[NWCGStd] YESNO,"
            "[RespAgency] CHAR(50))"));
    }

    // Counts through a second recordset, so the result reflects what is stored in the table and
    // not what the set under test holds in memory. SqlQuote lets a key such as O'Brien be used in
    // the filter.
    long Count(const QString& key)
    {
        CPocketCardSet rs(fx.db());
        rs.m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(key);
        rs.Open();
        return rs.GetRecordCount();
    }

    SetsDb fx;
};

// Loading a station without a card must store a new row and leave the set positioned on it, with
// its members readable at once.
TEST_F(PocketCard, MissingCardIsAddedWithTheStandardValuesOnce)
{
    CPocketCardSet rs(fx.db());
    EXPECT_EQ(rs.LoadOrDefault(QStringLiteral("Ridge")), 0);
    // An ASSERT, because all the checks that follow read the current row and mean nothing without
    // one.
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_SIGStation, QStringLiteral("Ridge"));
    EXPECT_EQ(rs.m_FireDangerArea, QStringLiteral("(Fire Danger Area)"));
    EXPECT_EQ(rs.m_Index, QStringLiteral("Burning Index"));
    EXPECT_EQ(rs.m_Line1, QStringLiteral("(Fire Danger Area)"));
    EXPECT_EQ(rs.m_Line2, QStringLiteral("(Forecast Zone)"));
    EXPECT_EQ(rs.m_Line3, QStringLiteral("(Weather Station)"));
    EXPECT_EQ(rs.m_PastExperience, QStringLiteral("(Past and Local Experience)"));
    EXPECT_EQ(rs.m_RespAgency, QStringLiteral("Unknown"));
    EXPECT_EQ(rs.m_pcRyVal, 70);
    EXPECT_EQ(rs.m_pcGyVal, 20);
    EXPECT_EQ(rs.m_pcYVal, 10);
    EXPECT_EQ(rs.m_Temp, 90);
    EXPECT_EQ(rs.m_RH, 25);
    EXPECT_EQ(rs.m_WindSpeed, 15);
    EXPECT_EQ(rs.m_LiveFM, 100);
    EXPECT_EQ(rs.m_CP, 90);
    EXPECT_EQ(rs.m_NWCGStd, 0);
    // The 0 above doesn't tell a stored "no" from a column that was left out, so the null state is
    // checked too.
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_NWCGStd));
    // IsFieldNull identifies a field by the address of its member. The casts give members of
    // different types one common pointer type, so they fit in one list. These fields have no
    // standard value and must stay null.
    for (const void* p :
         {static_cast<const void*>(&rs.m_AreaBitmap), static_cast<const void*>(&rs.m_Year1),
          static_cast<const void*>(&rs.m_Fire1Value), static_cast<const void*>(&rs.m_Fire2Date),
          static_cast<const void*>(&rs.m_ExtraVar)})
        EXPECT_TRUE(rs.IsFieldNull(p));

    // The second load has to find the row stored by the first. The count would be 0 if the
    // defaults had been filled in memory only, and 2 if the card had been added again.
    CPocketCardSet again(fx.db());
    again.LoadOrDefault(QStringLiteral("Ridge"));
    EXPECT_EQ(Count(QStringLiteral("Ridge")), 1);
}

TEST_F(PocketCard, ExistingCardIsLeftAsItIs)
{
    // Names three columns only, so the remaining ones are null and would show it if standard
    // values were filled in.
    fx.Exec(QStringLiteral(
        "INSERT INTO [vtlPocketCard] ([SIG/Station],[Temp],[Line1]) VALUES ('123456',75,'Mine')"));
    CPocketCardSet rs(fx.db());
    rs.LoadOrDefault(QStringLiteral("123456"));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_Temp, 75);
    EXPECT_EQ(rs.m_Line1, QStringLiteral("Mine"));
    // A new card gets 90 here. On an existing card the null stays, so the standard values apply to
    // whole missing cards and not to single empty fields.
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_CP));
    EXPECT_EQ(Count(QStringLiteral("123456")), 1);

    // An open set is reopened on the other card.
    rs.LoadOrDefault(QStringLiteral("654321"));
    EXPECT_EQ(rs.m_SIGStation, QStringLiteral("654321"));
    // The table holds two cards by now, 123456 and 654321. A count of 1 shows that the second load
    // replaced the first filter.
    EXPECT_EQ(rs.GetRecordCount(), 1);
}

// The quote has to survive both ways through LoadOrDefault: the first pass adds the card and the
// second must find it. If the lookup missed the stored name, the second pass would add another row
// and the count would be 2.
TEST_F(PocketCard, NameWithAQuote)
{
    for (int i = 0; i < 2; ++i) {
        CPocketCardSet rs(fx.db());
        rs.LoadOrDefault(QStringLiteral("O'Brien"));
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(rs.m_SIGStation, QStringLiteral("O'Brien"));
    }
    EXPECT_EQ(Count(QStringLiteral("O'Brien")), 1);
}

// Holds the observations and the per-station options that CWxSet brings together. WXObs calls the
// station StationID, while vtlSowOptions calls it SIG_Station. Both tables start empty, so a test
// decides whether a station already has its options row.
class WeatherOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fx.Exec(QStringLiteral(
            "CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,[ObsType] CHAR(1),"
            "[UserWX] INTEGER,[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,[WS] "
            "INTEGER,"
            "[OMC10] REAL,[OMCWood] REAL,[OMCWoodDate] DATETIME,[TmpMax] INTEGER,[TmpMin] INTEGER,"
            "[RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,[PPTAMT] REAL,[Season] INTEGER,"
            "[GreenHerb] INTEGER,[GreenShrub] INTEGER,[MC1] REAL,[MC10] REAL,[MC100] REAL,"
            "[MC1000] REAL,[X1000] REAL,[MCHerb] REAL,[MCWood] REAL,[GREN] INTEGER,[HStage] "
            "INTEGER,"
            "[ROS] REAL,[ERC] REAL,[BI] INTEGER,[FIL] INTEGER,[CORCT2] INTEGER,"
            "[SolarRadiation] INTEGER,[WetFlag] INTEGER,[GustDir] INTEGER,[GustSpd] INTEGER,"
            "[HourlyPrecip] REAL,[SR_SOW] INTEGER,[SR_WetFlag] INTEGER,[SnowFlag] INTEGER,"
            "[Hour] INTEGER,[DailyObs] INTEGER,[FM_1] REAL,[FM_10] REAL,[FM_100] REAL,"
            "[FM_1000] REAL,[FuelTemperature] REAL)"));
        fx.Exec(QStringLiteral("CREATE TABLE [vtlSowOptions] ([SIG_Station] CHAR(20),[SOW_Usage] "
                               "INTEGER,[WetFlag_Usage] INTEGER)"));
    }

    // Inserts one observation. The values are QVariants so that a default-constructed one can
    // stand for null. Each observed value is followed by its SR_ counterpart, so the order is SOW,
    // SR_SOW, WetFlag, SR_WetFlag; the columns that aren't named stay null.
    void Obs(const char* station, const char* date, QVariant sow, QVariant srSow, QVariant wet,
             QVariant srWet)
    {
        fx.Exec(
            QStringLiteral("INSERT INTO [WXObs] ([StationID],[ObsDate],[SOW],[SR_SOW],[WetFlag],"
                           "[SR_WetFlag]) VALUES (?,?,?,?,?,?)"),
            {QString::fromUtf8(station), QString::fromUtf8(date), sow, srSow, wet, srWet});
    }

    // Counts the stored rows for all stations through a separate set. The count is read straight
    // after Open, without walking to the last row, and the tests rely on it being complete at that
    // point.
    long OptionRows()
    {
        CSowOptionsSet rs(fx.db());
        rs.Open();
        return rs.GetRecordCount();
    }

    SetsDb fx;
};

// Walks from one station to the next and back again. EnsureSowOptions has to be called after each
// move, since it is the step that matches the options to the station of the current row; the
// Choose methods then work from those options.
TEST_F(WeatherOptions, MissingOptionsRowIsAddedOncePerStationAndKeptAcrossItsRows)
{
    Obs("111111", "2000-07-01 13:00:00", 3, 1, 0, 1);
    Obs("111111", "2000-07-02 13:00:00", QVariant(), 2, QVariant(), QVariant());
    Obs("222222", "2000-07-01 13:00:00", 4, QVariant(), 1, 0);

    CWxSet wx(fx.db());
    // The options object doesn't exist until EnsureSowOptions is first called; opening the set
    // isn't what creates it.
    EXPECT_EQ(wx.m_pSowOptions, nullptr);
    // The steps below count on this order: both rows of 111111 by date, then the row of 222222.
    wx.m_strSort = QStringLiteral("[StationID],[ObsDate]");
    wx.Open();

    wx.EnsureSowOptions();
    ASSERT_NE(wx.m_pSowOptions, nullptr);
    // Kept only to compare addresses on the next row, which shows whether the object was reused.
    const CSowOptionsSet* first = wx.m_pSowOptions.get();
    EXPECT_EQ(wx.m_pSowOptions->m_SIG_Station, QStringLiteral("111111"));
    EXPECT_EQ(wx.m_pSowOptions->m_SOW_Usage, 0);
    EXPECT_EQ(wx.m_pSowOptions->m_WetFlag_Usage, 0);
    // The zeros must really be stored in the new row, not merely be what the members hold while
    // the columns are null.
    EXPECT_FALSE(wx.m_pSowOptions->IsFieldNull(&wx.m_pSowOptions->m_SOW_Usage));
    // Usage 0 prefers the observed value, so SOW 3 wins over SR_SOW 1, and the observed wet flag 0
    // wins over 1. An observed 0 counts as a value, not as missing.
    EXPECT_EQ(wx.ChooseSOW(), 3);
    EXPECT_EQ(wx.ChooseWetFlag(), 0);

    wx.MoveNext();
    wx.EnsureSowOptions();
    EXPECT_EQ(wx.m_pSowOptions.get(), first); // same station, same options
    EXPECT_EQ(wx.ChooseSOW(), 2);             // observed is null
    EXPECT_EQ(wx.ChooseWetFlag(), 0);         // both null

    wx.MoveNext();
    wx.EnsureSowOptions();
    EXPECT_EQ(wx.m_pSowOptions->m_SIG_Station, QStringLiteral("222222"));
    EXPECT_EQ(OptionRows(), 2);

    // Back to 111111 while the options of 222222 are loaded, which forces a new lookup. That
    // lookup must find the row added at the start of the test.
    wx.MoveFirst();
    wx.EnsureSowOptions();
    EXPECT_EQ(OptionRows(), 2); // found, not added again
}

// Code 0 takes the observed value and falls back to the SR_ one when it is null. Code 1 takes only
// the SR_ value and code 2 only the observed one, with 0 in place of a null. An unknown code such
// as 9 acts like 0.
TEST_F(WeatherOptions, UsageCodeChoosesObservedOrEstimated)
{
    // The three rows cover both values present, only the SR_ value present, and only the observed
    // value present. With code 1 the SOW results are therefore 1, 2 and 0; with code 2 they are 3,
    // 0 and 6.
    Obs("111111", "2000-07-01 13:00:00", 3, 1, 0, 1);
    Obs("111111", "2000-07-02 13:00:00", QVariant(), 2, QVariant(), 1);
    Obs("111111", "2000-07-03 13:00:00", 6, QVariant(), 1, QVariant());
    const struct
    {
        long usage;
        long sow[3];
        long wet[3];
    } cases[] = {
        {0, {3, 2, 6}, {0, 1, 1}},
        {1, {1, 2, 0}, {1, 1, 0}},
        {2, {3, 0, 6}, {0, 0, 1}},
        {9, {3, 2, 6}, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usage);
        // The cases share one database, so the previous options row has to go before the next is
        // inserted; otherwise the station would have two.
        fx.Exec(QStringLiteral("DELETE FROM [vtlSowOptions]"));
        // QVariant has no constructor for long, and passing one is ambiguous, hence the casts.
        fx.Exec(QStringLiteral("INSERT INTO [vtlSowOptions] VALUES ('111111', ?, ?)"),
                {qlonglong(c.usage), qlonglong(c.usage)});
        // A new set for each case. The station is the same throughout, and a set keeps its loaded
        // options while the station stays the same, so a reused one would go on with the previous
        // usage code.
        CWxSet wx(fx.db());
        wx.m_strSort = QStringLiteral("[ObsDate]");
        wx.Open();
        // The step sits in the loop header, so the set moves on after both checks of a row, and
        // past the last row after the third.
        for (int i = 0; i < 3; ++i, wx.MoveNext()) {
            wx.EnsureSowOptions();
            EXPECT_EQ(wx.ChooseSOW(), c.sow[i]) << "row " << i;
            EXPECT_EQ(wx.ChooseWetFlag(), c.wet[i]) << "row " << i;
        }
    }
}

// A doubled quote inside an SQL literal stands for one quote, so the inserted options row belongs
// to AB'CDE, the same station as the observations.
TEST_F(WeatherOptions, StationIdWithAQuote)
{
    Obs("AB'CDE", "2000-07-01 13:00:00", QVariant(), 7, QVariant(), QVariant());
    Obs("AB'CDE", "2000-07-02 13:00:00", QVariant(), 8, QVariant(), QVariant());
    fx.Exec(QStringLiteral("INSERT INTO [vtlSowOptions] VALUES ('AB''CDE', 2, 2)"));
    CWxSet wx(fx.db());
    wx.Open();
    wx.EnsureSowOptions();
    EXPECT_EQ(wx.m_pSowOptions->m_SOW_Usage, 2); // found its row
    // Tells a found row from a default one. Code 2 ignores SR_SOW and gives 0 for the null SOW; a
    // default row with code 0 would have given 7.
    EXPECT_EQ(wx.ChooseSOW(), 0);
    wx.MoveNext();
    wx.EnsureSowOptions();
    EXPECT_EQ(OptionRows(), 1);
}

// Run 4 has three option rows but only two reports, 2 and 7, and report 3 belongs to run 5. The
// result thus depends on both the DISTINCT and the run condition.
TEST(SetsOperations, DistinctReportsOfOneRun)
{
    SetsDb fx;
    fx.Exec(QStringLiteral(
        "CREATE TABLE [vtlRunOptions] ([runID] INTEGER,[reportID] INTEGER,[row] INTEGER,"
        "[Variable] CHAR(30),[Value] CHAR(30))"));
    fx.Exec(QStringLiteral("INSERT INTO [vtlRunOptions] ([runID],[reportID],[row]) VALUES "
                           "(4,2,0),(4,2,1),(4,7,0),(5,3,0)"));
    CDistinctRunReportsSet rs(fx.db());
    // The SQL text given to Open takes the place of the set's default source; its single column is
    // the one read into m_reportID.
    rs.Open(Recordset::dynaset, QStringLiteral("SELECT DISTINCT vtlRunOptions.reportID FROM "
                                               "vtlRunOptions WHERE vtlRunOptions.runID = %1")
                                    .arg(4));
    QList<long> ids;
    for (; !rs.IsEOF(); rs.MoveNext())
        ids << rs.m_reportID;
    // The query has no ORDER BY, so the rows may come in any order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<long>{2, 7}));

    CDistinctRunReportsSet none(fx.db());
    none.Open(Recordset::dynaset, QStringLiteral("SELECT DISTINCT vtlRunOptions.reportID FROM "
                                                 "vtlRunOptions WHERE vtlRunOptions.runID = 9"));
    // A run without rows opens normally and is recognised by both ends being true at once.
    EXPECT_TRUE(none.IsBOF() && none.IsEOF());
}

TEST(SetsOperations, EventCriteriaReadInLineOrder)
{
    SetsDb fx;
    fx.Exec(QStringLiteral(
        "CREATE TABLE [vtlDailyEvents] ([SIG_Station] CHAR(20),[Row] INTEGER,[Category] INTEGER,"
        "[RowOp] INTEGER,[ValOp] INTEGER,[ValType] INTEGER,[Value] DOUBLE,[VarID] INTEGER,"
        "[VarString] CHAR(50))"));
    fx.Exec(QStringLiteral("INSERT INTO [vtlDailyEvents] VALUES ('123456',2,0,1,2,0,5.0,3,'c'),"
                           "('123456',0,1,4,2,0,2.0,8,'a'),('######',0,1,2,2,0,2.0,8,'d'),"
                           "('123456',1,0,0,2,0,1.0,2,'b')"));
    CVTLDailyEventsSet rs(fx.db());
    rs.m_strFilter = QStringLiteral("[SIG_Station] = '123456'");
    rs.m_strSort = QStringLiteral("[Row]");
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_Row, 0);
    EXPECT_EQ(rs.m_RowOp, 4); // line 0 carries the period length
    QString order;
    for (; !rs.IsEOF(); rs.MoveNext())
        order += rs.m_VarString;
    EXPECT_EQ(order, QStringLiteral("abc"));
}

// Covers the three states a caller may hand over: no object, an open set and a set that was never
// opened. The pointer is passed by reference and must be null afterwards in each case.
TEST(SetsOperations, DeleteRecordsetPtrClosesAndDeletes)
{
    SetsDb fx;
    fx.Exec(QStringLiteral("CREATE TABLE [vtlRunOptions] ([runID] INTEGER,[reportID] INTEGER)"));

    std::unique_ptr<CDistinctRunReportsSet> none;
    DeleteRecordsetPtr(none);
    EXPECT_EQ(none, nullptr);

    auto rs = std::make_unique<CDistinctRunReportsSet>(fx.db());
    rs->Open();
    DeleteRecordsetPtr(rs);
    EXPECT_EQ(rs, nullptr);

    auto closed = std::make_unique<CDistinctRunReportsSet>(fx.db());
    DeleteRecordsetPtr(closed);
    EXPECT_EQ(closed, nullptr);
}

} // namespace
