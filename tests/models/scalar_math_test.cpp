#include "models/ScalarMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Distance from the exact value in units of the last place of the double
// nearest it.
double UlpsFromExact(double got, long double exact)
{
    const double nearest = static_cast<double>(exact);
    const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
    return static_cast<double>(std::fabs(got - exact) / ulp);
}

struct Interval
{
    double from, to;
};

// Half a unit and a little: the little grows with |x| towards the library's range.
TEST(ScalarMath, ExpIsWithinHalfAUnitAndALittle)
{
    struct Case
    {
        double from, to, ulps;
    };
    const Case cases[] = {
        {-1e-12, 1e-12, 0.51}, {-0.01, 0.01, 0.51}, {-15.0, 2.0, 0.52}, {-63.9, 63.9, 0.56}};
    std::mt19937_64 random(7);
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> pick(c.from, c.to);
        for (int i = 0; i < 200000; ++i) {
            const double x = pick(random);
            const long double exact = std::exp(static_cast<long double>(x));
            ASSERT_LE(UlpsFromExact(scalarmath::Exp(x), exact), c.ulps) << x;
        }
    }
}

TEST(ScalarMath, LogIsWithinHalfAUnitAndALittle)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-40.0, 40.0), nearOne(-0.02, 0.02);
    for (int i = 0; i < 400000; ++i) {
        const double x = i % 2 ? std::exp(exponent(random)) : 1.0 + nearOne(random);
        const long double exact = std::log(static_cast<long double>(x));
        if (x == 1.0) {
            ASSERT_EQ(scalarmath::Log(x), 0.0);
            continue;
        }
        ASSERT_LE(UlpsFromExact(scalarmath::Log(x), exact), 0.53) << x;
        ASSERT_LE(UlpsFromExact(scalarmath::LogOf<false>(x), exact), 1.1) << x;
    }
}

// ln(-ln u) from both u and h = 1 - u, over the humidities a stick surface
// takes: within a few units of 2^-53 of the larger of 1 and the result.
TEST(ScalarMath, LogMinusLogFollowsTheTwoLogarithms)
{
    const Interval humidities[] = {{1e-9, 1e-6}, {1e-4, 1e-2}, {0.05, 0.5}, {0.5, 0.99}};
    std::mt19937_64 random(13);
    for (const Interval& r : humidities) {
        std::uniform_real_distribution<double> pick(r.from, r.to);
        for (int i = 0; i < 200000; ++i) {
            const double u = 1.0 - pick(random);
            const double h = static_cast<double>(1.0L - u);
            const long double exact = std::log(-std::log(static_cast<long double>(u)));
            const double scale = std::max(1.0L, std::fabs(exact)) * 0x1p-53;
            ASSERT_LE(std::fabs(scalarmath::LogMinusLog(u, h) - exact) / scale, 4.0) << u;
        }
    }
}

TEST(ScalarMath, ArgumentsOutsideTheFastRangeGoToTheLibrary)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(scalarmath::Exp(0.0), 1.0);
    EXPECT_EQ(scalarmath::Exp(-1000.0), 0.0);
    EXPECT_EQ(scalarmath::Exp(1000.0), inf);
    EXPECT_EQ(scalarmath::Exp(200.0), std::exp(200.0));
    EXPECT_TRUE(std::isnan(scalarmath::Exp(nan)));
    EXPECT_EQ(scalarmath::Log(0.0), -inf);
    EXPECT_TRUE(std::isnan(scalarmath::Log(-1.0)));
    EXPECT_EQ(scalarmath::Log(inf), inf);
    EXPECT_EQ(scalarmath::Log(4e-320), std::log(4e-320)); // subnormal
    // u below the table and u = 1 take the two logarithms.
    EXPECT_EQ(scalarmath::LogMinusLog(0.001, 0.999), scalarmath::Log(-scalarmath::Log(0.001)));
    EXPECT_EQ(scalarmath::LogMinusLog(1.0, 0.0), -inf);
}

} // namespace
