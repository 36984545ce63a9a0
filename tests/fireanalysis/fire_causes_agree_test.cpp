// Every reader of a fire's cause counts the same fires for the same causes,
// for agency 1, a DOI agency and an agency the user made: the fire analysis,
// its Nelson series, the compile's fire days that the overlays show, the
// pocket card's fire list, the fire summary and the fires browser.
#include "june_fires_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CFireOptionsSet.h"
#include "database/CFiresSet.h"
#include "database/FireCauses.h"
#include "database/ProjectFolder.h"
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

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using climtest::Project;

// Station ST1, June 2001, temperature 50 + day of month. The fires, one
// cause each, with the code a DOI agency stores for it:
struct CauseFire
{
    int day;
    double acres;
    int cause;
    int doiCode;
};
const CauseFire kFires[] = {
    {2, 20, 2, 6}, {4, 3, 4, 2},   {6, 15, 9, 9},  {8, 1, 2, 6},  {8, 12, 9, 9},  {10, 30, 6, 7},
    {12, 2, 5, 4}, {14, 11, 7, 5}, {16, 50, 1, 1}, {18, 4, 3, 3}, {20, 5, 8, 8},  {22, 40, 10, 10},
};
// With 10 acres for a large fire and 2 fires for a multiple-fire day.
struct Choice
{
    const char* name;
    std::uint32_t flags;
    std::vector<int> fireDays, largeDays, multipleDays;
};
const Choice kChoices[] = {
    {"2 - Equipment", 1u << 1, {2, 8}, {2}, {}},
    {"3 - Smoking", 1u << 2, {18}, {}, {}},
    {"4 - Campfire", 1u << 3, {4}, {}, {}},
    {"5 - Debris Burning", 1u << 4, {12}, {}, {}},
    {"6 - Railroad", 1u << 5, {10}, {10}, {}},
    {"7 - Arson", 1u << 6, {14}, {14}, {}},
    {"8 - Children", 1u << 7, {20}, {}, {}},
    {"9 - Miscellaneous", 1u << 8, {6, 8}, {6, 8}, {}},
    {"10 - User defined / Other", 1u << 9, {22}, {22}, {}},
    {"2 - Equipment and 9 - Miscellaneous", (1u << 1) | (1u << 8), {2, 6, 8}, {2, 6, 8}, {8}},
};

bool Chosen(const Choice& c, int cause)
{
    return cause >= 2 && ((c.flags >> (cause - 1)) & 1u) != 0;
}

class FireCausesAgree : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        const int agency = GetParam();
        SetProjectFolder(p.db(), p.Folder());
        p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
        for (int day = 1; day <= 30; ++day)
            p.Daily(QStringLiteral("ST1"), 2001, 6, day, 50 + day, 30);
        int n = 0;
        for (const CauseFire& f : kFires)
            p.Insert("Fires", {{"FireNumber", QString::number(++n)},
                               {"Discovery", QString::asprintf("2001-06-%02d 14:00:00", f.day)},
                               {"TotalAcres", f.acres},
                               {"StatisticalCause", agency >= 2 && agency <= 5 ? f.doiCode : f.cause},
                               {"AgencyID", agency},
                               {"RegionID", 1}});
        p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", agency}, {"RegionID", 1}});
        firetest::StoreJuneWorkingSet(p);
    }

    Project p;
};

std::vector<double> Values(const std::vector<int>& days)
{
    std::vector<double> v;
    for (int d : days)
        v.push_back(50 + d);
    return v;
}

TEST_P(FireCausesAgree, EveryReaderCountsTheFiresOfTheChosenCauses)
{
    // The browser's cause of every fire, over the pocket card's list.
    CVantrelSet& ws = *p.ws;
    QString error;
    CFiresSet listed(p.db());
    listed.m_strFilter = PocketCardFireFilter(ws, &error);
    listed.m_strSort = PocketCardFireSort(0);
    listed.Open();
    std::vector<std::pair<int, int>> dayCauses; // as the pocket card lists the fires
    for (; !listed.IsEOF(); listed.MoveNext()) {
        const CauseFire& f = kFires[listed.m_FireNumber.toInt() - 1];
        EXPECT_EQ(FireCause(listed), f.cause) << "fire " << listed.m_FireNumber.toStdString();
        dayCauses.push_back({listed.m_Discovery.GetDay(), FireCause(listed)});
    }
    ASSERT_EQ(dayCauses.size(), std::size(kFires));

    // The fire summary's cause classes: one fire each, two of 2 and of 9.
    CFireSummary summary;
    ASSERT_EQ(summary.Run(p.db(), &ws), 0);
    EXPECT_EQ(std::vector<int>(summary.m_nCauseClass, summary.m_nCauseClass + 10),
              (std::vector<int>{1, 2, 1, 1, 1, 1, 1, 1, 2, 11}));

    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        std::set<int> listedDays;
        int listedFires = 0, summaryFires = 0;
        for (const auto& [day, cause] : dayCauses)
            if (Chosen(c, cause)) {
                listedDays.insert(day);
                ++listedFires;
            }
        for (int k = 2; k <= 9; ++k)
            if (Chosen(c, k))
                summaryFires += summary.m_nCauseClass[k - 1];
        EXPECT_EQ(listedDays, std::set<int>(c.fireDays.begin(), c.fireDays.end()));

        // The fire analysis.
        auto options = firetest::StoreFireOptions(p, QStringLiteral("ST1"), 2, long(c.flags), 10, 2);
        FireAnalysisResult result;
        ASSERT_TRUE(firetest::RunJuneAnalysis(p, *options, 2, int(c.flags), result));
        ASSERT_NE(result.probability, nullptr);
        const CFireStats& s = *result.probability;
        EXPECT_EQ(s.m_pFireDays, Values(c.fireDays));
        EXPECT_EQ(s.m_pLargeFireDays, Values(c.largeDays));
        EXPECT_EQ(s.m_pMultiFireDays, Values(c.multipleDays));
        EXPECT_EQ(result.largeFireDayCounts,
                  c.largeDays.empty() ? std::vector<int>{} : std::vector<int>{int(c.largeDays.size())});
        QFile::remove(result.reportPath);

        // The compile's fire days, which the overlays mark.
        CClimAnalysis engine(p.db());
        engine.m_nHumanCauseMask = c.flags;
        ASSERT_EQ(engine.CompileWithProgress({0}, &ws), 1);
        std::vector<int> overlayDays, overlayLarge;
        int compiledFires = 0;
        const std::vector<CFireDay>& row = (*engine.m_pFireDays)[0];
        for (size_t d = 0; d < row.size(); ++d) {
            compiledFires += row[d].m_nHumanFires;
            if (row[d].m_nHumanFires > 0)
                overlayDays.push_back(int(d) + 1);
            if (row[d].m_nHumanFires > 0 && row[d].m_dMaxHumanAcres >= 10)
                overlayLarge.push_back(int(d) + 1);
        }
        EXPECT_EQ(overlayDays, c.fireDays);
        EXPECT_EQ(overlayLarge, c.largeDays);
        EXPECT_EQ(compiledFires, listedFires);
        if (c.flags != 1u << 9) // cause 10 has no summary class
            EXPECT_EQ(summaryFires, listedFires);

        // The Nelson series over the same fires, its values laid by hand.
        CNelsonDFM nelson(nullptr);
        nelson.m_pWorkingSet = &ws;
        nelson.m_nStartYear = 2001;
        nelson.m_nYears = 1;
        nelson.m_windowStart = DateTime(2009, 6, 1, 0, 0, 0);
        nelson.m_windowEnd = DateTime(2009, 6, 30, 0, 0, 0);
        nelson.m_nDays = 30;
        nelson.m_ppValues.assign(1, std::vector<float>(30, 1.0f));
        CFiresSet fires(p.db());
        ASSERT_TRUE(fires.OpenForWorkingSet(&ws, 2, c.flags));
        int days = 0, fire = 0, large = 0, multiple = 0, discarded = 0, filled = 0;
        nelson.WriteDiscards(&fires, options.get(), 0, &days, &fire, &large, &multiple, &discarded, &filled);
        EXPECT_EQ(fire, int(c.fireDays.size()));
        EXPECT_EQ(large, int(c.largeDays.size()));
        EXPECT_EQ(multiple, int(c.multipleDays.size()));
        EXPECT_EQ(discarded, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Agencies, FireCausesAgree, ::testing::Values(1, 3, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Agency" + std::to_string(info.param);
                         });

// The report names two causes apart.
TEST(FireCausesAgreeText, TheReportNamesEachChosenCause)
{
    Project p;
    SetProjectFolder(p.db(), p.Folder());
    p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
    for (int day = 1; day <= 30; ++day)
        p.Daily(QStringLiteral("ST1"), 2001, 6, day, 50 + day, 30);
    firetest::InsertJuneFires(p, {{10, 20, 2}, {15, 5, 9}});
    firetest::StoreJuneWorkingSet(p);
    auto options = OpenFireOptions(p.db(), QStringLiteral("ST1"));
    const int flags = (1 << 1) | (1 << 8);
    FireAnalysisResult result;
    ASSERT_TRUE(firetest::RunJuneAnalysis(p, *options, 2, flags, result));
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
// acres or more and 6 with two fires or more.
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
    SetProjectFolder(p.db(), p.Folder());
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
        int flags;
        int fireDays, largeDays, multipleDays;
    } cases[] = {
        {"4 - Campfire", 1 << 3, 1, 0, 0},
        {"2 - Equipment", 1 << 1, 9, 2, 0},
        {"2 - Equipment and 9 - Miscellaneous", (1 << 1) | (1 << 8), 66, 20, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = firetest::StoreFireOptions(p, QStringLiteral("452701"), 2, c.flags, 5000, 2);
        FireAnalysisResult result;
        ASSERT_TRUE(firetest::RunJuneAnalysis(p, *options, 2, c.flags, result));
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
