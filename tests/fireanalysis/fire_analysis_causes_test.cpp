// Which fires a fire analysis counts for each cause choice, whatever human
// cause mask the options row has stored.
#include "june_fires_fixture.h"

#include "database/CFireOptionsSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using climtest::Project;

// Station ST1, every day of June 2001, temperature 50 + day of month. Fires
// of agency 1 (day: acres, cause):
//   June 5:  1 ac, cause 1
//   June 10: 20 ac, cause 2
//   June 15: 5 ac, cause 9
//   June 20: 30 ac, cause 9 and 2 ac, cause 1
//   June 25: 3 ac, cause 2
// With 10 acres for a large fire and 2 fires for a multiple-fire day:
//   all causes  fire days 5, 10, 15, 20, 25; large 10, 20; multiple 20
//   cause 1     fire days 5, 20; none large or multiple
//   cause 9     fire days 15, 20; large 20; none multiple
class FireAnalysisCauses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
        for (int day = 1; day <= 30; ++day)
            p.Daily(QStringLiteral("ST1"), 2001, 6, day, 50 + day, 30);
        firetest::InsertJuneFires(p, {{5, 1, 1}, {10, 20, 2}, {15, 5, 9}, {20, 30, 9}, {20, 2, 1}, {25, 3, 2}});
        firetest::StoreJuneWorkingSet(p);
    }

    // The options row with the given cause choice and stored mask.
    std::unique_ptr<CFireOptionsSet> Options(int causeType, int storedMask)
    {
        return firetest::StoreFireOptions(p, QStringLiteral("ST1"), causeType, storedMask, 10, 2);
    }

    bool Run(CFireOptionsSet& options, FireAnalysisResult& result)
    {
        const bool ran = firetest::RunJuneAnalysis(p, options, result);
        if (!result.reportPath.isEmpty())
            QFile::remove(result.reportPath);
        return ran;
    }

    Project p;
};

constexpr int kCause9 = 1 << 8;

TEST_F(FireAnalysisCauses, AllLightningAndHumanCountTheirOwnFires)
{
    const struct
    {
        const char* name;
        int causeType;
        int storedMask;
        int fireDays, largeDays, multipleDays;
        std::vector<double> fireDayValues;
        std::vector<int> largeFireDayCounts;
    } cases[] = {
        // All counts lightning and every human cause, whatever is stored.
        {"all, stored 9", 0, kCause9, 5, 2, 1, {55, 60, 65, 70, 75}, {2}},
        {"all, stored none", 0, 0, 5, 2, 1, {55, 60, 65, 70, 75}, {2}},
        {"lightning, stored 9", 1, kCause9, 2, 0, 0, {55, 70}, {}},
        {"lightning, stored none", 1, 0, 2, 0, 0, {55, 70}, {}},
        {"human, stored 9", 2, kCause9, 2, 1, 0, {65, 70}, {1}},
        {"human, stored 2 to 10", 2, 1022, 4, 2, 0, {60, 65, 70, 75}, {2}},
    };
    for (const auto& c : cases) {
        auto options = Options(c.causeType, c.storedMask);
        FireAnalysisResult result;
        ASSERT_TRUE(Run(*options, result)) << c.name;
        ASSERT_NE(result.probability, nullptr) << c.name;
        const CFireStats& s = *result.probability;
        EXPECT_EQ(s.m_nAllDays, 30) << c.name;
        EXPECT_EQ(s.m_nFireDays, c.fireDays) << c.name;
        EXPECT_EQ(s.m_nLargeFireDays, c.largeDays) << c.name;
        EXPECT_EQ(s.m_nMultiFireDays, c.multipleDays) << c.name;
        EXPECT_EQ(s.m_pFireDays, c.fireDayValues) << c.name;
        EXPECT_EQ(result.largeFireDayCounts, c.largeFireDayCounts) << c.name;
        EXPECT_EQ(s.m_nCauseType, c.causeType) << c.name;
        // The stored choice of human causes is left for the next Human run.
        options->Requery();
        EXPECT_EQ(options->m_CauseFlag, c.storedMask) << c.name;
        EXPECT_TRUE(p.prompt.m_shown.empty()) << c.name;
        p.prompt.m_shown.clear();
    }
}

// Stored flags of 1 or less choose no box: Human then counts every human
// cause, as every other reader of the row does.
TEST_F(FireAnalysisCauses, HumanWithFlagsOfOneOrLessCountsEveryHumanCause)
{
    for (const int mask : {0, 1, -1}) {
        auto options = Options(2, mask);
        p.prompt.m_shown.clear();
        FireAnalysisResult result;
        ASSERT_TRUE(Run(*options, result)) << mask;
        ASSERT_NE(result.probability, nullptr) << mask;
        const CFireStats& s = *result.probability;
        EXPECT_EQ(s.m_nFireDays, 4) << mask;
        EXPECT_EQ(s.m_nLargeFireDays, 2) << mask;
        EXPECT_EQ(s.m_pFireDays, (std::vector<double>{60, 65, 70, 75})) << mask;
        EXPECT_EQ(result.largeFireDayCounts, std::vector<int>{2}) << mask;
        EXPECT_EQ(s.CauseText().toStdString(), "Cause = Human") << mask;
        EXPECT_TRUE(p.prompt.m_shown.empty()) << mask;
        result.discards.Remove();
    }
}

} // namespace
