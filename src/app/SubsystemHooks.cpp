/*
 * Fills the shared MainViewHooks table with lambdas, so that commands of the project window can
 * open dialogs and run an export that live in other parts. The table is reached by reference, and
 * installing again simply overwrites the same entries.
 */
#include "app/SubsystemHooks.h"

#include "climatology/FireRiskExport.h"
#include "exchange/ui/CImportDialog.h"
#include "platform/ui/View.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/CUserImportDialog.h"
#include "stations/ui/CUserVarsDialog.h"

namespace {

// The project document of the view a command came from.
CProjectDoc* ProjectOf(QWidget* view)
{
    // Both casts may give null: for a null widget, a widget that is not a View, or a view whose
    // document is not a project. Callers must test the result.
    auto* v = dynamic_cast<View*>(view);
    return v ? dynamic_cast<CProjectDoc*>(v->GetDocument()) : nullptr;
}

} // namespace

void InstallSubsystemHooks()
{
    MainViewHooks& hooks = GetMainViewHooks();
    // The project is found through the parent view, so the Database argument stays unnamed.
    // Without a project document the command does nothing.
    hooks.runImportDialog = [](QWidget* parent, Database*) {
        if (CProjectDoc* doc = ProjectOf(parent))
            RunImportDialog(parent, doc->Project());
    };
    hooks.runFireRiskExport = [](CVantrelSet& workingSet, const FriskExportOptions& options) {
        RunFireRiskExport(workingSet, options);
    };
    hooks.runUserVarsDialog = [](Database* db) {
        // The database has to be set before exec, which runs the dialog modally and returns once
        // it closes.
        CUserVarsDialog dlg;
        dlg.m_pDatabase = db;
        dlg.exec();
    };
    hooks.runUserImportDialog = [](Database* db) {
        CUserImportDialog dlg;
        dlg.m_pDatabase = db;
        dlg.exec();
    };
}
