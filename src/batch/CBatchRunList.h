#pragma once

#include "batch/CRunOutput.h"
#include "climatology/ClimReportFrame.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class BatchRunContext;
class CBatchSet;
class Database;
class ProgressSink;

// A batch job: the compiled saved runs of one batch, then their reports as
// windows (ShowOutputs) or as files under Batch<id>/Run<id> of the
// auto-save folder (SaveOutputs).
//
// CompileRuns runs on the progress dialog's worker; the outputs run on the
// GUI thread only once the worker has ended (RunWithProgress joins it).
class CBatchRunList
{
public:
    CBatchRunList() = default;
    ~CBatchRunList();
    CBatchRunList(const CBatchRunList&) = delete;
    CBatchRunList& operator=(const CBatchRunList&) = delete;

    // Restores and compiles each saved run of the batch in vtlBatchRuns
    // order, until the sink (may be null) asks to stop. A run whose restore
    // or compile failed is left out and named in m_notes.
    void CompileRuns(ProgressSink* progress);
    // Windows of each compiled run's saved reports; returns the outputs
    // made.
    int ShowOutputs();
    // Files of each compiled run's saved reports; returns the files written.
    int SaveOutputs();

    // The batch auto-save folder: vtlGraphOptions AutoSaveLocation, else the
    // project folder; blanks and trailing separators cut.
    static QString OutputFolder(Database* db);

    std::vector<std::unique_ptr<CRunOutput>> m_runs;
    int m_nBatchID = -1;
    Database* m_pDatabase = nullptr;
    int m_bAutoSave = 0;
    bool m_bCancelled = false;
    // Lines for the completion message: runs left out, outputs skipped or
    // not written.
    QStringList m_notes;

    // A file of a report that did not arrive, under the name the run gives
    // it, with why when that is known.
    using UnwrittenFile = ReportWriteFailure;

private:
    int ProduceRun(CRunOutput& run);
    int ProduceReport(int reportID, BatchRunContext& context);
    // ProduceReport, less the reports whose files could not be written,
    // which are noted.
    int CheckedReport(int reportID, BatchRunContext& context);
    // Auto-save: moves what the last report wrote into the run folder and
    // returns the files that arrived; one that did not is counted as not
    // written.
    int CollectFiles(const QString& rename);
    // Moves the files counted as not written since the last take into
    // m_unwritten; a single one is named rename when that is given.
    void TakeWriteFailures(const QString& rename);

    // Auto-save state of the run being produced.
    QString m_strRunFolder;
    QString m_strStaging;
    QSet<QString> m_written;
    // What the report being produced could not write.
    std::vector<UnwrittenFile> m_unwritten;
    int m_nFailuresTaken = 0;
    QString m_strImageType;
    int m_nImageWidth = 640;
    int m_nImageHeight = 480;
};

// The worker of the progress dialog: the first texts, then the compile.
bool BatchProgressThreadProc(ProgressSink& sink, CBatchRunList& job);

// Stamps the batch's LastRun with the current time in the batch recordset,
// whose filter is put back afterwards.
void StampBatchLastRun(CBatchSet& batches, int batchID);

// Runs a batch from the management dialog: stamps LastRun, compiles behind
// the progress dialog ("Please Wait.."), then makes the outputs and tells
// the user how it went. Returns the outputs made.
int RunBatch(CBatchSet& batches, int batchID, Database* db, bool autoSave);

// "Batch Autosave Run Complete..." of an auto-save run (with nothing
// written it says so; the notes tell why), and the completion text of a
// windows run (empty when there is nothing to tell).
QString AutoSaveCompleteMessage(int count, const QString& folder, int batchID, const QStringList& notes,
                                bool cancelled);
QString ClassicCompleteMessage(int count, const QStringList& notes, bool cancelled);
