/*
 * Each creator hands one complete CREATE TABLE statement to CreateEmptyTable and returns that
 * helper's result, so error handling stays in one place. The four do not depend on one another and
 * can run in any order.
 */
#include "database/schema/GenericImportTables.h"

#include "database/schema/SchemaSteps.h"

using namespace SchemaSteps;

bool CreateGenericFireImportsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlGenericFireImports] ([AgencyID] INTEGER,[Delimiter] INTEGER,"
        "[DateFormat] INTEGER,[TimeFormat] INTEGER,[UseRegion] INTEGER,"
        "[DefaultRegionID] INTEGER,[UseUnit] INTEGER,[DefaultUnitID] INTEGER,"
        "[UseSubunit] INTEGER,[DefaultSubunitID] INTEGER,[DupHandling] INTEGER)"));
}

// Rows carry an AgencyID, as in vtlGenericFireImports, so each agency can have its own field
// order. No key is declared, so the database itself accepts duplicate rows.
bool CreateGenericFireFieldsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlGenericFireFields] ([AgencyID] INTEGER,[FieldNum] INTEGER,"
        "[Rank] INTEGER)"));
}

bool CreateGenericWxImportsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlGenericWxImports] ([UseStation] INTEGER,[DefStation] CHAR(6),"
        "[UseObsType] INTEGER,[DefObsType] INTEGER,[UseObsTime] INTEGER,"
        "[DefObsTime] DATETIME,[Delimiter] INTEGER,[DateFormat] INTEGER,"
        "[TimeFormat] INTEGER,[DupHandling] INTEGER)"));
}

// There is no AgencyID here, unlike in vtlGenericFireFields: a weather field row cannot be tied to
// an agency.
bool CreateGenericWxFieldsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlGenericWxFields] ([FieldNum] INTEGER,[Rank] INTEGER)"));
}
