/*
 * Compares the vector Exp and Log with the scalar functions of the standard library, lane by lane.
 * Each test spreads sample points over several ranges, loads four at a time, and works them out
 * once as a vector of four and once as two vectors of two. The narrow result is held to the
 * library within two units in the last place, and the wide one must then equal the narrow one
 * exactly.
 */
#include "models/BatchMath.h"

#include <gtest/gtest.h>

#include <cmath>

#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Distance in units of the last place of the reference value.
double Ulps(double got, double want)
{
    // The unit is the gap to the next larger double. For a reference of 0 that gap is the smallest
    // denormal, so a zero has to be compared for equality instead.
    const double ulp = std::nextafter(std::fabs(want), INFINITY) - std::fabs(want);
    return std::fabs(got - want) / ulp;
}

struct Range
{
    double from, to;
};

// Both widths must agree with the library functions to two units in the last
// place over the ranges the fuel stick uses and beyond, and with each other exactly.
TEST(BatchMath, ExpMatchesTheLibrary)
{
    const Range ranges[] = {{-1e-9, 1e-9}, {-0.35, 0.35}, {-40.0, 40.0}, {-700.0, 700.0}};
    for (const Range& range : ranges) {
        // A multiple of four, so that each pass fills all four lanes; the last sample, 3999, lands
        // on the end of the range.
        const int count = 4000;
        for (int i = 0; i < count; i += 4) {
            double x[4];
            for (int l = 0; l < 4; ++l)
                x[l] = range.from + (range.to - range.from) * (i + l) / (count - 1);
            const batchmath::Vec<4> wide = batchmath::Exp<4>(batchmath::Load<4>(x));
            const batchmath::Vec<2> low = batchmath::Exp<2>(batchmath::Load<2>(x));
            const batchmath::Vec<2> high = batchmath::Exp<2>(batchmath::Load<2>(x + 2));
            for (int l = 0; l < 4; ++l) {
                // Lanes 2 and 3 of the wide vector are lanes 0 and 1 of the second narrow one.
                const double narrow = l < 2 ? low[l] : high[l - 2];
                ASSERT_LE(Ulps(narrow, std::exp(x[l])), 2.0) << x[l];
                ASSERT_EQ(wide[l], narrow) << x[l];
            }
        }
    }
    // An even number of samples over a range symmetric about 0 steps over 0 itself, so it is
    // tested here.
    EXPECT_EQ(batchmath::Exp<2>(batchmath::Broadcast<2>(0.0))[0], 1.0);
}

TEST(BatchMath, LogMatchesTheLibrary)
{
    const Range ranges[] = {{1e-3, 1.0}, {0.7, 1.5}, {1.0 - 1e-9, 1.0 + 1e-9}, {1e-300, 1e300}};
    for (const Range& range : ranges) {
        // For the last range the quotient overflows to infinity, which still compares greater.
        // Evenly spaced samples there would put all but the first above 1e296, so they are spaced
        // evenly in the logarithm instead.
        const bool geometric = range.to / range.from > 1e6;
        const int count = 4000;
        for (int i = 0; i < count; i += 4) {
            double x[4];
            for (int l = 0; l < 4; ++l) {
                const double s = static_cast<double>(i + l) / (count - 1);
                const double lnFrom = std::log(range.from), lnTo = std::log(range.to);
                x[l] = geometric ? std::exp(lnFrom + (lnTo - lnFrom) * s)
                                 : range.from + (range.to - range.from) * s;
            }
            const batchmath::Vec<4> wide = batchmath::Log<4>(batchmath::Load<4>(x));
            const batchmath::Vec<2> low = batchmath::Log<2>(batchmath::Load<2>(x));
            const batchmath::Vec<2> high = batchmath::Log<2>(batchmath::Load<2>(x + 2));
            for (int l = 0; l < 4; ++l) {
                const double narrow = l < 2 ? low[l] : high[l - 2];
                // The logarithm of 1 is exactly 0, where a distance in units of the last place has
                // no useful scale.
                if (x[l] == 1.0)
                    ASSERT_EQ(narrow, 0.0);
                else
                    ASSERT_LE(Ulps(narrow, std::log(x[l])), 2.0) << x[l];
                ASSERT_EQ(wide[l], narrow) << x[l];
            }
        }
    }
}

}  // namespace
