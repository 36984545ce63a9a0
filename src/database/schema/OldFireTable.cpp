#include "database/schema/OldFireTable.h"

#include "database/schema/SchemaFlags.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/CColumns.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

namespace {

using SchemaSteps::ExecuteQuietly;

const char* const kSiteColumns[] = {"Slope", "Elevation", "Aspect", "FuelModel", "FireType"};
constexpr int kSiteColumnCount = 5;
constexpr long kFireNumberWidth = 12;


// Widens FireNumber in place. The numbers never leave the database: they are
// trimmed where they stand and the column is rebuilt with its values, all in
// one transaction, so a failure leaves the old column whole.
void WidenFireNumber(Database& db)
{
    Transaction trans(db);
    ExecuteQuietly(db, QStringLiteral("DROP INDEX FireNumber on Fire"));
    ExecuteQuietly(db, QStringLiteral("DROP INDEX iFireNumber on Fire"));
    // Trimmed of white space; an empty number becomes no number.
    db.ExecuteSQL(QStringLiteral("UPDATE [Fire] SET [FireNumber] = "
                                 "NULLIF(TRIM([FireNumber], char(32, 9, 10, 11, 12, 13)), '')"),
                  {});
    db.ExecuteSQL(QStringLiteral("ALTER TABLE [Fire] ALTER COLUMN [FireNumber] CHAR(12)"));
    trans.Commit();
}

} // namespace

void UpgradeFireTable(Database& db, SchemaFlags& flags)
{
    bool found[kSiteColumnCount] = {};
    bool bNarrow = false;
    try {
        CColumns cols(&db);
        cols.m_strCatalogTable = QStringLiteral("Fire");
        cols.Open();
        for (; !cols.IsEOF(); cols.MoveNext()) {
            for (int i = 0; i < kSiteColumnCount; ++i) {
                if (cols.column_name.compare(QLatin1String(kSiteColumns[i]), Qt::CaseInsensitive) == 0)
                    found[i] = true;
            }
            // The size in characters, whatever unit the length is in.
            if (cols.column_name.compare(QLatin1String("FireNumber"), Qt::CaseInsensitive) == 0
                && cols.precision < kFireNumberWidth)
                bNarrow = true;
        }
        cols.Close();
    } catch (const DbException&) {
        // Columns not listed yet count as missing.
    }

    for (int i = 0; i < kSiteColumnCount; ++i) {
        if (found[i])
            continue;
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [Fire] ADD [%1] CHAR(1)")
                               .arg(QLatin1String(kSiteColumns[i])));
        flags.m_bUpgraded = true;
    }

    if (!bNarrow)
        return;
    try {
        WidenFireNumber(db);
    } catch (const DbException&) {
        // Rolled back: the next open finds the column narrow and tries again.
    }
    flags.m_bUpgraded = true;
}
