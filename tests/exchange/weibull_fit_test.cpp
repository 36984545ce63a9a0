/*
 * Checks the Weibull fit of wind speeds from the bottom up: mean and sample variance first, then
 * the shape solver fed with such figures, then the full fit, whose scale must agree with the mean
 * and the shape.
 */
#include "exchange/WeibullFit.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(WeibullFit, MomentsAndShape)
{
    EXPECT_DOUBLE_EQ(MeanOfSpeeds({}), 0.0);
    EXPECT_DOUBLE_EQ(MeanOfSpeeds({2, 4, 9}), 5.0);
    // Divided by n - 1: (9 + 1 + 16) / 2 = 13.
    EXPECT_DOUBLE_EQ(SampleVarianceOfSpeeds({2, 4, 9}, 5.0), 13.0);
    EXPECT_DOUBLE_EQ(SampleVarianceOfSpeeds({7}, 7.0), 0.0);
    EXPECT_DOUBLE_EQ(SampleVarianceOfSpeeds({}, 0.0), 0.0);

    // Coefficient of variation about 0.52: shape about 2.
    const double k = SolveWeibullShape(0.1, 100.0, 1e-5, 10.0, 27.3);
    EXPECT_NEAR(k, 2.0, 0.01);
    const double g1 = std::tgamma(1 + 1 / k);
    // This ratio depends on the shape alone and must equal variance over mean squared, here 27.3 /
    // 100.
    EXPECT_NEAR(std::tgamma(1 + 2 / k) / (g1 * g1) - 1, 0.273, 1e-4);
}

TEST(WeibullFit, FitsAndFailureMarks)
{
    const struct
    {
        std::vector<int> speeds;
        double shape, scale, tolerance;
    } cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{5}, -11.0, 0.0, 0.0},          // one speed: variance 0, no sign change
        {{6, 6, 6, 6}, -11.0, 0.0, 0.0}, // equal speeds
        {{3, 5, 8, 10, 12, 15, 17}, 2.056, 11.288, 0.001},
    };
    for (const auto& c : cases) {
        // Start values no case expects, so a result left unwritten fails.
        double shape = 1.0, scale = 1.0;
        FitWeibullWinds(c.speeds, shape, scale);
        EXPECT_NEAR(shape, c.shape, c.tolerance) << c.speeds.size();
        EXPECT_NEAR(scale, c.scale, c.tolerance) << c.speeds.size();
    }
    double shape = 0, scale = 0;
    FitWeibullWinds({3, 5, 8, 10, 12, 15, 17}, shape, scale);
    EXPECT_NEAR(scale, MeanOfSpeeds({3, 5, 8, 10, 12, 15, 17}) / std::tgamma(1 + 1 / shape), 1e-9);
}
