#pragma once

#include <QString>

#include <memory>
#include <vector>

class CClimAnalysis;
class CFireStats;
class CVantrelSet;
class Database;

// One row of the interactive batch's pick list.
struct QuickBatchPick
{
    QString id;   // station id, or "SIG - " and the SIG name
    QString name; // station Name, or the SIG's DESCRIPTION
};

// Stations with weather (by id), then every SIG (table order), then the
// stations that only have user values. A database error ends the list
// where it happened.
std::vector<QuickBatchPick> QuickBatchPickRows(Database& db);

// The tree group of a variable: 0 "Weather", 1 "NFDRS", 2 "CFFDRS".
int QuickBatchGroupOf(int optionType);

// A variable shown in the tree.
struct QuickBatchVariable
{
    int varIndex = 0; // VarID - 1
    QString name;
    int group = 0;
};

// The variables of a holder (its VarIDs in order) with their names and
// groups from vtlClimateOptions.
std::vector<QuickBatchVariable> QuickBatchVariables(Database& db, const std::vector<int>& varIDs);

// The fires analysis of a quick batch engine for one variable: the
// probability analysis of the variable for the causes of the holder's
// vtlFireOptions row (the default row's when missing). Reads only: stores
// nothing, opens no transaction and writes no file. Null when the engine has no fire days or
// no fire of those causes falls in the working set.
std::unique_ptr<CFireStats> RunQuickBatchFires(Database& db, CClimAnalysis& engine, CVantrelSet& workingSet,
                                               int varIndex);

// Makes the default vtlFireOptions row of a station or SIG for the fires
// options dialog when it has none.
void EnsureQuickFireOptionsRow(Database& db, const QString& sigStation);
