#include "database/CRunSave.h"

#include "database/CBatchOptionsSet.h"
#include "database/CClimateSet.h"
#include "database/CFireAssocSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CRunClimateOptionsSet.h"
#include "database/CRunDescriptionSet.h"
#include "database/CRunFireAssocSet.h"
#include "database/CRunFireOptionsSet.h"
#include "database/CRunOptionsSet.h"
#include "database/CRunWxStationSet.h"
#include "database/CRunsSet.h"
#include "database/CSIGStationSet.h"
#include "database/CVTLOptsSet.h"
#include "database/CVTLOverlaysSet.h"
#include "database/CVantrelSet.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/time/DateTime.h"

#include <mutex>
#include <utility>

int g_nCurrentRunID = 1;

namespace {

std::mutex g_promptMutex;
RunDescriptionPrompt g_prompt;

// The longest run description; vtlRuns.Description holds 120 characters.
constexpr int kMaxDescription = 119;
// Human causes 2 to 10: what a fire options row without a saved selection gets.
constexpr long kAllHumanCauses = 1022;

QString TimeStamp()
{
    return QString::fromStdString(DateTime::GetCurrentTime().Format("%Y/%m/%d-%H:%M:%S"));
}

// A null QString would be stored as NULL: empty texts stay texts.
QString NotNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Saved texts come back without the blanks a fixed-width column may add.
QString TrimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return NotNull(text.left(n));
}

QString TrimLeft(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return NotNull(text.mid(n));
}

QString RunFilter(int runID)
{
    return QStringLiteral("[runID] = %1").arg(runID);
}

// One field from the current row of one recordset into the row being added
// or edited in another; a null stays null.
template <class To, class From>
void CopyField(Recordset& to, To& dst, const Recordset& from, const From& src)
{
    if (from.IsFieldNull(&src))
        to.SetFieldNull(&dst);
    else
        dst = static_cast<To>(src);
}

void CopyTrimmed(Recordset& to, QString& dst, const Recordset& from, const QString& src)
{
    if (from.IsFieldNull(&src))
        to.SetFieldNull(&dst);
    else
        dst = TrimRight(src);
}

bool RunExists(Database* pDatabase, int runID)
{
    CRunsSet runs(pDatabase);
    runs.m_strFilter = RunFilter(runID);
    runs.Open();
    return !runs.IsEOF();
}

// The run an option saver stores under: the given one, or for 0 the next
// run number, which becomes the current one.
int RunForOptions(Database* pDatabase, int runID)
{
    if (runID > 0)
        return runID;
    g_nCurrentRunID = CRunSave::GetNextRunID(pDatabase);
    return g_nCurrentRunID;
}

// vtlRunFireOptions has no Conditional column as created; the savers add one
// so that a restored run gets back its conditional switch.
const QString kRunFireOptions = QStringLiteral("vtlRunFireOptions");
const QString kConditional = QStringLiteral("Conditional");

bool HasRunConditionalColumn(Database& db)
{
    return SchemaSteps::HasColumn(SchemaSteps::ListColumns(db, kRunFireOptions), kConditional);
}

bool EnsureRunConditionalColumn(Database& db)
{
    if (HasRunConditionalColumn(db))
        return true;
    return SchemaSteps::ExecuteQuietly(
        db, QStringLiteral("ALTER TABLE [vtlRunFireOptions] ADD [Conditional] YESNO NOT NULL"));
}

// The saved fire options with the conditional switch, when the table has it.
class RunFireOptionsSet : public CRunFireOptionsSet
{
public:
    RunFireOptionsSet(Database* pDatabase, bool bConditional)
        : CRunFireOptionsSet(pDatabase), m_bBindConditional(bConditional)
    {
    }

    void DoFieldExchange(FieldExchange& fx) override
    {
        CRunFireOptionsSet::DoFieldExchange(fx);
        if (m_bBindConditional)
            fx.Bool("[Conditional]", m_Conditional);
    }

    const bool m_bBindConditional;
    int m_Conditional = 0;
};

} // namespace

RunDescriptionPrompt SetRunDescriptionPrompt(RunDescriptionPrompt prompt)
{
    std::lock_guard lock(g_promptMutex);
    return std::exchange(g_prompt, std::move(prompt));
}

CRunSave::CRunSave(Database* pDatabase)
{
    CVTLOptsSet opts(pDatabase);
    opts.Open();
    if (!opts.IsEOF())
        m_bSaveOn = !opts.IsFieldNull(&opts.m_RunSaveOn) && opts.m_RunSaveOn != 0;
}

int CRunSave::GetNextRunID(Database* pDatabase)
{
    // The highest number, not the last row: rows come back in no set order.
    CRunsSet runs(pDatabase);
    runs.m_strFilter = QStringLiteral("[runID] IS NOT NULL");
    runs.m_strSort = QStringLiteral("[runID] DESC");
    runs.Open();
    return runs.IsEOF() ? 1 : static_cast<int>(runs.m_runID) + 1;
}

bool CRunSave::SaveRun(const QString& title, CVantrelSet* pSet, QString* pDescription)
{
    if (!m_bSaveOn)
        return false;
    Database* db = pSet->m_pDatabase;
    g_nCurrentRunID = GetNextRunID(db);
    const int runID = g_nCurrentRunID;

    QString batchPart;
    bool bPrompt = false;
    {
        CBatchOptionsSet options(db);
        options.Open();
        if (!options.IsEOF()) {
            batchPart = options.m_runDesc.trimmed();
            bPrompt = options.m_PromptDesc != 0;
        }
    }
    if (bPrompt) {
        RunDescriptionPrompt prompt;
        {
            std::lock_guard lock(g_promptMutex);
            prompt = g_prompt;
        }
        QString text = batchPart;
        if (prompt && prompt(text))
            batchPart = text.trimmed();
    }

    QString description = NotNull(
        (batchPart.isEmpty() ? title : QStringLiteral("%1 - %2").arg(batchPart, title)).trimmed());
    if (description.size() > kMaxDescription)
        description = description.left(kMaxDescription - 3) + QStringLiteral("...");
    const QString stamp = TimeStamp();

    Transaction trans(*db);

    CRunsSet runs(db);
    runs.m_strFilter = RunFilter(runID);
    runs.Open();
    runs.AddNew();
    runs.m_runID = runID;
    runs.m_CreatedOn = stamp;
    runs.m_LastRun = stamp;
    runs.m_Description = description;
    runs.Update();

    CRunDescriptionSet desc(db);
    desc.m_strFilter = RunFilter(runID);
    desc.Open();
    desc.AddNew();
    desc.m_runID = runID;
    CopyField(desc, desc.m_Description, *pSet, pSet->m_Description);
    CopyField(desc, desc.m_SIG_Station, *pSet, pSet->m_SIGStation);
    CopyField(desc, desc.m_StartYear, *pSet, pSet->m_StartYear);
    CopyField(desc, desc.m_EndYear, *pSet, pSet->m_EndYear);
    CopyField(desc, desc.m_StartMonth, *pSet, pSet->m_StartMonth);
    CopyField(desc, desc.m_EndMonth, *pSet, pSet->m_EndMonth);
    CopyField(desc, desc.m_StartDay, *pSet, pSet->m_StartDay);
    CopyField(desc, desc.m_EndDay, *pSet, pSet->m_EndDay);
    CopyField(desc, desc.m_PeriodLength, *pSet, pSet->m_PeriodLength);
    CopyField(desc, desc.m_Use78, *pSet, pSet->m_Use78);
    CopyField(desc, desc.m_Use88, *pSet, pSet->m_Use88);
    CopyField(desc, desc.m_UseCanadian, *pSet, pSet->m_UseCanadian);
    desc.Update();

    // Every association, not only those of the working set's SIG or station.
    CFireAssocSet assoc(db);
    assoc.Open();
    CRunFireAssocSet savedAssoc(db);
    savedAssoc.m_strFilter = RunFilter(runID);
    savedAssoc.Open();
    for (; !assoc.IsEOF(); assoc.MoveNext()) {
        savedAssoc.AddNew();
        savedAssoc.m_runID = runID;
        CopyField(savedAssoc, savedAssoc.m_SIG_Station, assoc, assoc.m_SIGStation);
        CopyField(savedAssoc, savedAssoc.m_AgencyID, assoc, assoc.m_AgencyID);
        CopyField(savedAssoc, savedAssoc.m_RegionID, assoc, assoc.m_RegionID);
        CopyField(savedAssoc, savedAssoc.m_UnitID, assoc, assoc.m_UnitID);
        CopyField(savedAssoc, savedAssoc.m_SubunitID, assoc, assoc.m_SubunitID);
        savedAssoc.Update();
    }

    // Overlay rows left under this number by a run deleted earlier are not
    // this run's.
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlOverlays] WHERE [runID] = ?"), {runID});
    CVTLOverlaysSet current(db);
    current.m_strFilter = RunFilter(0);
    current.Open();
    if (!current.IsEOF()) {
        CVTLOverlaysSet savedLines(db);
        savedLines.m_strFilter = RunFilter(runID);
        savedLines.Open();
        for (; !current.IsEOF(); current.MoveNext()) {
            savedLines.AddNew();
            savedLines.m_runID = runID;
            CopyField(savedLines, savedLines.m_Year, current, current.m_Year);
            CopyField(savedLines, savedLines.m_Color, current, current.m_Color);
            CopyField(savedLines, savedLines.m_Width, current, current.m_Width);
            CopyField(savedLines, savedLines.m_Style, current, current.m_Style);
            savedLines.Update();
        }
    }

    trans.Commit();
    if (pDescription)
        *pDescription = description;
    return true;
}

bool CRunSave::SaveClimateOptions(CVantrelSet* pSet)
{
    if (!m_bSaveOn)
        return false;
    Database* db = pSet->m_pDatabase;
    const int runID = RunForOptions(db, g_nCurrentRunID);

    Transaction trans(*db);
    // A second save under the same number replaces the first.
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRunClimateOptions] WHERE [runID] = ?"), {runID});
    CClimateSet climate(db);
    climate.m_strFilter = QStringLiteral(
        "[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 3 Or [OptionType] = 4");
    climate.Open();
    CRunClimateOptionsSet saved(db);
    saved.m_strFilter = RunFilter(runID);
    saved.Open();
    for (; !climate.IsEOF(); climate.MoveNext()) {
        saved.AddNew();
        saved.m_runID = runID;
        CopyField(saved, saved.m_VariableName, climate, climate.m_VariableName);
        CopyField(saved, saved.m_ShortName, climate, climate.m_ShortName);
        CopyField(saved, saved.m_VarID, climate, climate.m_VarID);
        CopyField(saved, saved.m_BinSize, climate, climate.m_BinSize); // cut toward zero
        CopyField(saved, saved.m_OptionType, climate, climate.m_OptionType);
        CopyField(saved, saved.m_StatsTable, climate, climate.m_StatsTable);
        CopyField(saved, saved.m_StatsGraph, climate, climate.m_StatsGraph);
        CopyField(saved, saved.m_DailyFreqs, climate, climate.m_DailyFreqs);
        CopyField(saved, saved.m_PeriodMins, climate, climate.m_PeriodMins);
        CopyField(saved, saved.m_PeriodMaxs, climate, climate.m_PeriodMaxs);
        CopyField(saved, saved.m_DataCount, climate, climate.m_DataCount);
        CopyField(saved, saved.m_CriticalPercentile, climate, climate.m_CriticalPercentile);
        CopyField(saved, saved.m_CriticalPercentile2, climate, climate.m_CriticalPercentile2);
        CopyField(saved, saved.m_DailyList, climate, climate.m_DailyList);
        CopyField(saved, saved.m_FilterValue, climate, climate.m_FilterValue);
        saved.Update();
    }
    trans.Commit();
    return true;
}

bool CRunSave::SaveFireOptions(CVantrelSet* pSet)
{
    if (!m_bSaveOn)
        return false;
    Database* db = pSet->m_pDatabase;
    const int runID = RunForOptions(db, g_nCurrentRunID);
    const bool bConditional = EnsureRunConditionalColumn(*db);

    Transaction trans(*db);
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRunFireOptions] WHERE [runID] = ?"), {runID});
    CFireOptionsSet options(db);
    options.Open();
    RunFireOptionsSet saved(db, bConditional);
    saved.m_strFilter = RunFilter(runID);
    saved.Open();
    for (; !options.IsEOF(); options.MoveNext()) {
        saved.AddNew();
        saved.m_runID = runID;
        CopyField(saved, saved.m_SIG_Station, options, options.m_SIGStation);
        CopyField(saved, saved.m_Lightning, options, options.m_Lightning);
        CopyField(saved, saved.m_Human, options, options.m_Human);
        CopyField(saved, saved.m_All, options, options.m_All);
        CopyField(saved, saved.m_Cumulative, options, options.m_Cumulative);
        CopyField(saved, saved.m_Probability, options, options.m_Probability);
        CopyField(saved, saved.m_Both, options, options.m_Both);
        CopyField(saved, saved.m_LFAcres, options, options.m_LFAcres);
        CopyField(saved, saved.m_MFDFires, options, options.m_MFDFires);
        CopyField(saved, saved.m_CauseFlag, options, options.m_CauseFlag);
        CopyField(saved, saved.m_VarID, options, options.m_VarID);
        if (bConditional)
            saved.m_Conditional = options.m_Conditional != 0 ? 1 : 0;
        saved.Update();
    }
    trans.Commit();
    return true;
}

bool CRunSave::SaveOption(int runID, short reportID, short row, const QString& name,
                          const QString& value, CVantrelSet* pSet)
{
    if (!m_bSaveOn)
        return false;
    Database* db = pSet->m_pDatabase;
    const int run = RunForOptions(db, runID);

    Transaction trans(*db);
    // One value per run, report, row and name.
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRunOptions] WHERE [runID] = ? AND "
                                  "[reportID] = ? AND [row] = ? AND [Variable] = ?"),
                   {run, int(reportID), int(row), NotNull(name)});
    CRunOptionsSet options(db);
    options.m_strFilter = RunFilter(run);
    options.Open();
    options.AddNew();
    options.m_runID = run;
    options.m_reportID = reportID;
    options.m_row = row;
    options.m_Variable = NotNull(name);
    options.m_Value = NotNull(value);
    options.Update();
    trans.Commit();
    return true;
}

bool CRunSave::RestoreRun(int runID, CVantrelSet* pSet)
{
    if (runID == 0)
        return false;
    Database* db = pSet->m_pDatabase;
    {
        CRunsSet runs(db);
        runs.m_strFilter = RunFilter(runID);
        runs.Open();
        if (runs.IsEOF())
            return false;
        runs.Edit();
        runs.m_LastRun = TimeStamp();
        runs.Update();
    }

    CRunDescriptionSet desc(db);
    desc.m_strFilter = RunFilter(runID);
    desc.Open();
    if (desc.IsEOF())
        return false;
    pSet->Edit();
    CopyTrimmed(*pSet, pSet->m_Description, desc, desc.m_Description);
    CopyTrimmed(*pSet, pSet->m_SIGStation, desc, desc.m_SIG_Station);
    CopyField(*pSet, pSet->m_StartYear, desc, desc.m_StartYear);
    CopyField(*pSet, pSet->m_EndYear, desc, desc.m_EndYear);
    CopyTrimmed(*pSet, pSet->m_StartMonth, desc, desc.m_StartMonth);
    CopyTrimmed(*pSet, pSet->m_EndMonth, desc, desc.m_EndMonth);
    CopyField(*pSet, pSet->m_StartDay, desc, desc.m_StartDay);
    CopyField(*pSet, pSet->m_EndDay, desc, desc.m_EndDay);
    CopyTrimmed(*pSet, pSet->m_PeriodLength, desc, desc.m_PeriodLength);
    CopyField(*pSet, pSet->m_Use78, desc, desc.m_Use78);
    CopyField(*pSet, pSet->m_Use88, desc, desc.m_Use88);
    CopyField(*pSet, pSet->m_UseCanadian, desc, desc.m_UseCanadian);
    pSet->Update();

    Transaction trans(*db);

    // Every run saves the whole association table, so a run without rows
    // had none: the current ones go as well.
    CRunFireAssocSet savedAssoc(db);
    savedAssoc.m_strFilter = RunFilter(runID);
    savedAssoc.Open();
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlFireAssociations]"));
    CFireAssocSet assoc(db);
    assoc.Open();
    for (; !savedAssoc.IsEOF(); savedAssoc.MoveNext()) {
        assoc.AddNew();
        CopyTrimmed(assoc, assoc.m_SIGStation, savedAssoc, savedAssoc.m_SIG_Station);
        CopyField(assoc, assoc.m_AgencyID, savedAssoc, savedAssoc.m_AgencyID);
        CopyField(assoc, assoc.m_RegionID, savedAssoc, savedAssoc.m_RegionID);
        CopyField(assoc, assoc.m_UnitID, savedAssoc, savedAssoc.m_UnitID);
        CopyField(assoc, assoc.m_SubunitID, savedAssoc, savedAssoc.m_SubunitID);
        assoc.Update();
    }

    CVTLOverlaysSet savedLines(db);
    savedLines.m_strFilter = RunFilter(runID);
    savedLines.Open();
    if (!savedLines.IsEOF()) {
        db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlOverlays] WHERE [runID] = 0"));
        CVTLOverlaysSet current(db);
        current.m_strFilter = RunFilter(0);
        current.Open();
        for (; !savedLines.IsEOF(); savedLines.MoveNext()) {
            current.AddNew();
            current.m_runID = 0;
            CopyField(current, current.m_Year, savedLines, savedLines.m_Year);
            CopyField(current, current.m_Color, savedLines, savedLines.m_Color);
            CopyField(current, current.m_Width, savedLines, savedLines.m_Width);
            CopyField(current, current.m_Style, savedLines, savedLines.m_Style);
            current.Update();
        }
    }

    trans.Commit();
    return true;
}

bool CRunSave::RestoreClimateOptions(int runID, CVantrelSet* pSet)
{
    Database* db = pSet->m_pDatabase;
    if (runID == 0 || !RunExists(db, runID))
        return false;
    CRunClimateOptionsSet saved(db);
    saved.m_strFilter = RunFilter(runID);
    saved.Open();
    if (saved.IsEOF())
        return false;

    Transaction trans(*db);
    CClimateSet climate(db);
    climate.Open();
    for (; !climate.IsEOF(); climate.MoveNext()) {
        if (climate.IsFieldNull(&climate.m_VarID))
            continue;
        saved.m_strFilter =
            QStringLiteral("[runID] = %1 AND [VarID] = %2").arg(runID).arg(int(climate.m_VarID));
        saved.Requery();
        if (saved.IsEOF())
            continue; // a variable added since the run keeps its options
        climate.Edit();
        CopyField(climate, climate.m_BinSize, saved, saved.m_BinSize);
        CopyField(climate, climate.m_StatsTable, saved, saved.m_StatsTable);
        CopyField(climate, climate.m_StatsGraph, saved, saved.m_StatsGraph);
        CopyField(climate, climate.m_DailyFreqs, saved, saved.m_DailyFreqs);
        CopyField(climate, climate.m_PeriodMins, saved, saved.m_PeriodMins);
        CopyField(climate, climate.m_PeriodMaxs, saved, saved.m_PeriodMaxs);
        CopyField(climate, climate.m_DataCount, saved, saved.m_DataCount);
        CopyField(climate, climate.m_CriticalPercentile, saved, saved.m_CriticalPercentile);
        CopyField(climate, climate.m_CriticalPercentile2, saved, saved.m_CriticalPercentile2);
        CopyField(climate, climate.m_DailyList, saved, saved.m_DailyList);
        CopyField(climate, climate.m_FilterValue, saved, saved.m_FilterValue);
        climate.Update();
    }
    trans.Commit();
    return true;
}

bool CRunSave::RestoreStations(int runID, CVantrelSet* pSet)
{
    Database* db = pSet->m_pDatabase;
    if (runID == 0 || !RunExists(db, runID))
        return false;
    CRunWxStationSet saved(db);
    saved.m_strFilter = RunFilter(runID);
    saved.Open();
    if (saved.IsEOF())
        return false;

    Transaction trans(*db);
    CSIGStationSet station(db);
    for (; !saved.IsEOF(); saved.MoveNext()) {
        station.m_strFilter =
            QStringLiteral("[StationID] = %1").arg(SqlQuote(TrimRight(saved.m_StationID).left(6)));
        if (station.IsOpen())
            station.Requery();
        else
            station.Open();
        if (station.IsEOF())
            continue; // deleted from the catalogue since
        station.Edit();
        CopyTrimmed(station, station.m_StationID, saved, saved.m_StationID);
        CopyTrimmed(station, station.m_Name, saved, saved.m_Name);
        CopyTrimmed(station, station.m_NFDRSFM, saved, saved.m_NFDRSFM);
        CopyField(station, station.m_Use88, saved, saved.m_Use88);
        CopyField(station, station.m_LatDegrees, saved, saved.m_LatDegrees);
        CopyField(station, station.m_LonDegrees, saved, saved.m_LongDegrees);
        CopyField(station, station.m_Elevation, saved, saved.m_Elevation);
        CopyField(station, station.m_ClimateCls, saved, saved.m_ClimateCls);
        CopyField(station, station.m_SlopeCls, saved, saved.m_SlopeCls);
        CopyField(station, station.m_HerbAnnual, saved, saved.m_HerbAnnual);
        CopyField(station, station.m_GreenJulian, saved, saved.m_GreenJulian);
        CopyField(station, station.m_FreezeJulian, saved, saved.m_FreezeJulian);
        CopyField(station, station.m_StartKBDI, saved, saved.m_StartKBDI);
        CopyField(station, station.m_Deciduous, saved, saved.m_Deciduous);
        CopyField(station, station.m_AvgPrecip, saved, saved.m_AvgPrecip);
        CopyField(station, station.m_Start1000, saved, saved.m_Start1000);
        CopyField(station, station.m_FM1Eq10, saved, saved.m_FM1Eq10);
        CopyTrimmed(station, station.m_Aspect, saved, saved.m_Aspect);
        CopyTrimmed(station, station.m_PsnOnSlope, saved, saved.m_PsnOnSlope);
        CopyField(station, station.m_StnType, saved, saved.m_StnType);
        CopyField(station, station.m_Site, saved, saved.m_Site);
        CopyTrimmed(station, station.m_State, saved, saved.m_State);
        CopyField(station, station.m_County, saved, saved.m_County);
        CopyField(station, station.m_ObsAgy, saved, saved.m_ObsAgy);
        CopyTrimmed(station, station.m_ObsUnit, saved, saved.m_ObsUnit);
        CopyField(station, station.m_TolvaRegion, saved, saved.m_TolvaRegion);
        CopyField(station, station.m_WRCC_ID, saved, saved.m_WRCC_ID); // as stored
        station.Update();
    }
    trans.Commit();
    return true;
}

bool CRunSave::RestoreFireOptions(int runID, CVantrelSet* pSet)
{
    Database* db = pSet->m_pDatabase;
    if (!RunExists(db, runID))
        return false;
    RunFireOptionsSet saved(db, HasRunConditionalColumn(*db));
    saved.m_strFilter = RunFilter(runID);
    saved.Open();
    if (saved.IsEOF())
        return false;

    // The rows come back whole: a run saved without a cause selection gets
    // every human cause, one saved without the conditional switch gets it off.
    Transaction trans(*db);
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlFireOptions]"));
    CFireOptionsSet options(db);
    options.Open();
    for (; !saved.IsEOF(); saved.MoveNext()) {
        options.AddNew();
        CopyTrimmed(options, options.m_SIGStation, saved, saved.m_SIG_Station);
        CopyField(options, options.m_Lightning, saved, saved.m_Lightning);
        CopyField(options, options.m_Human, saved, saved.m_Human);
        CopyField(options, options.m_All, saved, saved.m_All);
        CopyField(options, options.m_Cumulative, saved, saved.m_Cumulative);
        CopyField(options, options.m_Probability, saved, saved.m_Probability);
        CopyField(options, options.m_Both, saved, saved.m_Both);
        CopyField(options, options.m_LFAcres, saved, saved.m_LFAcres);
        CopyField(options, options.m_MFDFires, saved, saved.m_MFDFires);
        CopyField(options, options.m_VarID, saved, saved.m_VarID);
        options.m_CauseFlag =
            saved.IsFieldNull(&saved.m_CauseFlag) ? kAllHumanCauses : saved.m_CauseFlag;
        options.m_Conditional = saved.m_bBindConditional &&
                                        !saved.IsFieldNull(&saved.m_Conditional) &&
                                        saved.m_Conditional != 0
                                    ? 1
                                    : 0;
        options.Update();
    }
    trans.Commit();
    return true;
}

bool CRunSave::GetOption(int runID, short reportID, const QString& name, QString* pValue,
                         CVantrelSet* pSet)
{
    Database* db = pSet->m_pDatabase;
    CRunOptionsSet options(db);
    const QString key = QStringLiteral("[reportID] = %1 and [row] = 0 and [Variable] = %2")
                            .arg(int(reportID))
                            .arg(SqlQuote(name));
    if (runID != 0) {
        if (!RunExists(db, runID))
            return false;
        options.m_strFilter = RunFilter(runID) + QStringLiteral(" and ") + key;
    } else {
        // The highest run number, whether or not that run is still listed.
        options.m_strFilter = key;
        options.m_strSort = QStringLiteral("[runID] DESC");
    }
    options.Open();
    if (options.IsEOF())
        return false;
    *pValue = TrimLeft(options.m_Value);
    return true;
}
