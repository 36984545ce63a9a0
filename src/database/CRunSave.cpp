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
#include "database/FireCauses.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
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
int g_nReportRunID = 0;

namespace {

std::mutex g_promptMutex;
RunDescriptionPrompt g_prompt;

// The longest run description; vtlRuns.Description holds 120 characters.
constexpr int kMaxDescription = 119;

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

// A field going back from a saved run into a working table: texts lose the
// blanks a fixed-width column may add.
template <class To, class From>
void RestoreField(Recordset& to, To& dst, const Recordset& from, const From& src)
{
    CopyField(to, dst, from, src);
}

void RestoreField(Recordset& to, QString& dst, const Recordset& from, const QString& src)
{
    if (from.IsFieldNull(&src))
        to.SetFieldNull(&dst);
    else
        dst = TrimRight(src);
}

// The two directions for the field walkers below: into the run row being
// added, as it is, or back into the working row, trimmed.
struct SaveCopy
{
    Recordset& run;
    const Recordset& live;

    template <class Saved, class Current>
    void operator()(Saved& saved, const Current& current) const
    {
        CopyField(run, saved, live, current);
    }
};

struct RestoreCopy
{
    const Recordset& run;
    Recordset& live;

    template <class Saved, class Current>
    void operator()(const Saved& saved, Current& current) const
    {
        RestoreField(live, current, run, saved);
    }
};

// Each walker calls copy(saved field, current field) for the fields that a
// run table shares with its working table, so that saving and restoring
// carry the same fields.
#define RUNSAVE_PAIR_(kind, member, column, def) copy(run.member, live.member);

template <class Copy>
void ForWorkingSetFields(CRunDescriptionSet& run, CVantrelSet& live, Copy copy)
{
    copy(run.m_Description, live.m_Description);
    copy(run.m_SIG_Station, live.m_SIGStation);
    CVANTRELSET_PERIOD_COLUMNS(RUNSAVE_PAIR_)
    copy(run.m_Use78, live.m_Use78);
    copy(run.m_Use88, live.m_Use88);
    copy(run.m_UseCanadian, live.m_UseCanadian);
}

template <class Copy>
void ForAssociationFields(CRunFireAssocSet& run, CFireAssocSet& live, Copy copy)
{
    copy(run.m_SIG_Station, live.m_SIGStation);
    CFIREASSOCSET_ID_COLUMNS(RUNSAVE_PAIR_)
}

// A run's overlay lines and the current ones are rows of the same table.
template <class Copy>
void ForOverlayLineFields(CVTLOverlaysSet& run, CVTLOverlaysSet& live, Copy copy)
{
    CVTLOVERLAYSSET_LINE_COLUMNS(RUNSAVE_PAIR_)
}

// The options a restore puts back; saving also copies the names, VarID and
// OptionType. BinSize is cut toward zero on the way in.
template <class Copy>
void ForClimateOptionFields(CRunClimateOptionsSet& run, CClimateSet& live, Copy copy)
{
    copy(run.m_BinSize, live.m_BinSize);
    CCLIMATESET_OUTPUT_COLUMNS(RUNSAVE_PAIR_)
    copy(run.m_DailyList, live.m_DailyList);
    copy(run.m_FilterValue, live.m_FilterValue);
}

template <class Copy>
void ForFireOptionFields(CRunFireOptionsSet& run, CFireOptionsSet& live, Copy copy)
{
    copy(run.m_SIG_Station, live.m_SIGStation);
    CFIREOPTIONSSET_OPTIONS_COLUMNS(RUNSAVE_PAIR_)
}

// Not StartGreenHerb and StartGreenShrub: a saved run does not carry them.
template <class Copy> void ForStationFields(CRunWxStationSet& run, CSIGStationSet& live, Copy copy)
{
    CSIGSTATIONSET_SHARED1_COLUMNS(RUNSAVE_PAIR_)
    copy(run.m_LongDegrees, live.m_LonDegrees);
    CSIGSTATIONSET_SHARED2_COLUMNS(RUNSAVE_PAIR_)
    CSIGSTATIONSET_SHARED3_COLUMNS(RUNSAVE_PAIR_)
}

#undef RUNSAVE_PAIR_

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

// The open gives vtlRunFireOptions a Conditional column, so that a restored
// run gets back its conditional switch; a table that still lacks it is
// written and read without.
bool HasRunConditionalColumn(Database& db)
{
    return SchemaSteps::HasColumn(SchemaSteps::ListColumns(db, QStringLiteral("vtlRunFireOptions")),
                                  QStringLiteral("Conditional"));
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

QString ReportPrintedOnLine(const QString& when)
{
    QString line = QStringLiteral("   printed on: ") + when;
    if (g_nReportRunID > 0)
        line += QStringLiteral("  (from run # %1)").arg(g_nReportRunID);
    return line + QLatin1Char('\n');
}

CRunSave::CRunSave(Database* pDatabase)
{
    CVTLOptsSet opts(pDatabase);
    opts.Open();
    if (!opts.IsEOF())
        m_bSaveOn = !opts.IsFieldNull(&opts.m_RunSaveOn) && opts.m_RunSaveOn != 0;
    // Nothing of the coming report is saved: its header names no run.
    if (!m_bSaveOn)
        g_nReportRunID = 0;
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
    ForWorkingSetFields(desc, *pSet, SaveCopy{desc, *pSet});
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
        ForAssociationFields(savedAssoc, assoc, SaveCopy{savedAssoc, assoc});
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
            ForOverlayLineFields(savedLines, current, SaveCopy{savedLines, current});
            savedLines.Update();
        }
    }

    trans.Commit();
    g_nReportRunID = runID;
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
        CopyField(saved, saved.m_OptionType, climate, climate.m_OptionType);
        ForClimateOptionFields(saved, climate, SaveCopy{saved, climate});
        saved.Update();
    }
    trans.Commit();
    return true;
}

bool CRunSave::SaveStations(CVantrelSet* pSet)
{
    if (!m_bSaveOn)
        return false;
    Database* db = pSet->m_pDatabase;
    const int runID = RunForOptions(db, g_nCurrentRunID);

    QStringList ids;
    const QString sigStation = pSet->m_SIGStation;
    if (sigStation.size() > 6) {
        CStationInSIGSet members(db);
        members.m_strFilter = QStringLiteral("[SIG] = %1").arg(SqlQuote(TrimRight(sigStation.mid(6))));
        members.Open();
        for (; !members.IsEOF(); members.MoveNext())
            ids << TrimRight(members.m_StationID).left(6);
    } else {
        ids << TrimRight(sigStation).left(6);
    }

    Transaction trans(*db);
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRunWxStation] WHERE [runID] = ?"), {runID});
    CRunWxStationSet saved(db);
    saved.m_strFilter = RunFilter(runID);
    saved.Open();
    CSIGStationSet station(db);
    for (const QString& id : ids) {
        station.m_strFilter = QStringLiteral("[StationID] = %1").arg(SqlQuote(id));
        if (station.IsOpen())
            station.Requery();
        else
            station.Open();
        if (station.IsEOF())
            continue;
        saved.AddNew();
        saved.m_runID = runID;
        ForStationFields(saved, station, SaveCopy{saved, station});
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
    const bool bConditional = HasRunConditionalColumn(*db);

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
        ForFireOptionFields(saved, options, SaveCopy{saved, options});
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
    ForWorkingSetFields(desc, *pSet, RestoreCopy{desc, *pSet});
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
        ForAssociationFields(savedAssoc, assoc, RestoreCopy{savedAssoc, assoc});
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
            ForOverlayLineFields(savedLines, current, RestoreCopy{savedLines, current});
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
        ForClimateOptionFields(saved, climate, RestoreCopy{saved, climate});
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
        ForStationFields(saved, station, RestoreCopy{saved, station});
        CopyField(station, station.m_WRCC_ID, saved, saved.m_WRCC_ID); // as stored, blanks too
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
        ForFireOptionFields(saved, options, RestoreCopy{saved, options});
        // A row without a saved selection gets every human cause.
        if (saved.IsFieldNull(&saved.m_CauseFlag))
            options.m_CauseFlag = long(kAllHumanCauseFlags);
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
