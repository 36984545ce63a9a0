#pragma once

#include "batch/CQuickBatchHolder.h"

#include <QStringList>

#include <memory>
#include <vector>

class CClimAnalysis;
class CVantrelSet;
class Database;
class ProgressSink;

// What the interactive batch window shows: one compiled holder per chosen
// station or SIG, and the climatology engine of the one being looked at.
class CQuickBatchData
{
public:
    CQuickBatchData(Database* db, CVantrelSet* projectWorkingSet, const QStringList& ids);
    ~CQuickBatchData(); // every holder's working-set row goes

    // Compiles the holders in the order of the ids until the sink asks to
    // stop, narrows their rows to the project's working set and builds the
    // engine of the last one. False when cancelled or when a holder failed:
    // no engine then.
    bool CompileData(ProgressSink* progress);
    // Replaces the engine by one compiled for the holder.
    bool RebuildAnalysis(CQuickBatchHolder* holder);
    // Shows a variable of a holder: the engine is rebuilt only for another
    // holder.
    void Select(CQuickBatchHolder* holder, int variable);

    std::vector<std::unique_ptr<CQuickBatchHolder>> m_holders;
    CQuickBatchHolder* m_pCurrent = nullptr;
    std::unique_ptr<CClimAnalysis> m_pAnalysis;
    int m_nTab = 0;
    int m_nVariable = 0;
    QStringList m_ids;

private:
    Database* m_pDatabase;
    CVantrelSet* m_pProjectWorkingSet;
};
