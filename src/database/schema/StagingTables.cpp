/*
 * Probes for and creates the two import staging tables. For each table one function runs the DDL
 * and throws on failure, and a second wraps it in CreateReported, so the columns are written down
 * once and a caller chooses between an exception and a message.
 */
#include "database/schema/StagingTables.h"

#include "database/schema/EarlyTables.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

namespace {

// Takes the throwing maker as a function pointer and shows its error. Nothing is returned, so a
// caller that must know whether the table was made has to call the maker itself or probe
// afterwards.
void CreateReported(Database& db, void (*make)(Database&))
{
    try {
        make(db);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

} // namespace

bool TempWxTableExists(Database& db)
{
    return ProbeTable(db, QStringLiteral("vtlTempWx"));
}

bool TempFireTableExists(Database& db)
{
    return ProbeTable(db, QStringLiteral("vtlTempFire"));
}

void MakeTempWxTable(Database& db)
{
    // ObsDate is the one column that refuses null. The others accept it, so an observation with
    // missing readings can still be staged.
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlTempWx] ([StationID] CHAR(6),[ObsDate] DATETIME NOT NULL,"
        "[ObsType] CHAR(1),[UserWX] INTEGER,[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,"
        "[WDir] INTEGER,[WS] INTEGER,[OMC10] REAL,[OMCWood] REAL,[OMCWoodDate] DATETIME,"
        "[TmpMax] INTEGER,[TmpMin] INTEGER,[RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,"
        "[PPTAMT] REAL,[Season] INTEGER,[GreenHerb] INTEGER,[GreenShrub] INTEGER,[MC1] REAL,"
        "[MC10] REAL,[MC100] REAL,[MC1000] REAL,[X1000] REAL,[MCHerb] REAL,[MCWood] REAL,"
        "[GREN] INTEGER,[HStage] INTEGER,[ROS] REAL,[ERC] REAL,[BI] INTEGER,[FIL] INTEGER,"
        "[CORCT2] INTEGER,[SolarRadiation] INTEGER,[WetFlag] INTEGER,[GustDir] INTEGER,"
        "[GustSpd] INTEGER,[HourlyPrecip] REAL,[SR_SOW] INTEGER,[SR_WetFlag] INTEGER,"
        "[SnowFlag] INTEGER,[Hour] INTEGER,[DailyObs] INTEGER,[FM_1] REAL,[FM_10] REAL,"
        "[FM_100] REAL,[FM_1000] REAL,[FuelTemperature] REAL)"));
}

void MakeTempFireTable(Database& db)
{
    // No column is NOT NULL and none is a key, so the table accepts incomplete and repeated fires.
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlTempFire] ([FireNumber] CHAR(50),[Discovery] DATETIME,"
        "[Contain] DATETIME,[StrategyMet] DATETIME,[FireName] CHAR(50),[TotalAcres] DOUBLE,"
        "[Latitude] DOUBLE,[Longitude] DOUBLE,[FORID] CHAR(40),[IRWINID] CHAR(40),"
        "[StatisticalCause] INTEGER,[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,"
        "[SubunitID] INTEGER)"));
}

void CreateTempWxTable(Database& db)
{
    CreateReported(db, MakeTempWxTable);
}

void CreateTempFireTable(Database& db)
{
    CreateReported(db, MakeTempFireTable);
}
