/*
 * Creates the user variable tables and the candidate table, each empty and from a single DDL
 * statement passed to CreateEmptyTable. The calls do not depend on one another.
 */
#include "database/schema/UserVariableTables.h"

#include "database/schema/SchemaSteps.h"

using namespace SchemaSteps;

bool CreateUserVarsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlUserVars] ([VarID] INTEGER,[UserVarID] INTEGER,"
        "[Variable Name] CHAR(30),[Abbrev] CHAR(5),[Decimals] INTEGER)"));
}

bool CreateUserValsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)"));
}

// Three groups of columns, FD_, LFD_ and MFD_, repeat the same seven statistics from R2 to Beta1;
// each group leads with one column of its own: Type, Acres or NumFires. GreenJulian and
// FreezeJulian are DATETIME columns, not day numbers.
bool CreateCandidatesTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlCandidates] ([SIG_Station] CHAR(20),[MODEL] CHAR(10),"
        "[VarName] CHAR(10),[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),"
        "[EndMonth] CHAR(12),[StartDay] INTEGER,[EndDay] INTEGER,[GreenJulian] DATETIME,"
        "[FreezeJulian] DATETIME,[FD_Type] CHAR(10),[FD_R2] DOUBLE,[FD_Chi2] DOUBLE,"
        "[FD_PVal] DOUBLE,[FD_PMin] DOUBLE,[FD_PMax] DOUBLE,[FD_Beta0] DOUBLE,"
        "[FD_Beta1] DOUBLE,[LFD_Acres] CHAR(20),[LFD_R2] DOUBLE,[LFD_Chi2] DOUBLE,"
        "[LFD_PVal] DOUBLE,[LFD_PMin] DOUBLE,[LFD_PMax] DOUBLE,[LFD_Beta0] DOUBLE,"
        "[LFD_Beta1] DOUBLE,[MFD_NumFires] CHAR(20),[MFD_R2] DOUBLE,[MFD_Chi2] DOUBLE,"
        "[MFD_PVal] DOUBLE,[MFD_PMin] DOUBLE,[MFD_PMax] DOUBLE,[MFD_Beta0] DOUBLE,"
        "[MFD_Beta1] DOUBLE,[Comment] CHAR(80))"));
}
