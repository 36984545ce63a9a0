/*
 * Computes the tables that the inline exponential and logarithms read. The constructor works in
 * long double and rounds to double at the end, storing what the rounding lost beside the main
 * values of the first two tables. The single instance is built during static initialisation, so
 * initialisers of globals in other source files must not rely on it.
 */
#include "ScalarMath.h"

#include <algorithm>
#include <cmath>

namespace scalarmath::detail {

namespace {

// At u = 1 this would be 0 / 0. The interpolation points lie strictly inside their interval, so
// the last row, which ends at 1, does not evaluate it there.
long double LogLogRest(long double u)
{
    return std::log(-std::log(u) / (1 - u));
}

} // namespace

Tables::Tables()
{
    for (int j = 0; j < kExpSize; ++j) {
        const long double exact = std::exp2(static_cast<long double>(j) / kExpSize);
        const double rounded = static_cast<double>(exact);
        exp[j].bits = Bits(rounded);
        exp[j].tail = static_cast<double>((exact - rounded) / rounded);
    }
    const uint64_t one = Bits(1.0);
    for (int i = 0; i < kLogSize; ++i) {
        const uint64_t from = kLogOffset + (static_cast<uint64_t>(i) << (52 - kLogBits));
        const uint64_t to = from + (1ULL << (52 - kLogBits));
        LogEntry& e = log[i];
        // The interval around 1 gets exact entries, so the logarithm of 1 comes out as exactly 0
        // and values close to 1 lose nothing to cancellation.
        if (from <= one && one < to) {
            e.invC = 1.0;
            e.logHi = e.logLo = 0.0;
            continue;
        }
        const long double middle = (static_cast<long double>(FromBits(from)) + FromBits(to)) / 2;
        // Rounded to 9 significant bits.
        int exponent = 0;
        const long double mantissa = std::frexp(1 / middle, &exponent);
        e.invC =
            static_cast<double>(std::ldexp(std::nearbyint(std::ldexp(mantissa, 9)), exponent - 9));
        // Taken from the rounded invC, not from the middle, because the reader multiplies by the
        // rounded value.
        const long double value = -std::log(static_cast<long double>(e.invC));
        e.logHi = static_cast<double>(std::nearbyint(value * 0x1p42L) / 0x1p42L);
        e.logLo = static_cast<double>(value - e.logHi);
    }
    // Chebyshev interpolation on each interval, turned into powers of t.
    constexpr int n = kLogLogDegree + 1;
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int row = 0; row < kLogLogSize; ++row) {
        // Row 0 starts at 2^-7 and every 16 rows double the start; the last row, 111, runs from
        // 0.96875 to 1.
        const uint64_t bits = static_cast<uint64_t>((1023 - kLogLogBinades) << kLogLogBits) + row;
        const long double from = FromBits(bits << (52 - kLogLogBits));
        const long double to = FromBits((bits + 1) << (52 - kLogLogBits));
        const long double middle = (from + to) / 2, half = (to - from) / 2;
        long double value[n], cheb[n];
        for (int j = 0; j < n; ++j)
            value[j] = LogLogRest(middle + half * std::cos(pi * (j + 0.5L) / n));
        // The coefficients come from a cosine sum over the n sampled values; the constant term has
        // half the weight of the others.
        for (int k = 0; k < n; ++k) {
            long double sum = 0;
            for (int j = 0; j < n; ++j)
                sum += value[j] * std::cos(pi * k * (j + 0.5L) / n);
            cheb[k] = sum * (k == 0 ? 1.0L : 2.0L) / n;
        }
        // T_k(t) in powers of t by T_k+1 = 2 t T_k - T_k-1.
        long double power[n] = {}, previous[n] = {}, current[n] = {}, next[n];
        // Starts with T_0 = 1 and T_1 = t, each array holding the coefficients by power of t.
        previous[0] = 1;
        current[1] = 1;
        power[0] = cheb[0];
        for (int k = 1; k < n; ++k) {
            for (int i = 0; i < n; ++i)
                power[i] += cheb[k] * current[i];
            for (int i = 0; i < n; ++i)
                next[i] = (i > 0 ? 2 * current[i - 1] : 0) - previous[i];
            std::copy(current, current + n, previous);
            std::copy(next, next + n, current);
        }
        LogLogEntry& e = logLog[row];
        // Together they map the interval to -1..1: u = from gives (from - middle) / half = -1.
        e.scale = static_cast<double>(1 / half);
        e.offset = static_cast<double>(-middle / half);
        for (int i = 0; i < n; ++i)
            e.c[i] = static_cast<double>(power[i]);
    }
}

const Tables g_tables;

} // namespace scalarmath::detail
