#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Exponential and natural logarithm of one double, within about half a unit in
// the last place, for chains of dependent values where a library call's
// latency and overhead dominate. Every multiply-add is an explicit fused one,
// so that code built with and without the processor's fused instructions gets
// the same doubles. Arguments outside the fast range go to the library.
namespace scalarmath {

#define SCALARMATH_INLINE [[gnu::always_inline]] inline

namespace detail {

inline constexpr int kExpBits = 7;
inline constexpr int kExpSize = 1 << kExpBits;
inline constexpr int kLogBits = 8;
inline constexpr int kLogSize = 1 << kLogBits;

struct ExpEntry
{
    uint64_t bits; // 2^(j / 128) rounded, as bits
    double tail;   // (2^(j / 128) - rounded) / rounded
};

struct LogEntry
{
    double invC;  // 1 / the middle of the interval to 9 bits, so that z invC - 1 is exact
    double logHi; // -ln(invC): a multiple of 2^-42, so sums with k ln 2 are exact
    double logLo; // the rest of -ln(invC)
};

// ln(-ln(u) / (1 - u)) for u in [2^-7, 1): sixteen intervals a binade, on
// each a polynomial of degree 12 in t = u scale + offset, t in [-1, 1].
inline constexpr int kLogLogBinades = 7;
inline constexpr int kLogLogBits = 4;
inline constexpr int kLogLogDegree = 12;
inline constexpr int kLogLogSize = kLogLogBinades << kLogLogBits;

struct LogLogEntry
{
    double scale, offset;
    double c[kLogLogDegree + 1];
};

struct Tables
{
    ExpEntry exp[kExpSize];
    LogEntry log[kLogSize];
    LogLogEntry logLog[kLogLogSize];
    Tables();
};

// Filled before main from long double arithmetic.
extern const Tables g_tables;

inline uint64_t Bits(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double FromBits(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// ln 2 / 128 and what the double lacks of it.
inline constexpr double kLn2N = 0x1.62e42fefa39efp-8;
inline constexpr double kLn2NLo = 0x1.abc9e3b39803fp-63;
// ln 2 split so that k x hi is a multiple of 2^-42 and exact for |k| < 2^11.
inline constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
inline constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
// Log intervals start at this bit pattern (about 0.706) plus multiples of
// 2^44, so that 1.0 lies in the middle of one.
inline constexpr uint64_t kLogOffset = 0x3fe6980000000000ULL;

} // namespace detail

SCALARMATH_INLINE double Exp(double x)
{
    using namespace detail;
    if (!(std::fabs(x) < 64.0))
        return std::exp(x);
    // x = (128 m + j) ln 2 / 128 + r, |r| <= ln 2 / 256; adding 1.5 x 2^52
    // rounds 128 m + j into the low bits. r is exact; what ln 2 / 128 lacks
    // joins the table's tail, which is added last: it waits for a table read,
    // and its product with e^r - 1 is below 1e-17 for |x| < 64.
    const double shifter = 0x1.8p52;
    const double z = std::fma(x, 0x1.71547652b82fep+7, shifter);
    const double kd = z - shifter;
    const int64_t k = static_cast<int64_t>(Bits(z) - Bits(shifter));
    const double r = std::fma(-kd, kLn2N, x);
    const ExpEntry& e = g_tables.exp[k & (kExpSize - 1)];
    const double tail = std::fma(-kd, kLn2NLo, e.tail);
    // e^r - 1 to degree 5; the next term is below 6e-19.
    const double r2 = r * r;
    const double q =
        std::fma(r2, std::fma(r, 1.0 / 120.0, 1.0 / 24.0), std::fma(r, 1.0 / 6.0, 0.5));
    const double p = std::fma(r2, q, r) + tail;
    const double scale = FromBits(e.bits + (static_cast<uint64_t>(k >> kExpBits) << 52));
    return std::fma(scale, p, scale);
}

// The logarithm; uncompensated, the rounding of hi + r is not put back:
// within a unit in the last place, a few cycles sooner.
template <bool kCompensated = true> SCALARMATH_INLINE double LogOf(double x)
{
    using namespace detail;
    const uint64_t ix = Bits(x);
    // Positive, normal and finite only.
    if (ix - 0x0010000000000000ULL >= 0x7fe0000000000000ULL)
        return std::log(x);
    // x = 2^k z with z in [0.706, 1.41); the interval of z picks the table row.
    const uint64_t t = ix - kLogOffset;
    const int i = static_cast<int>((t >> (52 - kLogBits)) & (kLogSize - 1));
    const double kd = static_cast<double>(static_cast<int64_t>(t) >> 52);
    const double z = FromBits(ix - (t & 0xfff0000000000000ULL));
    const LogEntry& e = g_tables.log[i];
    // ln x = k ln 2 + ln(1 / invC) + ln(1 + r), |r| < 2^-8.
    const double r = std::fma(z, e.invC, -1.0);
    const double hi = std::fma(kd, kLn2Hi, e.logHi); // exact
    const double lo = std::fma(kd, kLn2Lo, e.logLo);
    // ln(1 + r) - r to degree 7, in a shallow tree; the next term is below 1e-20.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double high = std::fma(r2, std::fma(r, 1.0 / 7.0, -1.0 / 6.0), std::fma(r, 0.2, -0.25));
    const double low = std::fma(r2, std::fma(r, 1.0 / 3.0, -0.5), lo);
    const double sum = hi + r;
    if constexpr (!kCompensated)
        return sum + std::fma(r4, high, low);
    const double error = (hi - sum) + r; // exact: |hi| >= |r| or hi = 0
    return sum + (std::fma(r4, high, low) + error);
}

SCALARMATH_INLINE double Log(double x)
{
    return LogOf<true>(x);
}

// ln(-ln(u)), given h = 1 - u as the caller has it (to rounding): ln h plus
// a tabulated ln(-ln(u) / (1 - u)), the two side by side rather than one
// logarithm after the other. Outside [2^-7, 1) it takes the two logarithms.
SCALARMATH_INLINE double LogMinusLog(double u, double h)
{
    using namespace detail;
    const uint64_t row = (Bits(u) >> (52 - kLogLogBits)) -
                         (static_cast<uint64_t>(1023 - kLogLogBinades) << kLogLogBits);
    if (row >= static_cast<uint64_t>(kLogLogSize) || !(h > 0.0))
        return Log(-Log(u));
    const LogLogEntry& e = g_tables.logLog[row];
    const double t = std::fma(u, e.scale, e.offset);
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double t8 = t4 * t4;
    const double* c = e.c;
    // c0 + t (c1 + c2 t + ...): the sum of the small terms is rounded apart.
    const double q03 = std::fma(t2, std::fma(t, c[4], c[3]), std::fma(t, c[2], c[1]));
    const double q47 = std::fma(t2, std::fma(t, c[8], c[7]), std::fma(t, c[6], c[5]));
    const double q811 = std::fma(t2, std::fma(t, c[12], c[11]), std::fma(t, c[10], c[9]));
    const double rest = std::fma(t8, q811, std::fma(t4, q47, q03));
    return LogOf<false>(h) + std::fma(t, rest, c[0]);
}

#undef SCALARMATH_INLINE

} // namespace scalarmath
