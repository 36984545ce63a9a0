#pragma once

// The older fire table Fire as earlier releases left it, and the agency and
// region tables the migration adds to.

#include "upgrade_support.h"

namespace upgrade_test {

struct OldFireLayout
{
    QString fireNumberType = QStringLiteral("CHAR(10)"); // empty: no FireNumber column
    bool siteColumns = false; // Slope, Elevation, Aspect, FuelModel, FireType
};

inline void MakeOldFire(Database& db, const OldFireLayout& layout = {})
{
    QString sql = QStringLiteral("CREATE TABLE [Fire] ([FireID] INTEGER,[Year] CHAR(4),"
                                 "[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,"
                                 "[SubunitID] INTEGER,");
    if (!layout.fireNumberType.isEmpty())
        sql += QStringLiteral("[FireNumber] %1,").arg(layout.fireNumberType);
    sql += QStringLiteral(
        "[State] CHAR(2),[County] INTEGER,[TotalAcres] DOUBLE,[SizeClass] CHAR(1),"
        "[FireName] CHAR(50),[StatisticalCause] INTEGER,[SpecificCause] INTEGER,"
        "[GeneralCause] INTEGER,[ClassPeople] INTEGER,[CauseNarr] CHAR(50),[Township] CHAR(10),"
        "[Range] CHAR(10),[Section] INTEGER,[SubSection] CHAR(10),[LatDD] INTEGER,"
        "[LatMM] INTEGER,[LatSS] INTEGER,[LonDD] INTEGER,[LonMM] INTEGER,[LonSS] INTEGER,"
        "[Other] CHAR(50),[WildNum] INTEGER,[Notes] MEMO,[Ignition] DATETIME,"
        "[Discovery] DATETIME,[FirstAttack] DATETIME,[Reinforcement] DATETIME,"
        "[DeclareWildlandFire] DATETIME,[Contain] DATETIME,[StrategyMet] DATETIME,"
        "[FireOut] DATETIME");
    if (layout.siteColumns)
        sql += QStringLiteral(",[Slope] CHAR(1),[Elevation] CHAR(1),[Aspect] CHAR(1),"
                              "[FuelModel] CHAR(1),[FireType] CHAR(1)");
    db.ExecuteSQL(sql + QLatin1Char(')'));
}

// A fire number for row i of a few hundred: some missing, some blank, the
// rest padded with blanks as older imports stored them.
inline QVariant OldFireNumber(int i)
{
    if (i % 10 == 0)
        return QVariant();
    if (i % 10 == 1)
        return QStringLiteral("   ");
    return QStringLiteral("  N%1 ").arg(i);
}

// FireIDs out of order, so that table order and FireID order differ.
inline int OldFireID(int i) { return (i * 919) % 1000 + 1; }

inline void FillOldFire(Database& db, int nRows)
{
    Transaction trans(db);
    for (int i = 0; i < nRows; ++i) {
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Fire] ([FireID],[FireNumber],[FireName],"
                                     "[AgencyID],[TotalAcres]) VALUES (?,?,?,?,?)"),
                      {OldFireID(i), OldFireNumber(i), QStringLiteral("Fire %1").arg(i), i % 6 + 1,
                       i * 0.5});
    }
    trans.Commit();
}

// Agencies 1 to 6 and regions 1 to 60, as the master gives an older project.
inline void MakeAgencies(Database& db)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [FireAgency] ([AgencyID] INTEGER,[Name] CHAR(50),[Permanent] YESNO)"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [FireRegions] ([RegionID] INTEGER,[AgencyID] INTEGER,[Name] CHAR(50))"));
    for (int a = 1; a <= 6; ++a)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [FireAgency] VALUES (?,?,?)"),
                      {a, QStringLiteral("Agency %1").arg(a), a <= 5 ? 1 : 0});
    for (int r = 1; r <= 60; ++r)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [FireRegions] VALUES (?,?,?)"),
                      {r, (r - 1) / 10 + 1, QStringLiteral("Region %1").arg(r)});
    trans.Commit();
}

} // namespace upgrade_test
