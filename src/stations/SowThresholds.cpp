/*
 * Tests one station's thresholds rule by rule and returns at the first failure. Single values are
 * checked before the comparisons between them, so an ordering message means that the values
 * compared are each in range.
 */
#include "stations/SowThresholds.h"

QString CheckSowThresholds(const SowThresholdValues& v)
{
    // True means out of range: 0 and 101 fail, 1 and 100 pass.
    const auto pcnt = [](long p) { return p < 1 || p > 100; };
    if (pcnt(v.clear))
        return QStringLiteral("Error: PCNT_Clear must be from 1..100");
    if (pcnt(v.scattered))
        return QStringLiteral("Error: PCNT_Scattered must be from 1..100");
    if (pcnt(v.broken))
        return QStringLiteral("Error: PCNT_Broken must be from 1..100");
    // Strictly descending, so 85, 75, 75 fails.
    if (!(v.clear > v.scattered && v.scattered > v.broken))
        return QStringLiteral(
            "Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must be in descending order.");
    // Written as a negated comparison so that a NaN, for which every comparison is false, fails as
    // well.
    if (!(v.drizzle > 0))
        return QStringLiteral("Error: 1HR_Drizzle must be > 0.0");
    if (!(v.rain > 0))
        return QStringLiteral("Error: 1HR_Rain must be > 0.0");
    if (!(v.showers > 0))
        return QStringLiteral("Error: 1HR_Showers must be > 0.0");
    if (!(v.drizzle < v.rain && v.rain < v.showers))
        return QStringLiteral(
            "Error: 1HR_Drizzle, 1HR_Rain, 1HR_Showers must be in ascending order.");
    if (v.dur3 < 1 || v.dur3 > 3)
        return QStringLiteral("Error: 3HR_DUR_WetFlag must be from 1 to 3");
    if (v.dur24 <= v.dur3 || v.dur24 > 24)
        return QStringLiteral("Error: 24HR_DUR_WetFlag must be from 3HR_DUR_WetFlag to 24");
    if (!(v.amt3 > 0))
        return QStringLiteral("Error: 3HR_AMT_WetFlag must be > 0.0");
    if (!(v.amt24 > 0))
        return QStringLiteral("Error: 24HR_AMT_WetFlag must be > 0.0");
    // Equal amounts fail too; the defaults 0.5 and 1.0 pass.
    if (!(v.amt24 > v.amt3))
        return QStringLiteral("Error: 24HR_AMT_WetFlag must be > 3HR_AMT_WetFlag");
    return {};
}
