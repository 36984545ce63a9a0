/*
 * Deletes saved runs, purges them by the stored scheme, and writes option values back when a
 * project closes. PurgeSavedRuns reads the scheme, walks the runs to collect the ids to drop, then
 * hands each to DeleteSavedRun under one enclosing transaction. LastRun text is parsed only under
 * scheme 1, where age decides. The two option writers work on the same row, and both set the
 * run-saving switch.
 */
#include "database/RunMaintenance.h"

#include "database/CBatchOptionsSet.h"
#include "database/CRunsSet.h"
#include "database/CVTLOptsSet.h"
#include "platform/db/Database.h"
#include "database/ProgramOptions.h"
#include "rating/StateFileReport.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const char* const kRunTables[] = {
    "vtlRuns",           "vtlRunClimateOptions", "vtlRunDescription", "vtlRunFireAssociations",
    "vtlRunFireOptions", "vtlRunOptions",        "vtlRunPocketCard",  "vtlRunWxStation",
};

constexpr int kNoPurge = 2;
constexpr long kDefaultKeptRuns = 1000;
// Runs used within this many seconds are kept by scheme 1: 14 days and 1 second.
constexpr long long kUnusedSeconds = 14LL * 86400 + 1;

// LastRun as the program writes it ("2023/01/27-13:45:00"), or a date in one
// of the common forms. False when it reads as neither.
bool ParseLastRun(const QString& text, DateTime& when)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // sscanf returns 6 even when text follows the seconds, so %n must also report the full length:
    // the 19 characters of 2023/01/27-13:45:00 pass, while the same stamp with a trailing Z goes
    // on to the general parser.
    if (std::sscanf(bytes.constData(), "%4d/%2d/%2d-%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s,
                    &used) == 6 &&
        used == bytes.size()) {
        when = DateTime(y, mo, d, h, mi, s);
        return when.GetStatus() == DateTime::valid;
    }
    return when.ParseDateTime(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool UnusedTooLong(const QString& lastRun, const DateTime& now)
{
    DateTime when;
    if (!ParseLastRun(lastRun, when))
        return false; // counts as used now
    // The limit is 1209601 seconds and the test below is strict: a run 1209601 seconds old stays,
    // one of 1209602 goes. A LastRun later than now gives a negative span and stays.
    const DateTimeSpan span = now - when;
    if (span.GetStatus() != DateTimeSpan::valid)
        return false;
    // Whole seconds: stamps carry no fractions, the day count does.
    return std::llround(span.GetTotalSeconds()) > kUnusedSeconds;
}

} // namespace

int DeleteSavedRun(Database& db, int runID)
{
    // PurgeSavedRuns calls this with its own transaction open, so this one has to work nested.
    Transaction trans(db);
    for (const char* table : kRunTables)
        db.ExecuteSQL(
            QStringLiteral("DELETE FROM [%1] WHERE [runID] = ?").arg(QLatin1String(table)),
            {runID});
    // Overlay lines of run 0 are the current ones, not a saved run's.
    if (runID != 0)
        db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlOverlays] WHERE [runID] = ?"), {runID});
    trans.Commit();
    return 0;
}

int PurgeSavedRuns(Database& db, const DateTime& now)
{
    // These defaults stand when the options row is new or either field is null; scheme 2 then
    // returns before any run is read.
    long scheme = kNoPurge;
    long keep = kDefaultKeptRuns;
    {
        CBatchOptionsSet options(&db);
        options.Open();
        if (options.IsEOF()) {
            options.AddNew();
            options.m_maintScheme = kNoPurge;
            options.m_maintValue = kDefaultKeptRuns;
            options.Update();
        } else if (!options.IsFieldNull(&options.m_maintScheme) &&
                   !options.IsFieldNull(&options.m_maintValue)) {
            // A scheme or count never set must not read as "keep none".
            scheme = options.m_maintScheme;
            keep = options.m_maintValue;
        }
    }
    if (scheme != 0 && scheme != 1)
        return 0;

    // Ids are gathered first and the run set goes out of scope before anything is deleted, so no
    // row vanishes under the walk.
    std::vector<int> doomed;
    {
        CRunsSet runs(&db);
        runs.m_strSort = QStringLiteral("[runID] DESC");
        runs.Open();
        // seen counts every run visited, whatever its age. With keep at 2 and runs 9, 7 and 4,
        // runs 9 and 7 stay and only 4 is judged; a keep of 0 or less spares none from judgement.
        for (long seen = 0; !runs.IsEOF(); runs.MoveNext(), ++seen) {
            if (seen < keep)
                continue;
            if (scheme == 0 || UnusedTooLong(runs.m_LastRun, now))
                doomed.push_back(static_cast<int>(runs.m_runID));
        }
    }
    if (doomed.empty())
        return 0;

    Transaction trans(db);
    // DeleteSavedRun leaves batch membership alone, so the purge clears it here; otherwise batches
    // would list runs that are gone.
    for (const int runID : doomed) {
        DeleteSavedRun(db, runID);
        db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlBatchRuns] WHERE [runID] = ?"), {runID});
    }
    trans.Commit();
    return 0;
}

void StoreRunSaving(Database& db, int bRunSaveOn)
{
    CVTLOptsSet options(&db);
    options.Open();
    options.Edit();
    options.m_RunSaveOn = bRunSaveOn;
    options.Update();
}

void WriteOptionsOnClose(Database& db, const ProgramOptions& options, int bRunSaveOn)
{
    CVTLOptsSet o(&db);
    o.Open();
    // Unlike StoreRunSaving, this tests for an empty table, so closing a project without an
    // options row does not fail.
    if (o.IsEOF())
        return;
    o.Edit();
    o.m_CP1 = options.m_nCP1;
    o.m_CP1Color = options.m_nCP1Color;
    o.m_CP2 = options.m_nCP2;
    o.m_CP2Color = options.m_nCP2Color;
    o.m_RunSaveOn = bRunSaveOn;
    o.m_PctWxVarID = options.m_nPctWxVarID;
    o.m_MaxMissWx = options.m_nMaxMissWx;
    o.m_LastGfxFmt = options.m_nLastGfxFmt;
    o.m_EventHours = 1;
    o.m_EventDays = 1;
    // Columns numbered from 1 are paired with option arrays indexed from 0, so the order within
    // each list matters: index 0 fills column 1.
    long* const overlayYear[] = {&o.m_OverlayYear1, &o.m_OverlayYear2, &o.m_OverlayYear3};
    long* const overlayColor[] = {&o.m_OverlayColor1, &o.m_OverlayColor2, &o.m_OverlayColor3};
    long* const overlayWidth[] = {&o.m_OverlayWidth1, &o.m_OverlayWidth2, &o.m_OverlayWidth3};
    long* const overlayStyle[] = {&o.m_OverlayStyle1, &o.m_OverlayStyle2, &o.m_OverlayStyle3};
    for (int i = 0; i < 3; ++i) {
        *overlayYear[i] = options.m_nOverlayYear[i];
        *overlayColor[i] = options.m_nOverlayColor[i];
        *overlayWidth[i] = options.m_nOverlayWidth[i];
        *overlayStyle[i] = options.m_nOverlayStyle[i];
    }
    long* const mergeColor[] = {&o.m_MergeColor1, &o.m_MergeColor2, &o.m_MergeColor3,
                                &o.m_MergeColor4};
    long* const mergeStyle[] = {&o.m_MergeStyle1, &o.m_MergeStyle2, &o.m_MergeStyle3,
                                &o.m_MergeStyle4};
    long* const mergeWidth[] = {&o.m_MergeWidth1, &o.m_MergeWidth2, &o.m_MergeWidth3,
                                &o.m_MergeWidth4};
    for (int i = 0; i < 4; ++i) {
        *mergeColor[i] = options.m_nMergeColor[i];
        *mergeStyle[i] = options.m_nMergeStyle[i];
        *mergeWidth[i] = options.m_nMergeWidth[i];
    }
    o.m_EnableFuture = options.m_nEnableFuture;
    o.Update();
}

void DeleteRatingStateFiles(const QString& projectDir)
{
    // Only the files this process saved: another program with a project in
    // the same folder may be saving its own.
    if (!projectDir.isEmpty())
        RemoveSavedStateFiles(QFile::encodeName(projectDir).constData());
}
