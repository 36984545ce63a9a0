#pragma once

#include "climatology/CRawClim.h"
#include "climatology/CustomYearInits.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>

class CClimateSet;
class CVantrelSet;
class CWxSet;
class Database;
class ProgressSink;

// One station or SIG of the interactive batch: compiles the daily values of
// the 45 built-in variables over every year of its record into a CRawClim,
// with the day's fires, and keeps a "Quick Batch" working-set row of its own
// in vtlDescription while it holds data.
class CQuickBatchHolder
{
public:
    CQuickBatchHolder(Database* db, const QString& id);
    ~CQuickBatchHolder(); // frees the data and the working-set row
    CQuickBatchHolder(const CQuickBatchHolder&) = delete;
    CQuickBatchHolder& operator=(const CQuickBatchHolder&) = delete;

    // Frees what was held, compiles the station or SIG, appends the
    // working-set row and tallies the fires. False when a database error
    // stopped it (shown; nothing of a station's write-back stays).
    bool CompileStation();
    // Rebuilds the day fire tallies from the holder's working-set row.
    void CompileFires();
    // Deletes the working-set row and every value; the id stays.
    void FreeData();

    CRawClim& Raw() { return m_raw; }
    const CRawClim& Raw() const { return m_raw; }
    CVantrelSet* WorkingSet() const { return m_pWorkingSet.get(); }
    bool IsSIG() const { return m_raw.m_strID.size() > 6; }

    ProgressSink* m_pProgress = nullptr; // not owned
    // Records that reached the rating step, for the progress text.
    int m_nRecords = 0;

private:
    bool Cancelled() const;
    void Send(const QString& text) const;
    void ReadVariables();
    void AllocateValues(int firstYear, int years);
    void AppendWorkingSetRow();
    struct StationRun;
    void CompileOneStation();
    // Walks the station's rows into the raw values; the rows rated.
    int CompileRows(StationRun& run, CWxSet& wx, const std::map<int, CustomInit>& inits);
    void CompileSIG();
    // The request position of a variable index (VarID - 1), -1 when the
    // options have no row for it.
    int PositionOf(int varIndex) const;

    Database* m_pDatabase;
    CRawClim m_raw;
    std::unique_ptr<CVantrelSet> m_pWorkingSet;
    std::unique_ptr<CClimateSet> m_pClimateSet;
    std::array<int, 104> m_position{};
    std::array<unsigned char, 104> m_bHigh{};
};

// "Quick Batch" working-set rows left behind by an interactive batch that
// did not end (the holders delete their own rows when they are freed).
void RemoveQuickBatchRows(Database& db);

// The interactive batch window's title: "Interactive Batch - " and the ids
// joined by ",".
QString QuickBatchTitle(const QStringList& ids);

// Gives a holder's working-set row the project working set's annual filter
// and, where they fall inside the holder's years, its first and last year.
// The period length stays "1".
void NarrowHolderRow(CVantrelSet& holderRow, const CVantrelSet& projectRow);
