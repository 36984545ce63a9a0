#include "stations/ui/InstallStationWindows.h"

#include "database/CSIGSet.h"
#include "shell/ui/MainViewHooks.h"
#include "database/CWxSet.h"
#include "stations/ui/CAgencyDialog.h"
#include "stations/ui/CFireQuerySheet.h"
#include "stations/ui/RecordWindows.h"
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
    hooks.showObservations = [](std::unique_ptr<CWxSet> observations) {
        OpenWeatherWindow(std::move(observations));
    };
    hooks.runFireAssociations = [](QWidget* parent, const QString& caption, Database* db,
                                   const QString& sigStation, CVantrelSet* workingSet) {
        // From the project window: no years page.
        CFireQuerySheet sheet(caption, parent, db, sigStation, nullptr, nullptr, workingSet);
        sheet.exec();
    };
    hooks.runFireQuerySheet = [](QWidget* parent, const QString& caption, Database* db,
                                 const QString& sigStation, int* startYear, int* endYear,
                                 CVantrelSet* workingSet) {
        CFireQuerySheet sheet(caption, parent, db, sigStation, startYear, endYear, workingSet);
        return sheet.exec() == QDialog::Accepted;
    };
}
