/*
 * Connects the export dialogs to the windows that launch them, by storing functions in two shared
 * hook tables. Each function builds its dialog on the stack and runs it modally, so the dialog is
 * gone when the hook returns. The hooks have to be installed before a window calls them.
 */
#include "exchange/ui/InstallExportWindows.h"

#include "exchange/ui/CFireShapeFileExportDialog.h"
#include "exchange/ui/CFriskExportDialog.h"
#include "exchange/ui/CStationExportDialog.h"
#include "exchange/ui/CTarnwickDialog.h"
#include "exchange/ui/CWxExportDialog.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/ExportHooks.h"

void InstallExportWindows()
{
    // Taken by reference so that the assignments reach the shared table, not a copy.
    RecordExportHooks& exports = GetRecordExportHooks();
    exports.exportWeather = [](QWidget* parent, CWxSet* observations) {
        CWxExportDialog dlg(parent, observations);
        dlg.exec();
    };
    exports.exportFires = [](QWidget* parent, CFiresSet* fires, CVantrelSet* workingSet) {
        CFireShapeFileExportDialog dlg(parent, fires, workingSet);
        dlg.exec();
    };
    exports.exportStations = [](QWidget* parent, Recordset* callerSet, const QString* sigName) {
        CStationExportDialog dlg(parent, callerSet, sigName);
        dlg.exec();
    };
    GetMainViewHooks().runTarnwickDialog = [](QWidget* parent, CVantrelSet* workingSet, Database* db) {
        CTarnwickDialog dlg(parent, workingSet, db);
        dlg.exec();
    };
    // The dialog reads its defaults from the working set itself.
    GetMainViewHooks().runFriskExportDialog = [](QWidget* parent, CVantrelSet* workingSet,
                                                 FriskExportOptions& options) {
        CFriskExportDialog dlg(parent);
        // Must come before exec(), so that the defaults are there when the dialog runs.
        dlg.SetWorkingSet(workingSet);
        // On cancel the caller's options stay untouched and false tells it not to export.
        if (dlg.exec() != QDialog::Accepted)
            return false;
        options = dlg.GetOptions();
        return true;
    };
}
