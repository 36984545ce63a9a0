#pragma once

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CClimAnalysis;
class CVantrelSet;
class ProgressSink;
class SavedReportValues;

// The compiles the season reports of a saved run (persistence, severity,
// probability analysis, daily listing) are made from: each report's own
// variables, compiled as its dialog compiles them, so a batch replays the
// run as it ran alone. A report that cannot be compiled keeps why, in the
// user's words.
class SeasonReportEngines
{
public:
    // Compiles, on the worker, the engines of the run's season reports over
    // the restored working set. Reports asking for the same compile share
    // it. Stops before the next compile once the sink asks to.
    void Compile(const SavedReportValues& values, CVantrelSet& ws, ProgressSink* progress);

    // The engine of a season report; null when it has none (see Problem).
    CClimAnalysis* For(int reportID) const;
    // Why the report has no engine; empty when it has one or needs none.
    QString Problem(int reportID) const;
    // Every engine, once.
    std::vector<CClimAnalysis*> Engines() const;

    // What a season report compiles: its variables (VarID - 1, in the
    // report's order), whether it compiles one-day periods (else the working
    // set's) and whether it tallies fire days. Empty vars with a problem when
    // the saved values do not name a known variable.
    struct Request
    {
        std::vector<int> vars;
        bool oneDayPeriods = false;
        bool fireDays = true;
        QString problem;
    };
    // The request of a season report (8 to 12); none for other reports.
    static bool RequestOf(int reportID, const SavedReportValues& values, CVantrelSet& ws, Request& request);

private:
    using Engine = std::shared_ptr<CClimAnalysis>;
    std::map<int, Engine> m_engines;
    std::map<int, QString> m_problems;
};
