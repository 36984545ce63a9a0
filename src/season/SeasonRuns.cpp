/*
 * Reads the variable lists for the season reports and saves what their dialogs chose. The storing
 * functions share one pattern: a RunNumberGuard, then a Transaction, then BeginRun, then the
 * report's options under g_nCurrentRunID, and last Commit and Keep. Classes and listing choices
 * are stored even when run saving is off.
 */
#include "season/SeasonRuns.h"

#include "database/CClimateSet.h"
#include "database/CRunSave.h"
#include "database/CVTLOptsSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"


const QString kAnyOptionType = QStringLiteral("[OptionType] >= 0");
const QString kListedOptionTypes =
    QStringLiteral("[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 3 Or [OptionType] = 4");

// The entries carry VarID - 1, whereas VariableName and the persistence, severity and probability
// functions take the VarID itself, so a caller must add 1 in between.
std::vector<SeasonVariable> ReadVariables(Database* db, const QString& filter, int order)
{
    std::vector<SeasonVariable> out;
    CClimateSet set(db);
    set.m_strFilter = filter;
    set.m_strSort = VariableSort(order);
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        out.push_back({set.m_VariableName, set.m_VarID - 1});
    return out;
}

namespace {

// Restores the run number when the saving is rolled back.
class RunNumberGuard
{
public:
    // Must be declared before the Transaction. Locals are destroyed in reverse order, so on an
    // exception the transaction ends first and the number is restored after it.
    RunNumberGuard() : m_nSaved(g_nCurrentRunID) {}
    ~RunNumberGuard()
    {
        if (!m_bKeep)
            g_nCurrentRunID = m_nSaved;
    }
    // Called only after Commit has returned, so a Commit that throws still restores the old
    // number.
    void Keep() { m_bKeep = true; }

private:
    int m_nSaved;
    bool m_bKeep = false;
};

// A new run with its climate and fire options; false when saving is off.
bool BeginRun(CRunSave& save, const QString& title, CVantrelSet* pSet)
{
    if (!save.IsSaveOn())
        return false;
    // SaveRun comes first because the options that follow are filed under g_nCurrentRunID. Callers
    // save their own options only when this function returns true.
    save.SaveRun(title, pSet);
    save.SaveClimateOptions(pSet);
    save.SaveFireOptions(pSet);
    return true;
}

// Pads to at least two places: 7 gives " 7", 12 gives "12", and a true flag gives " 1".
QString D2(int v)
{
    return CFormat("%2d", v);
}

} // namespace

QString VariableName(Database* db, int varID, bool shortName)
{
    CClimateSet set(db);
    set.m_strFilter = CFormat("[VarID]=%d", varID);
    set.Open();
    // A missing variable is not an error; a title built from the result simply ends after its
    // prefix.
    if (set.IsEOF())
        return QString();
    return shortName ? set.m_ShortName : set.m_VariableName;
}

void StorePersistenceRun(CVantrelSet* pSet, int varID, const SeasonBins& bins)
{
    Database* db = pSet->m_pDatabase;
    RunNumberGuard runNumber;
    Transaction t(*db);
    // Stands outside the BeginRun condition so that the classes are kept even when no run is
    // saved. If a later step throws, they are rolled back with the rest.
    StoreSeasonBins(db, varID, bins);
    CRunSave save(db);
    if (BeginRun(save, QStringLiteral("Persistence Prob.: ") + VariableName(db, varID), pSet)) {
        save.SaveOption(g_nCurrentRunID, 8, 0, QStringLiteral("varID"), D2(varID), pSet);
        SaveBinOptions(save, 8, QString(), bins, pSet);
    }
    t.Commit();
    runNumber.Keep();
}

void SaveSeverityRun(CVantrelSet* pSet, bool bSummary, int varID, int percentile, bool bLessThan)
{
    Database* db = pSet->m_pDatabase;
    RunNumberGuard runNumber;
    Transaction t(*db);
    CRunSave save(db);
    const QString title =
        (bSummary ? QStringLiteral("Severity Summary: ") : QStringLiteral("Severity List: ")) + VariableName(db, varID);
    if (BeginRun(save, title, pSet)) {
        const short report = bSummary ? 10 : 9;
        save.SaveOption(g_nCurrentRunID, report, 0, QStringLiteral("varID"), D2(varID), pSet);
        save.SaveOption(g_nCurrentRunID, report, 0, QStringLiteral("cp"), CFormat("%3d", percentile), pSet);
        save.SaveOption(g_nCurrentRunID, report, 0, QStringLiteral("radiobutton"),
                        bLessThan ? QStringLiteral("1") : QStringLiteral("0"), pSet);
    }
    t.Commit();
    runNumber.Keep();
}

void StoreProbabilityRun(CVantrelSet* pSet, int varID1, const SeasonBins& bins1, int varID2,
                         const SeasonBins& bins2)
{
    Database* db = pSet->m_pDatabase;
    RunNumberGuard runNumber;
    Transaction t(*db);
    QString title = QStringLiteral("Probability Analysis: ") + VariableName(db, varID1, true);
    // An empty second name only shortens the title. The second table is still stored, and its
    // options are still saved with the run.
    const QString second = VariableName(db, varID2, true);
    if (!second.isEmpty())
        title += QStringLiteral(", ") + second;
    CRunSave save(db);
    // The result is kept because the tables are stored between creating the run and saving its
    // options.
    const bool bSave = BeginRun(save, title, pSet);
    // If both VarIDs are the same, the second call overwrites the row of the first. The run still
    // holds both tables, told apart by their prefixes.
    StoreSeasonBins(db, varID1, bins1);
    StoreSeasonBins(db, varID2, bins2);
    if (bSave) {
        save.SaveOption(g_nCurrentRunID, 11, 0, QStringLiteral("varID1"), D2(varID1), pSet);
        SaveBinOptions(save, 11, QStringLiteral("table1-"), bins1, pSet);
        save.SaveOption(g_nCurrentRunID, 11, 0, QStringLiteral("varID2"), D2(varID2), pSet);
        SaveBinOptions(save, 11, QStringLiteral("table2-"), bins2, pSet);
    }
    t.Commit();
    runNumber.Keep();
}

ListingStore StoreListingChoices(CVantrelSet* pSet, const QStringList& selected, const ListingOptions& options,
                                 bool bExport, int sortOrder)
{
    Database* db = pSet->m_pDatabase;
    RunNumberGuard runNumber;
    Transaction t(*db);
    ListingStore out;
    bool bOptsRow = false;
    {
        CVTLOptsSet opts(db);
        opts.Open();
        if (!opts.IsEOF()) {
            bOptsRow = true;
            opts.Edit();
            opts.m_VarSortOrder = sortOrder;
            opts.m_DL_Export = bExport ? 1 : 0;
            opts.Update();
        }
    }
    // Export counts only when the options row exists to record it; without that row a request for
    // it is returned as false.
    out.bExport = bOptsRow && bExport;

    CClimateSet rows(db);
    rows.m_strFilter = QStringLiteral(
        "[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 2 Or [OptionType] = 3 Or [OptionType] = 4");
    rows.m_strSort = VariableSort(sortOrder);
    rows.Open();
    // Returns the first match, so when a name is selected twice the later position stays unfilled
    // and is dropped at the end.
    auto position = [&](const QString& name) {
        for (int p = 0; p < selected.size(); ++p)
            if (selected[p].compare(name, Qt::CaseInsensitive) == 0)
                return p;
        return -1;
    };
    // The rows are walked once just for the title, which SaveRun needs before any option can be
    // saved. The short names therefore appear in sort order, not in the order of selection.
    QStringList shortNames;
    for (; !rows.IsEOF(); rows.MoveNext())
        if (position(rows.m_VariableName) >= 0)
            shortNames << rows.m_ShortName;

    CRunSave save(db);
    const bool bSave = BeginRun(save, QStringLiteral("Daily Listing: ") + shortNames.join(QStringLiteral(", ")), pSet);
    out.varIndexes.assign(selected.size(), -1);
    short k = 0;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        const int p = position(rows.m_VariableName);
        // Rows that are not selected are edited too, which clears the places left from an earlier
        // listing.
        rows.Edit();
        if (p >= 0) {
            out.varIndexes[p] = rows.m_VarID - 1;
            // Places start at 1 because 0 means not listed. With B and A selected in that order,
            // row A has p = 1, so it gets place 2 and fills varIndexes[1].
            rows.m_DailyList = p + 1;
            // k counts matches in row order, so in that example A is saved as 0 and B as 1. The
            // value is VarID - 1 here, unlike the other reports, which save the VarID.
            if (bSave)
                save.SaveOption(g_nCurrentRunID, 12, k++, QStringLiteral("varID"), D2(rows.m_VarID - 1), pSet);
        } else {
            rows.m_DailyList = 0;
        }
        rows.Update();
    }
    if (bSave) {
        const std::pair<const char*, QString> named[] = {
            {"checkbox_TotalAcres", D2(options.bTotalAcres)},
            {"checkbox_NumPerClass", D2(options.bSizeClassCount)},
            {"checkbox_NumFires", D2(options.bFireCount)},
            {"checkbox_NumLargeFires", D2(options.bLargeFireCount)},
            {"spin_LFDAcres", CFormat("%5d", options.nLargeFireAcres)},
            {"radio_fireCause", D2(options.nFireCause)},
            {"checkbox_reportHeader", D2(options.bReportHeader)},
            {"checkbox_columnHeader", D2(options.bColumnHeader)},
            {"checkbox_dateStamp", D2(options.bDateTimeStamp)},
            {"radio_DateFormat", D2(options.nDateFormat)},
            {"radio_TimeFormat", D2(options.nTimeFormat)},
            {"checkbox_StnPerRecord", D2(options.bStationIdEachRecord)},
        };
        for (const auto& [name, value] : named)
            save.SaveOption(g_nCurrentRunID, 12, 0, QLatin1String(name), value, pSet);
        // Recorded only if the switch was really stored in the options row above.
        if (bOptsRow)
            save.SaveOption(g_nCurrentRunID, 12, 0, QStringLiteral("checkbox_ExportToDB"), D2(bExport ? 1 : 0), pSet);
    }
    t.Commit();
    runNumber.Keep();
    // Names that matched no row are left out of the listing.
    std::erase(out.varIndexes, -1);
    // If the second of three names matched nothing, {4, -1, 7} is returned as {4, 7}, while the
    // rows keep places 1 and 3. The order of the columns is the same in both.
    return out;
}
