/*
 * Checks how daily observations become percentile classes, averages, fire ratings and a printed
 * report. Observations go into eight frequency tables, one per wind sector; Reclassify merges the
 * chosen sectors and splits them at the Low, Moderate and High breaks; CalculateAverages works on
 * the mid-point ranges, and CalculateIndexes rates those averages. Some tests fill the tables by
 * hand and need no database, while others insert daily rows into a Project and let Calculate build
 * the tables. Table i belongs to direction flag i + 1, so south is m_tables[3] and m_bDir[4].
 */
#include "climatology/clim_fixture.h"

#include "season/PercentileWeather.h"
#include "season/QuorraFreqTable.h"
#include "database/common/TempReportFile.h"
#include "output/TextReport.h"
#include "support/file_size_limit.h"

#include <QDir>

#include <cerrno>
#include <cstring>

using climtest::Project;

namespace {

// Each moisture lies a different step above fm1, so two swapped columns change a result: fm1 = 5
// gives 8 for the 1000-hour value and 10 for woody.
QuorraObs Obs(double value, double fm1 = 0.0, double wind = 0.0, double kbdi = 0.0)
{
    QuorraObs o;
    o.value = value;
    o.fm1 = fm1;
    o.fm10 = fm1 + 1;
    o.fm100 = fm1 + 2;
    o.fm1000 = fm1 + 3;
    o.herb = fm1 + 4;
    o.woody = fm1 + 5;
    o.wind = wind;
    o.kbdi = kbdi;
    return o;
}

// Fills the eight tables from per-sector values (index 0 NE ... 7 N).
void FillSectors(PercentileWeather& pw, const std::array<std::vector<QuorraObs>, 8>& sectors)
{
    // One range is taken over all sectors, so class k means the same values in each table and the
    // counts can be added up. With no observations at all the bounds stay reversed, and Fill makes
    // no classes from them.
    double lo = 1e7, hi = -1e7;
    for (const auto& s : sectors)
        for (const QuorraObs& o : s) {
            lo = std::min(lo, o.value);
            hi = std::max(hi, o.value);
        }
    // Sectors without days are filled as well, so their tables have the same classes with zero
    // counts.
    for (int i = 0; i < 8; ++i)
        pw.m_tables[i].Fill(lo, hi, sectors[i]);
}

// ST1, Alpha, with a working set of June 2001 - 2003.
void AddAlphaJunes(Project& p)
{
    // Adds no weather rows. Tests that use this put their observations into the tables themselves
    // and need the project for the station's name, the dates and the model.
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 30, "7");
}

// A run set by hand: its tables from the sectors, the days counted, the
// station and its fuel model.
void SetHandRun(PercentileWeather& pw, const std::array<std::vector<QuorraObs>, 8>& sectors, int totalDays)
{
    // Chooses no wind direction and does not classify, so the caller still has to do both.
    // totalDays may exceed the observations given; the difference stands for calm days.
    FillSectors(pw, sectors);
    pw.m_nTotalDays = totalDays;
    pw.m_strStationID = QStringLiteral("ST1");
    pw.m_strModelCode = QStringLiteral("7G1PE2");
}

} // namespace

TEST(QuorraFreqTable, ClassWidthFollowsTheSpan)
{
    struct Case
    {
        double lo, hi;
        int width, classes;
    };
    // The count goes to the nearest whole number: 100 / 3 = 33.3 gives 33 classes and 101 / 3 =
    // 33.7 gives 34. The range 2.2 to 6.5 gets five, as from 2 to 7. A single value still gets one
    // class, and reversed bounds get none.
    const Case cases[] = {
        {0.0, 120.0, 3, 40}, {0.0, 101.0, 3, 34}, {10.0, 110.0, 3, 33}, {0.4, 49.6, 1, 50},
        {3.0, 3.0, 1, 1},    {2.2, 6.5, 1, 5},    {1e7, -1e7, 1, 0},
    };
    for (const Case& c : cases) {
        QuorraFreqTable t;
        // The list of observations is empty, so the bounds alone decide the width and the number
        // of classes.
        t.Fill(c.lo, c.hi, {});
        EXPECT_EQ(t.m_nWidth, c.width) << c.lo << ".." << c.hi;
        EXPECT_EQ(t.m_nClasses, c.classes) << c.lo << ".." << c.hi;
    }
}

TEST(QuorraFreqTable, ValuesAboveTheLastClassFallIntoItAndAveragesAreMeans)
{
    QuorraFreqTable t;
    // Span 100: 33 classes of 3 from 10; 109 and 110 lie past class 32.
    t.Fill(10.0, 110.0, {Obs(10.0, 4.0, 10.0), Obs(12.9, 6.0, 20.0), Obs(109.0), Obs(110.0)});
    // Class 0 runs from 10 to just below 13 and takes 10.0 and 12.9.
    EXPECT_EQ(t.m_classes[0].m_nCount, 2);
    // Class 32 starts at 10 + 32 * 3 = 106 and would end below 109, so both values lie past it and
    // are still counted.
    EXPECT_EQ(t.m_classes[32].m_nCount, 2);
    EXPECT_EQ(t.m_classes[32].m_pValues, (std::vector<double>{109.0, 110.0}));
    EXPECT_DOUBLE_EQ(t.m_averages[QuorraFreqTable::FM1][0], 5.0);
    // Obs sets woody to fm1 + 5, so the two days have 9 and 11, with a mean of 10.
    EXPECT_DOUBLE_EQ(t.m_averages[QuorraFreqTable::Woody][0], 10.0);
    EXPECT_DOUBLE_EQ(t.m_averages[QuorraFreqTable::Wind][0], 15.0);
    // A value below the origin is held to the first class and does not give a negative index.
    EXPECT_EQ(t.ClassOf(9.0), 0);
    EXPECT_EQ(t.ClassOf(12.99), 0);
    // The lower bound belongs to its class: 13.0 opens class 1, while 12.99 is still in class 0.
    EXPECT_EQ(t.ClassOf(13.0), 1);
}

TEST(PercentileWeatherBreaks, LabelsAndPercentsOfTheBreakEdits)
{
    struct Case
    {
        int low;
        const char *mod, *high, *ext;
        // The shares of Low, Moderate, High and Extreme in percent, which add up to 100.
        std::array<int, 4> pct;
    };
    // The breaks start at 15, 89 and 97. A Low break of 88 pushes the Moderate one to 90, giving
    // shares of 88, 90 - 88 = 2, 97 - 90 = 7 and 3. A Low break of 94 pushes both, to 96 and 98.
    // At 50 nothing has to move.
    const Case cases[] = {
        {88, "89 -", "91 -", "98", {88, 2, 7, 3}},
        {94, "95 -", "97 -", "99", {94, 2, 2, 2}},
        {50, "51 -", "90 -", "98", {50, 39, 8, 3}},
    };
    for (const Case& c : cases) {
        PercentileWeather pw(nullptr, 13);
        EXPECT_EQ(pw.SetLowBreak(c.low), QString());
        EXPECT_EQ(pw.m_strModFrom, QLatin1String(c.mod)) << c.low;
        EXPECT_EQ(pw.m_strHighFrom, QLatin1String(c.high)) << c.low;
        EXPECT_EQ(pw.m_strExtFrom, QLatin1String(c.ext)) << c.low;
        EXPECT_EQ(pw.m_nPct, c.pct) << c.low;
    }
}

TEST(PercentileWeatherBreaks, OutOfRangeBreaksChangeNothingElse)
{
    struct Case
    {
        int which, value;
        const char* message;
    };
    // Each value lies one step outside what is accepted. With Low at 15, a Moderate break of 16
    // would leave its class one percent wide, and two is the least. High at 90 fails the same way
    // against Moderate at 89.
    const Case cases[] = {
        {0, 1, "ERROR: Value out of range for LOW."},   {0, 95, "ERROR: Value out of range for LOW."},
        {1, 16, "ERROR: Value out of range for MOD."},  {1, 97, "ERROR: Value out of range for MOD."},
        {2, 90, "ERROR: Value out of range for HIGH."}, {2, 99, "ERROR: Value out of range for HIGH."},
    };
    for (const Case& c : cases) {
        PercentileWeather pw(nullptr, 13);
        // The number picks the setter: 0 for Low, 1 for Moderate and 2 for High. A setter returns
        // its message, and an empty string means the break was taken.
        const QString error = c.which == 0   ? pw.SetLowBreak(c.value)
                              : c.which == 1 ? pw.SetModBreak(c.value)
                                             : pw.SetHighBreak(c.value);
        EXPECT_EQ(error, QLatin1String(c.message)) << c.value;
        // These are the labels and shares of the starting breaks. The refused break itself is not
        // checked here.
        EXPECT_EQ(pw.m_strModFrom, QStringLiteral("16 -"));
        EXPECT_EQ(pw.m_strHighFrom, QStringLiteral("90 -"));
        EXPECT_EQ(pw.m_strExtFrom, QStringLiteral("98"));
        EXPECT_EQ(pw.m_nPct, (std::array<int, 4>{15, 74, 8, 3}));
    }
    PercentileWeather pw(nullptr, 13);
    // The largest Moderate break that leaves High where it is: 97 - 95 = 2 percent still remain
    // for that class.
    EXPECT_EQ(pw.SetModBreak(95), QString());
    EXPECT_EQ(pw.m_nHighBreak, 97);
    EXPECT_EQ(pw.m_strExtFrom, QStringLiteral("98"));
    EXPECT_EQ(pw.SetModBreak(96), QString());
    // At 96 the High break has to move up to 98, and Extreme gives up a percent, from 3 to 2.
    EXPECT_EQ(pw.m_nHighBreak, 98);
    EXPECT_EQ(pw.m_nPct, (std::array<int, 4>{15, 81, 2, 2}));
}

// Ten values 1..10 with south winds and ten 11..20 with north winds:
// nineteen classes of width 1 from 1, the last holding 19 and 20.
class ReclassifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::array<std::vector<QuorraObs>, 8> sectors;
        // Moisture, wind and KBDI are all simple functions of the value, so the expected averages
        // can be worked out by hand.
        for (int v = 1; v <= 10; ++v)
            sectors[3].push_back(Obs(v, v, 2 * v, 100 + v)); // S
        for (int v = 11; v <= 20; ++v)
            sectors[7].push_back(Obs(v, v, 2 * v, 100 + v)); // N
        FillSectors(pw, sectors);
        // Larger than the 20 observations, so that the share of windy days differs from 100%.
        pw.m_nTotalDays = 25; // five calm days
        pw.m_strVarName = QStringLiteral("ERC");
    }
    // There is no working set: the tables are filled by hand, and these tests call nothing that
    // reads the database.
    PercentileWeather pw{nullptr, 13};
};

TEST_F(ReclassifyTest, ClassesByCumulativePercentWithMidPointsAtTheLowerMedian)
{
    pw.m_bDir[4] = pw.m_bDir[8] = true;
    // Writing the fields directly passes by the setters' range checks and their pushing of
    // neighbouring breaks. Reclassify takes the breaks as they stand.
    pw.m_nLowBreak = 15;
    pw.m_nModBreak = 80;
    pw.m_nHighBreak = 90;
    pw.Reclassify();
    EXPECT_EQ(pw.m_nDaysWithWind, 20);
    // Cumulative 5% steps: 1-3 Low (15 is not above the break), 4-16
    // Moderate, 17-18 High, the last class (19, 20) Extreme.
    EXPECT_EQ(pw.m_classValues[PercentileWeather::Low].m_nCount, 3);
    // Class 16 reaches exactly 80% and stays in Moderate, because a class moves up only when its
    // cumulative share is above the break. Classes 4 to 16 hold 13 days.
    EXPECT_EQ(pw.m_classValues[PercentileWeather::Mod].m_nCount, 13);
    EXPECT_EQ(pw.m_classValues[PercentileWeather::High].m_nCount, 2);
    EXPECT_EQ(pw.m_classValues[PercentileWeather::Ext].m_nCount, 2);
    // With an even count the lower of the two middle values is taken: 17 of 17 and 18, and 19 of
    // 19 and 20. Moderate has 13 values from 4, and the seventh is 10.
    EXPECT_EQ(pw.m_nMidFrom, (std::array<int, 4>{2, 10, 17, 19}));
    // After a reclassification each mid-point range is a single class until SetMidPoint widens it.
    EXPECT_EQ(pw.m_nMidTo, pw.m_nMidFrom);
    // Counts the days in the mid-point range, not those in the whole class. Extreme has 2 because
    // the last frequency class holds both 19 and 20.
    EXPECT_EQ(pw.m_nObs, (std::array<int, 4>{1, 1, 1, 2}));
    const QStringList lines = pw.m_strFreqText.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("ERC Frequency Distribution"));
    // The percentage is of all 25 weather days. The class rows below use the 20 windy days as
    // their whole, so one day there is 5.00%.
    EXPECT_EQ(lines[1], QStringLiteral("25 Weather Days, 20 Days w/Wind (80%)"));
    EXPECT_EQ(lines[3], QStringLiteral("   1\t  1.0 -   1.9\t     1\t 5.00\t  5.00"));
    EXPECT_EQ(lines[21], QStringLiteral("  19\t 19.0 -  19.9\t     2\t10.00\t100.00"));
    // Three heading lines and 19 class rows make 22. The text ends in two line breaks, which split
    // into two more, empty entries.
    EXPECT_EQ(lines.size(), 24);

    // Averages of the mid-point range 9..12 over both sectors.
    pw.SetMidPoint(PercentileWeather::Mod, false, 9);
    // The range 9 to 12 takes 9 and 10 from the south table and 11 and 12 from the north one, so
    // an average over one sector alone would be wrong.
    pw.SetMidPoint(PercentileWeather::Mod, true, 12);
    EXPECT_EQ(pw.m_nObs[PercentileWeather::Mod], 4);
    EXPECT_EQ(pw.CalculateAverages(), QString());
    // The mean of 9, 10, 11 and 12. The 1000-hour value lies 3 above it, and wind is twice it.
    EXPECT_DOUBLE_EQ(pw.m_dAvg[PercentileWeather::Mod][PercentileWeather::AvgFM1], 10.5);
    EXPECT_DOUBLE_EQ(pw.m_dAvg[PercentileWeather::Mod][PercentileWeather::AvgFM1000], 13.5);
    EXPECT_DOUBLE_EQ(pw.m_dAvg[PercentileWeather::Mod][PercentileWeather::AvgWind], 21.0);
    EXPECT_DOUBLE_EQ(pw.m_dKBDI[PercentileWeather::Mod], 110.5);
    // Moving Moderate's range leaves Low at its own mid-point, 2.
    EXPECT_DOUBLE_EQ(pw.m_dAvg[PercentileWeather::Low][PercentileWeather::AvgFM1], 2.0);
}

TEST_F(ReclassifyTest, OneSectorAndItsToggle)
{
    pw.m_bDir[8] = true;
    pw.Reclassify();
    // Both this and the array below are copies, so they keep the first result while the next
    // Reclassify calls change the members.
    const QString text = pw.m_strFreqText;
    const auto mids = pw.m_nMidFrom;
    EXPECT_EQ(pw.m_nDaysWithWind, 10);
    // Only classes 11..19 hold north days; the text stops at the last.
    EXPECT_TRUE(text.contains(QStringLiteral("  10\t 10.0 -  10.9\t     0\t 0.00\t  0.00\r\n")));
    // Percentages now refer to the ten north days, so the two in the last class make 20%. The
    // classes before the first day are printed with zeros and not skipped.
    EXPECT_TRUE(text.endsWith(QStringLiteral("  19\t 19.0 -  19.9\t     2\t20.00\t100.00\r\n\r\n")));
    pw.m_bDir[8] = false;
    pw.Reclassify();
    // With no direction chosen the headings remain, no class row is printed, and the share comes
    // out as 0% of the 25 days.
    EXPECT_EQ(pw.m_strFreqText, QStringLiteral("ERC Frequency Distribution\r\n25 Weather Days, 0 Days w/Wind (0%)\r\n"
                                               "Class            Range                  Freq    Relative Cumulative\r\n"));
    // The observation counts must fall back to zero, or averages of the deselected sector would
    // seem to be available still.
    EXPECT_EQ(pw.m_nObs, (std::array<int, 4>{}));
    // The error comes back as text and the caller decides how to show it; an empty string means
    // success.
    EXPECT_EQ(pw.CalculateAverages(), QStringLiteral("ERROR: At least one wind direction must be selected!"));
    pw.m_bDir[8] = true;
    pw.Reclassify();
    // Switching a sector off loses nothing: the tables keep their days, and the classes are worked
    // out from them again.
    EXPECT_EQ(pw.m_strFreqText, text);
    EXPECT_EQ(pw.m_nMidFrom, mids);
}

TEST(PercentileWeatherClasses, AllDaysInOneClassGoToExtreme)
{
    PercentileWeather pw(nullptr, 13);
    std::array<std::vector<QuorraObs>, 8> sectors;
    // Equal values make the lowest and highest bound the same, which gives one class, of value 7.
    sectors[0] = {Obs(7), Obs(7), Obs(7)};
    FillSectors(pw, sectors);
    pw.m_nTotalDays = 3;
    pw.m_bDir[1] = true;
    pw.Reclassify();
    // That class brings the cumulative share to 100% in one step, above all three breaks, so the
    // other classes stay empty.
    EXPECT_EQ(pw.m_classValues[PercentileWeather::Ext].m_nCount, 3);
    EXPECT_EQ(pw.m_nObs, (std::array<int, 4>{0, 0, 0, 3}));
    EXPECT_EQ(pw.m_nMidFrom[PercentileWeather::Ext], 7);
    // A mid-point range outside the classes is held to them.
    pw.SetMidPoint(PercentileWeather::Low, true, 500);
    // The upper end 500 is held to the one class there is. Low has no days of its own, yet its
    // range counts 3, because the count follows the range and not the class.
    EXPECT_EQ(pw.m_nObs[PercentileWeather::Low], 3);
}

namespace {

// A daily row of ST1 with a wind sector code.
void Day(Project& p, int y, int m, int d, int temp, int wdir, int hour = 13, const char* id = "ST1")
{
    // The hour goes into both the timestamp and the Hour column, so the two agree. Maximum and
    // minimum temperature follow from temp.
    p.Insert("WXObs", {{"StationID", QString::fromLatin1(id)},
                       {"ObsDate", QString::asprintf("%04d-%02d-%02d %02d:00:00", y, m, d, hour)},
                       {"ObsType", QStringLiteral("O")},
                       {"Hour", hour},
                       {"DailyObs", 1},
                       {"Temp", temp},
                       {"RH", 30},
                       {"WS", 8},
                       {"WDir", wdir},
                       {"TmpMax", temp + 8},
                       {"TmpMin", temp - 15},
                       {"RHMax", 60},
                       {"RHMin", 25},
                       {"PPTAMT", 0.0},
                       {"PPTDUR", 0},
                       {"SOW", 0}});
}

class PercentileCompileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        // The rows go in as one transaction, committed before the working set is defined.
        Transaction t(*p.db());
        // Code 4 is south and 8 is north. Of these rows June 1, 3 and 4 count as weather days, and
        // two of them have a sector.
        Day(p, 2001, 6, 1, 60, 4);
        Day(p, 2001, 6, 2, 70, 4, 14); // not the observation hour
        Day(p, 2001, 6, 3, 65, 0);     // calm: a weather day in no sector
        Day(p, 2001, 6, 4, 75, 8);
        Day(p, 2001, 8, 1, 80, 4);     // outside June
        Day(p, 2002, 6, 5, 62, 9);     // no such sector
        t.Commit();
        p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 30, "7");
    }
    Project p;
};

} // namespace

TEST_F(PercentileCompileTest, KeepsOneDayPerDateAtTheObservationHourInTheWindow)
{
    PercentileWeather pw(p.ws.get(), 1);
    // Calculate returns 1 when tables were built and 0 when it stopped with a message.
    ASSERT_EQ(pw.Calculate(), 1);
    // The row with wind code 9 is left out of the total altogether, unlike the calm day, which is
    // counted.
    EXPECT_EQ(pw.m_nTotalDays, 3);
    EXPECT_EQ(pw.m_strCaption, QStringLiteral("ST1 - Percentile Weather for Quorra:  - Model: 7G1PE2"));
    const QuorraFreqTable& south = pw.m_tables[3];
    const QuorraFreqTable& north = pw.m_tables[7];
    // Kept temperatures run from 60 to 75, so there are 15 classes of width 1 from 60. South holds
    // just the 60 but shares the whole range with north.
    EXPECT_EQ(south.m_dOrigin, 60.0);
    EXPECT_EQ(south.m_nClasses, 15);
    EXPECT_EQ(south.m_classes[0].m_pValues, std::vector<double>{60.0});
    // Class 14 covers 74 to below 75, so the highest value falls past it and is put into it.
    EXPECT_EQ(north.m_classes[14].m_pValues, std::vector<double>{75.0});
    // Adds up all eight tables to show that no day was filed under a wrong sector. The total is
    // one below the weather days, because the calm day is in no table.
    int kept = 0;
    for (const QuorraFreqTable& t : pw.m_tables)
        for (int k = 0; k < t.m_nClasses; ++k)
            kept += t.m_classes[k].m_nCount;
    EXPECT_EQ(kept, 2);
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

TEST_F(PercentileCompileTest, ARefusedReportSaysSoAndLeavesNoFile)
{
    PercentileWeather pw(p.ws.get(), 1);
    ASSERT_EQ(pw.Calculate(), 1);
    // The folder and the opener are settings for the whole process. They are remembered and put
    // back so that later tests do not write or open files through this one.
    const QString savedFolder = GetTempReportFolder();
    SetTempReportFolder(p.Folder());
    bool opened = false;
    const TextReportOpener before = SetTextReportOpener([&](const QString&, const QString&, bool) {
        opened = true;
        return true;
    });
    // Starts as true, so the check below passes only if WriteReport really returned false.
    bool written = true;
    {
        // The limit ends with the block, so nothing but the report is written under it.
        FileSizeLimit limit(256);
        written = pw.WriteReport();
    }
    // Restored before the first assertion that can leave the test early; otherwise the opener
    // would stay installed with a reference to a variable that is gone.
    SetTextReportOpener(before);
    SetTempReportFolder(savedFolder);
    EXPECT_FALSE(written);
    EXPECT_FALSE(opened);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    // The message names the file and the system's reason.
    const QString text = p.prompt.m_shown[0].text;
    // The name's fixed start is enough for the comparison, since the rest of the file name is not
    // known here.
    const QString file = QDir::toNativeSeparators(QDir(p.Folder()).filePath(QStringLiteral("VTL")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error: The report file ") + file)) << text.toStdString();
    // EFBIG is the error a write gets when it would pass the file size limit, so its text must
    // close the message.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" could not be written.\n") +
                              QString::fromLocal8Bit(std::strerror(EFBIG))))
        << text.toStdString();
    // A partly written report must have been removed, not just left unopened.
    EXPECT_EQ(QDir(p.Folder()).entryList({QStringLiteral("VTL*")}, QDir::Files), QStringList());
}

TEST_F(PercentileCompileTest, AWindowOverTheYearEndTakesEveryDay)
{
    // The start lies after the end in the calendar, so the window wraps over the new year and here
    // covers all of it. Reading it as an ordinary range would select nothing.
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "July", 1, "June", 30, "7");
    PercentileWeather pw(p.ws.get(), 1);
    ASSERT_EQ(pw.Calculate(), 1);
    // The August day joins the three of June. The row at another hour and the one with wind code 9
    // are still left out.
    EXPECT_EQ(pw.m_nTotalDays, 4);
}

// The working set's years do not limit the records; the report says so
// under its counts, naming the working set's years where they are narrower.
TEST_F(PercentileCompileTest, TheReportStatesTheYearsOfTheRecordsUsed)
{
    Day(p, 2003, 6, 10, 70, 4);
    Day(p, 2004, 8, 10, 70, 4); // outside the window: not used
    // The longer wording appears when the working set leaves out some year of the record, even
    // just one as with 2002 - 2003. The third set is wider than the record, so there is nothing to
    // point out.
    const struct
    {
        int start, end;
        const char* note;
    } cases[] = {
        {2001, 2001, "The counts take every year of the station's record, 2001 - 2003, not only the "
                     "working set's 2001 - 2001."},
        {2002, 2003, "The counts take every year of the station's record, 2001 - 2003, not only the "
                     "working set's 2002 - 2003."},
        {2000, 2005, "The counts take every year of the station's record, 2001 - 2003."},
    };
    for (const auto& c : cases) {
        p.WorkingSet(QStringLiteral("ST1"), c.start, c.end, "June", 1, "June", 30, "7");
        PercentileWeather pw(p.ws.get(), 1);
        // Before a calculation no records have been read, so there are no years to state.
        EXPECT_TRUE(pw.YearsNote().isEmpty());
        ASSERT_EQ(pw.Calculate(), 1);
        // The count is the same for each case although the working set's years differ: three days
        // of 2001 and the new one of 2003. August 2004 also stays out of the years printed.
        EXPECT_EQ(pw.m_nTotalDays, 4);
        EXPECT_EQ(pw.YearsNote().toStdString(), c.note);
        const QString report = pw.ReportText();
        EXPECT_TRUE(report.contains(QStringLiteral("\n         Data Years: 2001 - 2003\n"))) << qPrintable(report);
        // No direction has been chosen in this run, hence 0 days with wind although some of the
        // records have a sector. The note must be the report's last line.
        EXPECT_TRUE(report.endsWith(QStringLiteral(" 4 Weather Records Used, 0 Days With Wind (0.00%)\n ") +
                                    QLatin1String(c.note) + QLatin1Char('\n')))
            << qPrintable(report);
    }
}

TEST_F(PercentileCompileTest, NoWeatherOrNoDaysGiveAMessageAndNoCompile)
{
    struct Case
    {
        const char* station;
        const char* month;
        const char* message;
    };
    // The first station has no weather rows at all, and its apostrophe would end a quoted name
    // early if it were pasted into a query. The second has rows, but none in May, and gets the
    // message that names the dates.
    const Case cases[] = {
        {"O'K", "June", "ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n"},
        {"ST1", "May", "ERROR: No observations of the analysis variable at station ST1 within the working "
                       "set's dates.\n"},
    };
    for (const Case& c : cases) {
        // The prompt collects messages over the whole test, so it is emptied for the size check
        // below to count this case's alone.
        p.prompt.m_shown.clear();
        p.WorkingSet(QString::fromLatin1(c.station), 2001, 2002, c.month, 1, c.month, 31, "7");
        PercentileWeather pw(p.ws.get(), 13);
        EXPECT_EQ(pw.Calculate(), 0) << c.station;
        ASSERT_EQ(p.prompt.m_shown.size(), 1u) << c.station;
        EXPECT_EQ(p.prompt.m_shown[0].text, QLatin1String(c.message));
    }
}

TEST(PercentileWeatherReport, TheReportOfAHandWorkedFixture)
{
    Project p;
    AddAlphaJunes(p);
    PercentileWeather pw(p.ws.get(), 13);
    std::array<std::vector<QuorraObs>, 8> sectors;
    for (int v = 1; v <= 10; ++v)
        sectors[3].push_back(Obs(v, v, 2 * v, 100 + v));
    for (int v = 11; v <= 20; ++v)
        sectors[7].push_back(Obs(v, v, 2 * v, 100 + v));
    SetHandRun(pw, sectors, 25);
    pw.m_bDir[4] = pw.m_bDir[8] = true;
    // Moderate has to come down first: with it still at 89, a High break of 90 would be refused.
    // This test makes no Reclassify call of its own, so the directions are chosen before these
    // calls bring the classes up to date.
    ASSERT_EQ(pw.SetModBreak(80), QString());
    ASSERT_EQ(pw.SetHighBreak(90), QString());
    ASSERT_EQ(pw.CalculateAverages(), QString());
    // The probabilities are the differences of the breaks: 15, 80 - 15, 90 - 80 and 100 - 90.
    // Extreme's 1-hour moisture of 19.50 is the mean of 19 and 20. Both rating lines show 0
    // because CalculateIndexes has not run; ReportText prints what the run holds and rates nothing
    // itself.
    const QString expected = QStringLiteral(
        "Vantrel Percentile Weather Report for Quorra\n\n"
        " Station:    ST1: Alpha                  Variable: ERC\n"
        " Model: 7G1PE2\n"
        "         Data Years: 2001 - 2003\n"
        "         Date Range: June 1 - June 30\n"
        "Wind Directions: N, S\n\n"
        "Percentiles, Probabilities, and Mid-Points\n"
        "    Variable/Component Range       Low       Mod       High      Ext\n"
        "            Percentile Range     0 - 15    16 - 80    81 - 90    91 - 100\n"
        "       Climatol. Probability        15        65        10        10\n"
        "          Mid-Point    ERC       2 -   2   10 -  10   17 -  17   19 -  19\n"
        "            Num Observations         1         1         1         2\n"
        "     Calculated Spread Comp.         0         0         0         0\n"
        "              Calculated ERC         0         0         0         0\n\n"
        "Fuel Moistures\n"
        "        1 Hour Fuel Moisture       2.00     10.00     17.00     19.50\n"
        "       10 Hour Fuel Moisture       3.00     11.00     18.00     20.50\n"
        "      100 Hour Fuel Moisture       4.00     12.00     19.00     21.50\n"
        "    Herbaceous Fuel Moisture       6.00     14.00     21.00     23.50\n"
        "         Woody Fuel Moisture       7.00     15.00     22.00     24.50\n"
        "              20' Wind Speed       4.00     20.00     34.00     39.00\n"
        "     1000 Hour Fuel Moisture       5.00     13.00     20.00     22.50\n\n"
        " 25 Weather Records Used, 20 Days With Wind (80.00%)\n");
    EXPECT_EQ(pw.ReportText().toStdString(), expected.toStdString());

    // The indexes come from the station's own fuel model, whatever the
    // shared rating object held before.
    theApp.m_tarvex.iSetFuelModel('A', 0);
    // The shared object is set to model A just before, so ratings taken from it as it stands would
    // be those of the wrong model.
    pw.CalculateIndexes();
    const auto sc = pw.m_nSC, erc = pw.m_nERC;
    // A rating above 0 shows that the comparison below is not between two runs that rated nothing.
    EXPECT_GT(erc[PercentileWeather::Low], 0);
    theApp.m_tarvex.iSetFuelModel('Z', 0);
    // Changes model, climate and starting values together. If any of them leaked into the
    // calculation, the second set of ratings could differ from the first.
    theApp.m_tarvex.iInitialize(88, 4, 300, 60, 30, 1, 1, 1, 30.0, 30.0, 500, 60.0);
    pw.CalculateIndexes();
    EXPECT_EQ(pw.m_nSC, sc);
    EXPECT_EQ(pw.m_nERC, erc);
}

// Low holds no days: five days at 1 (25 %) already pass its break of 15.
// A class without days, or whose mid-point range holds none, has no
// averages and is not rated from zero moistures; the report shows dashes
// and says why.
TEST(PercentileWeatherReport, AClassWithoutDaysIsNotRated)
{
    Project p;
    AddAlphaJunes(p);
    PercentileWeather pw(p.ws.get(), 13);
    // 1 five times, 2 to 17 without 10, in 16 classes from 1 (the last
    // holds 16 and 17): Moderate 1 to 14 (mid-point 5), High 15, Extreme 16
    // and 17.
    std::array<std::vector<QuorraObs>, 8> sectors;
    // The moistures start at 3.25 and the winds at 5.5, so a class that has days gets non-zero
    // input, and a zero rating can be put down to a class being skipped.
    for (int v : {1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17})
        sectors[3].push_back(Obs(v, 3.0 + v / 4.0, 5.0 + v / 2.0, 100.0 + v));
    SetHandRun(pw, sectors, 20);
    pw.m_bDir[4] = true;
    pw.Reclassify();
    // The five days at 1 make 25%, above Low's 15, so Moderate starts at the first class. It
    // reaches 17 days or 85% at 14; the day at 15 makes 90%, above 89, and is High.
    ASSERT_EQ(pw.m_nObs, (std::array<int, 4>{0, 1, 1, 2}));
    // The middle one of Moderate's 17 values is the ninth: five times 1, then 2, 3, 4 and 5.
    ASSERT_EQ(pw.m_nMidFrom[PercentileWeather::Mod], 5);
    // Having days is not enough to be rated, as CalculateIndexes has not run yet.
    for (int cls = 0; cls < 4; ++cls)
        EXPECT_FALSE(pw.IsRated(cls)) << cls;

    // Returns the first line with this start, or an empty string if there is none, which then
    // fails the comparison with the expected line.
    const auto lineOf = [](const QString& text, const QString& start) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(start))
                return line;
        return QString();
    };
    // The cases build on each other: the second keeps the run of the first and moves Moderate's
    // mid-point in it, so their order matters.
    const struct
    {
        std::array<bool, 4> empty;
        const char* said;
    } cases[] = {
        {{true, false, false, false}, "  Low holds no days.\n"},
        {{true, true, false, false}, "  Low holds no days.\n  Moderate has no days in its mid-point range.\n"},
    };
    for (const auto& c : cases) {
        // Builds the expected report line, with ten characters for each class: a right-aligned
        // dash where it has no days, otherwise the rating held by the run.
        const auto ratings = [&](const char* label, const std::array<int, 4>& v) {
            QString line = QLatin1String(label);
            for (size_t cls = 0; cls < 4; ++cls)
                line += c.empty[cls] ? QStringLiteral("         -") : QString::asprintf("   %7d", v[cls]);
            return line;
        };
        if (c.empty[PercentileWeather::Mod]) {
            // Class 10 holds no day: the mid-point range 10 - 10 has none.
            pw.SetMidPoint(PercentileWeather::Mod, false, 10);
            ASSERT_EQ(pw.m_nObs[PercentileWeather::Mod], 0);
        }
        // An empty class is no error here: the call succeeds and leaves that class without
        // averages. It has to precede CalculateIndexes, which rates from these averages.
        ASSERT_EQ(pw.CalculateAverages(), QString());
        pw.CalculateIndexes();
        for (int cls = 0; cls < 4; ++cls) {
            EXPECT_EQ(pw.HasDays(cls), !c.empty[size_t(cls)]) << c.said << cls;
            EXPECT_EQ(pw.IsRated(cls), !c.empty[size_t(cls)]) << c.said << cls;
            if (c.empty[size_t(cls)]) {
                // The stored figure is a plain 0, so a zero alone does not tell an unrated class.
                // Callers have to ask IsRated, as the report's dashes show.
                EXPECT_EQ(pw.m_nSC[size_t(cls)], 0) << c.said;
                EXPECT_EQ(pw.m_nERC[size_t(cls)], 0) << c.said;
                EXPECT_EQ(pw.m_dAvg[size_t(cls)][PercentileWeather::AvgFM1], 0.0) << c.said;
            } else {
                EXPECT_GT(pw.m_nERC[size_t(cls)], 0) << c.said << cls;
            }
        }
        const QString report = pw.ReportText();
        EXPECT_EQ(lineOf(report, QStringLiteral("     Calculated Spread Comp.")).toStdString(),
                  ratings("     Calculated Spread Comp.", pw.m_nSC).toStdString());
        EXPECT_EQ(lineOf(report, QStringLiteral("              Calculated ERC")).toStdString(),
                  ratings("              Calculated ERC", pw.m_nERC).toStdString());
        const QString fm1 = lineOf(report, QStringLiteral("        1 Hour Fuel Moisture"));
        // The label takes 28 characters, and the classes' figures sit in seven characters each
        // from positions 32, 42, 52 and 62. A dash must stand in the empty classes and in no
        // other.
        for (int cls = 0; cls < 4; ++cls)
            EXPECT_EQ(fm1.mid(28 + 4 + 10 * cls, 7).trimmed() == QStringLiteral("-"), c.empty[size_t(cls)])
                << qPrintable(fm1);
        EXPECT_TRUE(report.contains(QLatin1String(c.said))) << qPrintable(report);
    }
    // Days again at Moderate's mid-point: not rated until the next
    // "Calculate (2)"; a reclassification unrates every class.
    pw.SetMidPoint(PercentileWeather::Mod, false, 5);
    pw.SetMidPoint(PercentileWeather::Mod, true, 5);
    // Days are counted again as soon as the range changes, without a new calculation.
    ASSERT_TRUE(pw.HasDays(PercentileWeather::Mod));
    EXPECT_FALSE(pw.IsRated(PercentileWeather::Mod));
    // Moving one mid-point drops the rating of its own class alone, since the averages of the
    // others still hold.
    EXPECT_TRUE(pw.IsRated(PercentileWeather::High));
    pw.Reclassify();
    EXPECT_FALSE(pw.IsRated(PercentileWeather::High));
}
