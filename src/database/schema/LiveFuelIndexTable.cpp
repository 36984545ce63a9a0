/*
 * Creates the live fuel index table in its first form and brings it to its current columns,
 * filling in values for what was added. UpgradeLFITable lists the columns once, adds the absent
 * ones, and lets that first list decide which value steps run. Their order matters: the default
 * row must exist before the precipitation updates, which set every row. Later opens that find all
 * trigger columns skip those steps, so edited values survive.
 */
#include "database/schema/LiveFuelIndexTable.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace SchemaSteps;

namespace {

struct AddedColumn
{
    const char* name;
    const char* type;
};

// The columns later releases added, in the order they are added.
const AddedColumn kAddedColumns[] = {
    {"HerbDaysAvg", "INTEGER"},   {"HerbMaxGSI", "DOUBLE"},     {"HerbGreenup", "DOUBLE"},
    {"HerbMax", "DOUBLE"},        {"HerbMin", "DOUBLE"},        {"HerbTMinMax", "DOUBLE"},
    {"HerbTMinMin", "DOUBLE"},    {"HerbVPDMax", "DOUBLE"},     {"HerbVPDMin", "DOUBLE"},
    {"HerbDaylenMax", "DOUBLE"},  {"HerbDaylenMin", "DOUBLE"},  {"HerbUseVPDAvg", "YESNO"},
    {"WoodyDaysAvg", "INTEGER"},  {"WoodyMaxGSI", "DOUBLE"},    {"WoodyGreenup", "DOUBLE"},
    {"WoodyMax", "DOUBLE"},       {"WoodyMin", "DOUBLE"},       {"WoodyTMinMax", "DOUBLE"},
    {"WoodyTMinMin", "DOUBLE"},   {"WoodyVPDMax", "DOUBLE"},    {"WoodyVPDMin", "DOUBLE"},
    {"WoodyDaylenMax", "DOUBLE"}, {"WoodyDaylenMin", "DOUBLE"}, {"WoodyUseVPDAvg", "YESNO"},
    {"PcpDays", "INTEGER"},       {"HerbPcpDays", "INTEGER"},   {"WoodyPcpDays", "INTEGER"},
    {"PcpMin", "DOUBLE"},         {"PcpMax", "DOUBLE"},         {"HerbPcpMin", "DOUBLE"},
    {"HerbPcpMax", "DOUBLE"},     {"WoodyPcpMin", "DOUBLE"},    {"WoodyPcpMax", "DOUBLE"},
    {"UseRTPrecip", "YESNO"},     {"UseHerbRTPrecip", "YESNO"}, {"UseWoodyRTPrecip", "YESNO"},
    {"SIG_Station", "CHAR(20)"},
};

// GSI limits of the first form's columns 1 to 7.
const QStringList kGsiColumns = {
    QStringLiteral("LFIdaysAvg"), QStringLiteral("TminMin"),   QStringLiteral("TminMax"),
    QStringLiteral("VPDMin"),     QStringLiteral("VPDMax"),    QStringLiteral("DaylenMin"),
    QStringLiteral("DaylenMax"),
};
// Matched to kGsiColumns by position: LFIdaysAvg 21, TminMin -2.0, TminMax 5.0, and so on. Change
// both lists together.
const QVariantList kGsiValues = {21, -2.0, 5.0, 900.0, 4100.0, 36000.0, 39600.0};

// The default row's key and its herbaceous and woody values.
const QStringList kDefaultColumns = {
    QStringLiteral("SIG_Station"),    QStringLiteral("HerbDaysAvg"),
    QStringLiteral("WoodyDaysAvg"),   QStringLiteral("HerbMaxGSI"),
    QStringLiteral("WoodyMaxGSI"),    QStringLiteral("HerbGreenup"),
    QStringLiteral("WoodyGreenup"),   QStringLiteral("HerbMax"),
    QStringLiteral("HerbMin"),        QStringLiteral("WoodyMax"),
    QStringLiteral("WoodyMin"),       QStringLiteral("HerbTMinMin"),
    QStringLiteral("HerbTMinMax"),    QStringLiteral("WoodyTMinMin"),
    QStringLiteral("WoodyTMinMax"),   QStringLiteral("HerbVPDMin"),
    QStringLiteral("HerbVPDMax"),     QStringLiteral("WoodyVPDMin"),
    QStringLiteral("WoodyVPDMax"),    QStringLiteral("HerbDaylenMin"),
    QStringLiteral("HerbDaylenMax"),  QStringLiteral("WoodyDaylenMin"),
    QStringLiteral("WoodyDaylenMax"), QStringLiteral("HerbUseVPDAvg"),
    QStringLiteral("WoodyUseVPDAvg"),
};
// One value for each of the 25 names in kDefaultColumns, in the same order. For example, the
// eighth to eleventh give HerbMax 250.0, HerbMin 30.0, WoodyMax 200.0 and WoodyMin 60.0. A value
// out of place would go into the wrong column without an error.
const QVariantList kDefaultValues = {
    QStringLiteral("######"), 21, 21, 1.0, 1.0, 0.5, 0.5, 250.0, 30.0, 200.0, 60.0,
    -2.0, 5.0, -2.0, 5.0, 900.0, 4100.0, 900.0, 4100.0,
    36000.0, 39600.0, 36000.0, 39600.0, 1, 1,
};

// Step 4: the first row, in the order the table returns its rows, becomes
// the default row; an empty table gets one.
void MakeDefaultRow(Database& db)
{
    // Builds "[SIG_Station] = ?, [HerbDaysAvg] = ?, ..." from the same list that names the insert
    // columns, so the update and the insert cannot drift apart.
    QStringList sets;
    for (const QString& column : kDefaultColumns)
        sets << QStringLiteral("[%1] = ?").arg(column);
    // Only the row with the lowest rowid changes. In an empty table MIN gives null, which equals
    // no rowid, so no row is affected.
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlLFI] SET %1 "
                                 "WHERE rowid = (SELECT MIN(rowid) FROM [vtlLFI])")
                      .arg(sets.join(QStringLiteral(", "))),
                  kDefaultValues);
    if (db.GetRowsAffected() > 0)
        return;
    // Reached only when the update found no row. Seven limits, UseVPDAvg and 25 defaults make 33
    // columns with 33 values. UseVPDAvg is 1 here, while a row updated above keeps the value it
    // had.
    InsertRow(db, QStringLiteral("vtlLFI"),
              kGsiColumns + QStringList{QStringLiteral("UseVPDAvg")} + kDefaultColumns,
              kGsiValues + QVariantList{1} + kDefaultValues);
}

} // namespace

bool CreateLFITable(Database& db)
{
    // Only the first eight columns belong here. UpgradeLFITable takes an absent column as the sign
    // that its values are still to be written, so a trigger column added to this statement would
    // switch off its value step for new tables.
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlLFI] ([LFIdaysAvg] INTEGER,[TminMin] DOUBLE,[TminMax] DOUBLE,"
        "[VPDMin] DOUBLE,[VPDMax] DOUBLE,[DaylenMin] DOUBLE,[DaylenMax] DOUBLE,"
        "[UseVPDAvg] YESNO NOT NULL)"));
}

void UpgradeLFITable(Database& db, bool bLFITableExisted)
{
    // 1. What is there before anything is added decides every later step.
    const QStringList present = ListColumns(db, QStringLiteral("vtlLFI"));
    // Answers from the list taken above, so it still says no for HerbDaysAvg after step 2 has
    // added it. A fresh listing would say yes, and steps 4 to 7 would be skipped.
    const auto had = [&](const char* name) {
        return HasColumn(present, QString::fromLatin1(name));
    };

    // 2. Each missing column on its own.
    for (const AddedColumn& column : kAddedColumns) {
        if (!had(column.name))
            ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlLFI] ADD [%1] %2")
                                   .arg(QLatin1String(column.name), QLatin1String(column.type)));
    }

    // 3. A table created in this open gets its first row.
    if (!bLFITableExisted) {
        // The result is not used: after a failure the upgrade goes on, and MakeDefaultRow inserts
        // a full row if the table is still empty. After a success, step 4 turns this row into
        // "######" and leaves its UseVPDAvg at 0.
        Guarded([&] {
            InsertRow(db, QStringLiteral("vtlLFI"),
                      kGsiColumns + QStringList{QStringLiteral("UseVPDAvg")},
                      kGsiValues + QVariantList{0});
        });
    }

    // 4 to 7 run only in the open that adds their trigger column; their
    // errors go to the caller.
    if (!had("HerbDaysAvg"))
        MakeDefaultRow(db);
    // There is no WHERE, so station rows get the value as well as the default row. One trigger
    // column stands for its whole group here and in the next two steps.
    if (!had("PcpDays"))
        db.ExecuteSQL(QStringLiteral(
            "UPDATE [vtlLFI] SET [PcpDays] = 30, [HerbPcpDays] = 30, [WoodyPcpDays] = 30"));
    if (!had("PcpMin"))
        db.ExecuteSQL(QStringLiteral(
            "UPDATE [vtlLFI] SET [PcpMin] = 0.5, [HerbPcpMin] = 0.5, [WoodyPcpMin] = 0.5, "
            "[PcpMax] = 1.5, [HerbPcpMax] = 1.5, [WoodyPcpMax] = 1.5"));
    if (!had("UseRTPrecip"))
        db.ExecuteSQL(QStringLiteral(
            "UPDATE [vtlLFI] SET [UseRTPrecip] = 0, [UseHerbRTPrecip] = 0, [UseWoodyRTPrecip] = 0"));
}
