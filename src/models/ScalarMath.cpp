#include "ScalarMath.h"

#include <cmath>

namespace scalarmath::detail {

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
        if (from <= one && one < to) {
            e.invC = 1.0;
            e.logHi = e.logLo = 0.0;
            continue;
        }
        const long double middle =
            (static_cast<long double>(FromBits(from)) + FromBits(to)) / 2;
        // Rounded to 9 significant bits.
        int exponent = 0;
        const long double mantissa = std::frexp(1 / middle, &exponent);
        e.invC = static_cast<double>(std::ldexp(std::nearbyint(std::ldexp(mantissa, 9)),
                                                exponent - 9));
        const long double value = -std::log(static_cast<long double>(e.invC));
        e.logHi = static_cast<double>(std::nearbyint(value * 0x1p42L) / 0x1p42L);
        e.logLo = static_cast<double>(value - e.logHi);
    }
}

const Tables g_tables;

}  // namespace scalarmath::detail
