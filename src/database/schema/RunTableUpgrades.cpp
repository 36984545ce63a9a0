/*
 * Brings the saved-run and pocket card tables of an older project up to the current columns. Each
 * upgrade reads the column list once, before any change, and hands it to AddMissing and AddGroup,
 * which send ALTER TABLE statements through ExecuteQuietly. The pocket card upgrade also moves
 * data and drops a column, and there the order of the statements matters.
 */
#include "database/schema/RunTableUpgrades.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace SchemaSteps;

namespace {

// Column name and SQL type, both pasted into the statement as text. The name goes inside brackets,
// which is what allows a name with a slash such as SIG/Station.
struct Addition
{
    const char* column;
    const char* type;
};

// Adds each missing column of the list, each statement on its own.
void AddMissing(Database& db, const char* table, const QStringList& present,
                std::initializer_list<Addition> additions)
{
    for (const Addition& a : additions) {
        if (!HasColumn(present, QLatin1String(a.column)))
            ExecuteQuietly(
                db, QStringLiteral("ALTER TABLE [%1] ADD [%2] %3")
                        .arg(QLatin1String(table), QLatin1String(a.column), QLatin1String(a.type)));
    }
}

// The five columns of a group V to Z, probed by the first; the first
// failure skips the rest of the group.
void AddGroup(Database& db, const char* table, const QStringList& present, const char* prefix,
              const char* type)
{
    // With prefix SCM_ this looks for SCM_V; when it is present, W to Z are not looked up.
    if (HasColumn(present, QLatin1String(prefix) + QLatin1Char('V')))
        return;
    // V has to come first because it is the column the probe looks for: a group that failed at V
    // is tried again whole at the next open.
    for (const char letter : {'V', 'W', 'X', 'Y', 'Z'}) {
        if (!ExecuteQuietly(db, QStringLiteral("ALTER TABLE [%1] ADD [%2%3] %4")
                                    .arg(QLatin1String(table), QLatin1String(prefix),
                                         QString(QLatin1Char(letter)), QLatin1String(type))))
            return;
    }
}

} // namespace

void UpgradeRunsTable(Database& db)
{
    // Existing runs have a null BatchInc afterwards, as no value is written once the column is
    // added.
    AddMissing(db, "vtlRuns", ListColumns(db, QStringLiteral("vtlRuns")),
               {{"BatchInc", "INTEGER"}});
}

void UpgradeRunClimateOptionsTable(Database& db)
{
    AddMissing(db, "vtlRunClimateOptions", ListColumns(db, QStringLiteral("vtlRunClimateOptions")),
               {{"FilterValue", "DOUBLE"}});
}

void UpgradeRunWxStationTable(Database& db)
{
    // One list serves all three calls and needs no refresh between them, since each call adds
    // different columns.
    const QStringList present = ListColumns(db, QStringLiteral("vtlRunWxStation"));
    AddMissing(db, "vtlRunWxStation", present,
               {{"WRCC_ID", "CHAR(4)"},
                {"UseStick", "INTEGER"},
                {"UseDormant", "INTEGER"},
                {"DormantJulian", "DATETIME"},
                {"RegSchedObs", "INTEGER"},
                {"NESDIS_ID", "CHAR(8)"}});
    AddGroup(db, "vtlRunWxStation", present, "SCM_", "INTEGER");
    AddGroup(db, "vtlRunWxStation", present, "MX_Humid_", "YESNO NOT NULL");
}

void UpgradePocketCardTable(Database& db)
{
    const QStringList present = ListColumns(db, QStringLiteral("vtlPocketCard"));
    AddMissing(db, "vtlPocketCard", present,
               {{"SIG/Station", "CHAR(20)"},
                {"pcRyVal", "INTEGER"},
                {"pcGyVal", "INTEGER"},
                {"pcYVal", "INTEGER"},
                {"ExtraVar", "CHAR(30)"},
                {"CP", "INTEGER"},
                {"NWCGStd", "YESNO NOT NULL"},
                {"RespAgency", "CHAR(35)"}});

    // Tried at every open; on a current table these fail quietly. The card's
    // station moves into SIG/Station before its old column goes; without
    // StationID (or SIG/Station) the copy fails and nothing is dropped.
    ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlPocketCard] DROP CONSTRAINT PrimaryKey"));
    // The result decides whether the old column may go, because dropping StationID before its
    // values are copied would lose them. A row that already has a SIG/Station keeps it. For
    // example, a null SIG/Station beside StationID 123456 becomes 123456.
    if (ExecuteQuietly(db, QStringLiteral("UPDATE [vtlPocketCard] SET [SIG/Station] = [StationID] "
                                          "WHERE [SIG/Station] IS NULL")))
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlPocketCard] DROP StationID"));
}

bool CreateRunPocketCardTable(Database& db)
{
    // The eight columns that UpgradePocketCardTable adds to vtlPocketCard are all here too, with
    // the same types. The upgrades above do not touch this table, so a column added there does not
    // reach it.
    return CreateEmptyTable(
        db,
        QStringLiteral(
            "CREATE TABLE [vtlRunPocketCard] ([runID] INTEGER,[varID] INTEGER,"
            "[FireDangerArea] CHAR(30),[AreaBitmap] CHAR(255),[Index] CHAR(50),"
            "[FuelModelName] CHAR(30),[Year1] INTEGER,[Year2] INTEGER,[Fire1] CHAR(25),"
            "[Fire2] CHAR(25),[Fire3] CHAR(25),[Fire1Value] INTEGER,[Fire2Value] INTEGER,"
            "[Fire3Value] INTEGER,[Fire1Date] DATETIME,[Fire2Date] DATETIME,[Fire3Date] DATETIME,"
            "[Line1] CHAR(25),[Line2] CHAR(25),[Line3] CHAR(25),[WindSpeed] INTEGER,[RH] INTEGER,"
            "[Temp] INTEGER,[LiveFM] INTEGER,[PastExperience] MEMO,[SIG/Station] CHAR(20),"
            "[pcRyVal] INTEGER,[pcGyVal] INTEGER,[pcYVal] INTEGER,[ExtraVar] CHAR(30),[CP] INTEGER,"
            "[RespAgency] CHAR(35),[NWCGStd] YESNO NOT NULL)"));
}
