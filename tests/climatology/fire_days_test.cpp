#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CFireOptionsSet.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <cstring>

using climtest::Project;

namespace {

constexpr int kRain = 8, kWind = 10, kERC = 12;

// A compiled engine of one-day periods June 1 .. June `days` over the years,
// for one variable, with an empty fire table.
class DayEngine
{
public:
    DayEngine(Project& p, int var, int days, int firstYear, int lastYear)
        : engine(p.db()), m_var(var), m_firstYear(firstYear)
    {
        engine.m_pWorkingSet = p.ws.get();
        engine.m_pVarIndexes = {var};
        engine.m_nVars = 1;
        engine.m_nPeriods = days;
        engine.m_pStats = std::make_unique<CStatsTable>();
        for (int d = 1; d <= days; ++d) {
            engine.m_pPeriodStart.emplace_back(firstYear, 6, d, 13, 0, 0);
            engine.m_pPeriodEnd.emplace_back(lastYear, 6, d, 13, 0, 0);
            (*engine.m_pStats)[var].emplace_back(engine.m_pPeriodStart.back(),
                                                 engine.m_pPeriodEnd.back());
        }
        engine.m_nFireDayYears = lastYear - firstYear + 1;
        engine.m_pFireDays =
            std::make_unique<CFireDayTable>(static_cast<size_t>(engine.m_nFireDayYears),
                                            std::vector<CFireDay>(static_cast<size_t>(days)));
    }
    void Weather(int year, int day, double value)
    {
        (*engine.m_pStats)[m_var][static_cast<size_t>(day - 1)].Add(
            value, DateTime(year, 6, day, 13, 0, 0));
    }
    CFireDay& Fires(int year, int day)
    {
        return (*engine.m_pFireDays)[static_cast<size_t>(year - m_firstYear)]
                                    [static_cast<size_t>(day - 1)];
    }
    void Compute()
    {
        for (CPeriodStats& s : (*engine.m_pStats)[m_var])
            s.Compute();
    }

    CClimAnalysis engine;

private:
    int m_var;
    int m_firstYear;
};

// All causes, large at 10 acres, multiple at 2 fires.
std::unique_ptr<CFireOptionsSet> Options(Project& p, int varID)
{
    auto o = std::make_unique<CFireOptionsSet>(p.db());
    o->m_All = 1;
    o->m_Human = o->m_Lightning = 0;
    o->m_LFAcres = 10;
    o->m_MFDFires = 2;
    o->m_VarID = static_cast<unsigned char>(varID);
    o->m_Conditional = 0;
    return o;
}

class MaxMissWx
{
public:
    explicit MaxMissWx(int n) : m_saved(theApp.m_nMaxMissWx) { theApp.m_nMaxMissWx = n; }
    ~MaxMissWx() { theApp.m_nMaxMissWx = m_saved; }

private:
    int m_saved;
};

} // namespace

TEST(ClimFireDayWalk, GapsAreFilledByTheVariablesRule)
{
    MaxMissWx maxMiss(5);
    struct Case
    {
        const char* name;
        int var;
        std::vector<std::pair<int, double>> weather; // day of June, value
        std::vector<double> values;
        int filled;
    };
    const Case cases[] = {
        {"interpolated", kERC, {{10, 40}, {13, 46}}, {40, 42, 44, 46}, 2},
        {"rounded half up", kERC, {{10, 40.4}, {12, 44.6}}, {40, 43, 45}, 1},
        {"rain is none", kRain, {{10, 0.3}, {13, 0.5}}, {0.3, 0, 0, 0.5}, 2},
        {"wind keeps the last", kWind, {{10, 4}, {13, 9}}, {4, 4, 4, 9}, 2},
        {"six days is too long", kERC, {{10, 40}, {17, 46}}, {40, 46}, 0},
        {"five days is not", kERC, {{10, 40}, {16, 46}}, {40, 41, 42, 43, 44, 45, 46}, 5},
        {"nothing before the first", kERC, {{3, 40}, {4, 50}}, {40, 50}, 0},
        {"nothing after the last", kERC, {{10, 40}}, {40}, 0},
    };
    for (const Case& c : cases) {
        Project p;
        p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 20, "1");
        DayEngine day(p, c.var, 20, 2001, 2001);
        for (const auto& [d, v] : c.weather)
            day.Weather(2001, d, v);
        day.Compute();
        const auto options = Options(p, c.var + 1);

        CClimAnalysis::FireDayValues values;
        ASSERT_TRUE(day.engine.GetFireDayValues(options.get(), 0, values)) << c.name;
        EXPECT_EQ(values.values, c.values) << c.name;
        EXPECT_EQ(values.fireFlags, std::vector<double>(c.values.size(), 0.0)) << c.name;
        CClimAnalysis::FireDayCounts counts;
        ASSERT_TRUE(day.engine.CountFireDays(options.get(), 0, counts)) << c.name;
        EXPECT_EQ(counts.analysisDays, static_cast<int>(c.values.size())) << c.name;
        EXPECT_EQ(counts.filledDays, c.filled) << c.name;
    }
}

TEST(ClimFireDayWalk, FireClassificationByCause)
{
    struct Case
    {
        const char* name;
        int all, human, lightning, conditional;
        std::vector<double> fire, large, multiple;
    };
    // Day 1: one lightning fire of 12 acres and two human fires of 3 acres;
    // day 2: none.
    const Case cases[] = {
        {"all", 1, 0, 0, 0, {1, 0}, {1, 0}, {1, 0}},
        {"human", 0, 1, 0, 0, {1, 0}, {0, 0}, {1, 0}},
        {"lightning", 0, 0, 1, 0, {1, 0}, {1, 0}, {0, 0}},
        // A row is read as the run reads it: Lightning, else Human, else All.
        {"no flag: all", 0, 0, 0, 0, {1, 0}, {1, 0}, {1, 0}},
        {"all and lightning: lightning", 1, 0, 1, 0, {1, 0}, {1, 0}, {0, 0}},
        {"all and human: human", 1, 1, 0, 0, {1, 0}, {0, 0}, {1, 0}},
        {"conditional", 1, 0, 0, 1, {1, 0}, {1}, {1}},
        {"conditional, no flag: all", 0, 0, 0, 1, {1, 0}, {1}, {1}},
    };
    for (const Case& c : cases) {
        Project p;
        p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 2, "1");
        DayEngine day(p, kERC, 2, 2001, 2001);
        day.Weather(2001, 1, 50);
        day.Weather(2001, 2, 60);
        day.Compute();
        CFireDay& f = day.Fires(2001, 1);
        f.m_nLightningFires = 1;
        f.m_dMaxLightningAcres = 12;
        f.m_nHumanFires = 2;
        f.m_dMaxHumanAcres = 3;
        auto options = Options(p, kERC + 1);
        options->m_All = c.all;
        options->m_Human = c.human;
        options->m_Lightning = c.lightning;
        options->m_Conditional = c.conditional;

        CClimAnalysis::FireDayValues v;
        ASSERT_TRUE(day.engine.GetFireDayValues(options.get(), 0, v)) << c.name;
        EXPECT_EQ(v.fireFlags, c.fire) << c.name;
        EXPECT_EQ(v.values, (std::vector<double>{50, 60})) << c.name;
        EXPECT_EQ(v.largeFlags, c.large) << c.name;
        EXPECT_EQ(v.multipleFlags, c.multiple) << c.name;
        EXPECT_EQ(v.largeValues.size(), c.large.size()) << c.name;
        EXPECT_EQ(v.multipleValues, std::vector<double>(v.largeValues)) << c.name;

        CClimAnalysis::FireDayCounts n;
        ASSERT_TRUE(day.engine.CountFireDays(options.get(), 0, n)) << c.name;
        EXPECT_EQ(n.fireDays, int(c.fire[0]));
        EXPECT_EQ(n.largeFireDays, int(c.large.empty() ? 0 : c.large[0])) << c.name;
        EXPECT_EQ(n.multipleFireDays, int(c.multiple.empty() ? 0 : c.multiple[0])) << c.name;
    }
}

namespace {

QStringList Lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<missing>")};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

} // namespace

TEST(ClimFireDayWalk, FiresWithoutWeatherAreListedAndCounted)
{
    MaxMissWx maxMiss(5);
    Project p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 20, "1");
    DayEngine day(p, kERC, 20, 2001, 2002);
    for (int d : {5, 6, 14})
        day.Weather(2001, d, 40 + d);
    day.Compute();                             // 2002 has no weather at all
    day.Fires(2001, 3).m_nHumanFires = 2;      // before the first weather day
    day.Fires(2001, 6).m_nHumanFires = 1;      // a weather day: kept
    day.Fires(2001, 10).m_nLightningFires = 1; // a gap too long
    day.Fires(2001, 18).m_nHumanFires = 1;     // after the last weather day
    day.Fires(2002, 2).m_nLightningFires = 3;  // a year without weather
    auto options = Options(p, kERC + 1);

    CClimAnalysis::FireDayCounts n;
    ASSERT_TRUE(day.engine.CountFireDays(options.get(), 0, n));
    EXPECT_EQ(n.analysisDays, 3);
    EXPECT_EQ(n.fireDays, 1);
    EXPECT_EQ(n.discardedFires, 7);
    const QString path = QDir(p.Folder()).filePath(QStringLiteral("discards.dat"));
    EXPECT_EQ(Lines(path), (QStringList{
                               "Discards for Station: ST1",
                               "(Fire records with no corresponding weather record)",
                               "Variable: ERC",
                               "Data Years: 2001 - 2002",
                               "Time Frame: 6/1 - 6/20",
                               " 6/ 3/2001\t2 human caused fires",
                               " 6/10/2001\t1 lightning caused fires",
                               " 6/18/2001\t1 human caused fires",
                               " 6/ 2/2002\t3 lightning caused fires",
                               "",
                           }));

    // Only the chosen cause is listed; a SIG is named as it stands.
    p.ws->m_SIGStation = QStringLiteral("SIG - North");
    options->m_All = 0;
    options->m_Human = 1;
    ASSERT_TRUE(day.engine.CountFireDays(options.get(), 0, n));
    EXPECT_EQ(n.discardedFires, 3);
    const QStringList lines = Lines(path);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("Discards for SIG - North"));
    EXPECT_EQ(lines[6], QStringLiteral(" 6/18/2001\t1 human caused fires"));

    // The count carries what it wrote there.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(n.discardsListing, written.readAll());
    EXPECT_TRUE(p.prompt.m_shown.empty());

    // A listing that cannot be written still gives the counts, and is said
    // with the file and the system's reason.
    theApp.m_strDataDir = QDir(p.Folder()).filePath(QStringLiteral("missing/folder"));
    ASSERT_TRUE(day.engine.CountFireDays(options.get(), 0, n));
    EXPECT_EQ(n.discardedFires, 3);
    EXPECT_EQ(n.analysisDays, 3);
    EXPECT_TRUE(n.discardsListing.isEmpty());
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text,
              QStringLiteral("Error: The file %1 could not be written.\n\n%2")
                  .arg(QDir::toNativeSeparators(QDir(theApp.m_strDataDir).filePath(QStringLiteral("discards.dat"))),
                       QString::fromLocal8Bit(std::strerror(ENOENT))));
}

TEST(ClimFireDayWalk, ALinkNamedDiscardsIsReplacedNotWrittenThrough)
{
    Project p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 20, "1");
    DayEngine day(p, kERC, 20, 2001, 2001);
    day.Weather(2001, 5, 45);
    day.Compute();
    day.Fires(2001, 18).m_nHumanFires = 1;
    auto options = Options(p, kERC + 1);

    // Another program's file, and a link to it where the listing goes.
    QTemporaryDir other;
    const QString victim = other.filePath(QStringLiteral("theirs.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not yours\n");
    }
    const QString path = QDir(p.Folder()).filePath(QStringLiteral("discards.dat"));
    ASSERT_TRUE(QFile::link(victim, path));

    CClimAnalysis::FireDayCounts n;
    ASSERT_TRUE(day.engine.CountFireDays(options.get(), 0, n));
    EXPECT_EQ(Lines(victim), (QStringList{"not yours", ""}));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(Lines(path).value(0), QStringLiteral("Discards for Station: ST1"));
    EXPECT_EQ(Lines(path).value(5), QStringLiteral(" 6/18/2001\t1 human caused fires"));
}

TEST(ClimFireDayWalk, AnAnalysisVariableOutsideTheListIsAnError)
{
    Project p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 2, "1");
    DayEngine day(p, kERC, 2, 2001, 2001);
    day.Compute();
    const auto options = Options(p, kERC + 1);
    CClimAnalysis::FireDayCounts n;
    CClimAnalysis::FireDayValues v;
    EXPECT_FALSE(day.engine.CountFireDays(options.get(), 1, n));
    EXPECT_FALSE(day.engine.GetFireDayValues(options.get(), -1, v));
    EXPECT_FALSE(day.engine.CountFireDays(nullptr, 0, n));
    EXPECT_TRUE(v.values.empty());
    ASSERT_EQ(p.prompt.m_shown.size(), 3u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral("Error:")));
}
