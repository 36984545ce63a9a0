/*
 * Connects the main view's season commands to their dialogs. InstallSeasonWindows stores one
 * function per command in the shared MainViewHooks, which lets the view run them without including
 * the dialog classes. Most hooks run a modal dialog held on the stack, so it is gone when the hook
 * returns; the listing and percentile choices come back as return values.
 */
#include "season/ui/SeasonWindows.h"

#include "climatology/CClimCompiler.h"
#include "season/ui/CListingDialog.h"
#include "season/ui/CPAnalysisDialog.h"
#include "season/ui/CPProbDialog.h"
#include "season/ui/CQuorraDialog.h"
#include "season/ui/CQuorraVarDialog.h"
#include "season/ui/CSeverityDialog.h"
#include "platform/db/DbException.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/MainViewHooks.h"

void InstallSeasonWindows()
{
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runProbabilityAnalysis = [](QWidget* parent, CVantrelSet* workingSet) {
        CPAnalysisDialog dlg(parent, workingSet);
        dlg.exec();
    };
    hooks.runPersistenceDialog = [](QWidget* parent, CVantrelSet* workingSet) {
        CPProbDialog dlg(parent, workingSet);
        dlg.exec();
    };
    hooks.runSeverityDialog = [](QWidget* parent, CVantrelSet* workingSet, int mode) {
        CSeverityDialog dlg(parent, workingSet, mode);
        dlg.exec();
    };
    hooks.runListingDialog = [](QWidget* parent, CVantrelSet* workingSet, int bDaily) {
        CListingDialog dlg(parent, workingSet, bDaily);
        return dlg.exec() == QDialog::Accepted;
    };
    hooks.showDailyListing = [](QWidget*, ClimCompiler& compiled, CVantrelSet*, bool bExport) {
        // The hook receives the base type, and the listing needs the engine of a CClimCompiler;
        // any other compiler produces no report.
        if (auto* compiler = dynamic_cast<CClimCompiler*>(&compiled))
            compiler->Engine().DailyListingReport(theApp.m_listingDefaults, 1, bExport ? 1 : 0);
    };
    hooks.runPercentileVarDialog = [](QWidget* parent) -> std::optional<int> {
        CQuorraVarDialog dlg(parent);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.VarID();
    };
    // Calculates first and shows the dialog only when Calculate returns nonzero. The caller's
    // function runs once on either path, before the error message or the dialog appears, so the
    // caller learns that the calculation is over while the user has yet to answer. It is called
    // unchecked and therefore must be set.
    hooks.runPercentileReport = [](QWidget* parent, CVantrelSet* workingSet, int varId,
                                   const std::function<void()>& calculated) {
        CQuorraDialog dlg(parent, workingSet, varId);
        int found = 0;
        try {
            found = dlg.Calculate();
        } catch (const DbException& e) {
            calculated();
            ReportDBException(e);
            return;
        }
        calculated();
        if (found)
            dlg.exec();
    };
}
