/*
 * Tests the fire-day statistics from fitted model to printed report. Helpers build days whose
 * predicted probabilities are known exactly and hand Compute a ready-made fit, so classes,
 * chi-square and R_L squared can be checked against hand-worked numbers. Compute must run before
 * the logistic report is read, as it fills the classes and figures that the report prints. The
 * percentile and cause tests skip it and set the members directly. Models are indexed from 0 in
 * the member arrays but numbered from 1 in WriteLogisticReport.
 */
#include "fireanalysis/CFireStats.h"
#include "database/ValueFilter.h"
#include "fireanalysis/CLogit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Inverse of the logistic curve: with a = 0 and b = 1, a day whose value is Logit(p) is predicted
// at p, so a test can choose its probabilities directly.
double Logit(double p)
{
    return std::log(p / (1 - p));
}

// A fit record that succeeded with the given coefficients.
struct GivenFit
{
    double coef[2];
    CLogit logit;
    // The record points into this object's own coef array, so a GivenFit must outlive each use of
    // its logit, and a copy would still point at the original's array. A nonzero status marks the
    // fit as failed.
    GivenFit(double a, double b, int status = 0) : coef{a, b}
    {
        logit.m_pCoef = coef;
        logit.m_nStatus = status;
    }
};

// Twenty days whose fire-day model (a = 0, b = 1) predicts six days at 0.1,
// four at 0.2, two at 0.25, four at 0.5, two at 0.8 and two at 0.9. Worked
// by hand: the classes are the days at 0.1-0.2 (expected 1.4), 0.25-0.5
// (2.5), 0.8 (1.6) and 0.9 (1.8), with 1, 3, 1 and 2 fire days.
struct TwentyDays
{
    std::vector<double> flags, values;
    TwentyDays()
    {
        const struct
        {
            double p;
            int days, fires;
        } groups[] = {{0.1, 6, 1}, {0.2, 4, 0}, {0.25, 2, 1}, {0.5, 4, 2}, {0.8, 2, 1}, {0.9, 2, 2}};
        for (const auto& g : groups)
            for (int d = 0; d < g.days; ++d) {
                // Storing the logit instead of the probability makes the model 1 / (1 +
                // exp(-value)) return g.p.
                values.push_back(Logit(g.p));
                // The first days of a group are its fire days, which gives 1 + 0 + 1 + 2 + 1 + 2 =
                // 7 in all, the default fireDays of Computed.
                flags.push_back(d < g.fires ? 1.0 : 0.0);
            }
    }
};

// Runs Compute with a fit for the fire-day model only. The other two models get flags of zero and
// a fit of status 2, so tests can look at model 0 alone or at what is printed for a model without
// events.
CFireStats Computed(const TwentyDays& t, const CLogit* fire, int fireDays = 7)
{
    CFireStats s("ERC", int(t.values.size()), fireDays, 0, 0, false, 17);
    s.m_strVarShortName = "ERC";
    const int n = int(t.values.size());
    const std::vector<double> none(size_t(n), 0.0);
    GivenFit failed(0, 0, 2);
    s.Compute(nullptr, true, false, n, n, t.flags.data(), t.values.data(), none.data(), t.values.data(),
              none.data(), t.values.data(), fire, &failed.logit, &failed.logit);
    return s;
}

} // namespace

// All three likelihoods behind R_L squared can be worked by hand. D0 uses the overall share 7/20,
// -2 Lm the mean prediction of each class (1.4/10, 2.5/6, 1.6/2, 1.8/2) and -2 Ls the observed
// share of each class (1/10, 3/6, 1/2, 2/2). The result is (25.897866 - 19.220434) / (25.897866 -
// 17.592014) = 0.80394. Changing how days are grouped therefore changes this figure as well as
// chi-square.
TEST(FireStats, TwentyDayClassesChiSquareAndRLSquared)
{
    TwentyDays t;
    GivenFit fit(0.0, 1.0);
    CFireStats s = Computed(t, &fit.logit);

    ASSERT_EQ(s.m_nClasses[0], 4);
    const struct
    {
        int observed, observedNon;
        double expected, probLow, probHigh;
    } want[] = {{1, 9, 1.4, 0.1, 0.2}, {3, 3, 2.5, 0.25, 0.5}, {1, 1, 1.6, 0.8, 0.8}, {2, 0, 1.8, 0.9, 0.9}};
    for (int c = 0; c < 4; ++c) {
        const CFitClass& k = s.m_pClasses[0][size_t(c)];
        EXPECT_EQ(k.m_nObserved, want[c].observed) << c;
        EXPECT_EQ(k.m_nObservedNon, want[c].observedNon) << c;
        EXPECT_NEAR(k.m_dExpected, want[c].expected, 1e-9) << c;
        // Expected non-fire days are the class's days less its expected fire days: for the first
        // class 1 + 9 - 1.4 = 8.6.
        EXPECT_NEAR(k.m_dExpectedNon, want[c].observed + want[c].observedNon - want[c].expected, 1e-9) << c;
        EXPECT_NEAR(k.m_dProbLow, want[c].probLow, 1e-9) << c;
        EXPECT_NEAR(k.m_dProbHigh, want[c].probHigh, 1e-9) << c;
    }
    // Median of ten values, six at logit(0.1): the fifth.
    EXPECT_NEAR(s.m_pClasses[0][0].m_dMedian, Logit(0.1), 1e-12);
    // The second class has two days at logit(0.25) and four at logit(0.5) = 0, so the third and
    // fourth values are both 0.
    EXPECT_NEAR(s.m_pClasses[0][1].m_dMedian, Logit(0.5), 1e-12);

    // 0.16/8.6 + 0.16/1.4 + 0.25/3.5 + 0.25/2.5 + 0.36/0.4 + 0.36/1.6 + 0.04/0.2 + 0.04/1.8
    EXPECT_NEAR(s.m_dChiSquare[0], 1.6515412, 1e-6);
    // Two degrees of freedom: e^(-chi/2).
    EXPECT_NEAR(s.m_dChiSquareP[0], 0.4378974, 1e-5);
    // D0 = 25.897866, -2 Lm = 19.220434, -2 Ls = 17.592014.
    EXPECT_NEAR(s.m_dRLSquared[0], 0.8039431, 1e-6);
    EXPECT_NEAR(s.m_dProbMin[0], 0.1, 1e-9);
    EXPECT_NEAR(s.m_dProbMax[0], 0.9, 1e-9);
    EXPECT_EQ(s.m_dCoef[0][1], 1.0);
    EXPECT_EQ(s.m_pFireDays.size(), 7u);
    EXPECT_TRUE(std::is_sorted(s.m_pAllDays.begin(), s.m_pAllDays.end()));
}

TEST(FireStats, ClassRules)
{
    // Seven days: all class starts are 0, the first class takes days until
    // its probabilities reach 1.0.
    {
        std::vector<double> values = {Logit(0.3), Logit(0.3), Logit(0.4), Logit(0.5), Logit(0.6), Logit(0.7),
                                      Logit(0.8)};
        std::vector<double> flags = {0, 0, 1, 0, 1, 1, 1};
        CFireStats s("BI", 7, 4, 0, 0, false, 3);
        GivenFit fit(0, 1);
        s.Compute(nullptr, true, false, 7, 7, flags.data(), values.data(), nullptr, nullptr, nullptr, nullptr,
                  &fit.logit, nullptr, nullptr);
        // 0.3 + 0.3 + 0.4 = 1.0 (or just below, then 0.5 more): the first
        // class ends after 0.4 or 0.5; the rest sums to at least 1.
        ASSERT_GE(s.m_nClasses[0], 2);
        EXPECT_NEAR(s.m_pClasses[0][0].m_dProbLow, 0.3, 1e-9);
        // Summing over the classes shows that each of the seven days is counted once, wherever the
        // first class happens to end.
        int days = 0;
        for (int c = 0; c < s.m_nClasses[0]; ++c)
            days += s.m_pClasses[0][size_t(c)].m_nObserved + s.m_pClasses[0][size_t(c)].m_nObservedNon;
        EXPECT_EQ(days, 7);
    }
    // Thirty days of one probability make one class, whatever the slope.
    for (double slope : {0.0, 2.0}) {
        // Equal values get equal predictions at any slope: 1 / (1 + e) = 0.27 for slope 0 and 1 /
        // (1 + e^-7) = 0.999 for slope 2. Nothing separates the days, so they must stay together.
        std::vector<double> values(30, 4.0), flags(30, 0.0);
        flags[3] = 1;
        CFireStats s("BI", 30, 1, 0, 0, false, 3);
        GivenFit fit(-1, slope);
        s.Compute(nullptr, true, false, 30, 30, flags.data(), values.data(), nullptr, nullptr, nullptr, nullptr,
                  &fit.logit, nullptr, nullptr);
        EXPECT_EQ(s.m_nClasses[0], 1) << slope;
        // Four classes have two degrees of freedom, so a single class leaves none and the P value
        // is 0.
        EXPECT_EQ(s.m_dChiSquareP[0], 0.0);
    }
    // A last class whose expected events stay below 1.0 joins the one before:
    // twenty days a little above 0.45 make classes of three days, and the two
    // days left over (0.9 expected) go into the sixth class.
    {
        std::vector<double> values, flags;
        for (int i = 0; i < 20; ++i) {
            // Two days fall short of 1.0 (0.450 + 0.451 = 0.901), so a class closes on its third
            // day. Days 18 and 19 sum to 0.468 + 0.469 = 0.937 and join days 15 to 17, which gives
            // the last class five days ending at 0.469.
            values.push_back(Logit(0.45 + 0.001 * i));
            flags.push_back(i % 3 == 0 ? 1.0 : 0.0);
        }
        CFireStats s("BI", 20, 7, 0, 0, false, 3);
        GivenFit fit(0, 1);
        s.Compute(nullptr, true, false, 20, 20, flags.data(), values.data(), nullptr, nullptr, nullptr, nullptr,
                  &fit.logit, nullptr, nullptr);
        ASSERT_EQ(s.m_nClasses[0], 6);
        for (int c = 0; c < 6; ++c)
            EXPECT_GE(s.m_pClasses[0][size_t(c)].m_dExpected, 1.0) << c;
        const CFitClass& last = s.m_pClasses[0][5];
        EXPECT_EQ(last.m_nObserved + last.m_nObservedNon, 5);
        EXPECT_NEAR(last.m_dProbHigh, 0.469, 1e-9);
    }
}

// Runs the real Fit rather than a given one, because these inputs have no usual solution: one
// outcome only, no spread in the values, or no days. Whatever status the fit ends with, the
// figures and the text must still be printable.
TEST(FireStats, DegenerateDaysGiveNoNaNInTheReport)
{
    struct Case
    {
        const char* name;
        std::vector<double> values, flags;
    } cases[] = {
        {"no fire days", {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}},
        {"all fire days", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
        {"one value repeated", {5, 5, 5, 5, 5, 5}, {1, 0, 1, 0, 0, 1}},
        {"no days", {}, {}},
    };
    for (const Case& c : cases) {
        const int n = int(c.values.size());
        int fires = 0;
        for (double f : c.flags)
            fires += f == 1.0;
        CFireStats s("ERC", n, fires, 0, 0, false, 17);
        s.m_strVarShortName = "ERC";
        // The case is const, so the fit record points into copies; they have to stay alive until
        // Compute has run.
        std::vector<double> y(c.flags), x(c.values);
        double coef[2] = {}, se[2], ratio[2], pv[2];
        CLogit fit;
        fit.m_nObs = n;
        // Two columns although x holds one value a day: the constant term counts as a column,
        // matching the two entries of coef, se, ratio and pv.
        fit.m_nColumns = 2;
        fit.m_pResponse = y.data();
        fit.m_pCovariates = x.data();
        fit.m_pCoef = coef;
        fit.m_pStdErr = se;
        fit.m_pRatio = ratio;
        fit.m_pPValue = pv;
        fit.Fit();
        s.Compute(nullptr, true, false, n, n, y.data(), x.data(), nullptr, nullptr, nullptr, nullptr, &fit,
                  nullptr, nullptr);
        const QString text = s.AnalysisReportText(false, false) + s.PercentilesTable(0);
        // This is a plain substring search, so a report word that contains "nan" or "inf", such as
        // "information", would fail here too.
        EXPECT_FALSE(text.contains("nan", Qt::CaseInsensitive)) << c.name;
        EXPECT_FALSE(text.contains("inf", Qt::CaseInsensitive)) << c.name;
        // Models 1 and 2 were given no flags, values or fit, yet their figures must be finite as
        // well.
        for (int m = 0; m < 3; ++m) {
            EXPECT_FALSE(std::isnan(s.m_dRLSquared[m]) || std::isinf(s.m_dRLSquared[m])) << c.name;
            EXPECT_FALSE(std::isnan(s.m_dChiSquare[m])) << c.name;
        }
    }
}

TEST(FireStats, FailedFitIsReportedNotPrintedAsZeroModel)
{
    TwentyDays t;
    // The coefficients are zero as well, so a report that ignored the status would print a
    // believable formula made of zeros.
    GivenFit failed(0, 0, 7);
    CFireStats s = Computed(t, &failed.logit);
    QString text;
    s.WriteLogisticReport(text, 1, false, true);
    EXPECT_TRUE(text.contains("could not be fitted (status 7")) << qPrintable(text);
    EXPECT_FALSE(text.contains("exp(-1 * 0.0000")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Model for Fire-Day is invalid"));
    EXPECT_TRUE(s.FitFailed(0));
    // A failed model gets no goodness-of-fit classes, even though the twenty days themselves are
    // valid.
    EXPECT_EQ(s.m_nClasses[0], 0);
}

TEST(FireStats, LogisticReportRows)
{
    TwentyDays t;
    GivenFit fit(0.0, 1.0);
    CFireStats s = Computed(t, &fit.logit);
    QString text;
    s.WriteLogisticReport(text, 1, false, false);
    // Both coefficients are printed with a factor of -1 inside exp, so the text stands for 1 / (1
    // + exp(-(a + b * ERC))).
    EXPECT_TRUE(text.startsWith("\nFire-Day:\n    P(Fire-Day) = 1 / (1 + exp(-1 * 0.0000 + (-1 * 1.0000) * ERC))\n"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains("      Number of Weather-Days: 20\n      Number of Fire-Days: 7\n"));
    // The third class: one fire day of two, 1.6 expected; chi-square 1.125.
    EXPECT_TRUE(text.contains(QString::asprintf("%5.2f -%5.2f %6.2f -%6.2f %6ld %3.0f %6ld %6.0f %6ld %6.0f %9.1f\n",
                                                0.8, 0.8, Logit(0.8), Logit(0.8), 2L, 50.0, 1L, 1.6, 1L, 0.4, 1.125)))
        << qPrintable(text);
    // The summary row holds chi-square, its degrees of freedom (4 classes - 2), the P value and
    // R_L squared.
    EXPECT_TRUE(text.contains(QString::asprintf("%9.1f %6.0f   %7.4f     %.2f\n", 1.6515412, 2.0, 0.4378974, 0.8039431)))
        << qPrintable(text);

    // Model 2 has no events: the formula, the counts and the error only.
    QString large;
    // Computed passes zero flags for this model. Its base is the 7 fire days, not the 20 weather
    // days, since a large-fire day is counted among fire days.
    s.WriteLogisticReport(large, 2, true, true);
    EXPECT_TRUE(large.startsWith("\nLarge-Fire-Day: (Conditional on Fire-Day)\n")) << qPrintable(large);
    EXPECT_TRUE(large.contains("      Number of Fire-Days: 7\n      Number of Large-Fire-Days: 0\n"));
    EXPECT_TRUE(large.endsWith("Error: Zero observed Large-Fire-Days.\nModel for Large-Fire-Day is invalid\n\n"))
        << qPrintable(large);
}

TEST(FireStats, PercentilesTableRules)
{
    {
        // No days at all: no percent of them.
        CFireStats s("ERC", 0, 0, 0, 0, false, 17);
        EXPECT_EQ(s.PercentilesTable(0), "          Percentiles\n   ERC     All Days Fire-Day   Multi     Large\n"
                                         "     0        NA        NA        NA        NA\n");
    }
    // No multiple fire days: NA at every value, where 0 of the one large
    // fire day is 0.
    CFireStats s("Temperature", 4, 2, 1, 0, false, 1);
    // Each row gives the percent of days up to that whole number. The value -3.5 counts from row
    // -4 and 0.4 from row 0, so the four days add 25 each at -4, -2, 0 and 1. The heading cuts the
    // name to six letters.
    s.m_pAllDays = {-3.5, -2.0, 0.4, 1.0};
    s.m_pFireDays = {-3.5, 1.0};
    s.m_pLargeFireDays = {1.0};
    EXPECT_EQ(s.PercentilesTable(2), "          Percentiles\nTemper,All Days,Fire-Day,Multi,Large\n"
                                     "    -4, 25.00, 50.00,    NA,  0.00\n"
                                     "    -3, 25.00, 50.00,    NA,  0.00\n"
                                     "    -2, 50.00, 50.00,    NA,  0.00\n"
                                     "    -1, 50.00, 50.00,    NA,  0.00\n"
                                     "     0, 75.00, 50.00,    NA,  0.00\n"
                                     "     1,100.00,100.00,    NA,100.00\n");
    // The argument picks the separator: 1 tab, 2 comma, 3 and 4 a bar; an unknown number gives an
    // empty table.
    EXPECT_EQ(s.PercentilesTable(3), s.PercentilesTable(4));
    EXPECT_TRUE(s.PercentilesTable(3).contains("|All Days|"));
    EXPECT_TRUE(s.PercentilesTable(1).contains("\tAll Days\t"));
    EXPECT_EQ(s.PercentilesTable(7), "");
}

// The percentiles report is of the values the window's graphs draw: those
// the filter keeps, with the filter said, and no figure where it keeps none.
TEST(FireStats, PercentilesReportFollowsTheFilter)
{
    CFireStats s("Temperature", 4, 2, 1, 0, false, 1);
    s.m_pAllDays = {-3.5, -2.0, 0.4, 1.0};
    s.m_pFireDays = {-3.5, 1.0};
    s.m_pLargeFireDays = {1.0};
    // The limit drops -3.5 and -2.0, and the percents are then taken of the values that remain:
    // 0.4 is one of two, 50.00. Of the fire days only 1.0 is kept, so that column goes from 0 to
    // 100.
    s.m_dFilterValue = 0.0;
    EXPECT_EQ(s.PercentilesTable(2), "          Percentiles\nTemper,All Days,Fire-Day,Multi,Large\n"
                                     "     0, 50.00,  0.00,    NA,  0.00\n"
                                     "     1,100.00,100.00,    NA,100.00\n");
    const QString some = s.PercentilesReportText();
    EXPECT_TRUE(some.contains(s.Filter().LeftOutText(2) + QLatin1Char('\n'))) << qPrintable(some);
    EXPECT_FALSE(some.contains(QLatin1String(kEveryValueFilteredText)));

    // No value reaches 5.0, so all four are left out and the table falls back to the single NA row
    // used when there are no days.
    s.m_dFilterValue = 5.0;
    const QString none = s.PercentilesReportText();
    EXPECT_TRUE(none.contains(s.Filter().LeftOutText(4) + QLatin1Char('\n'))) << qPrintable(none);
    EXPECT_TRUE(none.contains(QLatin1String(kEveryValueFilteredText)));
    EXPECT_TRUE(none.endsWith("     0        NA        NA        NA        NA\n")) << qPrintable(none);
}

TEST(FireStats, CauseAndStationLinesOfTheAnalysisReport)
{
    // The mask 1022 has bits 1 to 9 set, which reads as Human for type 2. Types 0 and 1 ignore the
    // mask, and a partial mask lists its causes in bit order.
    struct Case
    {
        int type, mask;
        const char* line;
    } cases[] = {{0, 1022, " Cause = All\n"},
                 {1, 1022, " Cause = Lightning\n"},
                 {2, 1022, " Cause = Human\n"},
                 {2, (1 << 2) | (1 << 9), " Cause = Smoking, Other\n"},
                 {2, (1 << 1) | (1 << 8), " Cause = Equipment, Misc\n"}};
    for (const Case& c : cases) {
        CFireStats s("ERC", 0, 0, 0, 0, false, 17);
        s.m_nCauseType = c.type;
        s.m_nCauseMask = c.mask;
        EXPECT_TRUE(s.AnalysisReportText(false, false).contains(c.line)) << c.line;
    }
    CFireStats s("ERC", 0, 0, 0, 0, false, 17);
    s.m_strSite = "SIG - North";
    // Each station line brings its own line break; the report only puts a space before it. A
    // single station is instead printed after its key on one line.
    s.m_pStationLines = {"A\n", "B\n"};
    EXPECT_TRUE(s.AnalysisReportText(false, true).contains(" Stations in SIG - North:\n A\n B\n"));
    EXPECT_TRUE(s.AnalysisReportText(false, true).contains("\tUsing 1hr and 10hr Nelson Moistures\n"));
    s.m_strSite = "120401-Ridge";
    s.m_pStationLines = {"Ridge                Model: 7G1PE2\n"};
    EXPECT_TRUE(s.AnalysisReportText(true, false)
                    .contains(" 120401-Ridge - Ridge                Model: 7G1PE2\n"));
}

// The observed percent of a goodness-of-fit class is of its days: a class
// of none has none, printed NA in the column's width.
TEST(FireStats, AClassOfNoDaysHasNoObservedPercent)
{
    struct Case
    {
        int observed, observedNon;
        const char* daysAndPercent;
    } cases[] = {{0, 0, "     0  NA"}, {1, 1, "     2  50"}, {3, 0, "     3 100"}};
    for (const Case& c : cases) {
        CFitClass k;
        k.m_nObserved = c.observed;
        k.m_nObservedNon = c.observedNon;
        QString row;
        // The ranges before the day count take 5 + 2 + 5 + 1 + 6 + 2 + 6 + 1 = 28 characters. The
        // ten read from there are six for the days, a space and three for the percent, so a change
        // of width in WriteRow moves them.
        k.WriteRow(row, true);
        // Past the class's probability and value ranges.
        EXPECT_EQ(row.mid(28, 10), c.daysAndPercent) << qPrintable(row);
    }
}
