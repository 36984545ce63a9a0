#include "hourly/ui/HourlyWindows.h"

#include "climatology/FireRiskExport.h"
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
    // The fire risk export shows its rose in the same window.
    SetWindRoseHook([](const WindRoseData& data) { OpenWindRoseWindow(data); });
}
