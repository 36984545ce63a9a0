#include "batch/RunRestore.h"

#include "database/CRunSave.h"
#include "database/CRunsSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

namespace {

// Reads the row back after a rollback, so the members show what is stored.
void ReloadRow(CVantrelSet* pSet, long position)
{
    if (position > 0 && pSet->IsOpen())
        pSet->SetAbsolutePosition(position);
}

} // namespace

bool RestoreSavedRun(int runID, CVantrelSet* pSet)
{
    Database* db = pSet->m_pDatabase;
    const long position = pSet->GetAbsolutePosition();
    try {
        Transaction trans(*db); // rolls back unless committed
        CRunSave save(db);
        if (!save.RestoreRun(runID, pSet)) {
            ReloadRow(pSet, position);
            return false;
        }
        // A run holds no rows of a kind it did not save: those steps report
        // false and leave the current rows as they are.
        save.RestoreClimateOptions(runID, pSet);
        save.RestoreStations(runID, pSet);
        save.RestoreFireOptions(runID, pSet);
        trans.Commit();
    } catch (const DbException&) {
        ReloadRow(pSet, position);
        throw;
    }
    return true;
}

QString CheckRestoreRunID(Database* db, int runID)
{
    const int limit = CRunSave::GetNextRunID(db);
    g_nCurrentRunID = limit;
    if (runID < 1 || runID > limit)
        return QStringLiteral("ERROR: A valid run ID was not selected.\n");
    CRunsSet runs(db);
    runs.m_strFilter = CFormat("[runID] = %d", runID);
    runs.Open();
    if (runs.IsEOF())
        return CFormat("ERROR: The selected run ID (%d) was not found.", runID);
    return QString();
}

QString ContainsText(const QString& column, const QString& text)
{
    // instr takes the text as it is: no pattern characters.
    return QStringLiteral("instr(lower(%1), lower(%2)) > 0").arg(column, SqlQuote(text));
}

QString RunListCondition(const QString& sigStation, const QString& description)
{
    QStringList parts;
    if (!sigStation.isEmpty())
        parts << ContainsText(QStringLiteral("vtlRunDescription.SIG_Station"), sigStation);
    if (!description.isEmpty())
        parts << ContainsText(QStringLiteral("vtlRuns.Description"), description);
    return parts.join(QStringLiteral(" AND "));
}

QString RunListSql(const QString& sigStation, const QString& description, bool reverse)
{
    QString sql = QStringLiteral("SELECT * FROM vtlRuns, vtlRunDescription "
                                 "WHERE vtlRuns.runID = vtlRunDescription.runID");
    const QString condition = RunListCondition(sigStation, description);
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    sql += reverse ? QStringLiteral(" ORDER BY vtlRuns.runID DESC") : QStringLiteral(" ORDER BY vtlRuns.runID");
    return sql;
}
