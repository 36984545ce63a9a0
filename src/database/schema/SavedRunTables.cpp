/*
 * Creates the tables that hold saved runs, each with one CREATE TABLE statement passed to
 * CreateEmptyTable. All of them carry a runID column, which ties the parts of a run together. The
 * DDL declares no primary or foreign key, so the database itself neither enforces that link nor
 * rejects duplicates. No creator depends on another having run first.
 */
#include "database/schema/SavedRunTables.h"

#include "database/schema/SchemaSteps.h"

using namespace SchemaSteps;

bool CreateRunDescriptionTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlRunDescription] ([runID] INTEGER,[Description] CHAR(100),"
        "[SIG_Station] CHAR(20),[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),"
        "[EndMonth] CHAR(12),[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),"
        "[Use78] YESNO NOT NULL,[Use88] YESNO NOT NULL,[UseCanadian] YESNO NOT NULL)"));
}

bool CreateRunClimateOptionsTable(Database& db)
{
    // FilterValue stands last, which is also where ALTER TABLE ADD puts it when
    // UpgradeRunClimateOptionsTable extends an older table.
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlRunClimateOptions] ([runID] INTEGER,[Variable Name] CHAR(30),"
        "[ShortName] CHAR(20),[VarID] INTEGER,[BinSize] INTEGER,[OptionType] INTEGER,"
        "[Stats Table] YESNO NOT NULL,[Stats Graph] YESNO NOT NULL,"
        "[Daily Freqs] YESNO NOT NULL,[Period Mins] YESNO NOT NULL,"
        "[Period Maxs] YESNO NOT NULL,[Data Count] YESNO NOT NULL,"
        "[CriticalPercentile] INTEGER,[CriticalPercentile2] INTEGER,[Daily list] INTEGER,"
        "[FilterValue] DOUBLE)"));
}

bool CreateRunFireAssociationsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlRunFireAssociations] ([runID] INTEGER,[SIG_Station] CHAR(20),"
        "[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)"));
}

bool CreateRunFireOptionsTable(Database& db)
{
    // The brackets are needed around All, which is an SQL keyword and would not parse as a bare
    // column name.
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlRunFireOptions] ([runID] INTEGER,[SIG_Station] CHAR(20),"
        "[Lightning] YESNO NOT NULL,[Human] YESNO NOT NULL,[All] YESNO NOT NULL,"
        "[Cumulative] YESNO NOT NULL,[Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,"
        "[LFAcres] INTEGER,[MFDFires] INTEGER,[CauseFlag] INTEGER,[VarID] INTEGER,"
        "[Conditional] YESNO NOT NULL)"));
}

bool CreateRunWxStationTable(Database& db)
{
    // UpgradeRunWxStationTable has to run after this even for a new table: UseStick, UseDormant,
    // DormantJulian, RegSchedObs, NESDIS_ID and the two V to Z groups, 15 columns in all, come
    // from there.
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlRunWxStation] ([runID] INTEGER,[StationID] CHAR(6),[Name] CHAR(20),"
        "[NFDRSFM] CHAR(1),[Use88] INTEGER,[LatDegrees] DOUBLE,[LongDegrees] DOUBLE,"
        "[Elevation] INTEGER,[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,"
        "[GreenJulian] DATETIME,[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,"
        "[StartGreenShrub] INTEGER,[StartKBDI] INTEGER,[Deciduous] INTEGER,"
        "[AvgPrecip] REAL,[Start1000] REAL,[FM1Eq10] INTEGER,[Aspect] CHAR(1),"
        "[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,[State] CHAR(2),"
        "[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),[TolvaRegion] INTEGER,"
        "[WRCC_ID] CHAR(4))"));
}

bool CreateRunsTable(Database& db)
{
    // BatchInc is already part of the new table, so UpgradeRunsTable finds it and adds nothing.
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlRuns] ([runID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),"
        "[Description] CHAR(120),[BatchInc] INTEGER)"));
}

bool CreateRunOptionsTable(Database& db)
{
    // Variable and Value are both text columns, so a number is kept as text and a new report
    // option needs no schema change.
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlRunOptions] ([runID] INTEGER,[reportID] INTEGER,[row] INTEGER,"
        "[Variable] CHAR(30),[Value] CHAR(30))"));
}
