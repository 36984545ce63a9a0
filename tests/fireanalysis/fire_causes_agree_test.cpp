// Every reader of a fire's cause counts the same fires for the same choice
// of causes, for agency 1, a DOI agency and an agency the user made: the
// fire analysis, its Nelson series, the compile's fire days that the
// overlays show, the quick batch, the daily listing, the pocket card's fire
// list and the fire summary. All counts every fire, a fire without a cause
// or with a code outside the dialog's list included, and All = Lightning +
// Human with every cause.
#include "june_fires_fixture.h"
#include "report_folder_scope.h"

#include "batch/CQuickBatchData.h"
#include "batch/QuickBatchOutput.h"
#include "climatology/CClimAnalysis.h"
#include "database/CFireOptionsSet.h"
#include "database/CFiresSet.h"
#include "database/FireCauses.h"
#include "exchange/Fw13Import.h"
#include "exchange/GenericFireImport.h"
#include "exchange/WxImportStations.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/CNelsonDFM.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"
#include "platform/feedback/ProgressSink.h"
#include "season/PocketCardStore.h"
#include "support/real_data.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using climtest::Project;

// Station ST1, June 2001, temperature 50 + day of month. The fires, one
// cause each (0: none stored), with the code a DOI agency stores for it:
struct CauseFire
{
    int day;
    double acres;
    int cause;
    int doiCode;
};
const CauseFire kFires[] = {
    {2, 20, 2, 6},   {4, 3, 4, 2},     {6, 15, 9, 9},  {8, 1, 2, 6},   {8, 12, 9, 9},  {10, 30, 6, 7},
    {12, 2, 5, 4},   {14, 11, 7, 5},   {16, 50, 1, 1}, {18, 4, 3, 3},  {20, 5, 8, 8},  {22, 40, 10, 10},
    {24, 10, 11, 11}, {26, 3, 99, 99}, {26, 2, 0, 0},  {28, 6, 0, 0},  {28, 1, 1, 1},
};
constexpr long kLargeAcres = 10, kMultipleFires = 2;

// The choices, and which causes each counts, said here apart from the rule.
struct Choice
{
    const char* name;
    int type;
    std::uint32_t flags;
    bool (*counts)(int cause);
};
const Choice kChoices[] = {
    {"All", 0, kAllHumanCauseFlags, [](int) { return true; }},
    {"Lightning", 1, kAllHumanCauseFlags, [](int c) { return c == 1; }},
    {"Human, every cause", 2, kAllHumanCauseFlags, [](int c) { return c != 1; }},
    {"2 - Equipment and 9 - Miscellaneous", 2, (1u << 1) | (1u << 8), [](int c) { return c == 2 || c == 9; }},
    {"10 - Other and the user's 11", 2, (1u << 9) | (1u << 10), [](int c) { return c == 10 || c == 11; }},
};

// Fire, large-fire and multiple-fire days, and the number of fires.
struct Days
{
    std::vector<int> fire, large, multiple;
    int fires = 0;
    bool operator==(const Days&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Days& d)
{
    return out << firetest::FireDayLists{d.fire, d.large, d.multiple} << "fires " << d.fires;
}

// Days from each day's count of fires and largest fire.
Days FromDayTallies(const std::map<int, std::pair<int, double>>& days)
{
    const firetest::FireDayLists d = firetest::DaysOfTallies(days, kLargeAcres, kMultipleFires);
    int fires = 0;
    for (const auto& [day, tally] : days)
        fires += std::max(tally.first, 0);
    return {d.fire, d.large, d.multiple, fires};
}

Days Expected(const Choice& c)
{
    std::map<int, std::pair<int, double>> days;
    for (const CauseFire& f : kFires)
        if (c.counts(f.cause)) {
            auto& [fires, largest] = days[f.day];
            ++fires;
            largest = std::max(largest, f.acres);
        }
    return FromDayTallies(days);
}

// The days of a compiled fire-day table, one row, one period a day from
// June 1, classified as the run classifies them.
Days FromFireDays(const std::vector<CFireDay>& row, int type)
{
    std::map<int, std::pair<int, double>> days;
    for (size_t d = 0; d < row.size(); ++d) {
        const CFireDay& f = row[d];
        const bool lightning = type != 2, human = type != 1;
        days[int(d) + 1] = {(lightning ? f.m_nLightningFires : 0) + (human ? f.m_nHumanFires : 0),
                            std::max(lightning ? f.m_dMaxLightningAcres : 0.0, human ? f.m_dMaxHumanAcres : 0.0)};
    }
    Days out = FromDayTallies(days);
    out.fires = -1; // the compile keeps the day's count, not which fire is which
    return out;
}

// The days of a run's statistics (values 50 + day).
Days FromStats(const CFireStats& s)
{
    const firetest::FireDayLists d = firetest::DaysOfStats(s);
    return {d.fire, d.large, d.multiple, -1};
}

Days WithoutFireCount(Days d)
{
    d.fires = -1;
    return d;
}

// Station ST1 with weather every day of June 2001, temperature 50 + day.
void RidgeJune(Project& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
    for (int day = 1; day <= 30; ++day)
        p.Daily(QStringLiteral("ST1"), 2001, 6, day, 50 + day, 30);
}

class FireCausesAgree : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        const int agency = GetParam();
        RidgeJune(p);
        int n = 0;
        for (const CauseFire& f : kFires) {
            const int stored = agency >= 2 && agency <= 5 ? f.doiCode : f.cause;
            p.Insert("Fires", {{"FireNumber", QString::number(++n)},
                               {"Discovery", QString::asprintf("2001-06-%02d 14:00:00", f.day)},
                               {"TotalAcres", f.acres},
                               {"StatisticalCause", stored == 0 ? QVariant() : QVariant(stored)},
                               {"AgencyID", agency},
                               {"RegionID", 1}});
        }
        p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", agency}, {"RegionID", 1}});
        firetest::StoreJuneWorkingSet(p);
        // The daily listing lists the temperature alone.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"));
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1"));
    }

    // The daily listing's days for a cause filter, from its exported table.
    Days Listed(CClimAnalysis& engine, int causeFilter)
    {
        const firetest::ListedJune listed = firetest::ListJuneFires(*p.db(), engine, causeFilter, kLargeAcres,
                                                                    kMultipleFires);
        EXPECT_EQ(listed.rows, 30);
        return {listed.days.fire, listed.days.large, listed.days.multiple, listed.fires};
    }

    Project p;
    firetest::ReportFolderScope folder{p};
};

TEST_P(FireCausesAgree, EveryReaderCountsTheFiresOfTheChosenCauses)
{
    CVantrelSet& ws = *p.ws;

    // The pocket card's fire list holds every fire, each with the cause the
    // browser shows.
    QString error;
    CFiresSet listed(p.db());
    listed.m_strFilter = PocketCardFireFilter(ws, &error);
    listed.m_strSort = PocketCardFireSort(0);
    listed.Open();
    std::map<int, std::pair<int, double>> listedDays;
    for (; !listed.IsEOF(); listed.MoveNext()) {
        const CauseFire& f = kFires[listed.m_FireNumber.toInt() - 1];
        EXPECT_EQ(FireCause(listed), f.cause) << "fire " << listed.m_FireNumber.toStdString();
        auto& [fires, largest] = listedDays[listed.m_Discovery.GetDay()];
        ++fires;
        largest = std::max(largest, listed.m_TotalAcres);
    }
    EXPECT_EQ(FromDayTallies(listedDays), Expected(kChoices[0]));

    // The fire summary: lightning, and human every other fire.
    CFireSummary summary;
    ASSERT_EQ(summary.Run(p.db(), &ws), 0);
    EXPECT_EQ(std::vector<int>(summary.m_nCauseClass, summary.m_nCauseClass + 10),
              (std::vector<int>{2, 2, 1, 1, 1, 1, 1, 1, 2, 12}));
    const int summaryLightning = std::accumulate(summary.m_nMonthLightning, summary.m_nMonthLightning + 12, 0);
    EXPECT_EQ(summaryLightning, Expected(kChoices[1]).fires);
    EXPECT_EQ(summary.m_nMonthFires[12] - summaryLightning, Expected(kChoices[2]).fires);

    // The quick batch of the station, narrowed to the working set.
    CQuickBatchData quick(p.db(), &ws, {QStringLiteral("ST1")});
    ASSERT_TRUE(quick.CompileData(nullptr));
    CQuickBatchHolder& holder = *quick.m_pCurrent;

    std::map<std::string, Days> compiled;
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        const Days expected = Expected(c);
        const FireCauseChoice causes = FireCauseChoice::FromStored(c.type, long(c.flags));
        auto options = firetest::StoreFireOptions(p, QStringLiteral("ST1"), c.type, long(c.flags), kLargeAcres,
                                                  kMultipleFires);
        ASSERT_EQ(FireCauseChoice::Of(*options), causes);

        // The filter selects exactly the fires the rule counts.
        CFiresSet fires(p.db());
        ASSERT_TRUE(fires.OpenForWorkingSet(&ws, causes));
        std::map<int, std::pair<int, double>> selected;
        for (; !fires.IsEOF(); fires.MoveNext()) {
            EXPECT_TRUE(causes.Counts(FireCause(fires))) << "fire " << fires.m_FireNumber.toStdString();
            auto& [n, largest] = selected[fires.m_Discovery.GetDay()];
            ++n;
            largest = std::max(largest, fires.m_TotalAcres);
        }
        EXPECT_EQ(FromDayTallies(selected), expected);

        // The fire analysis.
        FireAnalysisResult result;
        ASSERT_TRUE(firetest::RunJuneAnalysis(p, *options, result));
        ASSERT_NE(result.probability, nullptr);
        EXPECT_EQ(FromStats(*result.probability), WithoutFireCount(expected));
        EXPECT_EQ(result.probability->m_nDiscardedFires, 0);
        std::vector<int> largeOnDay;
        for (int day : expected.large) {
            int k = 0;
            for (const CauseFire& f : kFires)
                k += f.day == day && c.counts(f.cause) && f.acres >= kLargeAcres;
            if (largeOnDay.size() < size_t(k))
                largeOnDay.resize(size_t(k), 0);
            ++largeOnDay[size_t(k - 1)];
        }
        EXPECT_EQ(result.largeFireDayCounts, largeOnDay);
        QFile::remove(result.reportPath);
        result.discards.Remove();

        // The compile's fire days, which the overlays mark.
        CClimAnalysis engine(p.db());
        engine.m_fireCauses = causes;
        ASSERT_EQ(engine.CompileWithProgress({0}, &ws), 1);
        const std::vector<CFireDay>& row = (*engine.m_pFireDays)[0];
        EXPECT_EQ(FromFireDays(row, c.type), WithoutFireCount(expected));
        int tallied = 0;
        for (const CFireDay& day : row)
            tallied += (c.type != 2 ? day.m_nLightningFires : 0) + (c.type != 1 ? day.m_nHumanFires : 0);
        compiled[c.name].fires = tallied;

        // The daily listing offers All, Lightning and Human.
        if (c.type != 2 || causes.EveryHumanCause()) {
            EXPECT_EQ(Listed(engine, c.type), expected);
        }

        // The Nelson series over the same fires, its values laid by hand.
        CNelsonDFM nelson(nullptr);
        nelson.m_pWorkingSet = &ws;
        nelson.m_nStartYear = 2001;
        nelson.m_nYears = 1;
        nelson.m_windowStart = DateTime(2009, 6, 1, 0, 0, 0);
        nelson.m_windowEnd = DateTime(2009, 6, 30, 0, 0, 0);
        nelson.m_nDays = 30;
        nelson.m_ppValues.assign(1, std::vector<float>(30, 1.0f));
        int days = 0, fire = 0, large = 0, multiple = 0, discarded = 0, filled = 0;
        nelson.WriteDiscards(&fires, options.get(), 0, &days, &fire, &large, &multiple, &discarded, &filled);
        EXPECT_EQ(fire, int(expected.fire.size()));
        EXPECT_EQ(large, int(expected.large.size()));
        EXPECT_EQ(multiple, int(expected.multiple.size()));
        EXPECT_EQ(discarded, 0);
        EXPECT_EQ(FromFireDays(nelson.m_ppFireDays[0], c.type), WithoutFireCount(expected));

        // The quick batch, its fires tallied again for the stored options.
        holder.CompileFires();
        ASSERT_TRUE(quick.RebuildAnalysis(&holder));
        const std::unique_ptr<CFireStats> quickStats =
            RunQuickBatchFires(*p.db(), *quick.m_pAnalysis, *holder.WorkingSet(), 0);
        ASSERT_NE(quickStats, nullptr);
        EXPECT_EQ(FromStats(*quickStats), WithoutFireCount(expected));
        EXPECT_EQ(quickStats->m_nCauseType, c.type);
        EXPECT_EQ(quickStats->CauseText(), result.probability->CauseText());
        EXPECT_TRUE(p.prompt.m_shown.empty());
        p.prompt.m_shown.clear();
    }

    // All = Lightning + Human with every cause, every fire counted once.
    EXPECT_EQ(compiled["All"].fires, int(std::size(kFires)));
    EXPECT_EQ(compiled["All"].fires, compiled["Lightning"].fires + compiled["Human, every cause"].fires);
}

INSTANTIATE_TEST_SUITE_P(Agencies, FireCausesAgree, ::testing::Values(1, 3, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Agency" + std::to_string(info.param);
                         });

// A choice whose causes have no fire in the working set says so; the old
// text stays for a working set without fires.
TEST(FireCausesAgreeText, NoFireOfTheChosenCausesIsSaid)
{
    const struct
    {
        bool fires;
        int type;
        const char* said; // null: the run goes on
    } cases[] = {
        {true, 1, "No fires of the chosen causes found.\nThe working set has fires, but none of the chosen "
                  "causes:\nchoose other causes, or All."},
        {true, 0, nullptr},
        {false, 0, "No fires found.\nSet fire associations, adjust working set dates,\nor import fires."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Project p;
        firetest::ReportFolderScope folder(p);
        RidgeJune(p);
        firetest::InsertJuneFires(p, {{10, 20, 2}});
        if (!c.fires)
            p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [Fires]"));
        firetest::StoreJuneWorkingSet(p);
        auto options = firetest::StoreFireOptions(p, QStringLiteral("ST1"), c.type, long(kAllHumanCauseFlags), 10, 2);
        FireAnalysisResult result;
        const bool ran = firetest::RunJuneAnalysis(p, *options, result);
        if (!result.reportPath.isEmpty())
            QFile::remove(result.reportPath);
        EXPECT_EQ(ran, c.said == nullptr);
        if (c.said) {
            ASSERT_EQ(p.prompt.m_shown.size(), 1u);
            EXPECT_EQ(p.prompt.m_shown.front().text.toStdString(), c.said);
        }
    }
}

// The report names two causes apart.
TEST(FireCausesAgreeText, TheReportNamesEachChosenCause)
{
    Project p;
    firetest::ReportFolderScope folder(p);
    RidgeJune(p);
    firetest::InsertJuneFires(p, {{10, 20, 2}, {15, 5, 9}});
    firetest::StoreJuneWorkingSet(p);
    auto options = firetest::StoreFireOptions(p, QStringLiteral("ST1"), 2, (1 << 1) | (1 << 8), 10, 5);
    FireAnalysisResult result;
    ASSERT_TRUE(firetest::RunJuneAnalysis(p, *options, result));
    QFile report(result.reportPath);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(" Cause = Equipment, Misc\n"))) << text.toStdString();
    report.close();
    QFile::remove(result.reportPath);
}

// The real fire file in an agency the user made, over the years 2011 to
// 2015 of station 452701. Counted in the file itself: one campfire fire;
// nine equipment fires on nine days, two of 5000 acres or more; 66 days with
// fires of equipment or miscellaneous causes, 20 of them with one of 5000
// acres or more and 6 with two fires or more; 40 lightning days (18 large,
// 12 multiple), 71 with human fires (22, 8) and 101 with fires (36, 24).
class AcceptAll : public WrccChooser
{
public:
    Choice Choose(const QString&, const QString&, const QString&) override { return First; }
};

TEST(FireCausesRealFile, UserAgencyCountsTheFileCauses)
{
    const QString fireFile = RealDataFile(QStringLiteral("fires_wa_fpafod_large_generic.csv"));
    const QString wxFile = RealDataFile(QStringLiteral("saddle_mountain_wrcc2020_x10_daily.fw13"));
    if (!QFile::exists(fireFile) || !QFile::exists(wxFile))
        GTEST_SKIP() << "no real data here";
    Project p;
    firetest::ReportFolderScope folder(p);
    Database& db = *p.db();
    db.ExecuteSQL(QStringLiteral("INSERT INTO FireAgency VALUES (8, 'FPAFOD', 0)"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO FireRegions VALUES (80, 8, 'WA Washington')"));
    p.Station(QStringLiteral("452701"), QStringLiteral("Saddle Mountain"));

    NullProgressSink sink;
    GenericFireJob job;
    job.pDb = &db;
    job.path = fireFile;
    job.agencyId = 8;
    job.layout.fields = {kFireRegion,   kFireUnit,      kFireNumber,      kFireName,
                         kFireDiscoveryDate, kFireDiscoveryTime, kFireTotalAcres, kFireCause,
                         kFireLatitude, kFireLongitude, kFireContainDate, kFireContainTime};
    job.layout.dateFormat = kDateYYYYMMDD;
    job.layout.timeFormat = kTimeHHMM;
    ASSERT_EQ(ImportGenericFireFile(job, sink), 0);
    ASSERT_EQ(job.appended, 531);

    AcceptAll chooser;
    WxImportContext wx;
    wx.pDb = &db;
    wx.pSink = &sink;
    wx.pChooser = &chooser;
    ASSERT_GT(ImportFw13File(wx, wxFile).kept, 3000);

    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("452701")}, {"AgencyID", 8}});
    firetest::StoreWorkingSet(p, QStringLiteral("452701"), 2011, 2015, "January", 1, "December", 31);

    const struct
    {
        const char* name;
        int type;
        int flags;
        int fireDays, largeDays, multipleDays;
    } cases[] = {
        {"4 - Campfire", 2, 1 << 3, 1, 0, 0},
        {"2 - Equipment", 2, 1 << 1, 9, 2, 0},
        {"2 - Equipment and 9 - Miscellaneous", 2, (1 << 1) | (1 << 8), 66, 20, 6},
        {"Human", 2, int(kAllHumanCauseFlags), 71, 22, 8},
        {"Lightning", 1, int(kAllHumanCauseFlags), 40, 18, 12},
        {"All", 0, int(kAllHumanCauseFlags), 101, 36, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = firetest::StoreFireOptions(p, QStringLiteral("452701"), c.type, c.flags, 5000, 2);
        FireAnalysisResult result;
        ASSERT_TRUE(firetest::RunJuneAnalysis(p, *options, result));
        ASSERT_NE(result.probability, nullptr);
        EXPECT_EQ(result.probability->m_nFireDays, c.fireDays);
        EXPECT_EQ(result.probability->m_nLargeFireDays, c.largeDays);
        EXPECT_EQ(result.probability->m_nMultiFireDays, c.multipleDays);
        EXPECT_EQ(result.probability->m_nDiscardedFires, 0);
        QFile::remove(result.reportPath);
        result.discards.Remove();
    }
}

} // namespace
