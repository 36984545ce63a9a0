/*
 * Connects the batch dialogs and windows to the shell through stored callbacks, so the shell can
 * open them without naming their classes. InstallBatchWindows fills the hooks of the main view,
 * and InstallBatchSheet equips one main frame; both must run before the shell uses those
 * callbacks.
 */
#include "batch/ui/BatchWindows.h"

#include "batch/ui/CBatchManageDialog.h"
#include "batch/ui/CBatchOutputFrame.h"
#include "batch/ui/CQuickBatchDialogs.h"
#include "batch/ui/CBatchPropSheet.h"
#include "batch/ui/CBatchRunsDialog.h"
#include "batch/ui/CBatchSavedRunMaintDialog.h"
#include "batch/ui/CRunRestoreDialog.h"
#include "batch/ui/CRunSavePromptDialog.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"

void InstallBatchWindows()
{
    // Taken by reference, so the assignments below reach the hooks that GetMainViewHooks hands out
    // and not a copy.
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runRunRestoreDialog = [](QWidget* parent, CRunSaveViewSet* runs, CVantrelSet* workingSet) {
        CRunRestoreDialog dialog(parent, runs, workingSet);
        dialog.exec();
        // The view refreshes from its working set whatever the answer.
        return true;
    };
    hooks.runBatchCreateDialog = [](QWidget* parent, CVantrelSet* workingSet, CRunSaveViewSet* joined,
                                    CRunsSet* runs) {
        CBatchRunsDialog dialog(parent, workingSet, joined, runs);
        dialog.exec();
    };
    hooks.runBatchManageDialog = [](QWidget* parent, CBatchSet* batches, CVantrelSet* workingSet) {
        CBatchManageDialog dialog(parent, batches, workingSet);
        dialog.exec();
    };
    // The working set argument is not used here. The result is true only when the dialog was
    // accepted, unlike the restore hook, which returns true either way.
    hooks.runSavedRunMaintenance = [](QWidget* parent, Database* db, CVantrelSet*, int runSaveOn) {
        CBatchSavedRunMaintDialog dialog(parent, db, runSaveOn);
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.runQuickBatchDialog = [](QWidget* parent, Database* db, CVantrelSet* workingSet) {
        CQuickBatchDialog dialog(parent, db, workingSet);
        dialog.exec();
    };
    InstallRunDescriptionPrompt();
}

void InstallBatchSheet(CMainFrame& frame)
{
    InstallBatchOutputWindows(frame);
    // Each call makes a new sheet as a child of the given parent; with a parent set, Qt deletes it
    // along with that parent.
    frame.m_fnMakeBatchSheet = [](QWidget* parent, Database* db, int page) -> QWidget* {
        return new CBatchPropSheet(parent, db, page);
    };
}
