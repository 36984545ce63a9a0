/*
 * Checks a one-variable logistic regression and the statistical functions around it against
 * independently computed figures. Fit binds test data to a CLogit and runs it; Irls repeats the
 * same iteration in plain form, using Clamp for probabilities and Deviance for the stopping rule.
 * The logit tests compare the two, then go through the failure statuses. The remaining tests hold
 * the normal, chi-square, incomplete gamma and power-law functions to known values or to each
 * other.
 */
#include "fireanalysis/CLogit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs the regression on construction. The CLogit keeps pointers to the caller's vectors and to
// this object's own arrays, so a copy would still point into the original. The outputs start at
// -99 so that a failed fit can be seen to have written nothing.
struct Fit
{
    CLogit logit;
    double coef[2] = {-99, -99}, stdErr[2] = {-99, -99}, ratio[2] = {-99, -99}, pValue[2] = {-99, -99};

    Fit(const std::vector<double>& y, const std::vector<double>& x)
    {
        logit.m_nObs = int(y.size());
        // Counts the constant as well as the slope; x holds the slope's variable alone, one value
        // per observation.
        logit.m_nColumns = 2;
        logit.m_pResponse = y.data();
        logit.m_pCovariates = x.data();
        logit.m_pCoef = coef;
        logit.m_pStdErr = stdErr;
        logit.m_pRatio = ratio;
        logit.m_pPValue = pValue;
        logit.Fit();
    }
};

// Weighted least squares on the 2 x 2 normal equations, from the same start
// (p = (y + 0.5) / 2), the same clamps and the same stopping rule (deviance
// change below 0.01, the first deviance from the starting probabilities).
struct Reference
{
    double b0 = 0, b1 = 0, deviance = 0;
    int iterations = 0;
    bool converged = false;
};

// Keeps probabilities off 0 and 1, where the weight p(1 - p) would vanish and the division by it
// fail. The upper limit takes effect from eta of about 13.8 and the lower from about -23, so the
// cuts at 70 return what the last line would.
double Clamp(double eta)
{
    if (eta > 70)
        return 0.999999;
    if (eta < -70)
        return 1e-10;
    return std::min(std::max(1 / (1 + std::exp(-eta)), 1e-10), 0.999999);
}

double Deviance(const std::vector<double>& y, const std::vector<double>& pi)
{
    double d = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double l1 = y[i] / pi[i] < 1e-30 ? -70 : std::log(y[i] / pi[i]);
        const double l2 = (1 - y[i]) / (1 - pi[i]) < 1e-30 ? -70 : std::log((1 - y[i]) / (1 - pi[i]));
        d += (1 - y[i]) * l2 + y[i] * l1;
    }
    return 2 * d;
}

// fittedFirst: the first deviance from the first pass's fitted line instead
// (not the program's rule; shows which data tell the two apart).
Reference Irls(const std::vector<double>& y, const std::vector<double>& x, int maxIterations,
               double tolerance, bool fittedFirst = false)
{
    Reference r;
    // Starting at 0 means a first deviance below the tolerance already counts as converged.
    double previous = 0;
    for (int t = 1; t <= maxIterations; ++t) {
        double sw = 0, swx = 0, swxx = 0, swz = 0, swxz = 0;
        for (size_t i = 0; i < y.size(); ++i) {
            double pi, eta;
            if (t == 1) {
                // Responses 0 and 1 start at 0.25 and 0.75, which keeps the logit finite at
                // -1.0986 and 1.0986.
                pi = (y[i] + 0.5) / 2;
                eta = std::log(pi / (1 - pi));
            } else {
                eta = r.b0 + r.b1 * x[i];
                pi = Clamp(eta);
            }
            const double w = pi * (1 - pi);
            const double z = (y[i] - pi) / w + eta;
            sw += w;
            swx += w * x[i];
            swxx += w * x[i] * x[i];
            swz += w * z;
            swxz += w * x[i] * z;
        }
        // Zero when x is constant, so callers must pass an x that varies.
        const double det = sw * swxx - swx * swx;
        r.b1 = (sw * swxz - swx * swz) / det;
        r.b0 = (swz - r.b1 * swx) / sw;
        std::vector<double> pi(y.size());
        for (size_t i = 0; i < y.size(); ++i)
            pi[i] = t == 1 && !fittedFirst ? (y[i] + 0.5) / 2 : Clamp(r.b0 + r.b1 * x[i]);
        r.deviance = Deviance(y, pi);
        r.iterations = t;
        if (std::fabs(previous - r.deviance) < tolerance) {
            r.converged = true;
            return r;
        }
        previous = r.deviance;
    }
    return r;
}

const std::vector<double> kX = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::vector<double> kY = {0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};

} // namespace

TEST(Logit, MatchesReferenceIterationsAndMaximumLikelihood)
{
    Fit fit(kY, kX);
    ASSERT_EQ(fit.logit.m_nStatus, 0);

    const Reference same = Irls(kY, kX, 10, 0.01);
    ASSERT_TRUE(same.converged);
    EXPECT_NEAR(fit.coef[0], same.b0, 1e-9);
    EXPECT_NEAR(fit.coef[1], same.b1, 1e-9);
    EXPECT_NEAR(fit.logit.m_dDeviance, same.deviance, 1e-9);

    // A far tighter tolerance gives the maximum itself; the fit's early stop may differ from it by
    // up to 0.001.
    const Reference ml = Irls(kY, kX, 100, 1e-13);
    EXPECT_NEAR(fit.coef[0], ml.b0, 1e-3);
    EXPECT_NEAR(fit.coef[1], ml.b1, 1e-3);

    // Standard errors from the inverse information at the last pass.
    EXPECT_EQ(fit.logit.m_nDF, 10);
    EXPECT_GT(fit.stdErr[1], 0);
    EXPECT_NEAR(fit.ratio[1], fit.coef[1] / fit.stdErr[1], 1e-12);
    // Two-sided: twice the upper normal tail beyond the size of the ratio.
    EXPECT_NEAR(fit.pValue[1], 2 * NormalTail(std::fabs(fit.ratio[1]), true), 1e-12);
    EXPECT_NEAR(fit.logit.m_dDevianceP, ChiSquareTail(10, fit.logit.m_dDeviance), 1e-12);
}

TEST(Logit, FirstDevianceIsThatOfTheStartingProbabilities)
{
    // Iteration 1 alone: its deviance is 2 n ln(4/3), never within 0.01 of 0.
    const Reference first = Irls(kY, kX, 1, 0.01);
    // A 0 at probability 0.25 and a 1 at 0.75 both add ln(4/3), so twelve days give about 6.904.
    EXPECT_NEAR(first.deviance, 2 * 12 * std::log(4.0 / 3.0), 1e-9);
    EXPECT_FALSE(first.converged);

    // On these days a first deviance from the fitted line would stop the fit
    // a pass earlier: the program's fit ends where the starting
    // probabilities' rule ends it.
    const std::vector<double> y = {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    const Reference rule = Irls(y, kX, 10, 0.01), other = Irls(y, kX, 10, 0.01, true);
    ASSERT_TRUE(rule.converged);
    // Without a difference in passes, this data could not show which rule the fit follows.
    ASSERT_NE(rule.iterations, other.iterations);
    Fit fit(y, kX);
    ASSERT_EQ(fit.logit.m_nStatus, 0);
    EXPECT_NEAR(fit.coef[0], rule.b0, 1e-9);
    EXPECT_NEAR(fit.coef[1], rule.b1, 1e-9);
    EXPECT_NEAR(fit.logit.m_dDeviance, rule.deviance, 1e-9);
}

TEST(Logit, EachFailureStatusLeavesOutputsAlone)
{
    // Responses lying exactly on a logistic curve leave no residual.
    std::vector<double> exactY, exactX = {0, 1, 2, 3};
    for (double x : exactX)
        exactY.push_back(1 / (1 + std::exp(2 - 2 * x)));
    std::vector<double> many(400, 0.0), manyX(400);
    for (size_t i = 0; i < manyX.size(); ++i)
        manyX[i] = double(i % 17);
    // The two cases without events differ only in size. Under the rule in Irls, five days settle
    // at pass 6, where the deviance falls from 0.0141 to 0.0052. With 400 days it still changes by
    // about 0.013 at pass 10, so ten passes are not enough.
    struct Case
    {
        const char* name;
        std::vector<double> y, x;
        int status;
    } cases[] = {
        {"response above its total", {0, 1, 2, 0}, {1, 2, 3, 4}, 1},
        {"negative response", {0, -1, 1, 0}, {1, 2, 3, 4}, 1},
        {"no observations", {}, {}, 2},
        {"two observations, two parameters", {0, 1}, {1, 2}, 2},
        {"constant variable", {0, 1, 0, 1, 1}, {3, 3, 3, 3, 3}, 3},
        {"half responses fit at once", {0.5, 0.5, 0.5, 0.5}, {1, 2, 3, 4}, 4},
        {"no events, few days", {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, 5},
        {"exact fit", exactY, exactX, 6},
        {"no events, many days", many, manyX, 7},
    };
    for (const Case& c : cases) {
        Fit fit(c.y, c.x);
        EXPECT_EQ(fit.logit.m_nStatus, c.status) << c.name;
        EXPECT_EQ(fit.coef[0], -99) << c.name;
        EXPECT_EQ(fit.stdErr[1], -99) << c.name;
        EXPECT_EQ(fit.pValue[0], -99) << c.name;
    }
}

TEST(Logit, NoCovariateChangesNothing)
{
    CLogit logit;
    logit.m_nColumns = 1;
    logit.m_nStatus = 0;
    logit.Fit();
    EXPECT_EQ(logit.m_nStatus, 0);
}

TEST(StatFunctions, NormalTailAtKnownPoints)
{
    EXPECT_NEAR(NormalTail(1.959964, true), 0.025, 1e-6);
    EXPECT_NEAR(NormalTail(-1.959964, false), 0.025, 1e-6);
    EXPECT_NEAR(NormalTail(0.5, false), 0.691462, 1e-6);
    EXPECT_NEAR(NormalTail(3.0, true), 0.0013499, 1e-7);
    // Exact equality: the tails are cut off to 1 and 0 here, although the true values differ
    // slightly from both.
    EXPECT_EQ(NormalTail(6.0, false), 1.0);
    EXPECT_EQ(NormalTail(14.0, true), 0.0);
}

TEST(StatFunctions, ChiSquareTailAtKnownQuantiles)
{
    struct Case
    {
        int df;
        double x, p;
    } cases[] = {{1, 3.841459, 0.05}, {2, 5.991465, 0.05}, {3, 7.814728, 0.05}, {10, 18.307038, 0.05},
                 {1, 6.634897, 0.01}, {7, 2.167350, 0.95}, {150, 179.58063, 0.05}};
    for (const Case& c : cases)
        EXPECT_NEAR(ChiSquareTail(c.df, c.x), c.p, 2e-4) << c.df << " " << c.x;
    EXPECT_EQ(ChiSquareTail(2, 0), 1.0);
    // Far out, both the large-argument sum and the gamma function agree.
    EXPECT_NEAR(ChiSquareTail(40, 200) / IncompleteGammaQ(20, 100), 1.0, 1e-4);
}

TEST(StatFunctions, IncompleteGammaQAgreesWithChiSquare)
{
    for (int df : {1, 2, 3, 5, 8, 13})
        for (double x : {0.3, 1.0, 4.0, 9.5, 20.0})
            EXPECT_NEAR(IncompleteGammaQ(df / 2.0, x / 2.0), ChiSquareTail(df, x), 1e-5) << df << " " << x;
    for (double a : {0.5, 1.0, 7.0})
        EXPECT_EQ(IncompleteGammaQ(a, 0.0), 1.0);
    // For a = 1 the function reduces to exp(-x).
    EXPECT_NEAR(IncompleteGammaQ(1.0, 0.8), std::exp(-0.8), 1e-7);
}

TEST(StatFunctions, IncompleteGammaQReportsNonConvergence)
{
    const double series = IncompleteGammaQ(20000.0, 19990.0);
    EXPECT_EQ(series, kGammaSeriesFailure);
    EXPECT_TRUE(IsGammaFailure(series));
    EXPECT_FALSE(IsGammaFailure(0.5));
}

TEST(StatFunctions, PowerLaw)
{
    double slope = 7, intercept = 7;
    // Counts plus one are 6, 3 and 2, exactly 6/x, so the logarithmic line is exact.
    ASSERT_TRUE(FitPowerLaw({1, 2, 3}, {5, 2, 1}, slope, intercept));
    EXPECT_NEAR(slope, -1.0, 1e-12);
    EXPECT_NEAR(intercept, std::log(6.0), 1e-12);
    EXPECT_NEAR(PowerLawValue(1, slope, intercept), 6.0, 1e-9);
    EXPECT_NEAR(PowerLawValue(99, slope, intercept), 0.060606, 1e-6);

    // No points, unequal lengths, a single point and two points at one x give no line, and the
    // outputs must keep their 7.
    for (auto [xs, ys] : {std::pair<std::vector<double>, std::vector<double>>{{}, {}},
                          {{1, 2}, {3}},
                          {{1}, {4}},
                          {{2, 2}, {4, 1}}}) {
        slope = intercept = 7;
        EXPECT_FALSE(FitPowerLaw(xs, ys, slope, intercept));
        EXPECT_EQ(slope, 7);
        EXPECT_EQ(intercept, 7);
    }
}
