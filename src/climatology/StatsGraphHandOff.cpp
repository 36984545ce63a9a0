/*
 * Collects what a statistics graph needs from the analysis, the database and the program settings,
 * and hands it to a window or saves it as an image. The window side installs a hook;
 * ShowStatsGraph fills a StatsGraphSetup, prepares both graphs from it and then either calls the
 * hook or, in auto-save mode, renders to a file without it. Run-wide settings go into the
 * analysis's m_pdOptions when a new document is wanted, and the prepare step reads them from
 * there, so they must be set first. A separate function writes the header information to a report
 * file.
 */
#include "climatology/StatsGraphHandOff.h"

#include "climatology/ClimReportFrame.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CForecastOptions.h"
#include "climatology/StatsGraphPrepare.h"
#include "database/CClimateSet.h"
#include "database/CGraphSet.h"
#include "database/CUserVarSet.h"
#include "database/CVTLOverlaysSet.h"
#include "database/CVantrelSet.h"
#include "database/ValueFilter.h"
#include "output/ImageSaving.h"
#include "platform/db/DbException.h"
#include "platform/file/ShownFile.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include <QDir>

namespace {
// A local static is built on first use, so the hook can be installed or read even while other
// static objects are still being set up.
StatsGraphWindowHook& Hook()
{
    static StatsGraphWindowHook hook;
    return hook;
}
} // namespace

// Replaces the hook installed before; an empty function removes it, after which ShowStatsGraph
// works in auto-save mode only.
void SetStatsGraphWindowHook(StatsGraphWindowHook hook)
{
    Hook() = std::move(hook);
}

const StatsGraphWindowHook& GetStatsGraphWindowHook()
{
    return Hook();
}

// Returns the document that now shows the graph. Without a window, in auto-save mode or when the
// hook returns null, that is the existingDoc passed in, which may be null.
CPeriodDoc* CClimAnalysis::ShowStatsGraph(CPeriodDoc* existingDoc, int varIndex, int optionType,
                                          int compiledPeriods)
{
    const StatsGraphWindowHook& hook = GetStatsGraphWindowHook();
    // Past this test, a run that is not auto-saving is sure to have a hook, so the call further
    // down needs no test of its own.
    if (!hook && !m_bAutoSave) {
        return existingDoc;
    }
    // Stays open for the whole method: it supplies the line options first and the auto-save size
    // and file type at the end.
    CGraphSet graphSet(m_pDatabase);
    graphSet.Open();

    const QString station = m_pWorkingSet ? m_pWorkingSet->m_SIGStation : QString();
    // Run-wide settings are filled only for a new document. Adding a graph to an existing one
    // keeps its title, creation time, overlay years and variable names.
    if (!existingDoc) {
        m_pdOptions.m_timeCreated = DateTime::GetCurrentTime();
        m_pdOptions.m_nVars = m_nVars;
        m_pdOptions.m_pDatabase = m_pDatabase;
        // A borrowed pointer: m_pFireDays of the analysis keeps ownership, so the table must live
        // as long as the options use it.
        m_pdOptions.m_pFireDays = m_pFireDays.get();
        m_pdOptions.m_nPeriods = m_nPeriods;
        m_bOwnsStats = 0;
        // "28 (Monthly)" reads as 28.
        m_pdOptions.m_nPeriodLength =
            m_pWorkingSet ? m_pWorkingSet->m_PeriodLength.trimmed().section(QLatin1Char(' '), 0, 0).toInt() : 0;
        m_pdOptions.m_nRecordsProcessed = m_nRecordsProcessed;
        // A station group already has a descriptive text and stands alone; a single station gets
        // its model code appended after a hyphen. Trailing spaces are then removed.
        QString title = station.startsWith(QLatin1String("SIG - ")) ? station : station + "-" + m_strModelCode;
        while (title.endsWith(QLatin1Char(' '))) {
            title.chop(1);
        }
        m_pdOptions.m_strTitle = title;
        m_pdOptions.m_strModelCode = m_strModelCode;
        m_pdOptions.m_nCompiledPeriods = compiledPeriods;

        // Overlay years: the saved run's rows, else the current ones, else
        // the program's, each only within the compiled years.
        auto inYears = [&](int year) {
            auto within = [year](const CStatsTable* table, int var) {
                if (!table || !table->Has(var)) {
                    return false;
                }
                const CPeriodStats& first = (*table)[var].front();
                // The end is exclusive: a first year of 1990 with 20 years accepts 1990 to 2009.
                return year >= first.m_nFirstYear && year < first.m_nFirstYear + first.m_nYears;
            };
            // The compiled statistics are consulted only when the caller says that there are
            // compiled periods.
            return within(m_pStats.get(), varIndex)
                   || (compiledPeriods > 0 && within(m_pdOptions.m_pCompiledStats.get(), varIndex));
        };
        // Counts the slots filled so far. Rows with a year outside the data are skipped without
        // using a slot, so accepted years are packed from slot 0, three at the most.
        int taken = 0;
        CVTLOverlaysSet overlays(m_pDatabase);
        overlays.m_strFilter = CFormat("[runID] = %d", m_nRunID);
        overlays.Open();
        // The rows of run 0 are read only when this run has no rows at all. If it has rows but
        // none lies within the data, the program's years are tried next.
        if (overlays.IsEOF()) {
            overlays.Close();
            overlays.m_strFilter = QStringLiteral("[runID] = 0");
            overlays.Open();
        }
        for (; !overlays.IsEOF() && taken < 3; overlays.MoveNext()) {
            if (inYears(int(overlays.m_Year))) {
                m_pdOptions.m_nOverlayYear[taken] = int(overlays.m_Year);
                m_pdOptions.m_nOverlayColor[taken] = int(overlays.m_Color);
                m_pdOptions.m_nOverlayStyle[taken] = int(overlays.m_Style);
                m_pdOptions.m_nOverlayWidth[taken] = int(overlays.m_Width);
                ++taken;
            }
        }
        overlays.Close();
        // The program's settings are used only as a whole; they do not top up a partly filled set
        // of database overlays.
        if (taken == 0) {
            for (int i = 0; i < 3 && taken < 3; ++i) {
                if (inYears(theApp.m_nOverlayYear[i])) {
                    m_pdOptions.m_nOverlayYear[taken] = theApp.m_nOverlayYear[i];
                    m_pdOptions.m_nOverlayColor[taken] = theApp.m_nOverlayColor[i];
                    m_pdOptions.m_nOverlayStyle[taken] = theApp.m_nOverlayStyle[i];
                    m_pdOptions.m_nOverlayWidth[taken] = theApp.m_nOverlayWidth[i];
                    ++taken;
                }
            }
        }

        // Cleared first, so that a variable no longer in the database does not keep its old name.
        for (QString& name : m_strVarNames) {
            name.clear();
        }
        CClimateSet climate(m_pDatabase);
        climate.Open();
        for (; !climate.IsEOF(); climate.MoveNext()) {
            const int var = int(climate.m_VarID) - 1;
            if (var >= 0 && var < 100) {
                m_strVarNames[var] = climate.m_VariableName;
            }
        }
        climate.Close();
        CUserVarSet userVars(m_pDatabase);
        userVars.Open();
        for (; !userVars.IsEOF(); userVars.MoveNext()) {
            const int varID = int(userVars.m_VarID);
            // User variables have the IDs 46 to 100, stored at indexes 45 to 99. They are read
            // after the climate names and replace any name already at those indexes.
            if (varID >= 46 && varID <= 100) {
                m_strVarNames[varID - 1] = userVars.m_VariableName;
            }
        }
        userVars.Close();
    }

    // The options row of the variable is optional. Without it the name comes from m_strVarNames,
    // which varIndex must then fit, and the percentiles default to 90 and 97.
    CClimateSet* row = m_pClimateOptions;
    StatsGraphSetup setup;
    setup.varIndex = varIndex;
    const QString varName = row ? row->m_VariableName : m_strVarNames[varIndex];
    // The row holds percentages and the graphs take fractions: 90 becomes 0.9.
    const double cp1 = row ? row->m_CriticalPercentile / 100.0 : 0.9;
    const double cp2 = row ? row->m_CriticalPercentile2 / 100.0 : 0.97;

    CGraphOptions& o = setup.graph.m_options;
    o.m_nVariable = varIndex;
    o.m_nOptionType = optionType;
    o.m_strVarName = varName;
    o.m_dCP1 = cp1;
    o.m_dCP2 = cp2;
    // Without a saved graph row these options keep the values that CGraphOptions starts with.
    if (!graphSet.IsEOF()) {
        o.m_bHorizontalLines = graphSet.m_HorizontalLines;
        o.m_bVerticalLines = graphSet.m_VerticalLines;
        o.m_bRangeTics = graphSet.m_RangeTics;
        o.m_bCPTics = graphSet.m_CPTics;
        o.m_nAvgWidth = short(graphSet.m_LineWidth);
        o.m_strHorizontalLineStyle = graphSet.m_HorizontalLineStyle;
        o.m_strVerticalLineStyle = graphSet.m_VerticalLineStyle;
        o.m_nAvgColor = int(graphSet.m_LineColor);
        o.m_nGraphType = graphSet.m_InitBargraph ? 1 : 0;
        o.m_bMinsLine = graphSet.m_Mins;
        o.m_nMinsColor = int(graphSet.m_MinsColor);
        o.m_nMinsWidth = short(graphSet.m_MinsWidth);
        o.m_bMaxsLine = graphSet.m_Maxs;
        o.m_nMaxsColor = int(graphSet.m_MaxsColor);
        o.m_nMaxsWidth = short(graphSet.m_MaxsWidth);
        o.m_bCP1Line = graphSet.m_CP1;
        o.m_nCP1Color = int(graphSet.m_CP1Color);
        o.m_nCP1Width = short(graphSet.m_CP1Width);
        o.m_bCP2Line = graphSet.m_CP2;
        o.m_nCP2Color = int(graphSet.m_CP2Color);
        o.m_nCP2Width = short(graphSet.m_CP2Width);
        o.m_nCause = short(graphSet.m_Cause);
        o.m_bFireDays = graphSet.m_FD;
        o.m_bLargeFireDays = graphSet.m_LFD;
        o.m_bMultiFireDays = graphSet.m_MFD;
        o.m_nLargeFireSize = int(graphSet.m_LFDAcres);
        o.m_nMultiFireCount = int(graphSet.m_MFDFires);
    }
    o.m_nOverallCP1 = theApp.m_nCP1;
    o.m_nOverallCP2 = theApp.m_nCP2;
    o.m_nOverallCP1Color = theApp.m_nCP1Color;
    o.m_nOverallCP2Color = theApp.m_nCP2Color;

    CPercentileGraph& p = setup.percentile;
    p.m_nOptionType = optionType;
    p.m_nVariable = varIndex;
    p.m_strVarName = varName;
    p.m_dCP1 = cp1;
    p.m_dCP2 = cp2;
    // The value filter goes to the percentile graph alone; without an options row it is a default
    // ValueFilter.
    const ValueFilter filter = row ? FilterOf(*row) : ValueFilter{};
    p.m_dFilterValue = filter.value;
    p.m_nFilterDirection = filter.reversed ? 1 : 0;

    CForecastOptions projection;
    projection.Load(m_pDatabase);
    o.m_nProjColor = projection.LineColor;
    o.m_nProjWidth = short(projection.LineWidth);
    o.m_nProjStyle = projection.LineStyle;

    // Both calls must follow the assignments above: they read the variable index from the graphs,
    // the critical percentiles from the statistics graph, and the title and overlays from
    // m_pdOptions.
    PrepareData(setup.graph, *this);
    PrepareData(setup.percentile, *this);

    if (!m_bAutoSave) {
        setup.frameTitle = CFormat("%s - %s", station.toUtf8().constData(), varName.toUtf8().constData())
                           + " - Statistics Graph";
        CPeriodDoc* doc = hook(existingDoc, this, setup);
        // When no window could open, the caller gets back what it passed in.
        return doc ? doc : existingDoc;
    }

    int width = graphSet.IsEOF() ? 0 : int(graphSet.m_AutoSaveWidth);
    int height = graphSet.IsEOF() ? 0 : int(graphSet.m_AutoSaveHeight);
    // One unusable dimension replaces both, which keeps the default proportions: 800 by 0 becomes
    // 640 by 480.
    if (width <= 0 || height <= 0) {
        width = 640;
        height = 480;
    }
    const QString shortName = AutoSaveFileStem(row ? row->m_ShortName : QString(), varIndex, true);
    // The saved type also serves as the file extension.
    const QString type = graphSet.IsEOF() ? QStringLiteral("PNG") : graphSet.GetAutoSaveFileType();
    const QString path = QDir(m_strAutoSaveDir).filePath(shortName + "Graph." + type);
    QString reason;
    const QSize size = StatsGraphImageSize(setup.graph, QSize(width, height));
    // A failed save is counted with its path and reason and does not stop the caller, so an
    // unattended run can go on to its next graph.
    if (!SaveBitmapAsImage(RenderToBitmap(setup.graph, size.width(), size.height()), path, &reason))
        CountReportWriteFailure(path, reason);
    return existingDoc;
}

#include "database/CReportOptionsSet.h"
#include "database/CRunSave.h"
#include "output/ReportHeader.h"
#include "platform/db/Database.h"

#include <QSize>
#include <QStringList>

// Takes the larger value of each dimension separately: a request of 640 by 480 with a least size
// of 700 by 400 gives 700 by 480.
QSize StatsGraphImageSize(const CStatsGraph& graph, QSize requested)
{
    return requested.expandedTo(graph.LeastSize(requested));
}

QString WriteGraphHeaderInfo(const CClimAnalysis& analysis)
{
    ReportFile file;
    if (!file.Open(analysis.m_pDatabase)) {
        return {};
    }
    QString text = "Vantrel Header Information...\n";
    text += ReportPrintedOnLine(
        QString::fromStdString(DateTime::GetCurrentTime().Format("%m/%d/%Y   at  %I:%M:%S %p")));
    text += "   using database: " + (analysis.m_pDatabase ? analysis.m_pDatabase->GetDatabaseName() : QString())
            + "\n\n";
    if (analysis.m_pWorkingSet && analysis.m_pDatabase) {
        // A database error here costs only the header blocks. It is reported, and the text
        // gathered so far is still written.
        try {
            CReportOptionsSet options(analysis.m_pDatabase);
            options.Open();
            if (!options.IsEOF()) {
                AppendReportHeader(options, &text, analysis.m_pWorkingSet);
            }
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
    file << text;
    // The path is returned only after a successful Close, so a failure that shows up at closing
    // also yields the empty result.
    return file.Close() ? file.m_strPath : QString();
}
