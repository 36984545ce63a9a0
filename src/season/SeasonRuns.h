#pragma once

// What the season report dialogs read and write besides their classes: the
// variable lists, the sort order, the runs they save and the listing
// choices.

#include "season/SeasonBins.h"
#include "shell/AppHelpers.h"
#include "shell/ListingOptions.h"

#include <QString>
#include <QStringList>

#include <vector>

class CVantrelSet;
class Database;

// One entry of a variable list: [Variable Name] and VarID - 1.
struct SeasonVariable
{
    QString name;
    int varIndex = 0;
};

// Every option type of 0 or more (the first fill of most dialogs).
extern const QString kAnyOptionType;
// Option types 0, 1, 3 and 4 (the fill after a re-sort).
extern const QString kListedOptionTypes;

std::vector<SeasonVariable> ReadVariables(Database* db, const QString& filter, int order);
// [Variable Name] (or [ShortName]) of a VarID; empty when it has no row.
QString VariableName(Database* db, int varID, bool shortName = false);

// Each Save*Run: when run saving is on, a new run with its climate and fire
// options and the report's named values, in one transaction. Database
// errors reach the caller with nothing written and the run number as it was.
// Persistence (report 8): the classes are stored too, whether or not runs
// are saved.
void StorePersistenceRun(CVantrelSet* pSet, int varID, const SeasonBins& bins);
// Severity list (report 9) or summary (10): "varID" is the VarID.
void SaveSeverityRun(CVantrelSet* pSet, bool bSummary, int varID, int percentile, bool bLessThan);
// Probability analysis (report 11): both tables stored, then the run.
void StoreProbabilityRun(CVantrelSet* pSet, int varID1, const SeasonBins& bins1, int varID2,
                         const SeasonBins& bins2);

// The listing dialog's OK, in one transaction: vtlOpts' sort order and
// export switch (when it has a row), the run when run saving is on, and
// [Daily List] 1..n in the order of `selected` (names matched without regard
// to case), 0 elsewhere. Returns the variable indexes in column order.
struct ListingStore
{
    std::vector<int> varIndexes;
    bool bExport = false;
};
ListingStore StoreListingChoices(CVantrelSet* pSet, const QStringList& selected, const ListingOptions& options,
                                 bool bExport, int sortOrder);
