#include "database/ValueFilter.h"

#include "database/CClimateSet.h"
#include "platform/text/CFormat.h"

namespace {
// What every row of older projects was given.
constexpr double kShippedFilterValue = -1.0;
} // namespace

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
