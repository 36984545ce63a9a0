#pragma once

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

class CVantrelSet;
class Database;

// One criteria row of the event locator.
struct EventCriterion
{
    QString m_strVariable;  // as shown in the criteria grid
    int m_nJoin = 0;        // with the rows above: 0 AND, 1 OR
    int m_nVarIndex = 0;    // VarID - 1
    int m_nCategory = 0;    // 0 Avg, 1 Sum, 2 Max, 3 Min, 4 Daily
    int m_nOperator = 0;    // 0 "=", 1 "<=", 2 ">=", 3 "<", 4 ">"
    double m_dValue = 0.0;  // threshold, or percentile 0..100
    int m_bPercentile = 0;  // m_dValue is a percentile of the daily values
};

// Whether value stands to threshold as the operator says (0 "=", 1 "<=",
// 2 ">=", 3 "<", 4 ">").
bool MeetsOperator(double value, int op, double threshold);

// A criterion over a run of values (days or hours): its aggregate (the last
// value for "Daily") and whether it meets the threshold. A missing value ends
// the run as a gap, which meets nothing; so does a threshold of no values.
struct CriterionOutcome
{
    double value = 0.0;
    bool met = false;
    bool gap = false;
};

template <class ValueAt>
CriterionOutcome MeetCriterion(const EventCriterion& row, int count, ValueAt valueAt, double missing,
                               const std::optional<double>& threshold)
{
    CriterionOutcome out;
    bool met = threshold.has_value();
    double acc = 0.0;
    for (int k = 0; k < count; ++k) {
        const double v = valueAt(k);
        if (v == missing) {
            out.value = acc;
            out.gap = true;
            return out;
        }
        switch (row.m_nCategory) {
        case 0:
        case 1:
            acc += v;
            break;
        case 2:
            acc = k == 0 ? v : std::max(acc, v);
            break;
        case 3:
            acc = k == 0 ? v : std::min(acc, v);
            break;
        default:
            acc = v;
            met = met && MeetsOperator(v, row.m_nOperator, *threshold);
            break;
        }
    }
    if (met && row.m_nCategory < 4) {
        if (row.m_nCategory == 0 && count > 0)
            acc /= count;
        met = MeetsOperator(acc, row.m_nOperator, *threshold);
    }
    out.value = acc;
    out.met = met;
    return out;
}

// What the event locator window receives with its report file.
struct EventLocatorWindowData
{
    QString path;          // the report; the window owns it
    QString title;         // "<SIG/Station> - Daily Events"
    int startYear = 0;
    int startMonth = 0;    // 1..12
    int startDay = 0;
    int endYear = 0;
    QString sigStation;
    Database* database = nullptr;
    CVantrelSet* workingSet = nullptr;
};

// Opens the event locator window; false when none opened. Without one the
// report file stays in the project folder.
using EventLocatorWindowHook = std::function<bool(const EventLocatorWindowData&)>;
EventLocatorWindowHook SetEventLocatorWindowHook(EventLocatorWindowHook hook);
