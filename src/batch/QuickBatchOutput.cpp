/*
 * Feeds the interactive batch: it builds the pick list and the variable tree from database tables,
 * and makes a fires analysis from an engine that is already compiled. RunQuickBatchFires wraps the
 * engine in a QuickBatchSeries and hands it to RunFireAnalysis, so counts and values come from the
 * engine's fire-day table without a second compile. Variable indexes are zero-based here, while
 * the tables and the analysis request use VarID, one higher. The pick list absorbs a database
 * error and keeps its rows; the other functions let it through to their caller.
 */
#include "batch/QuickBatchOutput.h"

#include "climatology/CClimAnalysis.h"
#include "database/CClimateSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

#include <map>

namespace {

// The defaults, the field exchange and the member declarations below all expand this one column
// list, so a column added here reaches all three.
#define QUICKBATCHIDSET_COLUMNS(COL) COL(Text, m_StationID, "StationID", "")

// The first column of a SELECT DISTINCT of station ids.
class CStationIdSet : public Recordset
{
public:
    explicit CStationIdSet(Database* db) : Recordset(db) { VTL_SET_FIELD_DEFAULTS(QUICKBATCHIDSET_COLUMNS) }
    QString GetDefaultSQL() const override { return {}; }
    void DoFieldExchange(FieldExchange& fx) override { VTL_EXCHANGE_FIELDS(QUICKBATCHIDSET_COLUMNS) }
    VTL_RECORDSET_FIELDS(QUICKBATCHIDSET_COLUMNS)
};

// Reuses one recordset for successive lookups: the first call opens it, later ones requery with
// the new filter. An id longer than six characters is looked up by its first six, and one without
// a catalogue row gives an empty name.
QString StationName(CSIGStationSet& catalogue, const QString& id)
{
    catalogue.m_strFilter = QStringLiteral("[StationID] = %1").arg(SqlQuote(id.left(6)));
    if (catalogue.IsOpen())
        catalogue.Requery();
    else
        catalogue.Open();
    return catalogue.IsEOF() ? QString() : catalogue.m_Name;
}

// Reads the engine's own fire-day table in place of a compile of the
// variable.
class QuickBatchSeries : public FireAnalysisSeries
{
public:
    QuickBatchSeries(CClimAnalysis& engine, int varIndex) : m_engine(engine), m_nVar(varIndex) {}
    // Reports success without work, because RunQuickBatchFires makes a series only after checking
    // that the engine holds its fire days.
    bool Compile(CVantrelSet*, int, const FireCauseChoice&) override { return true; }
    bool Count(CFiresSet&, const CFireOptionsSet& options, CClimAnalysis::FireDayCounts& counts) override
    {
        // The tabs only show: the project folder's listing stays the last
        // fire analysis run's.
        return m_engine.CountFireDays(&options, m_nVar, counts, CClimAnalysis::DiscardsListing::MemoryOnly);
    }
    bool Values(const CFireOptionsSet& options, CClimAnalysis::FireDayValues& values) override
    {
        return m_engine.GetFireDayValues(&options, m_nVar, values);
    }

private:
    // Held by reference, so the engine must outlive the series.
    CClimAnalysis& m_engine;
    int m_nVar;
};

} // namespace

std::vector<QuickBatchPick> QuickBatchPickRows(Database& db)
{
    std::vector<QuickBatchPick> rows;
    try {
        CSIGStationSet catalogue(&db);
        catalogue.m_strSort = QStringLiteral("[StationID]");
        CStationIdSet ids(&db);
        ids.Open(Recordset::dynaset,
                 QStringLiteral("SELECT DISTINCT WXObs.StationID FROM WXObs   ORDER BY WXObs.StationID;"));
        for (; !ids.IsEOF(); ids.MoveNext())
            rows.push_back({ids.m_StationID, StationName(catalogue, ids.m_StationID)});
        // Closed so that the same set can be opened again below with the user values' statement.
        ids.Close();

        CSIGSet sigs(&db);
        sigs.Open();
        for (; !sigs.IsEOF(); sigs.MoveNext())
            rows.push_back({QStringLiteral("SIG - ") + sigs.m_SIG, sigs.m_DESCRIPTION});
        sigs.Close();

        ids.Open(Recordset::dynaset, QStringLiteral("SELECT DISTINCT vtlUserVals.StationID FROM vtlUserVals "
                                                    "ORDER BY vtlUserVals.StationID;"));
        for (; !ids.IsEOF(); ids.MoveNext()) {
            const QString id = ids.m_StationID;
            // Compares the id with all rows gathered so far, so a station that has both weather
            // and user values appears once, at its weather position.
            bool listed = false;
            for (const QuickBatchPick& row : rows)
                listed = listed || row.id == id;
            if (!listed)
                rows.push_back({id, StationName(catalogue, id)});
        }
    } catch (const DbException&) {
        // The rows read so far stay.
    }
    return rows;
}

// Type 1 gives group 1 and type 3 gives group 2; other types, 2 included, fall to group 0.
int QuickBatchGroupOf(int optionType)
{
    return optionType == 1 ? 1 : optionType == 3 ? 2 : 0;
}

std::vector<QuickBatchVariable> QuickBatchVariables(Database& db, const std::vector<int>& varIDs)
{
    std::map<int, std::pair<QString, int>> options;
    CClimateSet climate(&db);
    climate.Open();
    for (; !climate.IsEOF(); climate.MoveNext())
        options[int(climate.m_VarID)] = {climate.m_VariableName, int(climate.m_OptionType)};
    climate.Close();
    std::vector<QuickBatchVariable> out;
    // Walking varIDs instead of the map keeps the holder's order. An id with no options row is
    // left out, so the result can be shorter than varIDs.
    for (const int varID : varIDs) {
        const auto it = options.find(varID);
        if (it == options.end())
            continue;
        out.push_back({varID - 1, it->second.first, QuickBatchGroupOf(it->second.second)});
    }
    return out;
}

std::unique_ptr<CFireStats> RunQuickBatchFires(Database& db, CClimAnalysis& engine, CVantrelSet& workingSet,
                                               int varIndex)
{
    if (!engine.m_pFireDays)
        return nullptr;
    // The shown variable and the causes of the stored row (the defaults
    // when none), as the holder's tally counted them; nothing is stored.
    const std::unique_ptr<CFireOptionsSet> options = ReadFireOptions(&db, workingSet.m_SIGStation);
    FireAnalysisRequest request;
    // The request takes plain pointers, so the working set and the options must stay alive until
    // RunFireAnalysis returns.
    request.workingSet = &workingSet;
    request.options = options.get();
    request.varId = varIndex + 1;
    request.causes = FireCauseChoice::Of(*options);
    request.conditional = options->m_Conditional == 1;
    request.probability = true;
    request.cumulative = false;
    // The tabs only show, and write their own reports: this run writes no
    // file, so it has none to remove.
    request.report = false;
    QuickBatchSeries series(engine, varIndex);
    FireAnalysisResult result;
    const bool ran = RunFireAnalysis(request, series, result);
    // The result is local, so the probability part is moved out and the caller becomes its owner.
    return ran ? std::move(result.probability) : nullptr;
}

void EnsureQuickFireOptionsRow(Database& db, const QString& sigStation)
{
    OpenFireOptions(&db, sigStation);
}
