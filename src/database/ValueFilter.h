#pragma once

#include <QString>

#include <vector>

class CClimateSet;

// The value filter of one climatology variable: the values its percentile
// graph and cumulative fire-day graphs leave out.
struct ValueFilter
{
    // No filter, as the graphs hold it.
    static constexpr double kNone = -999.0;

    double value = kNone;
    // Low values are the severe ones (CP #2 below CP #1): values at or above
    // the filter are left out; otherwise those at or below it.
    bool reversed = false;

    bool IsSet() const { return value != kNone; }
    bool LeavesOut(double v) const { return IsSet() && (reversed ? v >= value : v <= value); }
    // The values of a set that the filter keeps, in their order.
    std::vector<double> Kept(const std::vector<double>& values) const;

    // "Filtered 12 <= 20.5", or ">=" when reversed; the value as typed.
    QString LeftOutText(int count) const;
};

// The filter of a climate options row. An empty FilterValue filters
// nothing, and so does -1: every row of older projects (and of their saved
// runs) carries it as the shipped default, and on a variable whose low
// values are the severe ones it would leave out every value.
ValueFilter FilterOf(const CClimateSet& row);

// Why a Filter Value cannot be stored for a variable (by VarID).
enum class FilterValueFault
{
    None,
    // A value that stands for no filter: -1 or -999.
    NoFilterMark,
    // Below 0 for a variable whose values never are: it would leave out
    // nothing, or every value when low values are the severe ones.
    BelowZero,
};
FilterValueFault CheckFilterValue(int varId, double value);

// Said on a graph whose filter left out every value it had.
inline constexpr char kEveryValueFilteredText[] = "The Filter Value leaves out every value";
