#pragma once

#include <QString>

#include <array>
#include <optional>

class CRunSave;
class CSeasonBinSet;
class CVantrelSet;
class Database;

// The six value classes of one variable as the bin grid edits them: class
// k (0-based) runs from min[k] to max[k].
struct SeasonBins
{
    std::array<double, 6> min{};
    std::array<double, 6> max{};
};

// True when every class has Max above Min and each Max equals the next
// class's Min exactly.
bool CheckBins(const SeasonBins& bins);

// The classes of the set's current row.
SeasonBins BinsOfRow(const CSeasonBinSet& set);
// The stored classes of a variable (VarID), or none without a row.
std::optional<SeasonBins> LoadSeasonBins(Database* db, int varID);
// Writes the classes into the variable's row, adding the row when there is
// none, in one transaction.
void StoreSeasonBins(Database* db, int varID, const SeasonBins& bins);

// The run's named values of a class table: prefix + "Bin1Min", "Bin1Max",
// ... "Bin6Max", each "%6.2f", under the current run, row 0.
void SaveBinOptions(CRunSave& save, short reportID, const QString& prefix, const SeasonBins& bins,
                    CVantrelSet* pSet);

// The rule message of the persistence dialog.
extern const QString kBinRulesMessage;
// The rule message of the probability analysis dialog for index 1 or 2.
QString BinRulesMessageForIndex(int index);
