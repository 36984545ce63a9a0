#pragma once

// The run both generic imports share: the file read, the staging table made
// anew, every line staged (progress up to 50), the merge and the summary,
// all in one transaction that a cancel or a database error leaves unmade.

#include "exchange/GenericImportFormat.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class Database;
class PreparedStatement;
class ProgressSink;

class GenericImportRun
{
public:
    struct Table
    {
        const char* name;
        bool (*exists)(Database&);
        void (*create)(Database&);
    };
    // The job's log, file and the counters a run reports through. appended
    // and updated are 0 again when the file's transaction rolls back.
    struct Counters
    {
        FILE* pLog;
        const QString& path;
        long& read;
        long& badData;
        long& duplicates;
        long& appended;
        long& updated;
    };

    // The rejected records, 1 for a file that cannot be read, the rejected
    // records plus 1 after a database error, or kGenericImportCancelled.
    long Run();

protected:
    struct Cancelled
    {
    };

    GenericImportRun(Database& db, ProgressSink& sink, Counters counters, Table table, int fieldCount);
    virtual ~GenericImportRun();

    // Opens what staging needs (m_stage among it), for so many lines.
    virtual void BeginStaging(size_t lines) = 0;
    virtual void ReadLine(const GenericFileLine& line, long record, std::vector<std::string>& f) = 0;
    virtual void MergeStaged() = 0;
    virtual void WriteSummary() = 0;
    // Drops the statements after a failed run.
    virtual void Release() {}

    void Reject(const QString& text);
    // Throws Cancelled when the user cancelled.
    void CheckCancel();

    Database& m_db;
    ProgressSink& m_sink;
    Counters m_counters;
    DateTime m_now;
    std::unique_ptr<PreparedStatement> m_stage;
    long m_line = 0; // where a database error is reported

private:
    Table m_table;
    int m_fieldCount;
};
