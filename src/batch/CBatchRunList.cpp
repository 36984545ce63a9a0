/*
 * Turns a batch of saved runs into report output in two phases. RunBatch stamps the batch, then
 * the progress worker restores and compiles one run after another into m_runs. Once the worker has
 * ended, ShowOutputs or SaveOutputs goes through m_runs again, restores each run's options once
 * more and replays its saved reports. The two phases share m_runs, m_notes and the cancel flag, so
 * they must not overlap. Auto-saved files go through a staging folder before they move into the
 * run's folder, and write failures are found by comparing a running global count before and after
 * each report.
 */
#include "batch/CBatchRunList.h"

#include "batch/BatchOptions.h"
#include "batch/BatchReportOutputs.h"
#include "batch/BatchRunContext.h"
#include "batch/RunRestore.h"
#include "batch/SavedReportValues.h"
#include "batch/SeasonReportEngines.h"
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "database/CBatchRunsSet.h"
#include "database/CBatchSet.h"
#include "database/CClimateSet.h"
#include "database/CGraphSet.h"
#include "database/CRunPocketCardSet.h"
#include "database/CRunSave.h"
#include "database/CSeasonBinSet.h"
#include "database/CVantrelSet.h"
#include "database/Leftovers.h"
#include "output/ImageSaving.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/time/DateTime.h"
#include "shell/CVantrelApp.h"
#include "shell/ListingOptions.h"
#include "platform/text/CFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

// Shared by ChosenVariables and LentClimateOptions, so that the compile and the reports select
// from the same option rows. Changing the filter for one alone would let the two disagree on which
// variables exist.
const QString kVariableFilter =
    QStringLiteral("[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 3 Or [OptionType] = 4");

// The run's variables: every option row with one of its six switches set,
// as VarID - 1 in VarID order.
std::vector<int> ChosenVariables(Database* db)
{
    CClimateSet climate(db);
    climate.m_strFilter = kVariableFilter;
    climate.m_strSort = QStringLiteral("[VarID]");
    climate.Open();
    std::vector<int> vars;
    // A row with its six switches all off is passed over, so the result can be empty; CompileRuns
    // then skips the climatology compile. Rows with VarID 3 and 7 chosen give 2 and 6.
    for (; !climate.IsEOF(); climate.MoveNext()) {
        if (climate.m_StatsTable || climate.m_StatsGraph || climate.m_DailyFreqs || climate.m_PeriodMins ||
            climate.m_PeriodMaxs || climate.m_DataCount)
            vars.push_back(int(climate.m_VarID) - 1);
    }
    return vars;
}

// Whether a report of the run reads the compile of the climatology
// options' variables (every report but the season reports).
bool NeedsClimatologyCompile(const SavedReportValues& values, CVantrelSet& ws)
{
    // Only a scratch target for RequestOf, whose return value alone matters here. A run with no
    // saved reports gives false, because any_of over an empty list is false.
    SeasonReportEngines::Request request;
    return std::any_of(values.ReportIDs().begin(), values.ReportIDs().end(),
                       [&](int id) { return !SeasonReportEngines::RequestOf(id, values, ws, request); });
}

// The option rows the reports read, lent to the engine for one report.
class LentClimateOptions
{
public:
    LentClimateOptions(CClimAnalysis& engine, Database* db) : m_engine(engine), m_options(db)
    {
        // The rows are read when the object is built, so callers restore the run's options first
        // and create this afterwards.
        m_options.m_strFilter = kVariableFilter;
        m_options.m_strSort = QStringLiteral("[VarID]");
        m_options.Open();
        m_engine.m_pClimateOptions = &m_options;
    }
    // The destructor body runs before m_options is destroyed, so the engine lets go of the pointer
    // while the recordset still exists. This also holds when a report throws.
    ~LentClimateOptions() { m_engine.m_pClimateOptions = nullptr; }
    // A copy would clear the engine's pointer a second time, possibly while another report has its
    // own options lent.
    LentClimateOptions(const LentClimateOptions&) = delete;
    LentClimateOptions& operator=(const LentClimateOptions&) = delete;

    CClimateSet* Get() { return &m_options; }

private:
    CClimAnalysis& m_engine;
    CClimateSet m_options;
};

// A season report's engine writes as the run's engine does, on the run's
// working set, for one report.
class LentSeasonEngine
{
public:
    LentSeasonEngine(CClimAnalysis& season, const CClimAnalysis& run, CVantrelSet* workingSet) : m_season(season)
    {
        // These settings are copied at construction, so the run's engine must already hold the
        // staging folder of the current report. ProduceRun sets that folder just before it calls
        // CheckedReport.
        season.m_bAutoSave = run.m_bAutoSave;
        season.m_strAutoSaveDir = run.m_strAutoSaveDir;
        season.m_nRunID = run.m_nRunID;
        season.m_pWorkingSet = workingSet;
    }
    // Only the working set is taken back, since it belongs to the run being produced and may go
    // before the season engine does. The copied settings stay until the next loan overwrites them.
    ~LentSeasonEngine() { m_season.m_pWorkingSet = nullptr; }
    LentSeasonEngine(const LentSeasonEngine&) = delete;
    LentSeasonEngine& operator=(const LentSeasonEngine&) = delete;

private:
    CClimAnalysis& m_season;
};

// The saved class bounds ("<prefix>Bin1Min" .. "<prefix>Bin6Max") become
// the variable's season bins; its row is added when missing.
void WriteSeasonBins(CSeasonBinSet& bins, int varID, BatchReport report, const QString& prefix,
                     BatchRunContext& context)
{
    // Pointers to members let one loop fill the twelve separate bound fields. Entry i of both
    // tables must belong to class i + 1, because the loop builds the setting name from the same
    // index.
    double CSeasonBinSet::*const mins[] = {&CSeasonBinSet::m_Bin1Min, &CSeasonBinSet::m_Bin2Min,
                                           &CSeasonBinSet::m_Bin3Min, &CSeasonBinSet::m_Bin4Min,
                                           &CSeasonBinSet::m_Bin5Min, &CSeasonBinSet::m_Bin6Min};
    double CSeasonBinSet::*const maxs[] = {&CSeasonBinSet::m_Bin1Max, &CSeasonBinSet::m_Bin2Max,
                                           &CSeasonBinSet::m_Bin3Max, &CSeasonBinSet::m_Bin4Max,
                                           &CSeasonBinSet::m_Bin5Max, &CSeasonBinSet::m_Bin6Max};
    bins.m_strFilter = CFormat("[VarID] = %d", varID);
    // The same recordset may be passed in again for another variable, as ProduceProbability does;
    // an open set then has to be requeried for the new filter to take effect.
    if (bins.IsOpen())
        bins.Requery();
    else
        bins.Open();
    if (bins.IsEOF()) {
        bins.AddNew();
        // The key is written only for a new row; an existing row was found by this very VarID. The
        // field is one byte wide, so the ID has to fit 0 to 255.
        bins.m_VarID = static_cast<unsigned char>(varID);
    } else {
        bins.Edit();
    }
    for (int i = 0; i < 6; ++i) {
        // With the prefix "table1-" and i = 0 this reads "table1-Bin1Min"; Persistence passes an
        // empty prefix and reads "Bin1Min".
        bins.*mins[i] = context.DoubleValue(report, prefix + QStringLiteral("Bin%1Min").arg(i + 1));
        bins.*maxs[i] = context.DoubleValue(report, prefix + QStringLiteral("Bin%1Max").arg(i + 1));
    }
    bins.Update();
}

int ProducePersistence(CClimAnalysis& engine, BatchRunContext& context)
{
    context.RestoreClimateAndStations();
    const int varID = context.IntValue(BatchReport::Persistence, QStringLiteral("varID"));
    CSeasonBinSet bins(context.GetDatabase());
    WriteSeasonBins(bins, varID, BatchReport::Persistence, QString(), context);
    // Reads the row back after the update, still under the filter WriteSeasonBins left on the set,
    // so the engine starts on the bounds just written.
    bins.Requery();
    engine.PersistenceReport(&bins);
    return 1;
}

int ProduceSeverity(CClimAnalysis& engine, BatchRunContext& context, BatchReport report)
{
    // Must come before the options are lent, since LentClimateOptions opens its rows at once and
    // would otherwise read those from before the restore.
    context.RestoreClimateAndStations();
    LentClimateOptions options(engine, context.GetDatabase());
    // The engine compiled the saved variable alone.
    const int index = 0;
    const double percentile = context.DoubleValue(report, QStringLiteral("cp"));
    // Any nonzero saved button value counts as true, not just 1.
    const BOOL lessThan = context.IntValue(report, QStringLiteral("radiobutton")) != 0;
    if (report == BatchReport::SeverityList)
        engine.SeverityListReport(percentile, lessThan, index);
    else
        engine.SeveritySummaryReport(percentile, lessThan, index);
    return 1;
}

int ProduceProbability(CClimAnalysis& engine, BatchRunContext& context)
{
    constexpr BatchReport report = BatchReport::ProbabilityAnalysis;
    Database* db = context.GetDatabase();
    context.RestoreClimateAndStations();
    LentClimateOptions options(engine, db);
    const int first = context.IntValue(report, QStringLiteral("varID1"));
    const int second = context.IntValue(report, QStringLiteral("varID2"));
    {
        // The set used for writing is confined to this block, so both variables' bounds are stored
        // and the set is gone before the reading sets open.
        CSeasonBinSet bins(db);
        WriteSeasonBins(bins, first, report, QStringLiteral("table1-"), context);
        WriteSeasonBins(bins, second, report, QStringLiteral("table2-"), context);
    }
    // The engine takes both variables' bins at the same time, so each needs a recordset of its
    // own; the single set above can stand on only one variable at once.
    CSeasonBinSet firstBins(db), secondBins(db);
    firstBins.m_strFilter = CFormat("[VarID] = %d", first);
    secondBins.m_strFilter = CFormat("[VarID] = %d", second);
    firstBins.Open();
    secondBins.Open();
    // The engine compiled the two saved variables in this order.
    engine.ProbabilityAnalysisReport(&firstBins, &secondBins, 0, 1);
    return 1;
}

int ProduceDailyListing(CClimAnalysis& engine, BatchRunContext& context, bool autoSave)
{
    constexpr BatchReport report = BatchReport::DailyListing;
    context.RestoreClimateAndStations();
    LentClimateOptions options(engine, context.GetDatabase());
    ListingOptions listing;
    // Reduces a saved number to 0 or 1, so that a stored 2 or -1 still fits the byte-sized option
    // as a plain "on".
    const auto flag = [&](const char* name) {
        return static_cast<unsigned char>(context.IntValue(report, QString::fromLatin1(name)) != 0);
    };
    listing.bTotalAcres = flag("checkbox_TotalAcres");
    listing.bSizeClassCount = flag("checkbox_NumPerClass");
    listing.bFireCount = flag("checkbox_NumFires");
    listing.bLargeFireCount = flag("checkbox_NumLargeFires");
    listing.nLargeFireAcres = context.IntValue(report, QStringLiteral("spin_LFDAcres"));
    listing.nFireCause = context.IntValue(report, QStringLiteral("radio_fireCause"));
    listing.bReportHeader = flag("checkbox_reportHeader");
    listing.bColumnHeader = flag("checkbox_columnHeader");
    listing.bDateTimeStamp = flag("checkbox_dateStamp");
    listing.nDateFormat = context.IntValue(report, QStringLiteral("radio_DateFormat"));
    listing.nTimeFormat = context.IntValue(report, QStringLiteral("radio_TimeFormat"));
    // These two count as off when the run does not hold them.
    listing.bStationIdEachRecord = context.Switch(report, QStringLiteral("checkbox_StnPerRecord"));
    const bool exportToTable = context.Switch(report, QStringLiteral("checkbox_ExportToDB"));
    engine.DailyListingReport(listing, autoSave ? 0 : 1, exportToTable ? 1 : 0);
    return 1;
}

QString TrimSeparators(QString folder)
{
    folder = folder.trimmed();
    // The length test keeps a lone "/" from being cut to nothing. "/data/out//" becomes
    // "/data/out", and a string of blanks becomes empty, which OutputFolder takes as "no folder
    // set".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// Why a saved report gave no output in a batch, as the batch summary says it.
QString NothingMadeReason(int reportID, const CRunOutput& run)
{
    const QString name = BatchReportName(reportID);
    // A reason kept by the season engines is more exact than the general texts below, so it wins
    // whenever there is one.
    const QString problem = run.m_season.Problem(reportID);
    if (!problem.isEmpty())
        return QStringLiteral("its %1 report was not made: %2").arg(name, problem);
    switch (static_cast<BatchReport>(reportID)) {
    case BatchReport::Climatology:
        return QStringLiteral("its Climatology run chose no table, graph or listing");
    case BatchReport::PocketCard:
        return QStringLiteral("no pocket card was saved with it");
    case BatchReport::Persistence:
    case BatchReport::SeverityList:
    case BatchReport::SeveritySummary:
    case BatchReport::ProbabilityAnalysis:
    case BatchReport::DailyListing:
        return QStringLiteral("its %1 report gave no output").arg(name);
    default:
        // Saved runs of these keep their settings, which Restore brings back.
        return name.isEmpty() ? QStringLiteral("report %1 is not made by a batch").arg(reportID)
                              : QStringLiteral("%1 is not made by a batch (restore the run and run it from its "
                                               "menu)")
                                    .arg(name);
    }
}

QString NumberedName(const QString& name, int n)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    // The extra 1 drops the dot along with the suffix. "map.png" with 2 becomes "map (2).png",
    // "a.tar.gz" becomes "a.tar (2).gz", and a name without a suffix, such as "listing", becomes
    // "listing (2)".
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    // One pass: a "%1" in the name stays as it is.
    return suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base, QString::number(n))
                            : QStringLiteral("%1 (%2).%3").arg(base, QString::number(n), suffix);
}

bool IsImageFileName(const QString& name)
{
    // Used only to word the summary, where a failed file counts as an image or a report by its
    // suffix. The comparison ignores case, so "MAP.PNG" is an image as well.
    static const QStringList kImageTypes = {QStringLiteral("bmp"),  QStringLiteral("gif"), QStringLiteral("jpg"),
                                            QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tif"),
                                            QStringLiteral("tiff")};
    return kImageTypes.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

QString Counted(int n, const char* one)
{
    // The plural is formed by adding an "s", so the noun passed in has to take a regular plural: 1
    // gives "1 report", 2 gives "2 reports".
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(one)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

// "Run 4: 1 report and 2 images could not be written. Not written: a.txt
// (No space left on device), ...": failed counts every file not written,
// names those that have a name (a text report may have none).
QString NotWrittenNote(int runID, int failed, const std::vector<CBatchRunList::UnwrittenFile>& files)
{
    const int images = int(std::count_if(files.begin(), files.end(), [](const CBatchRunList::UnwrittenFile& f) {
        return IsImageFileName(f.name);
    }));
    // Files without a name are in failed but not in the list, so they end up counted as reports.
    // With failed = 3 and one named PNG this gives 2 reports and 1 image; the lower bound of 0
    // covers a list that names more images than were counted.
    const int reports = std::max(0, failed - images);
    QStringList parts;
    if (reports > 0)
        parts << Counted(reports, "report");
    if (images > 0)
        parts << Counted(images, "image");
    QString note = QStringLiteral("Run %1: %2 could not be written.")
                       .arg(QString::number(runID), parts.join(QStringLiteral(" and ")));
    QStringList names;
    for (const CBatchRunList::UnwrittenFile& f : files)
        names << (f.reason.isEmpty() ? f.name : QStringLiteral("%1 (%2)").arg(f.name, f.reason));
    if (!names.isEmpty())
        note += QStringLiteral(" Not written: %1.").arg(names.join(QStringLiteral(", ")));
    return note;
}

} // namespace

CBatchRunList::~CBatchRunList()
{
    // From the tail, as the elements were appended.
    while (!m_runs.empty())
        m_runs.pop_back();
}

QString CBatchRunList::OutputFolder(Database* db)
{
    QString folder;
    // A database error here is not passed on: the batch can still write to the project folder, so
    // the setting is simply treated as empty.
    try {
        CGraphSet graph(db);
        graph.Open();
        if (!graph.IsEOF())
            folder = graph.m_AutoSaveLocation;
    } catch (const DbException&) {
        folder.clear(); // the project folder then
    }
    folder = TrimSeparators(folder);
    // Cut the same way as the setting, so that both results can have "/Batch<id>" appended without
    // a doubled separator.
    const QString project = TrimSeparators(theApp.m_strDataDir);
    if (folder.isEmpty())
        return project;
    // A relative folder (".") is taken from the project folder, not from
    // wherever the program was started.
    return QDir::isRelativePath(folder) ? QDir::cleanPath(QDir(project).filePath(folder)) : folder;
}

bool BatchProgressThreadProc(ProgressSink& sink, CBatchRunList& job)
{
    // A cancel that came before the worker started leaves the dialog's text alone. CompileRuns is
    // still called, because it is what records the cancel in m_bCancelled.
    if (!sink.IsCancelled()) {
        sink.SetText(QStringLiteral("Initializing.."));
        sink.SetProgress(0);
    }
    job.CompileRuns(&sink);
    return true;
}

void CBatchRunList::CompileRuns(ProgressSink* progress)
{
    // Without a sink there is nobody to cancel, so the compile then runs to its end.
    const auto cancelled = [progress] { return progress && progress->IsCancelled(); };
    Database* db = m_pDatabase;
    CBatchRunsSet members(db);
    members.m_strFilter = CFormat("[batchID]=%d", m_nBatchID);
    members.Open();
    // The run numbers are copied out and the recordset closed before any run is restored, so the
    // loop does not keep a cursor open while the restores use the same database.
    std::vector<int> runIDs;
    for (; !members.IsEOF(); members.MoveNext())
        runIDs.push_back(int(members.m_runID));
    members.Close();
    const double n = static_cast<double>(runIDs.size());

    for (size_t i = 0; i < runIDs.size() && !cancelled(); ++i) {
        // Progress shows the share of runs finished before this one: with 4 runs the third starts
        // at 2 / 4, or 50. An empty batch never enters the loop, so n = 0 is not divided by.
        if (progress)
            progress->SetProgress(static_cast<int>(static_cast<double>(i) / n * 100.0));
        const int runID = runIDs[i];
        // The try block sits inside the loop, so a database error costs only the run at hand and
        // the next one still gets its turn.
        try {
            // Declared before the engine, so if the run is abandoned the engine is destroyed
            // first, while the working set it may point to still exists.
            CVantrelSet ws(db);
            ws.Open();
            if (!RestoreSavedRun(runID, &ws)) {
                m_notes << CFormat("Run %d: the saved run was not found; it was left out.", runID);
                continue;
            }
            auto engine = std::make_unique<CClimAnalysis>(db);
            engine->m_pProgress = progress;
            engine->m_nRunID = runID;
            // Read once here and used twice: to decide whether the climatology compile is needed
            // and to tell the season engines what to compile.
            const SavedReportValues values = SavedReportValues::Read(*db, runID);
            // The climatology options' variables serve the reports other
            // than the season reports, which compile their own.
            const std::vector<int> vars = NeedsClimatologyCompile(values, ws) ? ChosenVariables(db)
                                                                              : std::vector<int>();
            // A run without variables still makes its other reports.
            const int result = vars.empty() ? 0 : engine->Compile(vars, &ws);
            // The engine outlives this iteration inside m_runs, whereas ws ends with it and the
            // sink belongs to the progress dialog. Both pointers are cleared here, and ProduceRun
            // later gives the engine a new working set.
            engine->m_pWorkingSet = nullptr;
            engine->m_pProgress = nullptr;
            // Checked before the result, so that a compile ended by a cancel is not noted as a
            // failed one.
            if (cancelled())
                break; // the run under way is discarded
            if (result != 0) {
                m_notes << CFormat("Run %d: the compile failed; it gives no reports.", runID);
                continue;
            }
            auto out = std::make_unique<CRunOutput>(std::move(engine), m_nBatchID, runID);
            out->m_season.Compile(values, ws, progress);
            if (cancelled())
                break;
            // Only a run that got through both compiles arrives here. Runs finished before a
            // cancel stay in the list, and RunBatch still produces their reports.
            m_runs.push_back(std::move(out));
        } catch (const DbException& e) {
            ReportDBException(e);
            m_notes << CFormat("Run %d: a database error stopped its restore; it was left out.", runID);
        }
    }

    // Asks the sink once more, so a cancel that arrives during the last run, or just after it, is
    // recorded too.
    if (cancelled()) {
        m_bCancelled = true;
        if (progress)
            progress->SetText(QStringLiteral("Batch job cancelled by user."));
    } else if (progress) {
        // The reports follow on the GUI thread; their count is told then.
        progress->SetText(CFormat("Batch job complete, %d of %d runs compiled.",
                                               int(m_runs.size()), int(runIDs.size())));
        progress->SetProgress(100);
    }
}

int CBatchRunList::ShowOutputs()
{
    m_bAutoSave = 0;
    int count = 0;
    for (const auto& run : m_runs)
        if (run)
            count += ProduceRun(*run);
    return count;
}

int CBatchRunList::SaveOutputs()
{
    // Set on the job before any report runs, since ProduceRun, ProduceReport and CheckedReport
    // choose between files and windows by this flag.
    m_bAutoSave = 1;
    SettleAutoSaveFolder(*m_pDatabase);
    // Unattended: a failed image is named in the summary, not in a box each.
    const QuietImageFailures quiet;
    {
        // The image settings are read once for the whole job, and the block closes the set before
        // the reports start. A missing row gives PNG at 640 by 480; a width or height of zero or
        // less falls back on its own, so 0 by 600 becomes 640 by 600.
        CGraphSet graph(m_pDatabase);
        graph.Open();
        m_strImageType = graph.IsEOF() ? QStringLiteral("PNG") : graph.GetAutoSaveFileType();
        m_nImageWidth = graph.IsEOF() || graph.m_AutoSaveWidth <= 0 ? 640 : int(graph.m_AutoSaveWidth);
        m_nImageHeight = graph.IsEOF() || graph.m_AutoSaveHeight <= 0 ? 480 : int(graph.m_AutoSaveHeight);
    }
    // Every run left out has its note; none and no cancel means none was saved.
    if (m_runs.empty() && m_notes.isEmpty() && !m_bCancelled)
        m_notes << CFormat("Batch %d holds no saved runs.", m_nBatchID);
    int count = 0;
    for (const auto& run : m_runs) {
        if (!run)
            continue;
        // The engine has its own flag beside the job's. It must be set before ProduceRun, because
        // season engines copy it from this engine when they are lent.
        run->Engine()->m_bAutoSave = 1;
        count += ProduceRun(*run);
    }
    return count;
}

int CBatchRunList::ProduceRun(CRunOutput& run)
{
    Database* db = m_pDatabase;
    CClimAnalysis* engine = run.Engine();
    int count = 0;
    // The reports print the number of the run they replay.
    struct RunNumber
    {
        // The members take the old values as the object is built, before the two assignments
        // below. The object stands outside the try block, so the numbers are put back on a normal
        // return and after a database error alike.
        int saved = g_nCurrentRunID, savedReport = g_nReportRunID;
        ~RunNumber()
        {
            g_nCurrentRunID = saved;
            g_nReportRunID = savedReport;
        }
    } number;
    g_nCurrentRunID = run.m_nRunID;
    g_nReportRunID = run.m_nRunID;
    try {
        // Windows: the engine owns the run's working set; files: it is lent.
        auto ws = std::make_unique<CVantrelSet>(db);
        ws->Open();
        CVantrelSet* pSet = ws.get();
        engine->m_pWorkingSet = pSet;
        // Declared after ws and therefore destroyed before it, which clears the engine's pointer
        // while the set is still alive, also when a report throws.
        struct LentWorkingSet
        {
            CClimAnalysis* engine;
            bool lent;
            ~LentWorkingSet()
            {
                if (lent)
                    engine->m_pWorkingSet = nullptr; // before ws goes
            }
        } lent{engine, m_bAutoSave != 0};
        if (!m_bAutoSave) {
            // In windows mode the set has to outlive this call, so the engine is marked as its
            // owner before the unique_ptr lets go. Doing only one of the two steps would either
            // leak the set or leave the engine with a deleted one.
            engine->m_bOwnsWorkingSet = 1;
            ws.release();
        }
        {
            // Compiling later runs has overwritten the options this run was compiled with, so they
            // are restored again. Both restores share one transaction: an exception before Commit
            // must not leave the run's options without its fire options.
            Transaction trans(*db);
            CRunSave save(db);
            save.RestoreRun(run.m_nRunID, pSet);
            save.RestoreFireOptions(run.m_nRunID, pSet);
            trans.Commit();
        }
        BatchRunContext context(run, pSet);
        const std::vector<int>& reportIDs = context.ReportIDs();

        // Names and folder belong to one run. Keeping the names from the run before would number
        // this run's files needlessly, although they go to another folder.
        m_written.clear();
        m_strRunFolder.clear();
        QStringList nothing; // why a report of the run gave nothing
        for (const int reportID : reportIDs) {
            int made = 0;
            const int failedBefore = ReportWriteFailures();
            if (m_bAutoSave) {
                const QString out = OutputFolder(db);
                // Batch 3 and run 12 give "Batch3/Run12" under the output folder.
                const QString runFolder = QDir(out).filePath(
                    CFormat("Batch%d/Run%d", run.m_nBatchID, run.m_nRunID));
                // mkpath would create missing parents as well, so the output folder itself is
                // tested first; a folder that does not exist is reported rather than created. The
                // break gives up the run's remaining reports, which would meet the same obstacle.
                if (!QDir(out).exists() || !QDir().mkpath(runFolder)) {
                    m_notes << CFormat("Run %d: the folder %s could not be made; its reports were "
                                                 "not written.",
                                                 run.m_nRunID, QDir::toNativeSeparators(runFolder).toUtf8().constData());
                    break;
                }
                // What a killed run left in the folder goes before the run writes.
                if (m_strRunFolder != runFolder)
                    RemoveLeftovers(runFolder);
                // Remembering the folder makes the cleanup above run once per run, before its
                // first report, and tells CollectFiles where the files go.
                m_strRunFolder = runFolder;
                // Held until the staging folder is gone.
                const LeftoverTemplate stagingName = StagingFolderTemplate(runFolder);
                // Each report gets a fresh staging folder, so whatever is found there came from
                // that report. It is deleted at the end of this block, before stagingName is,
                // which is the order the name needs.
                QTemporaryDir staging(stagingName.Pattern());
                if (!staging.isValid()) {
                    m_notes << CFormat("Run %d: nothing could be written into %s.", run.m_nRunID,
                                                 QDir::toNativeSeparators(runFolder).toUtf8().constData());
                    break;
                }
                m_strStaging = staging.path();
                // Season engines copy this path when they are lent for the report, so it is set
                // before CheckedReport. The separator is added because QTemporaryDir gives the
                // path without one.
                engine->m_strAutoSaveDir = m_strStaging + QLatin1Char('/');
                made = CheckedReport(reportID, context);
                // Marks that no report is collecting any more: CollectFiles returns 0 while this
                // is empty.
                m_strStaging.clear();
            } else {
                made = CheckedReport(reportID, context);
            }
            count += made;
            // A refused write has its own note.
            if (made == 0 && ReportWriteFailures() == failedBefore)
                nothing << NothingMadeReason(reportID, run);
        }
        // A run that wrote nothing leaves no empty folders behind.
        if (m_bAutoSave && !m_strRunFolder.isEmpty() && QDir(m_strRunFolder).isEmpty()) {
            QDir().rmdir(m_strRunFolder);
            QDir().rmdir(QFileInfo(m_strRunFolder).path()); // only when no other run wrote there
        }
        if (reportIDs.empty())
            nothing << QStringLiteral("no report was saved with it");
        // The count covers the whole run, so the stronger wording appears only if no report gave
        // anything. Run 4 with just a missing card reads "Run 4 gave no output: no pocket card was
        // saved with it."
        if (!nothing.isEmpty())
            m_notes << (count == 0 ? CFormat("Run %d gave no output: ", run.m_nRunID)
                                   : CFormat("Run %d: ", run.m_nRunID)) +
                           nothing.join(QStringLiteral("; ")) + QLatin1Char('.');
    } catch (const DbException& e) {
        // The error ends this run only. Outputs made before it remain in the count that is
        // returned, and the caller goes on with the next run.
        ReportDBException(e);
        m_notes << CFormat("Run %d: a database error stopped its reports.", run.m_nRunID);
    }
    return count;
}

void CBatchRunList::TakeWriteFailures(const QString& rename)
{
    // Asks only for failures counted after the last take, so one failure is not listed twice when
    // a report collects its files in several steps.
    const std::vector<ReportWriteFailure> failures = NamedReportWriteFailures(m_nFailuresTaken);
    // The new name is used only for a single failure; with two or more, giving each the same name
    // would make them impossible to tell apart in the note.
    for (const ReportWriteFailure& f : failures)
        m_unwritten.push_back({failures.size() == 1 && !rename.isEmpty() ? rename : f.name, f.reason});
    m_nFailuresTaken = ReportWriteFailures();
}

int CBatchRunList::CollectFiles(const QString& rename)
{
    if (m_strStaging.isEmpty())
        return 0;
    // A file the report could not write is named as the run folder would
    // have named it.
    TakeWriteFailures(rename);
    // Sorted by name, so that numbers given to clashing names follow a fixed order. Only files
    // directly in the staging folder are taken, not those in subfolders.
    const QStringList made = QDir(m_strStaging).entryList(QDir::Files, QDir::Name);
    int count = 0;
    for (const QString& file : made) {
        // One target name cannot serve several files, so with more than one the files keep their
        // own names.
        QString name = rename.isEmpty() || made.size() > 1 ? file : rename;
        // Two outputs of one run never share a name.
        for (int k = 2; m_written.contains(name); ++k)
            name = NumberedName(rename.isEmpty() ? file : rename, k);
        const QString staged = QDir(m_strStaging).filePath(file);
        const QString target = QDir(m_strRunFolder).filePath(name);
        QString reason;
        // Starts as the failed case, so that a move which returns false without setting an outcome
        // is not mistaken for a file in place.
        WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
        if (MoveWholeFile(staged, target, &reason, &outcome) || outcome == WholeFileOutcome::NotDurable) {
            // In place but not made durable: kept, and said in the summary.
            if (outcome == WholeFileOutcome::NotDurable)
                m_notes << NotDurableMessage(target, reason);
            // Only names that arrived are reserved; the name of a failed file stays free for a
            // later output of the run.
            m_written.insert(name);
            ++count;
        } else {
            // The report that made it notes it with the others not written;
            // the next report's files are collected without it.
            CountReportWriteFailure(target);
            m_unwritten.push_back({name, reason});
            QFile::remove(staged);
        }
    }
    // The failures counted in the loop are already in m_unwritten under their final names. Moving
    // the mark past them keeps the next TakeWriteFailures from listing them again.
    m_nFailuresTaken = ReportWriteFailures();
    return count;
}

int CBatchRunList::CheckedReport(int reportID, BatchRunContext& context)
{
    // The count runs on across reports, so only the difference belongs to this report: 5 before
    // and 7 after means 2 files failed.
    const int failedBefore = ReportWriteFailures();
    m_unwritten.clear();
    m_nFailuresTaken = failedBefore;
    int made = ProduceReport(reportID, context);
    const int failed = ReportWriteFailures() - failedBefore;
    // In windows mode a report that claims 1 output but failed to write 2 files is held at 0
    // instead of going negative. In auto-save mode made already leaves out the failed files and
    // needs no deduction.
    if (failed > 0) {
        // Files count what arrived; windows were counted one per report.
        if (!m_bAutoSave)
            made = std::max(0, made - failed);
        // Picks up failures that no CollectFiles call has taken, such as those of a report that
        // did not collect at all, so the note can name them.
        TakeWriteFailures(QString());
        m_notes << NotWrittenNote(context.RunID(), failed, m_unwritten);
    }
    return made;
}

int CBatchRunList::ProduceReport(int reportID, BatchRunContext& context)
{
    CRunOutput& run = context.Run();
    CClimAnalysis* engine = run.Engine();
    // Windows count one per report; files count what arrived.
    const auto done = [&](int made) { return m_bAutoSave ? CollectFiles(QString()) : made; };

    switch (static_cast<BatchReport>(reportID)) {
    case BatchReport::Climatology: {
        context.RestoreClimateAndStations();
        LentClimateOptions options(*engine, m_pDatabase);
        // Stays empty in windows mode. In auto-save mode it lets the climatology reports hand over
        // files step by step and choose a name for them, so their result is returned without
        // passing through done.
        CRunOutput::CollectFiles collect;
        if (m_bAutoSave)
            collect = [this](const QString& rename) { return CollectFiles(rename); };
        return run.RunClimatologyReports(options.Get(), collect);
    }
    case BatchReport::PocketCard: {
        CRunPocketCardSet card(m_pDatabase);
        card.m_strFilter = CFormat("[runID] = %d", context.RunID());
        card.Open();
        // The set is opened only to learn whether the run has a card, and is closed again before
        // the card is made.
        if (card.IsEOF())
            return 0;
        card.Close();
        // The card is made by a function looked up by report number; an empty one means none is
        // available, which is noted and skipped.
        const BatchReportOutput& output = GetBatchReportOutput(reportID);
        if (!output) {
            m_notes << CFormat("Run %d: the pocket card was skipped; the pocket card window "
                               "could not be opened.",
                               context.RunID());
            return 0;
        }
        BatchReportContext reportContext{run,           context.WorkingSet(), m_pDatabase, m_bAutoSave != 0,
                                         m_strImageType, m_nImageWidth,       m_nImageHeight};
        return done(output(reportContext));
    }
    case BatchReport::Persistence:
    case BatchReport::SeverityList:
    case BatchReport::SeveritySummary:
    case BatchReport::ProbabilityAnalysis:
    case BatchReport::DailyListing: {
        // Made from the report's own compile; without one the run's season
        // engines keep why.
        CClimAnalysis* season = run.m_season.For(reportID);
        if (!season)
            return 0;
        // Lives until the case returns, so the season engine holds the run's working set while the
        // report is made and its files are collected.
        LentSeasonEngine lent(*season, *engine, context.WorkingSet());
        switch (static_cast<BatchReport>(reportID)) {
        case BatchReport::Persistence:
            return done(ProducePersistence(*season, context));
        case BatchReport::ProbabilityAnalysis:
            return done(ProduceProbability(*season, context));
        case BatchReport::DailyListing:
            return done(ProduceDailyListing(*season, context, m_bAutoSave != 0));
        default:
            return done(ProduceSeverity(*season, context, static_cast<BatchReport>(reportID)));
        }
    }
    default:
        // Not made by a batch. Fires Analysis keeps only its options, which
        // the run's restore has put back.
        return 0;
    }
}

void StampBatchLastRun(CBatchSet& batches, int batchID)
{
    // Taken before the queries, so the stamp is the time the batch was started.
    const QString now = QString::fromStdString(DateTime::GetCurrentTime().Format("%Y/%m/%d-%H:%M:%S"));
    const QString kept = batches.m_strFilter;
    batches.m_strFilter = CFormat("[batchID] = %d", batchID);
    // A closed set is opened here and left open afterwards; an open one only needs the requery to
    // go to the batch's row.
    if (!batches.IsOpen())
        batches.Open();
    batches.Requery();
    // If no row has this batch number, nothing is stamped and the caller's filter is still put
    // back.
    if (!batches.IsEOF()) {
        batches.Edit();
        batches.m_LastRun = now;
        batches.Update();
    }
    batches.m_strFilter = kept;
    batches.Requery();
    // The caller gets its own selection back, but stands on the first row, not on the row it was
    // on before.
    batches.MoveFirst();
}

QString AutoSaveCompleteMessage(int count, const QString& folder, int batchID, const QStringList& notes,
                                bool cancelled)
{
    const QString batchFolder = QDir::toNativeSeparators(folder + QStringLiteral("/Batch%1").arg(batchID));
    // With nothing written the notes below say why.
    QString text = QStringLiteral("Batch Autosave Run Complete\n");
    // The folder is named in both cases, so the user can see where output was meant to go even if
    // none arrived.
    text += count > 0 ? CFormat("%d reports and graphs created.\nOutput saved to: ", count) + batchFolder
                      : QStringLiteral("Nothing was written to: ") + batchFolder;
    if (cancelled)
        text += QStringLiteral("\nBatch job cancelled by user.");
    if (!notes.isEmpty())
        text += QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'));
    return text;
}

QString ClassicCompleteMessage(int count, const QStringList& notes, bool cancelled)
{
    // An empty text tells RunBatch to show no message, as the report windows themselves show that
    // the batch went well.
    if (notes.isEmpty() && !cancelled)
        return QString();
    QString text = CFormat("Batch job complete, %d reports and graphs created.", count);
    if (cancelled)
        text += QStringLiteral("\nBatch job cancelled by user.");
    if (!notes.isEmpty())
        text += QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'));
    return text;
}

int RunBatch(CBatchSet& batches, int batchID, Database* db, bool autoSave)
{
    // Done before the compile, so a batch that is cancelled or gives no output is stamped as well.
    StampBatchLastRun(batches, batchID);
    CBatchRunList job;
    job.m_nBatchID = batchID;
    job.m_pDatabase = db;
    job.m_bAutoSave = autoSave ? 1 : 0;
    // RunWithProgress returns only once the worker has ended, also after a
    // cancel: the outputs never overlap the compile.
    RunWithProgress(QStringLiteral("Please Wait.."),
                    [&job](ProgressSink& sink) { return BatchProgressThreadProc(sink, job); });
    if (autoSave) {
        // Also reached after a cancel, so runs compiled before it still give their files, and the
        // message then mentions the cancel.
        const int count = job.SaveOutputs();
        GetPrompt().Message(
            AutoSaveCompleteMessage(count, CBatchRunList::OutputFolder(db), batchID, job.m_notes, job.m_bCancelled));
        return count;
    }
    const int count = job.ShowOutputs();
    const QString text = ClassicCompleteMessage(count, job.m_notes, job.m_bCancelled);
    if (!text.isEmpty())
        GetPrompt().Message(text);
    return count;
}
