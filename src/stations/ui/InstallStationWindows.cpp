/*
 * Fills the project window's hook table with lambdas that build and run the dialogs for stations,
 * SIGs, agencies, fires, snow flags and the like. The dialogs are local objects run to their end
 * with exec(), so the sets and databases passed in by pointer must outlive only the call. The two
 * hooks that open weather windows take ownership of their recordset instead and hand it on.
 * Calling the function again just assigns the same hooks anew.
 */
#include "stations/ui/InstallStationWindows.h"

#include "database/CSIGSet.h"
#include "shell/ui/MainViewHooks.h"
#include "database/CWxSet.h"
#include "stations/ui/CAgencyDialog.h"
#include "stations/ui/CFireQuerySheet.h"
#include "stations/ui/RecordWindows.h"
#include "stations/ui/CSIGSDialog.h"
#include "stations/ui/CStationdialog.h"
#include "stations/ui/CUserBrowseDialog.h"
#include "platform/db/CODBCRecordset.h"
#include "stations/ui/CDailyObsDialog.h"
#include "platform/db/DbException.h"
#include "stations/ui/CCustomInitsDialog.h"
#include "stations/ui/CFillSnowflagDlg.h"
#include "stations/ui/CLFIPropertySheet.h"
#include "stations/ui/CSnowFlagDlg.h"
#include "stations/ui/CSowThresholdsDlg.h"
#include "stations/ui/CSowWetFlagOptionsDlg.h"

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
    // The agency dialog works from the database alone; the agency set and the number in the hook's
    // signature are left unused.
    hooks.runAgenciesDialog = [](QWidget* parent, Database* db, CFireAgencySet*, long) {
        CAgencyDialog dlg(parent, db);
        dlg.exec();
    };
    // The recordset arrives by unique_ptr and is moved on, so the hook's caller gives it up here
    // and must not keep using it.
    hooks.showObservations = [](std::unique_ptr<CWxSet> observations) {
        OpenWeatherWindow(std::move(observations));
    };
    hooks.showNfdrs2016Inputs = [](std::unique_ptr<CWxSet> rs) { OpenNfdrs2016Window(std::move(rs)); };
    hooks.runFireAssociations = [](QWidget* parent, const QString& caption, Database* db,
                                   const QString& sigStation, CVantrelSet* workingSet) {
        // From the project window: no years page.
        CFireQuerySheet sheet(caption, parent, db, sigStation, nullptr, nullptr, workingSet);
        sheet.exec();
    };
    // The year pointers go straight to the sheet, and the result tells the caller whether it was
    // accepted; the hook above passes null years and drops the result.
    hooks.runFireQuerySheet = [](QWidget* parent, const QString& caption, Database* db,
                                 const QString& sigStation, int* startYear, int* endYear,
                                 CVantrelSet* workingSet) {
        CFireQuerySheet sheet(caption, parent, db, sigStation, startYear, endYear, workingSet);
        return sheet.exec() == QDialog::Accepted;
    };
    hooks.runUserVarBrowser = [](QWidget* parent, Recordset* userValues) {
        // The browser needs a CODBCRecordset. For a null pointer or another kind of Recordset the
        // cast gives null and no dialog opens.
        auto* values = dynamic_cast<CODBCRecordset*>(userValues);
        if (!values)
            return;
        CUserBrowseDialog dlg(parent, values);
        dlg.exec();
    };
    hooks.runGsiOptions = [](QWidget* parent, Database* db, const QString& sigStation) {
        // The sheet is built inside the try as well as run there, so a DbException from either
        // step is reported here and doesn't reach the caller.
        try {
            CLFIPropertySheet sheet(QStringLiteral("GSI Options"), parent, db, sigStation);
            sheet.exec();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
    hooks.runCustomInitsDialog = [](QWidget* parent, CCustomInitSet* inits, CVantrelSet* workingSet,
                                    const QString& caption) {
        CCustomInitsDialog dlg(parent, inits, workingSet, caption);
        dlg.exec();
    };
    hooks.runSowThresholdsDialog = [](QWidget* parent, CSowThresholdsSet* thresholds) {
        CSowThresholdsDlg dlg(parent, thresholds);
        dlg.exec();
    };
    hooks.runSowOptionsDialog = [](QWidget* parent, CSowOptionsSet* options) {
        CSowWetFlagOptionsDlg dlg(parent, options);
        dlg.exec();
    };
    hooks.runSnowFlagDialog = [](QWidget* parent, Database* db) {
        CSnowFlagDlg dlg(parent, db);
        dlg.exec();
    };
    hooks.runFillSnowFlagDialog = [](QWidget* parent, Database* db) {
        CFillSnowflagDlg dlg(parent, db);
        dlg.exec();
    };
    hooks.runDailyObsDialog = [](QWidget* parent, Database* db) {
        CDailyObsDialog dlg(parent, db);
        dlg.exec();
    };
}
