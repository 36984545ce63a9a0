#include "database/ValueFilter.h"

#include "database/CClimateSet.h"
#include "platform/text/CFormat.h"

namespace {
// What every row of older projects was given.
constexpr double kShippedFilterValue = -1.0;
} // namespace

QString ValueFilter::LeftOutText(int count) const
{
    return CFormat(reversed ? "Filtered %d >= %.0f" : "Filtered %d <= %.0f", count, value);
}

ValueFilter FilterOf(const CClimateSet& row)
{
    ValueFilter f;
    f.reversed = row.m_CriticalPercentile2 < row.m_CriticalPercentile;
    if (!row.IsFieldNull(&row.m_FilterValue) && row.m_FilterValue != kShippedFilterValue)
        f.value = row.m_FilterValue;
    return f;
}
