/*
 * Deletes the leftover rows by their Description in one transaction; finding none is harmless.
 */
#include "database/QuickBatchRows.h"

#include "platform/db/Database.h"

void RemoveQuickBatchRows(Database& db)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlDescription] WHERE [Description] = ?"), {kQuickBatchDescription});
    trans.Commit();
}
