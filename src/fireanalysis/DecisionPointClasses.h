#pragma once

#include <QString>

#include <vector>

class CFireStats;

// The classes of a decision points window: up to nine class limits over
// the analysis variable and the days of each series (all days, fire days,
// large-fire days, multi-fire days) in each class. Limits are lower limits
// when the classes run upward, upper limits when they run downward.
class DecisionPointClasses
{
public:
    static constexpr int kMaxClasses = 9;

    // Direction and five default classes from the all-days percentiles;
    // nothing changes with fewer than five all-days values.
    void SetDefaultClasses();
    // Totals and per-class counts of the four series from the limits.
    void CountClasses();
    // The first message that refuses the class values of a class grid, or
    // empty when they are acceptable.
    QString CheckClassValues(const std::vector<double>& values) const;
    // Takes checked class values (at most nine) and counts again.
    void SetClassValues(const std::vector<double>& values);

    // True when class c's limits leave no value in it: the next limit
    // equals its own (default limits from equal percentiles) or comes
    // before it. Such a class has no range.
    bool HoldsNoValue(int c) const;

    // True for the variables whose classes run downward (humidity, fuel
    // moistures).
    static bool IsDescendingVariable(int varId);

    CFireStats* m_pStats = nullptr; // the owner decides who deletes it
    double m_dClassLimit[kMaxClasses] = {};
    int m_nClassCount = 0;
    bool m_bDescending = false;
    int m_nAllTotal = 0, m_nFireTotal = 0, m_nLargeTotal = 0, m_nMultiTotal = 0;
    int m_nAllCount[kMaxClasses] = {};
    int m_nFireCount[kMaxClasses] = {};
    int m_nLargeCount[kMaxClasses] = {};
    int m_nMultiCount[kMaxClasses] = {};
};

// The decision points report: a header fixed when the window opens and the
// class table (lines end in CR LF).
QString DPReportHeader(const CFireStats& stats);
QString DPReportBody(const DecisionPointClasses& classes, bool wholeNumbers);

// Class values show without decimals, except for Rain (VarID 9) and user
// variables (VarID above 45) whose definition has decimals (a non-zero
// Decimals, or above zero when positiveOnly). Database errors pass.
bool DPWholeNumbers(const CFireStats& stats, bool positiveOnly);
