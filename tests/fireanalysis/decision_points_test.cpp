#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <numeric>

namespace {

// Values 1..100 on all days; fire days every tenth day, large-fire days
// 50 and 100, multi-fire days none.
CFireStats Hundred(int varId)
{
    CFireStats s("ERC", 100, 10, 2, 0, false, varId);
    std::iota(s.m_pAllDays.begin(), s.m_pAllDays.end(), 1.0);
    for (int i = 0; i < 10; ++i)
        s.m_pFireDays[size_t(i)] = 10.0 * (i + 1);
    s.m_pLargeFireDays = {50, 100};
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = "Energy Release Component";
    s.m_strVarShortName = "ERC";
    s.m_startDate = DateTime(2011, 4, 1, 0, 0, 0);
    s.m_endDate = DateTime(2015, 10, 31, 0, 0, 0);
    s.m_nLFAcres = 10;
    s.m_nMFDFires = 5;
    s.m_pStationLines = {"Saddle Mountain      Model: 7G1PE2\n"};
    return s;
}

std::vector<int> Counts(const int* counts, int n)
{
    return std::vector<int>(counts, counts + n);
}

} // namespace

TEST(DecisionPoints, DefaultClassesAndCountsUpward)
{
    CFireStats s = Hundred(13);
    DecisionPointClasses d;
    d.m_pStats = &s;
    d.SetDefaultClasses();
    EXPECT_FALSE(d.m_bDescending);
    ASSERT_EQ(d.m_nClassCount, 5);
    EXPECT_EQ(std::vector<double>(d.m_dClassLimit, d.m_dClassLimit + 5), (std::vector<double>{0, 40, 60, 90, 97}));
    EXPECT_EQ(Counts(d.m_nAllCount, 5), (std::vector<int>{39, 20, 30, 7, 4}));
    EXPECT_EQ(Counts(d.m_nFireCount, 5), (std::vector<int>{3, 2, 3, 1, 1}));
    EXPECT_EQ(Counts(d.m_nLargeCount, 5), (std::vector<int>{0, 1, 0, 0, 1}));
    EXPECT_EQ(d.m_nAllTotal, 100);
    EXPECT_EQ(d.m_nFireTotal, 10);
    EXPECT_EQ(d.m_nMultiTotal, 0);

    // Class 1 above the smallest values: those days are in no class.
    d.SetClassValues({20, 40});
    EXPECT_EQ(d.m_nAllTotal, 81);
    EXPECT_EQ(Counts(d.m_nAllCount, 2), (std::vector<int>{20, 61}));
    d.SetClassValues({});
    EXPECT_EQ(d.m_nAllTotal + d.m_nFireTotal + d.m_nLargeTotal, 0);
}

TEST(DecisionPoints, DefaultClassesAndCountsDownward)
{
    CFireStats s = Hundred(18); // 10-hour fuel moisture
    DecisionPointClasses d;
    d.m_pStats = &s;
    d.SetDefaultClasses();
    EXPECT_TRUE(d.m_bDescending);
    EXPECT_EQ(std::vector<double>(d.m_dClassLimit, d.m_dClassLimit + 5), (std::vector<double>{100, 60, 40, 10, 3}));
    EXPECT_EQ(Counts(d.m_nAllCount, 5), (std::vector<int>{40, 20, 30, 7, 3}));
    EXPECT_EQ(d.m_nAllTotal, 100);
    // A limit equal to a value: the value belongs to that limit's class.
    EXPECT_EQ(Counts(d.m_nLargeCount, 5), (std::vector<int>{1, 1, 0, 0, 0}));
    // Each range holds exactly its class's values: 100 down to 61, ..., 3 down to 0.
    const QStringList rows = DPReportBody(d, true).split("\r\n");
    const char* const ranges[] = {"100- 61", " 60- 41", " 40- 11", " 10-  4", "  3-  0"};
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(rows[k].startsWith(QString::asprintf(" %d    ", k + 1) + ranges[k])) << qPrintable(rows[k]);
    d.SetClassValues({80, 50});
    EXPECT_EQ(d.m_nAllTotal, 80);
    EXPECT_EQ(d.m_nFireTotal, 8);
}

TEST(DecisionPoints, FourValuesGiveNoClasses)
{
    CFireStats s("ERC", 4, 0, 0, 0, false, 13);
    s.m_pAllDays = {1, 2, 3, 4};
    DecisionPointClasses d;
    d.m_pStats = &s;
    d.SetDefaultClasses();
    EXPECT_EQ(d.m_nClassCount, 0);
}

TEST(DecisionPoints, ClassValueChecks)
{
    CFireStats s = Hundred(13);
    DecisionPointClasses d;
    d.m_pStats = &s;
    d.SetDefaultClasses();
    EXPECT_EQ(d.CheckClassValues({0, 40, 60}), "");
    EXPECT_EQ(d.CheckClassValues({}), "");
    EXPECT_EQ(d.CheckClassValues({10, 10}), "ERROR: Class 2 value must be greater than Class 1 value.\nClass values "
                                            "are lower limits for the class.\nClass values should increase "
                                            "sequentially.");
    EXPECT_EQ(d.CheckClassValues({150}),
              "ERROR: Class 1 value 150.00 is greater than\n maximum observed value of 100.00.\n");
    EXPECT_EQ(d.CheckClassValues({0, 101}),
              "ERROR: Class 2 value 101.00 is greater than\n maximum observed value of 100.00.\n");
    d.m_bDescending = true;
    EXPECT_EQ(d.CheckClassValues({150, 50}), "");
    EXPECT_EQ(d.CheckClassValues({50, 60}), "ERROR: Class 2 value must be less than Class 1 value.\nClass values are "
                                            "upper limits for the class.\nClass values should decrease sequentially.");
}

TEST(DecisionPoints, ReportHeaderAndClassRanges)
{
    CFireStats s = Hundred(13);
    DecisionPointClasses d;
    d.m_pStats = &s;
    d.SetDefaultClasses();
    const QString header = DPReportHeader(s);
    EXPECT_TRUE(header.startsWith("Vantrel Decision Points\r\n452701-Saddle Mountain\r\nVariable: Energy Release "
                                  "Component\r\n\r\n Time Frame: 4/1 - 10/31\r\n Data Years: 2011 - 2015\r\n Cause = "
                                  "All\r\n Large Fire Day = 10 acres\r\n Multiple Fire Day = 5 fires\r\n\r\n "
                                  "452701-Saddle Mountain - Saddle Mountain      Model: 7G1PE2\n\r\n"))
        << qPrintable(header);
    const QStringList lines = header.split("\r\n");
    for (int i = lines.size() - 5; i < lines.size() - 1; ++i)
        EXPECT_EQ(lines[i].size(), 106) << i;

    const QStringList rows = DPReportBody(d, true).split("\r\n");
    // The last class ends at the largest value, 100, which it holds.
    const char* const ranges[] = {"  0- 39", " 40- 59", " 60- 89", " 90- 96", " 97-100"};
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(rows[k].startsWith(QString::asprintf(" %d    ", k + 1) + ranges[k])) << qPrintable(rows[k]);
    // Class 1: 39 days, 39 % of all; 3 fire days, 30 % of fire days, 8 % of
    // its days; no large fires.
    EXPECT_TRUE(rows[0].startsWith(" 1      0- 39     39  39      3  30   8      0   0   0   0"))
        << qPrintable(rows[0]);
    EXPECT_EQ(rows[5], "-----------------------*----------*--------------*------------------*----------   "
                       "------------------------");
    EXPECT_EQ(rows[6], "                 100         10              2                  0");
    EXPECT_EQ(rows[7], "Values in columns denoted by an * are displayed in the bar charts.");

    // Model probabilities at the unrounded lower limit and the shown upper
    // value; a model without a fit shows NA.
    s.m_nFitStatus[0] = 0;
    s.m_dCoef[0][0] = 0.0;
    s.m_dCoef[0][1] = 0.0;
    EXPECT_TRUE(DPReportBody(d, true).split("\r\n")[0].endsWith("    50- 50   NA- NA   NA- NA"))
        << qPrintable(DPReportBody(d, true));

    // Rain: two decimals, the upper end 0.01 below the next limit.
    s.m_nVarID = 9;
    d.SetClassValues({0, 0.5});
    const QString rain = DPReportBody(d, false);
    EXPECT_TRUE(rain.startsWith(" 1 0.00- 0.49")) << qPrintable(rain);
    // A class without days prints zero percentages, never NaN.
    d.SetClassValues({0, 100});
    EXPECT_FALSE(DPReportBody(d, true).contains("nan", Qt::CaseInsensitive));
}

// 0 of 0 is no percent: a class without days has no share of fire days, a
// class without fire days no share of large ones, and a series with no day
// in any class no share at all; each prints NA in its column.
TEST(DecisionPoints, APercentOfNoDaysIsNoValue)
{
    CFireStats s = Hundred(13); // no multiple fire days
    DecisionPointClasses d;
    d.m_pStats = &s;
    d.SetClassValues({0, 1, 5});
    // Count and percent of all days; fire days, of fire days, of the class;
    // large fire days, of large, of fire days, of the class; the same for
    // multiple fire days.
    const std::vector<QStringList> expected = {
        {"0", "0", "0", "0", "NA", "0", "0", "NA", "NA", "0", "NA", "NA", "NA"},
        {"4", "4", "0", "0", "0", "0", "0", "NA", "0", "0", "NA", "NA", "0"},
        {"96", "96", "10", "100", "10", "2", "100", "20", "2", "0", "NA", "0", "0"},
    };
    const QStringList rows = DPReportBody(d, true).split("\r\n");
    for (int k = 0; k < 3; ++k) {
        // Past the class number and its range.
        const QStringList fields = rows[k].mid(13).split(' ', Qt::SkipEmptyParts).mid(0, 13);
        EXPECT_EQ(fields, expected[size_t(k)]) << qPrintable(rows[k]);
        // NA keeps the columns where the numbers stand.
        EXPECT_EQ(rows[k].size(), rows[2].size()) << qPrintable(rows[k]);
    }
}
