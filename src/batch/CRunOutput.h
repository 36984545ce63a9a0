#pragma once

#include "batch/SeasonReportEngines.h"

#include <QString>

#include <functional>
#include <memory>

class CClimAnalysis;
class CClimateSet;

// One compiled saved run of a batch job. It owns its engine until a window's
// document takes the engine over (Release), after which the document deletes
// it.
class CRunOutput
{
public:
    CRunOutput(std::unique_ptr<CClimAnalysis> engine, int batchID, int runID);
    ~CRunOutput();
    CRunOutput(const CRunOutput&) = delete;
    CRunOutput& operator=(const CRunOutput&) = delete;

    CClimAnalysis* Engine() const { return m_pEngine; }
    bool OwnsEngine() const { return m_bOwner != 0; }
    // A window's document has taken the engine: this element no longer
    // deletes it.
    void ReleaseEngine() { m_bOwner = 0; }

    // Called after each report in auto-save mode: moves what the report
    // wrote into the run folder (under `rename` when not empty) and returns
    // the number of files that arrived.
    using CollectFiles = std::function<int(const QString& rename)>;

    // The climatology outputs of the run's option rows (VarID order): per
    // row the statistics table, data count, statistics graph and daily
    // frequencies that are switched on. Without collect (windows) returns
    // the number of switches set, and the first graph window takes the
    // engine over; with it, the number of files collect reports.
    int RunClimatologyReports(CClimateSet* options, const CollectFiles& collect = {});

    int m_nBatchID = 0;
    int m_nRunID = 0;
    // The compiles of the run's season reports, each its own.
    SeasonReportEngines m_season;

private:
    CClimAnalysis* m_pEngine = nullptr;
    int m_bOwner = 1;
};
