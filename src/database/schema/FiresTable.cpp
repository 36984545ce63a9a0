#include "database/schema/FiresTable.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"

namespace {

// The regions of the agency "GACC", in the order their ids are given.
const char* const kGaccRegions[] = {"AICC", "EACC", "GBCC", "NRCC", "NWCC",
                                    "ONCC", "OSCC", "RMCC", "SACC", "SWCC"};

// Opens a statement and reads nothing.
class ProbeSet : public Recordset
{
public:
    explicit ProbeSet(Database* pDatabase) : Recordset(pDatabase) {}
    void DoFieldExchange(FieldExchange&) override {}
};

bool TableOpens(Database& db, const QString& table)
{
    try {
        ProbeSet rs(&db);
        const bool bOpen = rs.Open(Recordset::forwardOnly, QStringLiteral("SELECT * FROM ") + table,
                                   Recordset::readOnly);
        rs.Close();
        return bOpen;
    } catch (const DbException&) {
        return false;
    }
}

// Degrees, minutes and seconds as decimal degrees: missing minutes and
// seconds count as 0; no position when either degree is missing.
QString DecimalDegrees(const char* dd, const char* mm, const char* ss)
{
    return QStringLiteral("CASE WHEN [LatDD] IS NULL OR [LonDD] IS NULL THEN NULL "
                          "ELSE (IFNULL(CAST([%2] AS INTEGER), 0) / 60.0 + CAST([%1] AS INTEGER)) "
                          "+ IFNULL(CAST([%3] AS INTEGER), 0) / 3600.0 END")
        .arg(QLatin1String(dd), QLatin1String(mm), QLatin1String(ss));
}

// Every Fire record as a Fires row. The new number runs date, agency, region,
// unit, subunit and old number together ("%d%02d%02d-%d-%d-%d-%d-%s"), with 0
// for what is missing.
QString CopyStatement()
{
    // Put together without arg(): the printf format has markers of its own.
    return QStringLiteral(
               "INSERT INTO [Fires] ([FireNumber],[Discovery],[Contain],[StrategyMet],[FireName],"
               "[TotalAcres],[Latitude],[Longitude],[StatisticalCause],[AgencyID],[RegionID],"
               "[UnitID],[SubunitID]) "
               "SELECT printf('%d%02d%02d-%d-%d-%d-%d-%s', "
               "IFNULL(Year([Discovery]), 0), IFNULL(Month([Discovery]), 0), "
               "IFNULL(Day([Discovery]), 0), IFNULL(CAST([AgencyID] AS INTEGER), 0), "
               "IFNULL(CAST([RegionID] AS INTEGER), 0), IFNULL(CAST([UnitID] AS INTEGER), 0), "
               "IFNULL(CAST([SubunitID] AS INTEGER), 0), IFNULL([FireNumber], '0')),"
               "[Discovery],[Contain],[StrategyMet],[FireName],[TotalAcres],")
        + DecimalDegrees("LatDD", "LatMM", "LatSS") + QLatin1Char(',')
        + DecimalDegrees("LonDD", "LonMM", "LonSS")
        + QStringLiteral(",[StatisticalCause],[AgencyID],[RegionID],[UnitID],[SubunitID] FROM [Fire]");
}

void CreateAndCopy(Database& db)
{
    if (TableOpens(db, QStringLiteral("Fire")))
        db.ExecuteSQL(CopyStatement(), {});

    // The agency takes the next id, its regions the ten after the highest.
    db.ExecuteSQL(QStringLiteral("INSERT INTO [FireAgency] ([AgencyID],[Name],[Permanent]) "
                                 "SELECT IFNULL(MAX([AgencyID]), 0) + 1, ?, 1 FROM [FireAgency]"),
                  {QStringLiteral("GACC")});
    for (const char* region : kGaccRegions) {
        db.ExecuteSQL(QStringLiteral("INSERT INTO [FireRegions] ([RegionID],[AgencyID],[Name]) "
                                     "SELECT IFNULL(MAX([RegionID]), 0) + 1, "
                                     "(SELECT MAX([AgencyID]) FROM [FireAgency]), ? "
                                     "FROM [FireRegions]"),
                      {QString::fromLatin1(region)});
    }
}

} // namespace

bool CreateFiresTable(Database& db)
{
    try {
        Transaction trans(db);
        try {
            db.ExecuteSQL(QStringLiteral(
                "CREATE TABLE [Fires] ([FireNumber] CHAR(50),[Discovery] DATETIME,"
                "[Contain] DATETIME,[StrategyMet] DATETIME,[FireName] CHAR(50),"
                "[TotalAcres] DOUBLE,[Latitude] DOUBLE,[Longitude] DOUBLE,[FORID] CHAR(40),"
                "[IRWINID] CHAR(40),[StatisticalCause] INTEGER,[AgencyID] INTEGER,"
                "[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)"));
        } catch (const DbException& e) {
            ReportDBException(e);
            return false;
        }
        // A failure from here on rolls the new table back with the rows, so
        // the migration is found undone and runs again at the next open.
        CreateAndCopy(db);
        trans.Commit();
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}
