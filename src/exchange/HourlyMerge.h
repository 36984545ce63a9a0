#pragma once

#include "exchange/WxImportRows.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

class CWxSet;
class Database;
struct PrecipChanges;
class DbException;
class ProgressSink;
struct ResolvedStation;

// Texts to the progress dialog at most about 20 a second.
class ThrottledText
{
public:
    explicit ThrottledText(ProgressSink& sink);
    template <class MakeText> void Send(MakeText make)
    {
        if (m_bFirst || m_timer.elapsed() >= 50) {
            m_bFirst = false;
            m_timer.restart();
            SetText(make());
        }
    }

private:
    void SetText(const QString& text);
    ProgressSink& m_sink;
    QElapsedTimer m_timer;
    bool m_bFirst = true;
};

// Counters of a staged merge into WXObs.
struct MergeCounts
{
    long errors = 0;
    long appended = 0;
    long updated = 0;
    long duplicates = 0;
};

// Merges a station's staged hourly rows into WXObs: time duplicates are
// rejected, a row of the same time is updated by the overwrite rule, others
// are appended. Each staged row taken raises processed.
class HourlyMerge
{
public:
    HourlyMerge(Database& db, FILE* log, long& processed, ProgressSink& sink, bool bOverwrite,
                MergeCounts& counts, ThrottledText& text);

    // Until the staged rows end or a cancel. wx is open on the station's
    // WXObs rows in time order.
    void MergeStation(CWxSet& staged, CWxSet& wx, const ResolvedStation& st);

    bool m_bDailyObsNeedsSow = true; // an "R" row is daily only with a state of weather
    bool m_bWarnLargePrecip = true;
    long m_nProgressTotal = 0;       // staged rows, for the progress position; 0 shows none
    // Precipitation worked out for the staged rows but not written to them.
    const PrecipChanges* m_pStagedPrecip = nullptr;

private:
    int DailyObs(const QString& type, long hour, bool bSow, int obsHour) const;
    void EditRow(CWxSet& staged, CWxSet& wx, const ResolvedStation& st);
    void AppendRow(CWxSet& staged, const QString& target6, const ResolvedStation& st);
    void WriteFailed(const CWxSet& staged, const DbException& e);

    int m_nPercent = -1; // last position shown
    FILE* m_pLog;
    long& m_nProcessed;
    ProgressSink& m_sink;
    bool m_bOverwrite;
    MergeCounts& m_counts;
    ThrottledText& m_text;
    WxRowInserter m_append;
};
