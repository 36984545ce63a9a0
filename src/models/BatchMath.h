#pragma once

#include <cmath>
#include <cstdint>

// Exponential and natural logarithm of a few doubles at once, within about
// one unit in the last place, for loops over arrays of independent values.
// Arguments are those of the fuel stick's physics: finite for Exp, positive
// and normal for Log.
// The wide vectors are only used inside functions built for them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace batchmath {

// Every function here is forced inline, so that a caller built for wider
// vectors gets code for them. L is the number of lanes.
#define BATCHMATH_INLINE [[gnu::always_inline]] inline

// Arrays handed to the array functions are padded to a multiple of this.
inline constexpr int kMaxLanes = 4;

template <int L>
struct Lanes;
template <>
struct Lanes<2>
{
    typedef double Vec __attribute__((vector_size(16)));
    typedef uint64_t Bits __attribute__((vector_size(16)));
};
template <>
struct Lanes<4>
{
    typedef double Vec __attribute__((vector_size(32)));
    typedef uint64_t Bits __attribute__((vector_size(32)));
};
template <int L>
using Vec = typename Lanes<L>::Vec;
template <int L>
using Bits = typename Lanes<L>::Bits;

template <int L>
BATCHMATH_INLINE Vec<L> Broadcast(double x)
{
    return Vec<L>{} + x;
}

template <int L>
BATCHMATH_INLINE Vec<L> Load(const double* p)
{
    Vec<L> v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <int L>
BATCHMATH_INLINE void Store(double* p, const Vec<L>& v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

template <int L>
BATCHMATH_INLINE Vec<L> Sqrt(const Vec<L>& value)
{
    Vec<L> x = value;
    for (int i = 0; i < L; ++i)
        x[i] = std::sqrt(x[i]);
    return x;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
template <>
BATCHMATH_INLINE Vec<2> Sqrt<2>(const Vec<2>& x)
{
    return __builtin_ia32_sqrtpd(x);
}

template <>
BATCHMATH_INLINE Vec<4> Sqrt<4>(const Vec<4>& x)
{
    const Vec<2> low = __builtin_ia32_sqrtpd(Vec<2>{x[0], x[1]});
    const Vec<2> high = __builtin_ia32_sqrtpd(Vec<2>{x[2], x[3]});
    return Vec<4>{low[0], low[1], high[0], high[1]};
}
#endif

// a b + c rounded once, lane by lane: one instruction where the caller is
// built for fused multiply-adds, a library call elsewhere; the same doubles.
template <int L>
BATCHMATH_INLINE Vec<L> Fma(const Vec<L>& a, const Vec<L>& b, const Vec<L>& c)
{
    Vec<L> r;
    for (int i = 0; i < L; ++i)
        r[i] = __builtin_fma(a[i], b[i], c[i]);
    return r;
}

template <int L>
BATCHMATH_INLINE Vec<L> Fma(const Vec<L>& a, double b, double c)
{
    return Fma<L>(a, Broadcast<L>(b), Broadcast<L>(c));
}

// ln 2 split so that k x kLn2Hi is exact for |k| < 2048.
inline constexpr double kLn2Hi = 0x1.62e42p-1;
inline constexpr double kLn2Lo = 0x1.fdf473de6af28p-22;

template <int L>
BATCHMATH_INLINE Vec<L> Exp(const Vec<L>& argument)
{
    using Vec = batchmath::Vec<L>;
    using Bits = batchmath::Bits<L>;
    Vec x = argument;
    x = x < -708.0 ? Broadcast<L>(-708.0) : x;
    x = x > 709.0 ? Broadcast<L>(709.0) : x;
    // x = k ln 2 + r with |r| <= ln 2 / 2; adding 1.5 x 2^52 rounds k into the low bits.
    const double shifter = 0x1.8p52;
    const Vec shifted = Fma<L>(x, 1.4426950408889634, shifter);
    const Bits k = (Bits)shifted;
    const Vec kd = shifted - shifter;
    const Vec r = Fma<L>(kd, Broadcast<L>(-kLn2Lo), Fma<L>(kd, Broadcast<L>(-kLn2Hi), x));
    // Near-minimax polynomial for e^r on [-ln 2 / 2, ln 2 / 2], error below
    // 1e-17: 1 + r + r^2 q(r), q evaluated in a shallow tree of products.
    const Vec r2 = r * r;
    const Vec r4 = r2 * r2;
    const Vec q01 = Fma<L>(r, 0.1666666666666668, 0.5000000000000019);
    const Vec q23 = Fma<L>(r, 0.008333333333319589, 0.04166666666648795);
    const Vec q45 = Fma<L>(r, 0.00019841269890076403, 0.0013888888952352863);
    const Vec q67 = Fma<L>(r, 2.755724088722987e-06, 2.4801485441561313e-05);
    const Vec q89 = Fma<L>(r, 2.5110049204818658e-08, 2.763265472252779e-07);
    const Vec q03 = Fma<L>(q23, r2, q01);
    const Vec q47 = Fma<L>(q67, r2, q45);
    const Vec q = Fma<L>(Fma<L>(q89, r4, q47), r4, q03);
    const Vec p = 1.0 + Fma<L>(r2, q, r);
    // Times 2^k: k added to the exponent field.
    return (Vec)((Bits)p + (k << 52));
}

template <int L>
BATCHMATH_INLINE Vec<L> Log(const Vec<L>& x)
{
    using Vec = batchmath::Vec<L>;
    using Bits = batchmath::Bits<L>;
    // x = 2^k m with m in [sqrt(1/2), sqrt(2)): the offset carries into the
    // exponent field exactly when the mantissa is at least sqrt(2).
    const Bits ix = (Bits)x;
    const Bits biased = (ix + 0x00095f619980c433ULL) >> 52;
    const Vec m = (Vec)(ix - ((biased - 1023) << 52));
    const Vec kd = (Vec)(biased | 0x4330000000000000ULL) - (0x1p52 + 1023.0);
    // ln m = 2 atanh(f), f = (m - 1) / (m + 1), |f| < 0.1716.
    const Vec f = (m - 1.0) / (m + 1.0);
    const Vec z = f * f;
    const Vec z2 = z * z;
    const Vec p01 = 0.666666666666667 + 0.3999999999989938 * z;
    const Vec p23 = 0.28571428626031065 + 0.2222221112572281 * z;
    const Vec p45 = 0.18182889786191042 + 0.15331699633543858 * z;
    const Vec p = p01 + (p23 + (p45 + 0.14616721179861816 * z2) * z2) * z2;
    const Vec lnm = 2.0 * f + f * z * p;
    return kd * kLn2Hi + (lnm + kd * kLn2Lo);
}

// In place over an array whose length is a whole number of vectors.
template <int L>
BATCHMATH_INLINE void Exp(double* values, int count)
{
    for (int i = 0; i < count; i += L)
        Store<L>(values + i, Exp<L>(Load<L>(values + i)));
}

template <int L>
BATCHMATH_INLINE void Log(double* values, int count)
{
    for (int i = 0; i < count; i += L)
        Store<L>(values + i, Log<L>(Load<L>(values + i)));
}

}  // namespace batchmath

#pragma GCC diagnostic pop

#undef BATCHMATH_INLINE
