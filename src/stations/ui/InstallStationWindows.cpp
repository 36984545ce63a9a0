#include "stations/ui/InstallStationWindows.h"

#include "database/CSIGSet.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/CAgencyDialog.h"
#include "stations/ui/CSIGSDialog.h"
#include "stations/ui/CStationdialog.h"

void InstallStationWindows()
{
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runSIGDialog = [](QWidget* parent, CSIGSet* sigs, CVantrelSet* workingSet) {
        CSIGSDialog dlg(parent, sigs, workingSet);
        dlg.exec();
    };
    hooks.runStationsDialog = [](QWidget*, CSIGStationSet* stations, CVantrelSet* workingSet) {
        // The station list has no parent window.
        CStationdialog dlg(nullptr, stations, workingSet);
        dlg.exec();
    };
    hooks.runAgenciesDialog = [](QWidget* parent, Database* db, CFireAgencySet*, long) {
        CAgencyDialog dlg(parent, db);
        dlg.exec();
    };
}
