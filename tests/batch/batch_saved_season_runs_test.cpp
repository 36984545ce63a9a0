#include "batch_fixture.h"

#include "batch/BatchReportOutputs.h"
#include "batch/CBatchRunList.h"
#include "batch/SavedReportValues.h"
#include "batch/SeasonReportEngines.h"
#include "climatology/CClimAnalysis.h"
#include "database/CBatchSet.h"
#include "database/CSeasonBinSet.h"
#include "season/SeasonBins.h"
#include "season/SeasonRuns.h"
#include "shell/ReportCommand.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

using batchtest::BatchProject;

namespace {

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// The report without the lines that name the run it came from.
QString WithoutRunLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.contains(QStringLiteral("run #")); });
    return lines.join(QLatin1Char('\n'));
}

// A project whose climatology options choose nothing, with the working set
// the season dialogs save their runs from.
struct SeasonRunProject : BatchProject
{
    SeasonRunProject()
    {
        out = Folder() + QStringLiteral("/out");
        QDir().mkpath(out);
        db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation] = ?"), {out});
        db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Stats Table] = 0, [Stats Graph] = 0, "
                                        "[Daily Freqs] = 0, [Period Mins] = 0, [Period Maxs] = 0, "
                                        "[Data Count] = 0"),
                         {});
        Use(QStringLiteral("ST1"));
    }
    void Use(const QString& station)
    {
        ws->Edit();
        WorkingSet(station, 2001, 2003, "June", 1, "June", 14, "7");
        ws->Update();
    }
    int RunBatchOf(int batchID, const QList<int>& runs)
    {
        Batch(batchID, runs);
        CBatchSet batches(db());
        batches.Open();
        return RunBatch(batches, batchID, db(), true);
    }
    QString RunFile(int batchID, int runID, const char* name) const
    {
        return out + QStringLiteral("/Batch%1/Run%2/%3").arg(batchID).arg(runID).arg(QLatin1String(name));
    }
    QString Shown() const
    {
        QStringList texts;
        for (const auto& s : prompt.m_shown)
            texts << s.text;
        return texts.join(QStringLiteral("\n--\n"));
    }
    QString out;
};

const SeasonBins kTempBins{{0, 60, 65, 70, 72, 75}, {60, 65, 70, 72, 75, 90}};

} // namespace

// Runs saved as the severity and persistence dialogs save them, with no
// climatology variable chosen: the batch writes both reports, each as the
// run made it alone.
TEST(BatchSeasonRuns, SavedSeverityAndPersistenceRunsWriteTheirReports)
{
    SeasonRunProject p;
    SaveSeverityRun(p.ws.get(), false, 5, 90, false); // RH
    const int severity = g_nCurrentRunID;
    StorePersistenceRun(p.ws.get(), 1, kTempBins); // Temp
    const int persistence = g_nCurrentRunID;
    ASSERT_NE(severity, persistence);

    EXPECT_EQ(p.RunBatchOf(4, {severity, persistence}), 2) << p.Shown().toStdString();
    const QString shown = p.Shown();
    EXPECT_FALSE(shown.contains(QStringLiteral("position"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2 reports and graphs created."))) << shown.toStdString();

    const QString batchSeverity = p.RunFile(4, severity, "Severity List.txt");
    const QString batchPersistence = p.RunFile(4, persistence, "PersistenceProbability.txt");
    EXPECT_TRUE(ReadText(batchSeverity).contains(QStringLiteral("Relative Humidity")) ||
                ReadText(batchSeverity).contains(QStringLiteral("RH")));

    // The same reports made as the dialogs make them.
    const QString alone = p.Folder() + QStringLiteral("/alone/");
    QDir().mkpath(alone);
    {
        CClimAnalysis engine(p.db());
        {
            PeriodLengthGuard period(*p.ws, QStringLiteral("1"), false);
            ASSERT_EQ(engine.Compile({4}, p.ws.get()), 0);
        }
        engine.m_bAutoSave = 1;
        engine.m_strAutoSaveDir = alone;
        engine.SeverityListReport(90, 0, 0);
    }
    {
        CClimAnalysis engine(p.db());
        ASSERT_EQ(engine.Compile({0}, p.ws.get()), 0);
        engine.m_bAutoSave = 1;
        engine.m_strAutoSaveDir = alone;
        CSeasonBinSet classes(p.db());
        classes.m_strFilter = QStringLiteral("[VarID] = 1");
        classes.Open();
        engine.PersistenceReport(&classes);
    }
    EXPECT_EQ(WithoutRunLines(ReadText(batchSeverity)), WithoutRunLines(ReadText(alone + QStringLiteral("Severity List.txt"))));
    EXPECT_EQ(WithoutRunLines(ReadText(batchPersistence)),
              WithoutRunLines(ReadText(alone + QStringLiteral("PersistenceProbability.txt"))));
}

// A saved season run whose report cannot be made says why in the summary,
// in words, and the other run of the batch still writes.
TEST(BatchSeasonRuns, AReportThatCannotBeMadeSaysWhy)
{
    struct Case
    {
        const char* what;
        const char* savedVarID; // written over the run's saved "varID"
        bool noWeather;         // the run's station has no weather
        const char* why;
    };
    const Case cases[] = {
        {"unknown variable", " 0", false, "the variable saved with it (number 0) is not in this project"},
        {"station without weather", nullptr, true, "the working set holds no values of"},
    };
    for (const Case& c : cases) {
        SeasonRunProject p;
        p.Station(QStringLiteral("ST9"), QStringLiteral("Dry"));
        StorePersistenceRun(p.ws.get(), 1, kTempBins);
        const int good = g_nCurrentRunID;
        if (c.noWeather)
            p.Use(QStringLiteral("ST9"));
        SaveSeverityRun(p.ws.get(), true, 5, 80, true);
        const int bad = g_nCurrentRunID;
        if (c.savedVarID)
            p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlRunOptions] SET [Value] = ? WHERE [runID] = ? AND "
                                              "[Variable] = 'varID'"),
                               {QString::fromLatin1(c.savedVarID), bad});

        EXPECT_EQ(p.RunBatchOf(2, {good, bad}), 1) << c.what;
        const QString shown = p.Shown();
        EXPECT_FALSE(shown.contains(QStringLiteral("position"))) << c.what << shown.toStdString();
        ASSERT_FALSE(p.prompt.m_shown.empty()) << c.what;
        const QString summary = p.prompt.m_shown.back().text;
        EXPECT_TRUE(summary.contains(QStringLiteral("Run %1 gave no output: its Severity Summary report was not "
                                                    "made: ")
                                         .arg(bad) +
                                     QLatin1String(c.why)))
            << c.what << summary.toStdString();
        EXPECT_TRUE(QFile::exists(p.RunFile(2, good, "PersistenceProbability.txt"))) << c.what;
    }
}

// One saved run with the daily listing, severity and persistence of one
// variable over the working set's 7-day periods: each report gets a compile
// of its own settings, whatever order they were saved in. The severity list
// compiles one-day periods with their fire days, the listing one-day periods
// without, persistence the working set's periods.
TEST(BatchSeasonRuns, ReportsShareACompileOnlyWhenEverySettingIsTheSame)
{
    const BatchReport listing = BatchReport::DailyListing, severity = BatchReport::SeverityList,
                      persistence = BatchReport::Persistence;
    const std::vector<BatchReport> orders[] = {
        {listing, severity, persistence},
        {persistence, severity, listing},
        {severity, persistence, listing},
    };
    for (const std::vector<BatchReport>& order : orders) {
        SeasonRunProject p;
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"), {});
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1"), {});
        const int run = p.SaveRun(2001, 2003, {}, int(order[0]), {{QStringLiteral("varID"), QStringLiteral("1")}});
        for (size_t i = 1; i < order.size(); ++i)
            CRunSave(p.db()).SaveOption(run, short(order[i]), 0, QStringLiteral("varID"), QStringLiteral("1"),
                                        p.ws.get());
        const std::string what = "first " + std::to_string(int(order[0])) + ", second " +
                                 std::to_string(int(order[1]));

        SeasonReportEngines engines;
        engines.Compile(SavedReportValues::Read(*p.db(), run), *p.ws, nullptr);
        const CClimAnalysis* listed = engines.For(int(listing));
        const CClimAnalysis* severe = engines.For(int(severity));
        const CClimAnalysis* lasting = engines.For(int(persistence));
        ASSERT_TRUE(listed && severe && lasting) << what;
        EXPECT_EQ(listed->m_nPeriods, 14) << what;
        EXPECT_EQ(listed->m_pFireDays, nullptr) << what;
        EXPECT_EQ(severe->m_nPeriods, 14) << what;
        EXPECT_NE(severe->m_pFireDays, nullptr) << what;
        EXPECT_EQ(lasting->m_nPeriods, 2) << what;
        // The working set keeps its own periods.
        EXPECT_EQ(p.ws->m_PeriodLength.trimmed(), QStringLiteral("7")) << what;
    }
}
