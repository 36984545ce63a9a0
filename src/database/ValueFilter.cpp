#include "database/ValueFilter.h"

#include "database/CClimateSet.h"
#include "platform/text/CFormat.h"

namespace {
// What every row of older projects was given.
constexpr double kShippedFilterValue = -1.0;

// The built-in variables that can go below 0: the four temperatures and the
// dew point. A user's own variable may hold anything.
bool CanBeNegative(int varId)
{
    return (varId >= 1 && varId <= 4) || varId == 37 || varId > 45;
}
} // namespace

std::vector<double> ValueFilter::Kept(const std::vector<double>& values) const
{
    std::vector<double> kept;
    kept.reserve(values.size());
    for (double v : values) {
        if (!LeavesOut(v))
            kept.push_back(v);
    }
    return kept;
}

QString ValueFilter::LeftOutText(int count) const
{
    // The value as the climatology grid shows what was typed: 20.5, not 20.
    return CFormat(reversed ? "Filtered %d >= " : "Filtered %d <= ", count) + QString::number(value, 'g', 15);
}

ValueFilter FilterOf(const CClimateSet& row)
{
    ValueFilter f;
    f.reversed = row.m_CriticalPercentile2 < row.m_CriticalPercentile;
    if (!row.IsFieldNull(&row.m_FilterValue) && row.m_FilterValue != kShippedFilterValue)
        f.value = row.m_FilterValue;
    return f;
}

FilterValueFault CheckFilterValue(int varId, double value)
{
    if (value < 0 && !CanBeNegative(varId))
        return FilterValueFault::BelowZero;
    if (value == kShippedFilterValue || value == ValueFilter::kNone)
        return FilterValueFault::NoFilterMark;
    return FilterValueFault::None;
}
