#pragma once

#include <QString>

#include <functional>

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
