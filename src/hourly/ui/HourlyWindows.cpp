/*
 * Gives the main view its handlers for the diurnal dialog, the wind rose dialog and the hourly
 * listing, and sends the fire risk export's rose to the wind rose window. The dialogs run modally
 * on the stack, so each is gone when its hook returns.
 */
#include "hourly/ui/HourlyWindows.h"

#include "climatology/FireRiskExport.h"
#include "hourly/CDiurnalAnalysis.h"
#include "hourly/ui/CDiurnalDialog.h"
#include "hourly/ui/CWindRoseDialog.h"
#include "hourly/ui/WindRoseWindows.h"
#include "shell/ui/MainViewHooks.h"

void InstallHourlyWindows()
{
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runDiurnalDialog = [](QWidget* parent, CVantrelSet* workingSet) {
        CDiurnalDialog dlg(parent, workingSet);
        dlg.exec();
    };
    hooks.runWindsDialog = [](QWidget* parent, CVantrelSet* workingSet) {
        CWindRoseDialog dlg(parent, workingSet);
        dlg.exec();
    };
    // The listing options dialog's hourly branch.
    hooks.runHourlyListing = [](QWidget*, CVantrelSet* workingSet, const std::vector<int>& varIndexes,
                                const ListingOptions& options, bool bExport) {
        // A new engine for every listing, so nothing carries over from an earlier one.
        CDiurnalAnalysis engine;
        return engine.HourlyListing(workingSet, varIndexes, options, bExport);
    };
    // The fire risk export shows its rose in the same window.
    SetWindRoseHook([](const WindRoseData& data) { OpenWindRoseWindow(data); });
}
