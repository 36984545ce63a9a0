/*
 * Keeps batches of saved runs and the include marks from which they are built. The marks in
 * vtlRuns are the working selection: MarkBatchRuns loads a batch into them, SetRunMark and
 * SetAllRunMarks change them, and CreateBatch and SaveBatch copy them into vtlBatchRuns. The rest
 * stores the maintenance scheme, purges or deletes runs, and formats text for the dialogs. Writing
 * functions open a Transaction and commit as their last database step, so an early return or an
 * exception leaves before the commit.
 */
#include "batch/BatchEdit.h"

#include "batch/BatchOptions.h"
#include "database/CBatchRunsSet.h"
#include "database/CRunsSet.h"
#include "database/RunMaintenance.h"
#include "platform/db/Database.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"
#include "platform/time/DateTime.h"

#include <QVariant>

#include <algorithm>

namespace {

// Year first and zero-padded, so even a plain text comparison, as in a sort on [CreatedOn],
// follows time.
QString Now()
{
    return QString::fromStdString(DateTime::GetCurrentTime().Format("%Y/%m/%d-%H:%M:%S"));
}

// Opens no transaction of its own and only adds rows, so the caller must hold one and must first
// remove the batch's old rows, as SaveBatch does. MarkedRuns has read the full list before the
// first insert.
void WriteBatchRuns(Database& db, int batchID)
{
    for (const int run : MarkedRuns(db))
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlBatchRuns] ([batchID], [runID]) VALUES (?, ?)"),
                      {batchID, run});
}

} // namespace

bool SetRunMark(Database& db, int runID, bool on)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlRuns] SET [BatchInc] = ? WHERE [runID] = ?"), {on ? 1 : 0, runID});
    // The count belongs to the latest statement, so it must be read before anything else runs on
    // the database.
    const bool found = db.GetRowsAffected() > 0;
    trans.Commit();
    return found;
}

void SetAllRunMarks(Database& db, bool on)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlRuns] SET [BatchInc] = ?"), {on ? 1 : 0});
    trans.Commit();
}

std::vector<int> MarkedRuns(Database& db)
{
    CRunsSet runs(&db);
    runs.m_strFilter = QStringLiteral("[BatchInc] = 1");
    runs.Open();
    std::vector<int> out;
    for (; !runs.IsEOF(); runs.MoveNext())
        out.push_back(int(runs.m_runID));
    return out;
}

// The marks are one set shared by all batches, so the old selection is cleared first. If the batch
// lists runs 3 and 5 and run 5 is gone from vtlRuns, the UPDATE finds only run 3.
void MarkBatchRuns(Database& db, int batchID)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlRuns] SET [BatchInc] = 0"), {});
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlRuns] SET [BatchInc] = 1 WHERE [runID] IN "
                                 "(SELECT [runID] FROM [vtlBatchRuns] WHERE [batchID] = ?)"),
                  {batchID});
    trans.Commit();
}

// MAX over an empty table gives null, hence the separate 1. With batches 1, 2 and 7 the result is
// 8: gaps are not filled, but the number of a deleted highest batch comes round again.
int NextBatchID(Database& db)
{
    const QVariant max = db.QueryValue(QStringLiteral("SELECT MAX([batchID]) FROM [vtlBatch]"), {});
    return max.isNull() ? 1 : max.toInt() + 1;
}

// The description check, the choice of number and the inserts share one transaction, so they work
// as one step.
BatchWrite CreateBatch(Database& db, const QString& description, int* pNewID)
{
    Transaction trans(db);
    const QVariant used =
        db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlBatch] WHERE [Description] = ?"), {description});
    if (used.toInt() > 0)
        return BatchWrite::DescriptionInUse;
    const int id = NextBatchID(db);
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlBatch] ([batchID], [Description], [CreatedOn]) VALUES (?, ?, ?)"),
                  {id, description, Now()});
    WriteBatchRuns(db, id);
    trans.Commit();
    // Set only after the commit, so on a refusal or a database error the caller's variable keeps
    // its old value.
    if (pNewID)
        *pNewID = id;
    return BatchWrite::Written;
}

BatchWrite SaveBatch(Database& db, int batchID, const QString& description)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlBatch] SET [Description] = ? WHERE [batchID] = ?"),
                  {description, batchID});
    // The rename doubles as the test that the batch exists. Returning here keeps run rows from
    // being written for a batch number that has no vtlBatch row.
    if (db.GetRowsAffected() == 0)
        return BatchWrite::BatchNotFound;
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlBatchRuns] WHERE [batchID] = ?"), {batchID});
    WriteBatchRuns(db, batchID);
    trans.Commit();
    return BatchWrite::Written;
}

bool DeleteBatch(Database& db, int batchID)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlBatch] WHERE [batchID] = ?"), {batchID});
    if (db.GetRowsAffected() == 0)
        return false;
    // These rows must go with the batch, because NextBatchID can reuse the number and a new batch
    // would then inherit them.
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlBatchRuns] WHERE [batchID] = ?"), {batchID});
    trans.Commit();
    return true;
}

QString BatchSortFor(int col, bool descending)
{
    static const char* const ascending[] = {"[batchID],[LastRun]", "[Description],[batchID]",
                                            "[CreatedOn],[Description]", "[LastRun],[Description]"};
    static const char* const down[] = {"[batchID] DESC", "[Description] DESC", "[CreatedOn] DESC",
                                       "[LastRun] DESC"};
    // The arrays have four entries, so this check guards the index; other columns sort by number
    // whatever the direction. Column 2 gives "[CreatedOn],[Description]" ascending and
    // "[CreatedOn] DESC" descending.
    if (col < 0 || col > 3)
        return QStringLiteral("[batchID]");
    return QString::fromLatin1(descending ? down[col] : ascending[col]);
}

// Choice 1 with "250" gives {1, 250}. Choice 2, or an unknown one, gives {2, 1000} and ignores the
// text.
RunMaintenanceScheme MaintenanceSchemeFrom(int scheme, const QString& limitText)
{
    if (scheme != 0 && scheme != 1)
        return {2, 1000};
    return {scheme, ReadTypedWhole(limitText).value};
}

// Reading may write: the default row is added first, so the queries below find one. Nulls in an
// existing row are treated differently from a missing row: a null scheme reads as 2, but a null
// value reads as 0, not 1000.
RunMaintenanceScheme ReadMaintenanceScheme(Database& db)
{
    Transaction trans(db);
    if (db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlBatchOptions]"), {}).toInt() == 0)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlBatchOptions] ([maintScheme], [maintValue]) VALUES (2, 1000)"),
                      {});
    RunMaintenanceScheme s;
    const QVariant scheme = db.QueryValue(QStringLiteral("SELECT [maintScheme] FROM [vtlBatchOptions] LIMIT 1"), {});
    const QVariant value = db.QueryValue(QStringLiteral("SELECT [maintValue] FROM [vtlBatchOptions] LIMIT 1"), {});
    s.scheme = scheme.isNull() ? 2 : scheme.toLongLong();
    s.value = value.isNull() ? 0 : value.toLongLong();
    trans.Commit();
    return s;
}

void StoreMaintenanceScheme(Database& db, const RunMaintenanceScheme& scheme, int runSaveOn)
{
    Transaction trans(db);
    // An UPDATE adds no row, so the scheme is kept only if vtlBatchOptions already has one, which
    // ReadMaintenanceScheme ensures.
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlBatchOptions] SET [maintScheme] = ?, [maintValue] = ?"),
                  {qlonglong(scheme.scheme), qlonglong(scheme.value)});
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlOpts] SET [RunSaveOn] = ?"), {runSaveOn});
    trans.Commit();
}

void PurgeAllRuns(Database& db)
{
    Transaction trans(db);
    // Table names cannot be bound as SQL parameters, so they are put into the text; they come only
    // from this fixed list. A new table with rows per run needs adding here.
    for (const char* table : {"vtlRuns", "vtlRunOptions", "vtlRunWxStation", "vtlRunFireOptions",
                              "vtlRunClimateOptions", "vtlRunFireAssociations", "vtlRunDescription",
                              "vtlRunPocketCard", "vtlBatchRuns", "vtlBatch"})
        db.ExecuteSQL(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)), {});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlOverlays] WHERE [runID] >= 1"), {});
    trans.Commit();
}

std::vector<int> BatchesOfRun(Database& db, int runID)
{
    CBatchRunsSet rows(&db);
    rows.m_strFilter = CFormat("[runID] = %d", runID);
    rows.Open();
    std::vector<int> out;
    for (; !rows.IsEOF(); rows.MoveNext())
        out.push_back(int(rows.m_batchID));
    return out;
}

QString InBatchesText(const std::vector<int>& batches)
{
    if (batches.empty())
        return QStringLiteral("0");
    QStringList ids;
    for (const int b : batches)
        ids << QString::number(b);
    return CFormat("%d ", int(batches.size())) + QLatin1Char('(') + ids.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

// Unlike DeleteBatch, this does not check that a batch exists: a number that is already gone
// matches no rows and the rest still goes through.
void DeleteRunsAndBatches(Database& db, const std::vector<int>& runs, const std::vector<int>& batches)
{
    Transaction trans(db);
    for (const int run : runs)
        DeleteSavedRun(db, run); // nests in this transaction
    for (const int batch : batches) {
        db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlBatchRuns] WHERE [batchID] = ?"), {batch});
        db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlBatch] WHERE [batchID] = ?"), {batch});
    }
    trans.Commit();
}
