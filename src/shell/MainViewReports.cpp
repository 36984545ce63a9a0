/*
 * Carries out the steps behind the percentile weather, fire summary, pocket card and run saving
 * commands. Compilers come from the installed factory, and saved runs go through CRunSave, which
 * is asked first whether saving is on. The run saving switch lives in the options row and is read
 * afresh on each call, so a change takes effect at once.
 */
#include "shell/MainViewReports.h"

#include "database/CClimateSet.h"
#include "database/CRunSave.h"
#include "database/CVTLOptsSet.h"
#include "database/CVantrelSet.h"
#include "platform/text/CFormat.h"

#include <utility>

QString PercentileWeatherTitle(Database* db, int varId)
{
    QString title = QStringLiteral("Percentile Weather: ");
    CClimateSet options(db);
    options.m_strFilter = QStringLiteral("[VarID]=%1").arg(varId);
    options.Open();
    if (!options.IsEOF())
        title += options.m_ShortName;
    options.Close();
    return title;
}

// The run is saved before its options, and g_nCurrentRunID is read only after SaveRun. The "%2d"
// pads to two places, so VarID 7 is stored as " 7".
void SavePercentileWeatherRun(CVantrelSet* pSet, int varId)
{
    CRunSave save(pSet->m_pDatabase);
    if (!save.IsSaveOn())
        return;
    save.SaveRun(PercentileWeatherTitle(pSet->m_pDatabase, varId), pSet);
    save.SaveClimateOptions(pSet);
    save.SaveFireOptions(pSet);
    save.SaveOption(g_nCurrentRunID, 13, 0, QStringLiteral("varID"),
                    CFormat("%2d", varId), pSet);
}

QString FireSummaryCaption(const QString& key)
{
    return key.size() <= 6 ? QStringLiteral("Select Fires for Summary for Station %1").arg(key)
                           : QStringLiteral("Select Fires for Summary for %1").arg(key);
}

QString FireSummaryYearFilter(int startYear, int endYear)
{
    // Swapping keeps the range from being empty when the years come reversed: 2010 and 2005 select
    // 2005 to 2010.
    if (startYear > endYear)
        std::swap(startYear, endYear);
    return QStringLiteral("(Year([Discovery]) >= %1 and Year([Discovery]) <= %2)").arg(startYear).arg(endYear);
}

QString FireSummaryMessage(int result)
{
    if (result < 0)
        return kFireSummaryCancelled;
    // Results 1 and 2 pick entries 0 and 1 of the message table; the bound must hold, as the
    // result is used as an index. Larger results give no text.
    if (result == 1 || result == 2)
        return g_strFireFilterMessages[result - 1];
    return QString();
}

std::optional<PocketCardEngines> CompilePocketCard(CVantrelSet& set, int varIndex, bool bYearToDate,
                                                   int currentYear)
{
    Database* db = set.m_pDatabase;
    // The period length has to be in place before either compile, since both work from this same
    // set.
    set.Edit();
    set.m_PeriodLength = QStringLiteral("1");
    set.Update();

    PocketCardEngines engines;
    engines.engine = MakeClimCompiler(db);
    if (!engines.engine || engines.engine->CompileWithProgress({varIndex}, &set) != 1)
        return std::nullopt;
    if (bYearToDate) {
        engines.yearToDate = MakeClimCompiler(db);
        engines.yearToDate->SetCompileFireDays(false);
        int result = 0;
        {
            // The guard's own block ends before the result is checked, so the old years are back
            // in the row on success, failure or exception. The result is declared outside to
            // outlive it.
            YearsGuard years(set, currentYear, currentYear, true);
            result = engines.yearToDate->CompileWithProgress({varIndex}, &set);
        }
        if (result != 1)
            return std::nullopt;
    }
    return engines;
}

// An absent value means there is no options row, which differs from a stored 0.
std::optional<int> ReadRunSaveOn(Database* db)
{
    CVTLOptsSet opts(db);
    opts.Open();
    std::optional<int> on;
    if (!opts.IsEOF())
        on = static_cast<int>(opts.m_RunSaveOn);
    opts.Close();
    return on;
}

QString NoRunsText(const QString& sentence, Database* db)
{
    // A missing options row counts as off here, so the hint is added then too.
    if (ReadRunSaveOn(db).value_or(0) != 0)
        return sentence;
    return sentence + QStringLiteral("\n\nRun saving is off: reports run while it is off are not saved. Switch it "
                                     "on with Batch > Enable Run Saving, then run a report.");
}

void WriteRunSaveOn(Database* db, int on)
{
    CVTLOptsSet opts(db);
    opts.Open();
    // Edit needs a current row; without one nothing is written and no row is added.
    if (!opts.IsEOF()) {
        opts.Edit();
        opts.m_RunSaveOn = on;
        opts.Update();
    }
    opts.Close();
}
