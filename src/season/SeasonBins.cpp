/*
 * Checks, loads and stores the six value classes of a variable, and writes them as named options
 * of a run. Loading and storing both go through ForEachBin, so they share one mapping of columns
 * to classes. StoreSeasonBins does not call CheckBins, so the check belongs before it.
 */
#include "season/SeasonBins.h"

#include "database/CRunSave.h"
#include "database/CSeasonBinSet.h"
#include "platform/db/Database.h"
#include "platform/text/CFormat.h"

const QString kBinRulesMessage = QStringLiteral(
    "ERROR: One or more incorrect table entries.\nThe rules are:\nMax must be greater than Min.\n"
    "Max must be equal to next row's Min.\nAll rows must be filled in.\n");

QString BinRulesMessageForIndex(int index)
{
    return CFormat("ERROR: One or more incorrect table entries\nin table for Index %d.\nThe rules are:\n"
                             "Max must be greater than Min.\nMax must be equal to next row's Min.\n"
                             "All rows must be filled in.\n",
                             index);
}

bool CheckBins(const SeasonBins& bins)
{
    for (int r = 0; r < 6; ++r) {
        // Written as a negated "greater than" so that a NaN bound fails as well as an equal one.
        if (!(bins.max[r] > bins.min[r]))
            return false;
        // Exact: a bound that differs in the third decimal is a gap.
        if (r < 5 && bins.min[r + 1] != bins.max[r])
            return false;
    }
    return true;
}

namespace {

// The twelve fields of a row in class order: {min, max} of class 1 to 6.
template <class Set, class Fn> void ForEachBin(Set& s, Fn fn)
{
    // The pointer types follow Set: a const set yields read-only fields for BinsOfRow, a plain one
    // yields fields StoreSeasonBins can assign through.
    const std::array min{&s.m_Bin1Min, &s.m_Bin2Min, &s.m_Bin3Min, &s.m_Bin4Min, &s.m_Bin5Min, &s.m_Bin6Min};
    const std::array max{&s.m_Bin1Max, &s.m_Bin2Max, &s.m_Bin3Max, &s.m_Bin4Max, &s.m_Bin5Max, &s.m_Bin6Max};
    for (int k = 0; k < 6; ++k)
        fn(k, *min[k], *max[k]);
}

} // namespace

SeasonBins BinsOfRow(const CSeasonBinSet& set)
{
    SeasonBins bins;
    ForEachBin(set, [&](int k, double lo, double hi) {
        bins.min[k] = lo;
        bins.max[k] = hi;
    });
    return bins;
}

std::optional<SeasonBins> LoadSeasonBins(Database* db, int varID)
{
    CSeasonBinSet set(db);
    set.m_strFilter = CFormat("[VarID] = %d", varID);
    set.Open();
    // No row is told apart from a row whose bounds are all zero.
    if (set.IsEOF())
        return std::nullopt;
    return BinsOfRow(set);
}

void StoreSeasonBins(Database* db, int varID, const SeasonBins& bins)
{
    // StorePersistenceRun and StoreProbabilityRun call this with a transaction of their own open
    // on the same database, so this one has to work nested.
    Transaction t(*db);
    CSeasonBinSet set(db);
    set.m_strFilter = CFormat("[VarID] = %d", varID);
    set.Open();
    if (set.IsEOF()) {
        set.AddNew();
        // The key is set only on a new row and must fit 0 to 255.
        set.m_VarID = static_cast<unsigned char>(varID);
    } else {
        set.Edit();
    }
    ForEachBin(set, [&](int k, double& lo, double& hi) {
        lo = bins.min[k];
        hi = bins.max[k];
    });
    set.Update();
    set.Close();
    t.Commit();
}

void SaveBinOptions(CRunSave& save, short reportID, const QString& prefix, const SeasonBins& bins,
                    CVantrelSet* pSet)
{
    for (int k = 0; k < 6; ++k) {
        // The run keeps text with two decimals, so 3.456 becomes "  3.46", while the variable's
        // own row gets the full double.
        save.SaveOption(g_nCurrentRunID, reportID, 0, prefix + CFormat("Bin%dMin", k + 1),
                        CFormat("%6.2f", bins.min[k]), pSet);
        save.SaveOption(g_nCurrentRunID, reportID, 0, prefix + CFormat("Bin%dMax", k + 1),
                        CFormat("%6.2f", bins.max[k]), pSet);
    }
}
