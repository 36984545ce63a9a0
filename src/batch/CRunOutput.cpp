#include "batch/CRunOutput.h"

#include "climatology/CClimAnalysis.h"
#include "database/CClimateSet.h"
#include "platform/db/DbException.h"

CRunOutput::CRunOutput(std::unique_ptr<CClimAnalysis> engine, int batchID, int runID)
    : m_nBatchID(batchID), m_nRunID(runID), m_pEngine(engine.release())
{
}

CRunOutput::~CRunOutput()
{
    if (m_bOwner && m_pEngine) {
        // A graph written to a file leaves the statistics with the engine.
        m_pEngine->m_bOwnsStats = 1;
        delete m_pEngine;
    }
}

int CRunOutput::RunClimatologyReports(CClimateSet* options, const CollectFiles& collect)
{
    if (!m_pEngine || !options || !options->IsOpen())
        return 0;
    CClimAnalysis& e = *m_pEngine;
    e.m_pClimateOptions = options;
    int count = 0;
    // Windows count what was asked for; files count what arrived.
    const auto done = [&](const QString& rename = QString()) {
        count += collect ? collect(rename) : 1;
    };
    CPeriodDoc* graphDoc = nullptr;
    try {
        for (options->MoveFirst(); !options->IsEOF(); options->MoveNext()) {
            const int var = options->m_VarID - 1;
            if (options->m_StatsTable) {
                const double fraction = options->m_CriticalPercentile / 100.0;
                if (options->m_VarID == 9)
                    e.SummaryStatsTotalsReport(8, 1, fraction);
                else
                    e.SummaryStatsMeansReport(var, 1, fraction);
                done();
            }
            if (options->m_DataCount) {
                e.DataCountReport(var, 1);
                done();
            }
            // The first graph window makes the document that takes the
            // engine over; later ones add windows to it.
            if (options->m_StatsGraph) {
                graphDoc = e.ShowStatsGraph(graphDoc, var, options->m_OptionType,
                                            e.m_pdOptions.m_nCompiledPeriods);
                done();
            }
            if (options->m_DailyFreqs) {
                if (options->m_VarID == 9) {
                    // Named apart from the statistics tables.
                    e.PrecipFrequencyReport(8, 1);
                    done(QStringLiteral("precipFrequencyTable.txt"));
                } else {
                    e.FrequencyReport(var, 1);
                    done();
                }
            }
        }
    } catch (const DbException& ex) {
        ReportDBException(ex);
    }
    if (graphDoc && !e.m_bAutoSave) {
        e.m_bOwnsStats = 0;
        ReleaseEngine();
    }
    return count;
}
