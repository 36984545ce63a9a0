// Nelson runs over a small project made in the test, with sticks and rating
// objects that record what they are given.
#include "climatology/clim_fixture.h"
#include "report_folder_scope.h"

#include "database/CFireOptionsSet.h"
#include "database/CFiresSet.h"
#include "database/ProjectFolder.h"
#include "fireanalysis/CNelsonDFM.h"
#include "fireanalysis/NelsonRun.h"
#include "output/TextReport.h"


#include "support/file_size_limit.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in QString's own
// namespace. Failed comparisons then show the text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using climtest::Project;

// One call on a stick, reduced to what the tests compare. Moisture is filled for starts only; an
// update records 0 there.
struct StickCall
{
    std::string stick;
    bool start = false; // SetInitialState, else update
    int day = 0, hour = 0;
    double airTemp = 0, humidity = 0, rain = 0, moisture = 0;
};

// Shared by the sticks and rating objects of a project, so each list keeps the order in which the
// run made its calls.
struct Log
{
    std::vector<StickCall> sticks;
    std::vector<std::string> rating; // "N:" or "R:" and the call
};

// A stick without physics: it logs what it is given and reports one fixed moisture whatever the
// weather. Figures in a report can therefore be worked out by hand. The log is not owned and must
// outlive the stick.
class RecordingStick : public NelsonStick
{
public:
    RecordingStick(Log* log, std::string name, double moisture)
        : m_log(log), m_name(std::move(name)), m_moisture(moisture)
    {
    }
    void SetInitialState(int, int, int day, int hour, int, int, double airTemp, double humidity,
                         double, double rain, double, double, double moisture, double) override
    {
        m_log->sticks.push_back({m_name, true, day, hour, airTemp, humidity, rain, moisture});
    }
    bool update(int, int, int day, int hour, int, int, double airTemp, double humidity, double,
                double rain, double, bool) override
    {
        m_log->sticks.push_back({m_name, false, day, hour, airTemp, humidity, rain, 0});
        return true;
    }
    double MeanMoisture() const override { return m_moisture; }

private:
    Log* m_log;
    std::string m_name;
    double m_moisture;
};

// The NFDRS side ("N") gives fixed moistures and indexes; the Nelson side
// ("R") gives indexes made from the moistures it was handed.
class RecordingRating : public NelsonRating
{
public:
    // The tag both marks the log entries and selects the branch in iCalcIndexes.
    RecordingRating(Log* log, bool nelson) : m_log(log), m_tag(nelson ? "R:" : "N:") {}
    void iInitialize(short, short, short, short, short, short, short, short, double, double,
                     short, double) override
    {
        m_log->rating.push_back(m_tag + "init");
    }
    void iSetFuelModel(short, short) override {}
    void iSetJulianShrubDormant(short) override {}
    void iSetAnnualInit(short, double, short) override { m_log->rating.push_back(m_tag + "annual"); }
    Moistures iCalcMoistWetFlagSnowFlag(short reinit, short tempF, short, short, short, short,
                                        short, short, double, short, double, short julian, short,
                                        short, short, short, short, short, int, int) override
    {
        // The day number and the reinit flag go into the text, so a test can tell which day was
        // rated and whether the step started afresh.
        m_log->rating.push_back(m_tag + "daily " + std::to_string(julian) + (reinit ? " reinit" : ""));
        Moistures m;
        m.mc1 = 4.6;
        m.mc10 = 7.2;
        m.mc100 = 12.9;
        m.mc1000 = 18.5;
        // Tied to the temperature so that a value can be traced to its day: 30 degrees gives 180
        // and 40 gives 190.
        m.kbdi = 150 + tempF;
        return m;
    }
    void iSetMoistures(double mc1, double mc10, double mc100, double mc1000, double, double,
                       short, short, short, short, short, short) override
    {
        // Kept for iCalcIndexes, which makes the Nelson side's indexes from them. The run hands
        // them over as percentages, not as the fractions the sticks report.
        m_mc[0] = mc1;
        m_mc[1] = mc10;
        m_mc[2] = mc100;
        m_mc[3] = mc1000;
    }
    Indexes iCalcIndexes(short windMph, short) override
    {
        Indexes i;
        if (m_tag == "N:") {
            i.sc = 7;
            i.erc = 21.5;
            i.bi = 30;
        } else {
            // With 8.12, 11.49, 16.33 and 20.71 percent and wind 3 this gives sc 8 + 3 = 11, erc
            // 11.99 and bi int(37.04) = 37. An index that changes with each moisture shows which
            // ones the run passed on.
            i.sc = int(m_mc[0]) + windMph;
            i.erc = m_mc[1] + 0.5;
            i.bi = int(m_mc[2] + m_mc[3]);
        }
        return i;
    }
    // The NFDRS side gives int(4.6 + 7) = 11, the Nelson side int(8.12 + 11) = 19.
    int iCalcIC(short, short, double mc1, double sc) override { return int(mc1 + sc); }

private:
    Log* m_log;
    std::string m_tag;
    double m_mc[4] = {};
};

// Moisture fractions the recording sticks report.
const std::map<std::string, double> kStickMoisture = {
    {"1-hour", 0.0812}, {"10-hour", 0.1149}, {"100-hour", 0.1633}, {"1000-hour", 0.2071}};

// A project with one station whose runs use recording parts and whose finished report is caught as
// text instead of being shown. It has to outlive any CNelsonDFM built from its Parts, because the
// factories and the objects they make point back into it.
class NelsonProject : public Project
{
public:
    NelsonProject()
    {
        // The opener is global and this one captures the object, so the destructor must put the
        // earlier one back. Where a test holds two projects, they are destroyed in reverse order
        // and the openers unwind correctly.
        m_savedOpener = SetTextReportOpener([this](const QString& path, const QString& title, bool) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                report = QString::fromUtf8(file.readAll());
            // Set on each call of the opener, so an empty title afterwards shows that no report
            // window was asked for.
            reportTitle = title;
            return true;
        });
        Station(QStringLiteral("42001"), QStringLiteral("Ridge"));
    }
    ~NelsonProject() { SetTextReportOpener(m_savedOpener); }

    CNelsonDFM::Parts Parts()
    {
        CNelsonDFM::Parts parts;
        parts.makeStick = [this](double, const std::string& name) {
            // A name that is not in kStickMoisture makes at() throw, so an unexpected stick cannot
            // go unnoticed.
            return std::make_unique<RecordingStick>(&log, name, kStickMoisture.at(name));
        };
        parts.makeRating = [this]() -> std::unique_ptr<NelsonRating> {
            // Ratings alternate: the first one made is the NFDRS side, the second the Nelson side,
            // the third NFDRS again. The tags fit only while a run makes them in that order and in
            // pairs. The counter goes on across runs on the same project.
            return std::make_unique<RecordingRating>(&log, m_ratings++ % 2 == 1);
        };
        return parts;
    }

    // An hourly reading; ObsType "O" makes it the day's observation.
    void Hourly(int y, int m, int d, int h, int temp, int rh, QVariant solar = 500,
                QVariant precip = 0.0, const char* type = "R", int ws = 3, int minute = 0)
    {
        // An empty QVariant for solar or precip is stored as null, which is how a test makes a row
        // without that reading. PPTAMT stays at 0, so rain in these tests comes from HourlyPrecip
        // alone.
        Insert("WXObs", {{"StationID", QStringLiteral("42001")},
                         {"ObsDate", QString::asprintf("%04d-%02d-%02d %02d:%02d:00", y, m, d, h, minute)},
                         {"ObsType", QLatin1String(type)},
                         {"Hour", h},
                         {"Temp", temp},
                         {"RH", rh},
                         {"WS", ws},
                         {"PPTAMT", 0.0},
                         {"SolarRadiation", solar},
                         {"HourlyPrecip", precip}});
    }

    std::vector<StickCall> CallsOf(const std::string& stick) const
    {
        std::vector<StickCall> out;
        for (const StickCall& c : log.sticks)
            if (c.stick == stick)
                out.push_back(c);
        return out;
    }

    // The lines of the report below its two column headings.
    QStringList Body(const char* lastHeading) const
    {
        const QStringList lines = report.split(QLatin1Char('\n'));
        int at = -1;
        for (int i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].startsWith(QLatin1String(lastHeading)))
                at = i;
        // Without the heading the list is empty, so a comparison with expected lines fails
        // plainly. Blank lines at the end are dropped because they carry no row.
        QStringList out = at < 0 ? QStringList() : lines.mid(at + 1);
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    Log log;
    QString report, reportTitle;

private:
    int m_ratings = 0;
    TextReportOpener m_savedOpener;
    firetest::ReportFolderScope m_folders{*this};
};

TEST(NelsonRules, WindowWrapsOverNewYear)
{
    struct Case
    {
        int sm, sd, em, ed, m, d;
        bool in;
    } cases[] = {
        {7, 5, 7, 20, 7, 5, true},   {7, 5, 7, 20, 7, 20, true},  {7, 5, 7, 20, 7, 21, false},
        {7, 5, 7, 20, 7, 4, false},  {10, 1, 3, 31, 12, 31, true}, {10, 1, 3, 31, 1, 1, true},
        {10, 1, 3, 31, 3, 31, true}, {10, 1, 3, 31, 4, 1, false},  {10, 1, 3, 31, 9, 30, false},
        {7, 5, 7, 5, 7, 5, true},    {7, 5, 7, 5, 7, 6, false},
    };
    // Both ends belong to the window, and one whose start lies after its end runs over the new
    // year: 10/1 to 3/31 holds 12/31 and 1/1 but neither 4/1 nor 9/30. Equal ends make a window of
    // a single day.
    for (const Case& c : cases)
        EXPECT_EQ(InAnnualWindow(c.sm, c.sd, c.em, c.ed, c.m, c.d), c.in)
            << c.sm << "/" << c.sd << "-" << c.em << "/" << c.ed << " at " << c.m << "/" << c.d;
}

TEST(NelsonRules, GapHoursRoundByHalfASecond)
{
    // Times are day numbers, so an hour is 1/24. A gap is cut down to whole hours after half a
    // second's allowance: 0.4 seconds short of 24 hours still counts as 24, 0.6 seconds short as
    // 23. A step backwards gives a negative gap.
    const double hour = 1.0 / 24.0, second = 1.0 / 86400.0;
    EXPECT_EQ(NelsonRun::GapHours(0.0, 30 * hour), 30);
    EXPECT_EQ(NelsonRun::GapHours(0.0, 24 * hour - 0.4 * second), 24);
    EXPECT_EQ(NelsonRun::GapHours(0.0, 24 * hour - 0.6 * second), 23);
    EXPECT_EQ(NelsonRun::GapHours(10 * hour, 0.0), -10);
}

TEST(NelsonRules, RowsThatDoNotMoveForwardAreSkipped)
{
    // A row is accepted only when it lies later than the last accepted one by more than rounding
    // noise. The same time, 0.4 seconds later and an earlier time are all refused; a full second
    // later is taken.
    NelsonRun::Duplicates rule;
    const double second = 1.0 / 86400.0;
    EXPECT_TRUE(rule.Accept(DateTime(40000.5)));
    EXPECT_FALSE(rule.Accept(DateTime(40000.5)));
    EXPECT_FALSE(rule.Accept(DateTime(40000.5 + 0.4 * second)));
    EXPECT_FALSE(rule.Accept(DateTime(40000.4)));
    EXPECT_TRUE(rule.Accept(DateTime(40000.5 + second)));
}

// Gaps below and at each stick's limit: a gap at the limit starts the stick
// again from its own moisture; a smaller one advances it.
TEST(NelsonSticks, GapsRestartEachStickAtItsLimit)
{
    NelsonProject p;
    p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "January", 1, "December", 31, "Daily");
    // It has neither solar radiation nor hourly rain, so the sticks never see it. It only supplies
    // the starting moistures checked below.
    p.Hourly(2010, 5, 1, 13, 60, 40, QVariant(), QVariant(), "O"); // daily step only
    // Hours after the first hourly row (May 2 00:00) at which rows follow.
    const int gaps[] = {1, 23, 24, 47, 48, 119, 120, 335, 336, 400};
    DateTime at(2010, 5, 2, 0, 0, 0);
    p.Hourly(2010, 5, 2, 0, 50, 30);
    for (int gap : gaps) {
        // The tiny addition, under a tenth of a millisecond, keeps a sum that falls just short of
        // the hour from being read as the hour before. The gaps add up: each row follows the one
        // before it, not the first.
        at = DateTime(at.m_dt + gap / 24.0 + 1e-9);
        p.Hourly(at.GetYear(), at.GetMonth(), at.GetDay(), at.GetHour(), 50, 30);
    }
    CNelsonDFM run(nullptr, p.Parts());
    run.m_pWorkingSet = p.ws.get();
    run.RunNelsonReport();
    ASSERT_FALSE(p.report.isEmpty());

    const struct
    {
        const char* name;
        int limit;
    } sticks[] = {{"1-hour", 24}, {"10-hour", 48}, {"100-hour", 120}, {"1000-hour", 336}};
    // The percentages RecordingRating returns from its daily step; the sticks must receive them as
    // fractions, 4.6 as 0.046.
    const double init[] = {4.6, 7.2, 12.9, 18.5};
    for (int s = 0; s < 4; ++s) {
        const std::vector<StickCall> calls = p.CallsOf(sticks[s].name);
        // One call for the first row and one for each gap, so calls[g + 1] belongs to gaps[g].
        ASSERT_EQ(calls.size(), std::size(gaps) + 1) << sticks[s].name;
        EXPECT_TRUE(calls[0].start);
        EXPECT_NEAR(calls[0].moisture, init[s] / 100, 1e-12);
        // The rows hold 50 degrees Fahrenheit and 30 percent; sticks are given Celsius and a
        // fraction.
        EXPECT_NEAR(calls[0].airTemp, 10.0, 1e-12);
        EXPECT_NEAR(calls[0].humidity, 0.30, 1e-12);
        for (size_t g = 0; g < std::size(gaps); ++g) {
            const StickCall& c = calls[g + 1];
            // The limit itself restarts: for the 1-hour stick a gap of 23 hours is an update and
            // 24 a new start, while the 10-hour stick still updates at 47.
            EXPECT_EQ(c.start, gaps[g] >= sticks[s].limit) << sticks[s].name << " gap " << gaps[g];
            if (c.start) {
                // A restart takes the stick's own last mean, not the run's starting moisture; the
                // two differ for each stick here, so a mix-up would show.
                EXPECT_DOUBLE_EQ(c.moisture, kStickMoisture.at(sticks[s].name));
            }
        }
    }
}

// The first daily observation before the hourly record sets the starting
// moistures; without any the sticks start at 0.20.
TEST(NelsonSticks, StartMoisturesFromTheDailyLoop)
{
    NelsonProject p;
    p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "January", 1, "December", 31, "Daily");
    p.Hourly(2010, 6, 1, 0, 50, 30);
    p.Hourly(2010, 6, 1, 1, 50, 30);
    CNelsonDFM run(nullptr, p.Parts());
    run.m_pWorkingSet = p.ws.get();
    run.RunNelsonReport();
    ASSERT_FALSE(p.CallsOf("1-hour").empty());
    // Neither row is an observation, so no daily step runs and the default applies.
    EXPECT_DOUBLE_EQ(p.CallsOf("1-hour")[0].moisture, 0.20);
    EXPECT_DOUBLE_EQ(run.m_dInitMoisture[3], 0.20);

    // A daily observation after the first hourly row is still taken when it
    // is the first one.
    NelsonProject q;
    q.WorkingSet(QStringLiteral("42001"), 2010, 2010, "January", 1, "December", 31, "Daily");
    q.Hourly(2010, 6, 1, 0, 50, 30);
    q.Hourly(2010, 6, 1, 13, 70, 20, 800, 0.0, "O");
    q.Hourly(2010, 6, 2, 13, 72, 20, 800, 0.0, "O");
    CNelsonDFM second(nullptr, q.Parts());
    second.m_pWorkingSet = q.ws.get();
    second.RunNelsonReport();
    EXPECT_DOUBLE_EQ(second.m_dInitMoisture[0], 0.046);
    // Two observations are stored but only one daily step is expected: the set-up stops after the
    // first, which carries the reinit flag.
    const std::vector<std::string> expected = {"N:init", "N:annual", "N:daily 153 reinit"};
    EXPECT_EQ(q.log.rating, expected);
}

// The report writes "." under a comma-decimal C locale too.
TEST(NelsonReport, InitialMoisturesUseAPointInEveryLocale)
{
    // The C locale belongs to the whole process, so it must be reset on every way out, including
    // the skip below, or later tests would print commas.
    struct CommaLocale
    {
        ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    } restore;
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        char buf[8] = {};
        // Setting a locale by name is not enough, as it may be absent or not use a comma. Printing
        // 0.5 proves the switch before the loop settles on it.
        if (std::setlocale(LC_NUMERIC, name) && std::snprintf(buf, sizeof buf, "%.1f", 0.5) > 0 &&
            std::string(buf) == "0,5") {
            comma = true;
            break;
        }
    }
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale here";
    NelsonProject p;
    p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "June", 1, "September", 30, "Daily");
    // An observation inside the window with solar radiation and hourly rain, so it gives the
    // starting moistures as well as the row to run.
    p.Hourly(2010, 6, 2, 14, 80, 15, 900, 0.1, "O", 3, 30);
    CNelsonDFM run(nullptr, p.Parts());
    run.m_pWorkingSet = p.ws.get();
    run.RunNelsonReport();
    EXPECT_TRUE(p.report.contains(QStringLiteral(
        "\n   Initialization Moistures: 1hr = 4.60  10hr = 7.20  100hr = 12.90  1000hr = 18.50\n")))
        << qPrintable(p.report);
}

TEST(NelsonReport, ListsWindowHoursAndFeedsTheOthers)
{
    NelsonProject p;
    p.WorkingSet(QStringLiteral("42001"), 2010, 2011, "June", 1, "September", 30, "Daily");
    p.Hourly(2010, 5, 31, 23, 50, 30);          // first year, before the window: not fed
    p.Hourly(2010, 6, 1, 0, 45, 0, 0, 0.02);    // RH 0 listed as 1
    p.Hourly(2010, 6, 1, 1, 44, 50, QVariant()); // no solar radiation: skipped
    p.Hourly(2010, 10, 1, 12, 60, 20, 700);      // fed, not listed
    p.Hourly(2011, 5, 1, 12, 61, 21, 710);       // later year before the window: fed
    p.Hourly(2011, 6, 2, 14, 80, 15, 900, 0.1, "O", 3, 30);
    CNelsonDFM run(nullptr, p.Parts());
    run.m_pWorkingSet = p.ws.get();
    run.RunNelsonReport();

    EXPECT_EQ(p.reportTitle, QStringLiteral("42001 - Nelson Dead Fuel Moistures"));
    EXPECT_TRUE(p.report.startsWith(QStringLiteral("Vantrel - Nelson Dead Fuel Moistures\n")));
    EXPECT_TRUE(p.report.contains(QStringLiteral(
        "\n   Initialization Moistures: 1hr = 4.60  10hr = 7.20  100hr = 12.90  1000hr = 18.50\n")));
    // Only the two rows inside the window are listed, though four are fed. Moistures are fractions
    // shown as percentages with one decimal: 0.1149 becomes 11.5 and 0.2071 becomes 20.7.
    const QStringList expected = {
        QStringLiteral("2010/06/01 00:00    45    1  0.02      0    8.1  11.5  16.3  20.7"),
        QStringLiteral("2011/06/02 14:30    80   15  0.10    900    8.1  11.5  16.3  20.7"),
    };
    EXPECT_EQ(p.Body("YYYY/MM/DD hh:mm TempF"), expected);
    EXPECT_EQ(p.CallsOf("1-hour").size(), 4u);
    // Cumulative rain in cm over the rows fed.
    EXPECT_NEAR(p.CallsOf("1-hour").back().rain, 0.12 * 2.54, 1e-6);
}

TEST(NelsonReport, RefusesSigsAndStationsWithoutHourlyRows)
{
    struct Case
    {
        const char* key;
        bool hourly;
        const char* message;
    } cases[] = {
        {"42001", false, "Error: No valid weather records with Solar Radiation field populated."},
        {"Ridges", true, "ERROR: Weather station data not found."},
    };
    for (const Case& c : cases) {
        NelsonProject p;
        p.WorkingSet(QLatin1String(c.key), 2010, 2010, "January", 1, "December", 31, "Daily");
        // The row belongs to station 42001 in both cases. The first case fails for want of solar
        // radiation, the second because its key names no station.
        p.Hourly(2010, 6, 1, 13, 60, 20, c.hourly ? QVariant(500) : QVariant(), 0.0, "O");
        CNelsonDFM run(nullptr, p.Parts());
        run.m_pWorkingSet = p.ws.get();
        run.RunNelsonReport();
        ASSERT_EQ(p.prompt.m_shown.size(), 1u) << c.key;
        EXPECT_EQ(p.prompt.m_shown[0].text, QLatin1String(c.message));
        EXPECT_TRUE(p.report.isEmpty());
        // A refusal has to come before any stick is touched.
        EXPECT_TRUE(p.log.sticks.empty());
    }
    // A SIG whose name is also in the station catalogue is refused as a SIG.
    NelsonProject p;
    p.Station(QStringLiteral("RIDGES7"), QStringLiteral("Ridge SIG"));
    p.WorkingSet(QStringLiteral("RIDGES7"), 2010, 2010, "January", 1, "December", 31, "Daily");
    CNelsonDFM run(nullptr, p.Parts());
    run.m_pWorkingSet = p.ws.get();
    run.RunNelsonNfdrsComparison(false);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text,
              QStringLiteral("The Nelson Dead Fuel Moisture report cannot be run on a SIG."));
}

TEST(NelsonComparison, HourlyRecordsOnlyAreRefusedBeforeRunning)
{
    // Both forms of the comparison need the daily observations, so both must refuse a station that
    // has only type R rows.
    for (const bool half : {false, true}) {
        NelsonProject p;
        p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "January", 1, "December", 31, "Daily");
        p.Hourly(2010, 6, 1, 12, 60, 20);
        p.Hourly(2010, 6, 1, 13, 62, 18);
        CNelsonDFM run(nullptr, p.Parts());
        run.m_pWorkingSet = p.ws.get();
        run.RunNelsonNfdrsComparison(half);
        ASSERT_EQ(p.prompt.m_shown.size(), 1u) << half;
        EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral(
            "The Nelson NFDRS comparison needs daily observations (\"O\" records) for station 42001")))
            << p.prompt.m_shown[0].text.toStdString();
        EXPECT_TRUE(p.report.isEmpty());
        EXPECT_TRUE(p.log.sticks.empty());
    }
}

TEST(NelsonReport, UnwritableProjectFolderGivesAMessageAndNoWindow)
{
    NelsonProject p;
    p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "January", 1, "December", 31, "Daily");
    p.Hourly(2010, 6, 1, 13, 60, 20, 500, 0.0, "O");
    // Pointed at a folder that does not exist only after the rows are stored, so that creating the
    // report is what fails.
    SetProjectFolder(p.db(), p.Folder() + QStringLiteral("/missing"));
    CNelsonDFM run(nullptr, p.Parts());
    run.m_pWorkingSet = p.ws.get();
    run.RunNelsonReport();
    // The opener sets the title, so an empty one means no window was opened.
    EXPECT_TRUE(p.reportTitle.isEmpty());
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QStringLiteral("could not be created")));
}

// The report reaches its file whole at the end: while rows are being
// written, its reserved name holds nothing, so a run cut short (a crash, a
// kill) leaves no cut report.
TEST(NelsonReport, NothingReachesTheFileBeforeTheReportIsWhole)
{
    NelsonProject p;
    p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "January", 1, "December", 31, "Daily");
    {
        // One transaction covers the 240 inserts: ten days of 24 hours, with the observation at
        // 13:00 on each day.
        Transaction t(*p.db());
        for (int row = 0; row < 240; ++row)
            p.Hourly(2010, 6, 1 + row / 24, row % 24, 60, 20, 500, 0.0, row % 24 == 13 ? "O" : "R");
        t.Commit();
    }
    // Calls the probe before each update, which lets the test look at the folder while the run is
    // between rows.
    class ProbingStick : public RecordingStick
    {
    public:
        ProbingStick(Log* log, std::string name, std::function<void()> probe)
            : RecordingStick(log, std::move(name), 0.1), m_probe(std::move(probe))
        {
        }
        bool update(int y, int mo, int d, int h, int mi, int s, double t, double rh, double sol, double rain,
                    double pressure, bool period) override
        {
            m_probe();
            return RecordingStick::update(y, mo, d, h, mi, s, t, rh, sol, rain, pressure, period);
        }

    private:
        std::function<void()> m_probe;
    };
    qint64 largest = 0;
    const auto probe = [&] {
        // Keeps the greatest size seen in a report file at any moment, so a single early write
        // would be enough to raise it.
        for (const QFileInfo& f : QDir(p.Folder()).entryInfoList({QStringLiteral("VTL*")}, QDir::Files))
            largest = std::max(largest, f.size());
    };
    CNelsonDFM::Parts parts = p.Parts();
    // Replaces the project's own factory but still logs to its log. The lambda refers to p and
    // probe, which therefore have to outlive the run.
    parts.makeStick = [&](double, const std::string& name) {
        return std::make_unique<ProbingStick>(&p.log, name, probe);
    };
    CNelsonDFM run(nullptr, parts);
    run.m_pWorkingSet = p.ws.get();
    run.RunNelsonReport();
    // The report must be larger than a 16 KB write buffer. A shorter one could stay in the buffer
    // until the end, and the size check would pass even for a run that wrote row by row.
    ASSERT_GT(p.report.size(), 16384);
    EXPECT_EQ(largest, 0);
}

// A report the disk refuses says so, opens no window and leaves no file:
// neither its reserved name nor a cut one.
TEST(NelsonReport, ARefusedWriteSaysSoAndLeavesNoFile)
{
    for (const bool comparison : {false, true}) {
        NelsonProject p;
        p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "June", 1, "June", 30, "Daily");
        p.Hourly(2010, 6, 1, 13, 60, 20, 500, 0.0, "O");
        p.Hourly(2010, 6, 2, 12, 66, 22, 600, 0.05);
        p.Hourly(2010, 6, 2, 13, 70, 20, 700, 0.0, "O");
        // The limit comes with the first stick, when the report is under way
        // and the project has been written.
        CNelsonDFM::Parts parts = p.Parts();
        std::optional<FileSizeLimit> limit;
        // The old factory is copied into make before the assignment replaces it; calling
        // parts.makeStick from inside would call this lambda again. The limit is set once, when
        // the first stick is made.
        parts.makeStick = [&limit, make = parts.makeStick](double at, const std::string& name) {
            if (!limit)
                limit.emplace(64);
            return make(at, name);
        };
        CNelsonDFM run(nullptr, parts);
        run.m_pWorkingSet = p.ws.get();
        if (comparison)
            run.RunNelsonNfdrsComparison(false);
        else
            run.RunNelsonReport();
        // Without a stick there would have been no limit, and the checks below would say nothing
        // about a refused write.
        ASSERT_TRUE(limit.has_value());
        // Lifted before the checks so that nothing after the run is held to 64 bytes.
        limit.reset();
        EXPECT_TRUE(p.reportTitle.isEmpty()) << comparison;
        ASSERT_EQ(p.prompt.m_shown.size(), 1u) << comparison;
        EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral("Error: The report file ")));
        EXPECT_TRUE(p.prompt.m_shown[0].text.endsWith(QStringLiteral(" could not be written.")));
        // The reserved name must be gone as well, so the listing has to be empty and not merely
        // free of cut reports.
        EXPECT_EQ(QDir(p.Folder()).entryList({QStringLiteral("VTL*")}, QDir::Files), QStringList()) << comparison;
    }
}

TEST(NelsonComparison, LinesOfDailyObservationsInTheWindow)
{
    // Moistures are cut to whole numbers, 12.9 to 12, while ERC is rounded, 21.5 to 22. With half
    // set, the last two Nelson moistures are the NFDRS ones, so BI is int(12.9 + 18.5) = 31
    // instead of int(16.33 + 20.71) = 37.
    struct Case
    {
        bool half;
        const char* using_;
        const char* line;
    } cases[] = {
        {false, "\tUsing 1hr, 10hr, 100hr and 1000hr Nelson Moistures\n",
         "2010/06/02 13:00    70   20   0.00   0.05    4   7   12   18     8  11   16   20        7 -  11"
         "     22 -  12       30 -  37    11 -  19"},
        {true, "\tUsing 1hr and 10hr Nelson Moistures\n",
         "2010/06/02 13:00    70   20   0.00   0.05    4   7   12   18     8  11   12   18        7 -  11"
         "     22 -  12       30 -  31    11 -  19"},
    };
    for (const Case& c : cases) {
        NelsonProject p;
        p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "June", 2, "June", 30, "Daily");
        p.Hourly(2010, 6, 1, 13, 60, 20, 500, 0.0, "O"); // outside the window: no line
        // The 0.05 of hourly rain in the expected line can only come from this row, since the
        // observations carry none.
        p.Hourly(2010, 6, 2, 12, 66, 22, 600, 0.05);     // not a daily observation
        p.Hourly(2010, 6, 2, 13, 70, 20, 700, 0.0, "O");
        p.Hourly(2010, 6, 3, 13, 71, 20, QVariant(), 0.0, "O"); // rated, no line
        CNelsonDFM run(nullptr, p.Parts());
        run.m_pWorkingSet = p.ws.get();
        run.RunNelsonNfdrsComparison(c.half);
        EXPECT_TRUE(p.report.contains(QLatin1String(c.using_)));
        EXPECT_EQ(p.Body("YYYY/MM/DD hh:mm  TempF"), QStringList{QLatin1String(c.line)}) << c.half;
        // In the half comparison the 100-hour stick gets no calls at all.
        EXPECT_EQ(p.CallsOf("100-hour").empty(), c.half);
        // Three daily steps on the NFDRS side, the first reinitialising.
        int daily = 0;
        // rfind with position 0 tests for a prefix, so the count takes each daily step whatever
        // its day number or reinit flag.
        for (const std::string& call : p.log.rating)
            daily += call.rfind("N:daily", 0) == 0;
        EXPECT_EQ(daily, 4); // one in the set-up, three in the worker
    }
}

// Grid of a window over the new year, filled in by hand.
class NelsonGrid : public ::testing::Test
{
protected:
    // RunForFireAnalysis is used only for the grid it lays out before it finds no data and returns
    // -1. Its message is cleared so that tests can count their own, and the global gap limit is
    // set to the 5 days they rely on.
    void SetUp() override
    {
        p.WorkingSet(QStringLiteral("42001"), 2001, 2002, "October", 1, "March", 31, "Daily");
        run = std::make_unique<CNelsonDFM>(nullptr, p.Parts());
        run->m_pWorkingSet = p.ws.get();
        // No hourly data: the run is refused after it has laid out the grid.
        EXPECT_EQ(run->RunForFireAnalysis(nullptr, 17, false), -1);
        p.prompt.m_shown.clear();
        theApp.m_nMaxMissWx = 5;
    }
    void TearDown() override { theApp.m_nMaxMissWx = 5; }

    void Value(int y, int m, int d, float v)
    {
        int row = 0, day = 0;
        // ASSERT leaves only this helper, not the test that called it. A date outside the grid is
        // still reported as a failure, and the cell is not written.
        ASSERT_TRUE(run->GridPosition(DateTime(y, m, d, 0, 0, 0), &row, &day));
        run->m_ppValues[size_t(row)][size_t(day)] = v;
    }
    void Fire(int y, int m, int d, int cause, double acres)
    {
        // The counter gives each fire a number of its own. Cause 1 is listed as lightning; the
        // other causes used in these tests, 5 to 8, count as human.
        p.Insert("Fires", {{"FireNumber", QStringLiteral("F%1").arg(++m_fires)},
                           {"Discovery", QString::asprintf("%04d-%02d-%02d 15:00:00", y, m, d)},
                           {"StatisticalCause", cause},
                           {"TotalAcres", acres}});
    }
    CFireOptionsSet& Options(bool all, bool human, bool lightning, bool conditional = false)
    {
        // The fixture owns the options and replaces them on each call, so a reference from an
        // earlier call is no longer valid.
        options = std::make_unique<CFireOptionsSet>(p.db());
        options->m_All = all;
        options->m_Human = human;
        options->m_Lightning = lightning;
        // From these limits the 150-acre fire makes a large-fire day, and two fires on one day
        // make a multiple-fire day.
        options->m_LFAcres = 100;
        options->m_MFDFires = 2;
        options->m_VarID = 17;
        options->m_Conditional = conditional;
        return *options;
    }
    struct Counts
    {
        int days = 0, fire = 0, large = 0, multiple = 0, discarded = 0, filled = 0;
    };
    Counts Discards(CFireOptionsSet& o)
    {
        // Opened anew on each call, so it is read after the fires the test has inserted.
        // WriteDiscards also fills short gaps in the grid and returns the counts that size the
        // arrays for BuildFireAnalysisSeries, so it has to run first.
        CFiresSet fires(p.db());
        fires.Open();
        Counts c;
        run->WriteDiscards(&fires, &o, 0, &c.days, &c.fire, &c.large, &c.multiple, &c.discarded,
                           &c.filled);
        return c;
    }
    QString DiscardsFile() const
    {
        QFile file(QDir(p.Folder()).filePath(QStringLiteral("discards.dat")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    NelsonProject p;
    std::unique_ptr<CNelsonDFM> run;
    std::unique_ptr<CFireOptionsSet> options;
    int m_fires = 0;
};

TEST_F(NelsonGrid, NewYearDaysHaveCellsOfTheirOwn)
{
    // October to December has 92 days and January to March 91, with 29 February always given a
    // cell. That puts 1 January at 92, 28 February at 150 and 1 March at 152, in common years too.
    EXPECT_EQ(run->m_nDays, 183);
    const struct
    {
        int m, d, day;
    } cells[] = {{10, 1, 0}, {12, 31, 91}, {1, 1, 92}, {2, 28, 150}, {3, 1, 152}, {3, 31, 182}};
    for (const auto& c : cells) {
        int row = -1, day = -1;
        ASSERT_TRUE(run->GridPosition(DateTime(2001, c.m, c.d, 12, 0, 0), &row, &day));
        EXPECT_EQ(day, c.day) << c.m << "/" << c.d;
        // A row is a calendar year, so January 2001 shares row 0 with December 2001 and stands
        // after it, although it came earlier.
        EXPECT_EQ(row, 0);
        EXPECT_EQ(run->GridDate(0, c.day).GetDay(), c.d);
    }
    EXPECT_EQ(run->GridDate(0, 151).GetStatus(), DateTime::invalid); // 2001 has no 29 February
    int row = 0, day = 0;
    // 1 April lies outside the window, and 2003 outside the data years.
    EXPECT_FALSE(run->GridPosition(DateTime(2001, 4, 1, 0, 0, 0), &row, &day));
    EXPECT_FALSE(run->GridPosition(DateTime(2003, 1, 1, 0, 0, 0), &row, &day));
}

// 5-day gap filled by straight lines, 6-day gap not; the common year's
// 29 February is no day and no gap.
TEST_F(NelsonGrid, GapsFilledUpToTheLimit)
{
    Value(2001, 10, 1, 10);
    Value(2001, 10, 7, 22); // five days between: filled
    // The 0 is a real reading; a cell without one holds -1.
    Value(2001, 10, 14, 0); // six days between: not
    Value(2001, 2, 27, 4);
    Value(2001, 3, 1, 8); // 28 February alone between
    CFireOptionsSet& o = Options(true, false, false);
    const Counts c = Discards(o);
    // Seven days from 1 to 7 October, 14 October alone, and 27 February to 1 March. The six empty
    // days in October are left out of the series altogether.
    EXPECT_EQ(c.days, 7 + 1 + 3);
    EXPECT_EQ(c.filled, 5 + 1);
    std::vector<double> flags(size_t(c.days)), values(size_t(c.days)), lf(size_t(c.days)),
        lv(size_t(c.days)), mf(size_t(c.days)), mv(size_t(c.days));
    run->BuildFireAnalysisSeries(&o, 0, flags.data(), values.data(), lf.data(), lv.data(), mf.data(),
                                 mv.data());
    // From 10 to 22 over six steps is 2 a day, giving 12 to 20 for the filled days. 28 February
    // lies halfway between 4 and 8.
    const std::vector<double> expected = {10, 12, 14, 16, 18, 20, 22, 0, 4, 6, 8};
    EXPECT_EQ(values, expected);
}

// Fire kinds, discards before, between and after the weather days, and the
// Conditional series.
TEST_F(NelsonGrid, FireDaysAndDiscardsOverTheNewYear)
{
    Value(2001, 12, 30, 10);
    Value(2001, 12, 31, 11);
    Value(2001, 1, 1, 12); // the same row, the earlier January
    // 2 January is left empty and is filled with 13, midway between 12 and 14, so the row has five
    // weather days.
    Value(2001, 1, 3, 14);
    Fire(2001, 12, 31, 5, 90);
    Fire(2001, 12, 31, 6, 150);  // with the 90: fire, large and multiple-fire day
    Fire(2001, 1, 2, 1, 10);     // filled day: classified
    Fire(2001, 11, 5, 7, 3);     // before the first weather day: discarded
    Fire(2001, 2, 10, 1, 4);     // after the row's last weather day: discarded
    Fire(2001, 2, 10, 8, 4);
    Fire(2002, 10, 20, 1, 2);    // a row without weather
    Fire(2003, 1, 1, 1, 2);      // outside the grid

    struct Case
    {
        bool all, human, lightning;
        int fire, large, multiple, discarded;
    } cases[] = {
        {true, false, false, 2, 1, 1, 4},
        {false, true, false, 1, 1, 1, 2},
        {false, false, true, 1, 0, 0, 2},
    };
    for (const Case& k : cases) {
        CFireOptionsSet& o = Options(k.all, k.human, k.lightning, true);
        const Counts c = Discards(o);
        EXPECT_EQ(c.days, 5);
        EXPECT_EQ(c.filled, 1);
        EXPECT_EQ(c.fire, k.fire);
        EXPECT_EQ(c.large, k.large);
        EXPECT_EQ(c.multiple, k.multiple);
        EXPECT_EQ(c.discarded, k.discarded);
        // In the Conditional form the large-fire and multiple-fire series hold one entry per fire
        // day, not per weather day, so they are sized by c.fire.
        std::vector<double> flags(5), values(5), lf(size_t(c.fire)), lv(size_t(c.fire)),
            mf(size_t(c.fire)), mv(size_t(c.fire));
        run->BuildFireAnalysisSeries(&o, 0, flags.data(), values.data(), lf.data(), lv.data(),
                                     mf.data(), mv.data());
        if (k.all) {
            EXPECT_EQ(flags, (std::vector<double>{0, 1, 0, 1, 0}));
            EXPECT_EQ(values, (std::vector<double>{10, 11, 12, 13, 14}));
            // The values on the two fire days, 31 December and the filled 2 January; only the
            // first is a large-fire and multiple-fire day.
            EXPECT_EQ(lv, (std::vector<double>{11, 13}));
            EXPECT_EQ(lf, (std::vector<double>{1, 0}));
            EXPECT_EQ(mf, (std::vector<double>{1, 0}));
        }
    }
    // Each call of Discards writes the file again, so this is the listing of the last case,
    // lightning only.
    const QString text = DiscardsFile();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Discards for Station: 42001\n(Fire records with no "
                                               "corresponding weather record)\nVariable: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Data Years: 2001 - 2002\nTime Frame: 10/1 - 3/31\n")));
    // Lightning only: the human fires are not listed.
    EXPECT_TRUE(text.contains(QStringLiteral(" 2/10/2001\t1 lightning caused fires\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("10/20/2002\t1 lightning caused fires\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("human")));
}

// The listing replaces a link of its name instead of writing through it; one
// that cannot be written says so and leaves nothing.
TEST_F(NelsonGrid, DiscardsAreWrittenWholeInTheirOwnFile)
{
    Value(2001, 12, 30, 10);
    // Falls before the only weather day, so it is discarded and gives the file one line to hold.
    Fire(2001, 11, 5, 1, 3);
    QTemporaryDir other;
    const QString victim = other.filePath(QStringLiteral("theirs.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not yours");
    }
    const QString path = QDir(p.Folder()).filePath(QStringLiteral("discards.dat"));
    // The listing's name now leads to a file in another folder. Writing through it would overwrite
    // that file, which is why its contents are compared afterwards.
    ASSERT_TRUE(QFile::link(victim, path));
    CFireOptionsSet& o = Options(true, false, false);
    EXPECT_EQ(Discards(o).discarded, 1);
    QFile theirs(victim);
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), QByteArray("not yours"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(DiscardsFile().contains(QStringLiteral("11/ 5/2001\t1 lightning caused fires\n")));
    EXPECT_TRUE(p.prompt.m_shown.empty());

    // Starts the second half without a file, so whatever is found after the refused write must
    // come from that write.
    ASSERT_TRUE(QFile::remove(path));
    {
        FileSizeLimit limit(16);
        // The counts do not depend on the file: the discard is still reported when the listing
        // cannot be written.
        EXPECT_EQ(Discards(o).discarded, 1);
    }
    EXPECT_FALSE(QFile::exists(path));
    // The pattern ends in a star so that a temporary file beside the real name would be found too.
    EXPECT_EQ(QDir(p.Folder()).entryList({QStringLiteral("discards.dat*")}, QDir::Files), QStringList());
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    // EFBIG is the system's error for a write beyond the file size limit, so the message must
    // carry the reason of the failed write itself.
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Error: The file %1 could not be written.\n\n%2")
                                            .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
}

// A whole run with a window over the new year: the stick moistures of the
// daily observations land on their days.
TEST(NelsonSeries, ValuesOfTheDailyObservations)
{
    NelsonProject p;
    // Four days over the new year within one data year. The days of January 2001 therefore follow
    // 31 December 2001 in row 0.
    p.WorkingSet(QStringLiteral("42001"), 2001, 2001, "December", 30, "January", 2, "Daily");
    p.Hourly(2001, 1, 1, 13, 40, 50, 300, 0.0, "O");
    p.Hourly(2001, 1, 2, 13, 41, 50, 300, 0.0, "O");
    p.Hourly(2001, 6, 1, 13, 80, 10, 900, 0.0, "O"); // outside the window
    p.Hourly(2001, 12, 31, 13, 30, 60, 200, 0.0, "O");
    struct Case
    {
        int var;
        // Variables 17 and 20 give the 1-hour and 1000-hour stick moistures in percent. Variable
        // 15 gives 150 plus the day's temperature, 180 for 30 degrees and 190 for 40, which proves
        // that each observation lands on its own day. Variable 21 leaves the cells at -1.
        float dec31, jan1;
    } cases[] = {{17, 8.12f, 8.12f}, {20, 20.71f, 20.71f}, {15, 180, 190}, {12, 11, 11}, {21, -1, -1}};
    for (const Case& c : cases) {
        CNelsonDFM run(nullptr, p.Parts());
        run.m_pWorkingSet = p.ws.get();
        ASSERT_EQ(run.RunForFireAnalysis(nullptr, c.var, false), 0);
        ASSERT_EQ(run.m_nDays, 4);
        const std::vector<float>& row = run.m_ppValues[0];
        // 30 December has no observation and keeps the empty mark.
        EXPECT_FLOAT_EQ(row[0], -1.0f) << c.var;
        EXPECT_FLOAT_EQ(row[1], c.dec31) << c.var;
        EXPECT_FLOAT_EQ(row[2], c.jan1) << c.var;
    }
}

} // namespace

namespace {

// A progress dialog stand-in: records what the worker sends and asks it to
// stop after a number of progress messages.
class RecordingSink : public ProgressSink
{
public:
    explicit RecordingSink(int cancelAfter) : m_cancelAfter(cancelAfter) {}
    void SetProgress(int percent) override
    {
        progress.push_back(percent);
        // A negative limit never cancels. With 2, the third progress message sets the flag, and
        // the worker learns of it only when it next asks IsCancelled.
        if (m_cancelAfter >= 0 && int(progress.size()) > m_cancelAfter)
            m_cancelled = true;
    }
    void SetText(const QString& text) override { texts << text; }
    bool IsCancelled() const override { return m_cancelled; }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool) override {}

    QStringList texts;
    std::vector<int> progress;

private:
    int m_cancelAfter;
    bool m_cancelled = false;
};

TEST(NelsonProgress, MessagesAndCancel)
{
    struct Case
    {
        int cancelAfter;
        int result;
    } cases[] = {{-1, 0}, {2, kProgressCancelled}};
    for (const Case& c : cases) {
        NelsonProject p;
        p.WorkingSet(QStringLiteral("42001"), 2010, 2010, "January", 1, "December", 31, "Daily");
        for (int h = 0; h < 6; ++h)
            p.Hourly(2010, 6, 1, h, 50, 30, 100, 0.0, h == 3 ? "O" : "R");
        RecordingSink sink(c.cancelAfter);
        QString caption;
        // Runs the work directly in the calling thread, so the sink can be read as soon as the run
        // returns. The lambda refers to locals of this loop, so the earlier runner has to be put
        // back before they go.
        const ProgressRunner saved = SetProgressRunner([&](const QString& title, const ProgressWork& work) {
            caption = title;
            work(sink);
            return sink.IsCancelled() ? int(kProgressCancelled) : int(kProgressDone);
        });
        CNelsonDFM run(nullptr, p.Parts());
        run.m_pWorkingSet = p.ws.get();
        EXPECT_EQ(run.RunForFireAnalysis(nullptr, 17, false), c.result);
        SetProgressRunner(saved);
        EXPECT_EQ(caption, QStringLiteral("Please Wait.."));
        ASSERT_FALSE(sink.texts.isEmpty());
        EXPECT_EQ(sink.texts[0], QStringLiteral("Running Nelson DFM model..."));
        if (c.cancelAfter < 0) {
            // One message per row fed, the percentage of the six rows.
            EXPECT_EQ(sink.texts.last(), QStringLiteral("Processing record 6"));
            EXPECT_EQ(sink.progress.back(), 100);
            // One message comes before the first row's, so index 1 belongs to row 1: 100/6 cut
            // down to 16.
            EXPECT_EQ(sink.progress[1], 16);
        } else {
            // The cancelled run must stop before all six rows have reached the stick.
            EXPECT_LT(p.CallsOf("1-hour").size(), 6u);
        }
    }
}

} // namespace
