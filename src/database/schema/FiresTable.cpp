#include "database/schema/FiresTable.h"

#include "database/schema/EarlyTables.h"
#include "database/schema/FireHierarchy.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <set>

namespace {

// The regions of the agency "GACC", in the order their ids are given.
const char* const kGaccRegions[] = {"AICC", "EACC", "GBCC", "NRCC", "NWCC",
                                    "ONCC", "OSCC", "RMCC", "SACC", "SWCC"};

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

QString TrimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The agency the fire imports look up by its exact name, or 0.
long FindGacc(Database& db)
{
    for (const FireHierarchy::Row& a : FireHierarchy::ReadRows(db, FireHierarchy::kAgencies))
        if (TrimmedRight(a.name) == QLatin1String("GACC"))
            return a.id;
    return 0;
}

void AddGacc(Database& db)
{
    // An older project whose agencies were just taken over from the master
    // has the agency already: a second one would split the centres' fires.
    long agency = FindGacc(db);
    std::set<QString> present;
    if (agency != 0) {
        for (const FireHierarchy::Row& r : FireHierarchy::ReadRows(
                 db, FireHierarchy::kRegions, QStringLiteral("[AgencyID] = %1").arg(agency)))
            present.insert(TrimmedRight(r.name));
    } else {
        // The agency takes the next id, its regions the ten after the highest.
        db.ExecuteSQL(
            QStringLiteral("INSERT INTO [FireAgency] ([AgencyID],[Name],[Permanent]) "
                           "SELECT IFNULL(MAX([AgencyID]), 0) + 1, ?, 1 FROM [FireAgency]"),
            {QStringLiteral("GACC")});
        agency = FindGacc(db);
    }
    for (const char* region : kGaccRegions) {
        const QString name = QString::fromLatin1(region);
        if (present.count(name))
            continue;
        db.ExecuteSQL(QStringLiteral("INSERT INTO [FireRegions] ([RegionID],[AgencyID],[Name]) "
                                     "SELECT IFNULL(MAX([RegionID]), 0) + 1, ?, ? "
                                     "FROM [FireRegions]"),
                      {QVariant(static_cast<qlonglong>(agency)), name});
    }
}

void CreateAndCopy(Database& db)
{
    if (ProbeTable(db, QStringLiteral("Fire")))
        db.ExecuteSQL(CopyStatement(), {});
    AddGacc(db);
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
