/*
 * Checks the fit of the curve 1 - exp(-(beta x)^alpha) to waiting days and their ranks. SetPoints
 * comes first and takes either days or dates with a start day. LevenbergMarquardt then makes one
 * run from the m_dStart values into the m_dFit values, while Fit tries several starts and leaves
 * its choice in the m_dBest values. The results are compared with a separate minimiser written
 * here, which works without derivatives, and with small cases worked out by hand.
 */
#include "season/CTermWeibullFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Sum of squared distances between 1 - exp(-(b x)^a) and the ranks k / n.
double SumOfSquares(const std::vector<double>& x, double a, double b)
{
    double sum = 0.0;
    const double n = static_cast<double>(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        const double f = 1.0 - std::exp(-std::pow(b * x[k], a));
        // The rank comes from the position, so x must be in ascending order: of eight days the
        // first has rank 0.125 and the last 1.
        const double r = f - (k + 1) / n;
        sum += r * r;
    }
    return sum;
}

// A reference minimiser: a coarse grid for the basin, then a Nelder-Mead
// simplex shrunk until it no longer moves.
std::array<double, 2> ReferenceMinimum(const std::vector<double>& x)
{
    std::array<double, 2> best = {1.0, 0.01};
    double bestValue = SumOfSquares(x, best[0], best[1]);
    // 1 / b is the day at which the curve reaches about 63 %, so this range of b covers 20 to 2000
    // days and takes in both data sets below.
    for (double a = 0.5; a <= 30.0; a += 0.25)
        for (double b = 0.0005; b <= 0.05; b += 0.0001) {
            const double v = SumOfSquares(x, a, b);
            if (v < bestValue) {
                bestValue = v;
                best = {a, b};
            }
        }
    // Three corners: the best grid point and two more, each moved by 5 % in one parameter. They
    // must not lie on one line, or the search could not leave it.
    std::array<std::array<double, 2>, 3> s = {best, best, best};
    s[1][0] *= 1.05;
    s[2][1] *= 1.05;
    const auto f = [&](const std::array<double, 2>& p) { return SumOfSquares(x, p[0], p[1]); };
    for (int it = 0; it < 20000; ++it) {
        std::sort(s.begin(), s.end(), [&](const auto& l, const auto& r) { return f(l) < f(r); });
        const std::array<double, 2> c = {(s[0][0] + s[1][0]) / 2, (s[0][1] + s[1][1]) / 2};
        // Points on the line from the centre of the two better corners through the worst one: t =
        // 1 is the worst corner, -1 its mirror image, -2 twice as far out and 0.5 halfway back in.
        const auto at = [&](double t) {
            return std::array<double, 2>{c[0] + t * (s[2][0] - c[0]), c[1] + t * (s[2][1] - c[1])};
        };
        const auto refl = at(-1.0);
        if (f(refl) < f(s[0])) {
            const auto exp = at(-2.0);
            s[2] = f(exp) < f(refl) ? exp : refl;
        } else if (f(refl) < f(s[1])) {
            s[2] = refl;
        } else {
            const auto con = at(0.5);
            if (f(con) < f(s[2])) {
                s[2] = con;
            } else {
                // No point on the line helped, so both other corners move halfway towards the best
                // one, which stays.
                for (int i = 1; i < 3; ++i)
                    for (int j = 0; j < 2; ++j)
                        s[i][j] = s[0][j] + 0.5 * (s[i][j] - s[0][j]);
            }
        }
        // The limits are relative because alpha is in units and beta in hundredths; one absolute
        // limit could not suit both.
        if (std::fabs(s[2][0] - s[0][0]) < 1e-12 * s[0][0] && std::fabs(s[2][1] - s[0][1]) < 1e-12 * s[0][1])
            break;
    }
    // The last step may have put a better point into s[2], so the corners are sorted once more
    // before the first is returned.
    std::sort(s.begin(), s.end(), [&](const auto& l, const auto& r) { return f(l) < f(r); });
    return s[0];
}

} // namespace

TEST(TermFit, MatchesAnIndependentLeastSquaresMinimum)
{
    // One set lies within 61 days and the other spreads over 220, which calls for a steep and a
    // flat curve.
    const std::vector<std::vector<double>> sets = {
        {150, 160, 171, 175, 182, 190, 203, 211},
        {20, 35, 41, 60, 62, 88, 120, 121, 150, 240},
    };
    for (const auto& days : sets) {
        CTermWeibullFit fit;
        fit.SetPoints(days);
        fit.Fit();
        const auto ref = ReferenceMinimum(days);
        EXPECT_NEAR(fit.m_dBestAlpha, ref[0], 1e-3 * ref[0]);
        EXPECT_NEAR(fit.m_dBestBeta, ref[1], 1e-3 * ref[1]);
        EXPECT_GT(fit.GetBestRSquared(), 0.9);
    }
}

TEST(TermFit, PointsAreRankedWaitingDaysFromTheStartDay)
{
    // Start on 12/15; the start day itself is day 1, the year end is crossed.
    const DateTime start(2009, 12, 15, 0, 0, 0);
    CTermWeibullFit fit;
    fit.SetPoints({DateTime(2011, 1, 10, 0, 0, 0), DateTime(2010, 12, 15, 0, 0, 0), DateTime(2011, 12, 14, 0, 0, 0)},
                  start);
    ASSERT_EQ(fit.m_nPoints, 3);
    // Given out of order and stored ascending. From 12/15 as day 1, 12/31 is day 17 and 1/10 is
    // day 27; 12/14 of the next year is day 365. The start's own year, 2009, plays no part.
    EXPECT_EQ(fit.m_x, (std::vector<double>{1, 27, 365}));
    EXPECT_EQ(fit.m_y, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
}

TEST(TermFit, LeapYearEventsCountFromTheStartDayOfTheirOwnYear)
{
    // 7/1 to 10/20 is 111 days in 2012 as in 2013, whatever year the start was stored in.
    CTermWeibullFit fit;
    fit.SetPoints({DateTime(2012, 10, 20, 0, 0, 0), DateTime(2013, 10, 20, 0, 0, 0), DateTime(2012, 7, 1, 0, 0, 0)},
                  DateTime(1985, 7, 1, 0, 0, 0));
    // 111 days after the start gives 112, as the start day counts as 1. In 2012 both dates lie one
    // day later in the year than in 2013, so counting from a start day numbered in 1985 would give
    // 113.
    EXPECT_EQ(fit.m_x, (std::vector<double>{1, 112, 112}));
}

TEST(TermFit, StartValuesStayWhenNoStepIsEverAccepted)
{
    // Every point at day 100 with beta 0.01: beta x is 1, so the curve does not
    // move with alpha, the normal equations are singular and the run stops.
    CTermWeibullFit fit;
    fit.SetPoints({100, 100, 100});
    fit.m_dStartAlpha = 5.0;
    fit.m_dStartBeta = 0.01;
    fit.LevenbergMarquardt();
    EXPECT_EQ(fit.m_dFitAlpha, 5.0);
    EXPECT_EQ(fit.m_dFitBeta, 0.01);
}

TEST(TermFit, ASingleDateKeepsTheFirstRunAndHasNoRSquared)
{
    CTermWeibullFit fit;
    fit.SetPoints({120});
    fit.m_dStartAlpha = 5.0;
    fit.m_dStartBeta = 0.01;
    fit.LevenbergMarquardt();
    // Copied now because every further run overwrites the m_dFit members.
    const double alpha = fit.m_dFitAlpha;
    const double beta = fit.m_dFitBeta;
    ASSERT_GT(alpha, 0.0);
    ASSERT_GT(beta, 0.0);
    // The later starts end elsewhere, so keeping the first run is seen.
    int elsewhere = 0;
    for (const double a : {2.0, 6.0, 10.0})
        for (const double b : {0.005, 0.010, 0.015}) {
            fit.m_dStartAlpha = a;
            fit.m_dStartBeta = b;
            fit.LevenbergMarquardt();
            elsewhere += fit.m_dFitAlpha != alpha || fit.m_dFitBeta != beta;
        }
    ASSERT_GT(elsewhere, 0);
    fit.Fit();
    EXPECT_EQ(fit.m_dBestAlpha, alpha);
    EXPECT_EQ(fit.m_dBestBeta, beta);
    // One day is its own mean, so the total sum of squares is 0 and there is nothing to divide by;
    // the result is defined as 0.
    EXPECT_EQ(fit.GetBestRSquared(), 0.0);
}

TEST(TermFit, RSquaredUsesTheHighestRankOfTiedDays)
{
    CTermWeibullFit fit;
    fit.SetPoints({10, 10, 20, 20});
    // Bins: day 10 holds 0.5, day 20 holds 1; mean of the ranks is 0.625.
    const double a = 2.0, b = 0.05;
    const double sse = std::pow(0.5 - WeibullCdf(10, a, b), 2) + std::pow(1.0 - WeibullCdf(20, a, b), 2);
    // The mean is taken over all four ranks, (0.25 + 0.5 + 0.75 + 1) / 4 = 0.625, not over the two
    // bins, which would give 0.75.
    const double sst = std::pow(0.5 - 0.625, 2) + std::pow(1.0 - 0.625, 2);
    // A curve that fits worse than the mean gives 0, not a negative value. Here sse is about 0.213
    // and sst 0.156, so the lower limit applies.
    EXPECT_NEAR(fit.RSquared(a, b), std::max(0.0, 1.0 - sse / sst), 1e-12);
    EXPECT_EQ(CTermWeibullFit().RSquared(a, b), 0.0);
}

TEST(TermFit, JacobiGivesEigenpairsLargerFirst)
{
    // Each triple is a symmetric matrix: the first diagonal value, the shared off-diagonal one,
    // the second diagonal value. {1, 0, 3} is diagonal already but needs its values swapped, and
    // {1, 0.999, 1} is nearly singular, with eigenvalues 1.999 and 0.001.
    const double cases[][3] = {{2, 1, 2}, {1, 0, 3}, {4, -2, 2}, {1, 0.999, 1}};
    for (const auto& c : cases) {
        double a[2][2] = {{c[0], c[1]}, {c[1], c[2]}};
        double e[2];
        // The call replaces the matrix in a by the eigenvectors, one per column, so the products
        // below use the values kept in c.
        JacobiEigen2x2(a, e);
        EXPECT_GE(e[0], e[1]);
        for (int j = 0; j < 2; ++j) {
            const double v0 = a[0][j], v1 = a[1][j];
            // Only length and direction are checked, since -v is as good an eigenvector as v.
            EXPECT_NEAR(v0 * v0 + v1 * v1, 1.0, 1e-12);
            // M v = e v
            EXPECT_NEAR(c[0] * v0 + c[1] * v1, e[j] * v0, 1e-9);
            EXPECT_NEAR(c[1] * v0 + c[2] * v1, e[j] * v1, 1e-9);
        }
    }
}
