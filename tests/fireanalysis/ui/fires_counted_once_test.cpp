// Every fire and fire day counted once under one cause choice: the overlay
// markers of the statistics graph, the fire analysis, its Nelson series, the
// daily listing and the quick batch give the same fire, large-fire and
// multiple-fire days for the choice an options row makes, however its flags
// are set; the fire summary's cause classes account for every fire.
#include "fireanalysis/june_fires_fixture.h"
#include "fireanalysis/report_folder_scope.h"

#include "batch/CQuickBatchData.h"
#include "batch/QuickBatchOutput.h"
#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphPrepare.h"
#include "database/CFireOptionsSet.h"
#include "database/CFiresSet.h"
#include "database/FireCauses.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/CNelsonDFM.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"
#include "fireanalysis/FireSummaryGraph.h"
#include "fireanalysis/FireSummaryReports.h"
#include "output/CStatsGraph.h"
#include "output/GraphContext.h"
#include "platform/draw/DrawTools.h"
#include "shell/CVantrelApp.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace fires_once {

using climtest::Project;

// Station ST1, June 2001, temperature 50 + day, without weather on June 15
// to 22 (longer than the five days a gap is filled over). Fires of agency 1
// (cause 0: none stored); on the 12th and the 24th a lightning fire and a
// human fire, each under the large size, together over it.
struct OnceFire
{
    int day;
    double acres;
    int cause;
};
const OnceFire kFires[] = {
    {2, 20, 2},  {3, 3, 3},  {4, 15, 4},  {5, 1, 5},   {6, 11, 6},  {7, 2, 7},   {8, 30, 8},
    {9, 4, 9},   {10, 12, 10}, {12, 6, 1}, {12, 7, 5}, {14, 25, 1}, {16, 40, 11}, {17, 5, 1},
    {18, 3, 99}, {20, 50, 0}, {22, 2, 0}, {24, 9, 1},  {24, 8, 9},  {26, 1, 2},  {26, 14, 99},
    {28, 6, 0},
};
constexpr long kLargeAcres = 10, kMultipleFires = 2;
constexpr int kFirstDry = 15, kLastDry = 22;

bool HasWeather(int day)
{
    return day < kFirstDry || day > kLastDry;
}

// Which causes a choice counts, said here apart from the rule.
bool CountsAll(int)
{
    return true;
}
bool CountsLightning(int c)
{
    return c == 1;
}
bool CountsHuman(int c)
{
    return c != 1;
}
bool CountsEquipmentAndMisc(int c)
{
    return c == 2 || c == 9;
}

// An options row as stored, the choice it makes, and the heading of a run.
struct Row
{
    const char* name;
    int lightning, human, all;
    long flags;
    bool (*counts)(int cause);
    int type; // the choice's 0 all, 1 lightning, 2 human
    const char* heading;
};
constexpr long kEquipmentAndMisc = (1 << 1) | (1 << 8);
const Row kRows[] = {
    {"All", 0, 0, 1, long(kAllHumanCauseFlags), CountsAll, 0, "Cause = All"},
    {"no flag", 0, 0, 0, long(kAllHumanCauseFlags), CountsAll, 0, "Cause = All"},
    {"All after a Human run of 2 and 9", 0, 0, 1, kEquipmentAndMisc, CountsAll, 0, "Cause = All"},
    {"Lightning", 1, 0, 0, long(kAllHumanCauseFlags), CountsLightning, 1, "Cause = Lightning"},
    {"Lightning and All", 1, 0, 1, long(kAllHumanCauseFlags), CountsLightning, 1, "Cause = Lightning"},
    {"Lightning and Human", 1, 1, 0, kEquipmentAndMisc, CountsLightning, 1, "Cause = Lightning"},
    {"Human", 0, 1, 0, long(kAllHumanCauseFlags), CountsHuman, 2, "Cause = Human"},
    {"Human, flags 0", 0, 1, 0, 0, CountsHuman, 2, "Cause = Human"},
    {"Human, flags -1", 0, 1, 0, -1, CountsHuman, 2, "Cause = Human"},
    {"Human, flags 1", 0, 1, 0, 1, CountsHuman, 2, "Cause = Human"},
    {"Human and All, 2 and 9", 0, 1, 1, kEquipmentAndMisc, CountsEquipmentAndMisc, 2, "Cause = Equipment, Misc"},
};

// Fire, large-fire and multiple-fire days of the days with weather.
using Days = firetest::FireDayLists;

Days Expected(const Row& r)
{
    std::map<int, std::pair<int, double>> days;
    for (const OnceFire& f : kFires)
        if (HasWeather(f.day) && r.counts(f.cause)) {
            auto& [fires, largest] = days[f.day];
            ++fires;
            largest = std::max(largest, f.acres);
        }
    return firetest::DaysOfTallies(days, kLargeAcres, kMultipleFires);
}

// Fires of the choice on the days without weather, human and lightning.
std::pair<int, int> ExpectedDiscards(const Row& r)
{
    int human = 0, lightning = 0;
    for (const OnceFire& f : kFires)
        if (!HasWeather(f.day) && r.counts(f.cause))
            ++(f.cause == 1 ? lightning : human);
    return {human, lightning};
}

// Days with exactly k large fires of the choice, every day of the month.
std::vector<int> ExpectedLargeFireDayCounts(const Row& r)
{
    std::map<int, int> onDay;
    for (const OnceFire& f : kFires)
        if (r.counts(f.cause) && f.acres >= kLargeAcres)
            ++onDay[f.day];
    std::vector<int> counts;
    for (const auto& [day, k] : onDay) {
        if (counts.size() < size_t(k))
            counts.resize(size_t(k), 0);
        ++counts[size_t(k - 1)];
    }
    return counts;
}

std::vector<size_t> Sizes(const Days& d)
{
    return {d.fire.size(), d.large.size(), d.multiple.size()};
}

// Human and lightning lines of a discards listing.
std::pair<int, int> ListedKinds(const QByteArray& listing)
{
    return {int(listing.count("human caused fires")), int(listing.count("lightning caused fires"))};
}

class FiresCountedOnce : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedMaxMiss = theApp.m_nMaxMissWx;
        theApp.m_nMaxMissWx = 5;
        p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
        for (int day = 1; day <= 30; ++day)
            if (HasWeather(day))
                p.Daily(QStringLiteral("ST1"), 2001, 6, day, 50 + day, 30);
        int n = 0;
        for (const OnceFire& f : kFires)
            p.Insert("Fires", {{"FireNumber", QString::number(++n)},
                               {"Discovery", QString::asprintf("2001-06-%02d 14:00:00", f.day)},
                               {"TotalAcres", f.acres},
                               {"StatisticalCause", f.cause == 0 ? QVariant() : QVariant(f.cause)},
                               {"AgencyID", 1},
                               {"RegionID", 1}});
        p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", 1}, {"RegionID", 1}});
        firetest::StoreJuneWorkingSet(p);
        // The daily listing lists the temperature alone.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"));
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1"));
    }
    void TearDown() override { theApp.m_nMaxMissWx = m_savedMaxMiss; }

    std::unique_ptr<CFireOptionsSet> Store(const Row& r)
    {
        auto o = OpenFireOptions(p.db(), QStringLiteral("ST1"));
        o->Edit();
        o->m_Lightning = r.lightning;
        o->m_Human = r.human;
        o->m_All = r.all;
        o->m_LFAcres = kLargeAcres;
        o->m_MFDFires = kMultipleFires;
        o->m_CauseFlag = r.flags;
        o->m_VarID = 1;
        o->m_Conditional = 0;
        o->Update();
        return o;
    }

    // The overlay markers of June 2001 on the statistics graph of a compile
    // tallied as the run tallies, for the run's cause: fire, large and multi.
    std::vector<size_t> Marked(const FireCauseChoice& causes)
    {
        CClimAnalysis engine(p.db());
        engine.m_fireCauses = causes;
        EXPECT_EQ(engine.CompileWithProgress({0}, p.ws.get()), 1);
        engine.m_pdOptions.m_nOverlayYear[0] = 2001;
        engine.m_pdOptions.m_nOverlayColor[0] = RGB(0, 0, 255);
        engine.m_pdOptions.m_nOverlayWidth[0] = 1;
        CStatsGraph graph;
        CGraphOptions& o = graph.m_options;
        o.m_nVariable = 0;
        o.m_nCause = short(causes.StoredType());
        o.m_bFireDays = true;
        o.m_bLargeFireDays = true;
        o.m_nLargeFireSize = int(kLargeAcres);
        o.m_bMultiFireDays = true;
        o.m_nMultiFireCount = int(kMultipleFires);
        PrepareData(graph, engine);
        QImage image(800, 600, QImage::Format_RGB32);
        {
            QPainter dc(&image);
            graph.DrawGraph(dc, 0, 0, 800, 600, GraphDrawContext{});
        }
        const CStatsGraph::MarkerCounts& m = graph.m_markerCounts[0];
        return {size_t(m.fire), size_t(m.large), size_t(m.multi)};
    }

    // The Nelson series over the run's fire query, one value a day laid by
    // hand (the day of the month; none on the days without weather).
    Days Nelson(CFiresSet& fires, CFireOptionsSet& options, int* discarded, QByteArray* listing)
    {
        CNelsonDFM nelson(nullptr);
        nelson.m_pWorkingSet = p.ws.get();
        nelson.m_nStartYear = 2001;
        nelson.m_nYears = 1;
        nelson.m_windowStart = DateTime(2009, 6, 1, 0, 0, 0);
        nelson.m_windowEnd = DateTime(2009, 6, 30, 0, 0, 0);
        nelson.m_nDays = 30;
        nelson.m_ppValues.assign(1, std::vector<float>(30, -1.0f));
        for (int day = 1; day <= 30; ++day)
            if (HasWeather(day))
                nelson.m_ppValues[0][size_t(day - 1)] = float(day);
        int days = 0, fire = 0, large = 0, multiple = 0, filled = 0;
        nelson.WriteDiscards(&fires, &options, 0, &days, &fire, &large, &multiple, discarded, &filled, listing);
        EXPECT_EQ(days, 22);
        EXPECT_EQ(filled, 0);
        const size_t n = size_t(std::max(days, 0));
        std::vector<double> fireFlags(n, 0.0), values(n, 0.0), largeFlags(n, 0.0), largeValues(n, 0.0),
            multiFlags(n, 0.0), multiValues(n, 0.0);
        nelson.BuildFireAnalysisSeries(&options, 0, fireFlags.data(), values.data(), largeFlags.data(),
                                       largeValues.data(), multiFlags.data(), multiValues.data());
        Days out;
        for (size_t i = 0; i < n; ++i) {
            if (fireFlags[i] == 1.0)
                out.fire.push_back(int(values[i]));
            if (largeFlags[i] == 1.0)
                out.large.push_back(int(largeValues[i]));
            if (multiFlags[i] == 1.0)
                out.multiple.push_back(int(multiValues[i]));
        }
        EXPECT_EQ(Sizes(out), (std::vector<size_t>{size_t(fire), size_t(large), size_t(multiple)}));
        return out;
    }

    Project p;
    firetest::ReportFolderScope folder{p};
    int m_savedMaxMiss = 5;
};

TEST_F(FiresCountedOnce, EveryReaderGivesTheDaysOfTheRowsChoice)
{
    CVantrelSet& ws = *p.ws;
    CQuickBatchData quick(p.db(), &ws, {QStringLiteral("ST1")});
    ASSERT_TRUE(quick.CompileData(nullptr));
    CQuickBatchHolder& holder = *quick.m_pCurrent;

    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        const Days expected = Expected(r);
        const auto [humanDiscards, lightningDiscards] = ExpectedDiscards(r);
        auto options = Store(r);
        const FireCauseChoice causes = FireCauseChoice::Of(*options);
        EXPECT_EQ(causes.StoredType(), r.type);

        // The fire analysis: heading, counts and tables.
        FireAnalysisResult result;
        ASSERT_TRUE(firetest::RunJuneAnalysis(p, *options, result));
        ASSERT_NE(result.probability, nullptr);
        const CFireStats& stats = *result.probability;
        EXPECT_EQ(stats.m_nCauseType, r.type);
        EXPECT_EQ(stats.CauseText().toStdString(), r.heading);
        EXPECT_EQ(firetest::DaysOfStats(stats), expected);
        EXPECT_EQ(result.largeFireDayCounts, ExpectedLargeFireDayCounts(r));
        EXPECT_EQ(stats.m_nDiscardedFires, humanDiscards + lightningDiscards);
        {
            QFile report(result.reportPath);
            ASSERT_TRUE(report.open(QIODevice::ReadOnly));
            const QByteArray text = report.readAll();
            EXPECT_TRUE(text.contains(" " + QByteArray(r.heading) + "\n")) << text.toStdString();
        }
        QFile::remove(result.reportPath);
        if (humanDiscards + lightningDiscards > 0) {
            QFile listed(result.discards.Path());
            ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
            EXPECT_EQ(ListedKinds(listed.readAll()), std::make_pair(humanDiscards, lightningDiscards));
        }
        result.discards.Remove();

        // The statistics graph's overlay of the same compile.
        EXPECT_EQ(Marked(causes), Sizes(expected));

        // The Nelson series over the run's fire query.
        CFiresSet fires(p.db());
        ASSERT_TRUE(fires.OpenForWorkingSet(&ws, causes));
        int discarded = 0;
        QByteArray listing;
        EXPECT_EQ(Nelson(fires, *options, &discarded, &listing), expected);
        EXPECT_EQ(discarded, humanDiscards + lightningDiscards);
        EXPECT_EQ(ListedKinds(listing), std::make_pair(humanDiscards, lightningDiscards));

        // The daily listing offers All, Lightning and Human of every cause.
        if (r.counts != CountsEquipmentAndMisc) {
            CClimAnalysis engine(p.db());
            ASSERT_EQ(engine.CompileWithProgress({0}, &ws), 1);
            const firetest::ListedJune listed =
                firetest::ListJuneFires(*p.db(), engine, r.type, kLargeAcres, kMultipleFires);
            EXPECT_EQ(listed.rows, 22);
            EXPECT_EQ(listed.days, expected);
        }

        // The quick batch, its fires tallied for the stored row.
        holder.CompileFires();
        ASSERT_TRUE(quick.RebuildAnalysis(&holder));
        const std::unique_ptr<CFireStats> quickStats =
            RunQuickBatchFires(*p.db(), *quick.m_pAnalysis, *holder.WorkingSet(), 0);
        ASSERT_NE(quickStats, nullptr);
        EXPECT_EQ(firetest::DaysOfStats(*quickStats), expected);
        EXPECT_EQ(quickStats->CauseText().toStdString(), r.heading);
        EXPECT_EQ(quickStats->m_nDiscardedFires, humanDiscards + lightningDiscards);
        EXPECT_TRUE(p.prompt.m_shown.empty());
        p.prompt.m_shown.clear();
    }
}

// Red bar heights of a summary graph's cause class graph drawn at 800 x 600.
std::vector<int> CauseBarHeights(const CFireSummary& s, int* plotHeight)
{
    FireSummaryGraph graph;
    graph.m_pSummary = &s;
    graph.OnInitialUpdate();
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter dc(&image);
        graph.DrawGraph(dc, 0, 0, 800, 600);
    }
    const int W = 800, M = 3 * 600 / 5, botH = 600 - M;
    const int X1 = W / 3, X2 = 2 * W / 3, Wc = X2 - X1;
    const int left = X1 + 3 * Wc / 16, right = X2 - Wc / 16;
    const int top = M + 3 * botH / 32, bottom = 600 - 3 * botH / 16;
    *plotHeight = bottom - top;
    const int u = (right - left) / 20;
    const QRgb red = qRgb(200, 0, 0);
    std::vector<int> heights;
    for (int k = 0; k < 10; ++k) {
        const int x = left + u * (2 * k + 1);
        int h = 0;
        for (int y = top; y <= bottom; ++y)
            h += image.pixel(x, y) == red;
        heights.push_back(h);
    }
    return heights;
}

TEST_F(FiresCountedOnce, SummaryCauseClassesAccountForEveryFire)
{
    CFireSummary s;
    ASSERT_EQ(s.Run(p.db(), p.ws.get()), 0);
    const int fires = int(std::size(kFires));
    EXPECT_EQ(s.m_nMonthFires[12], fires);
    // Classes 1 to 9 as they are; without a cause, 10, 11 and 99 apart.
    EXPECT_EQ(std::vector<int>(s.m_nCauseClass, s.m_nCauseClass + 10),
              (std::vector<int>{4, 2, 1, 1, 2, 1, 1, 1, 2, 15}));
    EXPECT_EQ(s.m_nOtherCauses, 7);
    EXPECT_EQ(s.m_nCauseClass[9] + s.m_nOtherCauses, fires);

    // The graph: ten bars, each a share of all the fires.
    int height = 0;
    const std::vector<int> bars = CauseBarHeights(s, &height);
    const int counts[10] = {4, 2, 1, 1, 2, 1, 1, 1, 2, 7};
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(bars[size_t(k)], double(counts[k]) / fires * height, 2.0) << "bar " << k + 1;

    // The data table lists the rest after the nine.
    const QString path = WriteFireSummaryGraphData(s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("9                      2\nOther                  7\n\nNum Fires")))
        << text.toStdString();
    file.close();
    QFile::remove(path);
}

} // namespace fires_once
