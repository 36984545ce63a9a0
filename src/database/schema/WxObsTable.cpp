/*
 * Brings the weather observation table up to its current columns and indexes, and has the daily
 * observations marked. UpgradeWxObsTable compares the column catalogue with kAdded, adds what is
 * absent and leaves word in SchemaFlags; m_bCheckDailyObs tells the caller that the daily flags
 * need attention. FlagDailyObservations does the marking, station by station, through CWxSet. It
 * works on the DailyObs column, so the upgrade has to come first.
 */
#include "database/schema/WxObsTable.h"

#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "database/schema/SchemaFlags.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/CColumns.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

namespace {

using SchemaSteps::ExecuteQuietly;

// Columns later releases added, in the order they are added.
enum WxColumn {
    SolarRadiation, WetFlag, GustDir, GustSpd, HourlyPrecip, SR_SOW, SR_WetFlag, SnowFlag,
    Hour, DailyObs, FM_1, FM_10, FM_100, FM_1000, FuelTemperature, kWxColumnCount
};

// Which flag an addition raises once it has been tried.
enum class Raises { Nothing, Upgraded, CheckDailyObs };

struct AddedColumn
{
    const char* name;
    const char* type;
    Raises raises;
};

// Indexed by WxColumn, so row i must describe enumerator i: the code below picks out DailyObs and
// FM_1000 by index. A new column goes into both lists at the same place, before kWxColumnCount.
const AddedColumn kAdded[kWxColumnCount] = {
    {"SolarRadiation", "INTEGER", Raises::Upgraded},
    {"WetFlag", "INTEGER", Raises::Upgraded},
    {"GustDir", "INTEGER", Raises::Upgraded},
    {"GustSpd", "INTEGER", Raises::Upgraded},
    {"HourlyPrecip", "REAL", Raises::Upgraded},
    {"SR_SOW", "INTEGER", Raises::Nothing},
    {"SR_WetFlag", "INTEGER", Raises::Nothing},
    {"SnowFlag", "INTEGER", Raises::Nothing},
    {"Hour", "INTEGER", Raises::CheckDailyObs},
    {"DailyObs", "SHORT", Raises::CheckDailyObs},
    {"FM_1", "REAL", Raises::Nothing},
    {"FM_10", "REAL", Raises::Nothing},
    {"FM_100", "REAL", Raises::Nothing},
    {"FM_1000", "REAL", Raises::Nothing},
    {"FuelTemperature", "REAL", Raises::Nothing},
};

// The daily flag of the observations, to find one daily row.
class DailyObsSet : public Recordset
{
public:
    explicit DailyObsSet(Database* pDatabase) : Recordset(pDatabase) {}
    QString GetDefaultSQL() const override { return QStringLiteral("[WXObs]"); }
    void DoFieldExchange(FieldExchange& fx) override { fx.Long("[DailyObs]", m_DailyObs); }
    long m_DailyObs = 0;
};


void Raise(SchemaFlags& flags, Raises raises)
{
    // Flags are only set here, never cleared, so one raised by an earlier step survives.
    if (raises == Raises::Upgraded)
        flags.m_bUpgraded = true;
    else if (raises == Raises::CheckDailyObs)
        flags.m_bCheckDailyObs = true;
}

} // namespace

void UpgradeWxObsTable(Database& db, SchemaFlags& flags)
{
    bool present[kWxColumnCount] = {};
    bool bFm1000Mistyped = false;
    try {
        CColumns cols(&db);
        cols.m_strCatalogTable = QStringLiteral("WxObs");
        cols.Open();
        for (; !cols.IsEOF(); cols.MoveNext()) {
            for (int i = 0; i < kWxColumnCount; ++i) {
                if (cols.column_name.compare(QLatin1String(kAdded[i].name), Qt::CaseInsensitive) != 0)
                    continue;
                present[i] = true;
                // FM_1000 is the one column whose type is checked. If it is not REAL it is dropped
                // and added again further down, and its stored values go with it.
                if (i == FM_1000
                    && cols.type_name.compare(QLatin1String("REAL"), Qt::CaseInsensitive) != 0)
                    bFm1000Mistyped = true;
            }
        }
        cols.Close();
    } catch (const DbException&) {
        // Columns not listed yet count as absent; their additions are tried.
    }

    for (int i = 0; i < kWxColumnCount; ++i) {
        const QString name = QLatin1String(kAdded[i].name);
        const QString add = QStringLiteral("ALTER TABLE [WxObs] ADD [%1] %2")
                                .arg(name, QLatin1String(kAdded[i].type));
        if (!present[i]) {
            // Fails quietly if the column exists after all, as it may when the catalogue could not
            // be read. The flag below is raised either way, since it records the attempt and not
            // its success.
            ExecuteQuietly(db, add);
            if (i == DailyObs)
                ExecuteQuietly(db, QStringLiteral("CREATE INDEX [DailyObs] ON WxObs([DailyObs] ASC)"));
            Raise(flags, kAdded[i].raises);
        } else if (i == FM_1000 && bFm1000Mistyped) {
            ExecuteQuietly(db, QStringLiteral("ALTER TABLE [WxObs] DROP COLUMN [FM_1000]"));
            ExecuteQuietly(db, add);
        }
    }

    // The key is a unique index; on a table that has them these fail.
    ExecuteQuietly(db, QStringLiteral(
        "ALTER TABLE WxObs ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID, ObsDate)"));
    ExecuteQuietly(db, QStringLiteral("CREATE INDEX iStationID ON WXObs (StationID)"));
    ExecuteQuietly(db, QStringLiteral("CREATE INDEX iObsDate ON WXObs (ObsDate)"));
    ExecuteQuietly(db, QStringLiteral("CREATE INDEX iStationIDObsDate ON WXObs (StationID, ObsDate)"));
    ExecuteQuietly(db, QStringLiteral(
        "CREATE INDEX iStationIDDailyObsObsDate ON WXObs (StationID, DailyObs, ObsDate)"));

    // Not guarded: an error here goes to the open.
    DailyObsSet daily(&db);
    // Comes after the additions because the filter reads DailyObs. Finding no row with 1, as in an
    // empty table, asks for the check even if no column was added.
    daily.m_strFilter = QStringLiteral("[DailyObs]=1");
    daily.Open(Recordset::forwardOnly, QString(), Recordset::readOnly);
    if (daily.IsEOF())
        flags.m_bCheckDailyObs = true;
    daily.Close();
}

// One transaction covers all stations, so an error at one leaves every flag as it was.
// Observations whose station is not in the station table are not touched.
void FlagDailyObservations(Database& db)
{
    // No hour of the day matches a station without a scheduled hour.
    constexpr int kNoHour = -1;

    Transaction trans(db);
    CSIGStationSet stations(&db);
    stations.m_strSort = QStringLiteral("[StationID]");
    stations.Open();
    for (; !stations.IsEOF(); stations.MoveNext()) {
        CWxSet wx(&db);
        wx.m_strFilter = QStringLiteral("[StationID]=") + SqlQuote(stations.m_StationID);
        // A day is a run of rows of one date, so the rows go in date order.
        wx.m_strSort = QStringLiteral("[ObsDate]");
        wx.Open();
        // A null RegSchedObs must not pass as an hour, since 0 would mean midnight; kNoHour goes
        // in its place.
        wx.SetDailyObsFlags(stations.IsFieldNull(&stations.m_RegSchedObs)
                                ? kNoHour
                                : static_cast<int>(stations.m_RegSchedObs));
        wx.Close();
    }
    stations.Close();
    trans.Commit();
}
