#include "shell/ui/CProjectDoc.h"

#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CommandIds.h"
#include "database/schema/EarlyTables.h"
#include "shell/ui/MainViewHooks.h"
#include "database/schema/UserVariableTables.h"
#include "platform/feedback/Prompt.h"
#include "database/UserVarTables.h"

CProjectDoc::CProjectDoc() : m_project(theApp.GetProjectHost())
{
    if (auto* main = CMainFrame::Get())
        main->SetStatusText(GetSortOrderText(theApp.m_nVarSortOrder));

    // File > Close: every window of the project goes with it, its text
    // reports too.
    OnCommand(StdCmd::FileClose, [this] {
        if (auto* main = CMainFrame::Get())
            main->CloseReportsOf(GetDatabase());
        OnCloseDocument();
    });

    // File > Save: what the project holds is in its database already; the
    // project's view stores its form before this is reached.
    OnCommand(StdCmd::FileSave, [] {});

    // Batch > Enable Run Saving: stored at once.
    OnUpdate(Cmd::BatchEnableRunSaving,
             [this](CmdUI& ui) { ui.SetCheck(m_project.IsRunSavingOn() ? 1 : 0); });
    OnCommand(Cmd::BatchEnableRunSaving, [this] {
        if (!GetDatabase())
            return;
        try {
            m_project.OnBatchEnableRunSaving();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    });

    // The user variable dialogs are the stations part's: grey until installed.
    OnUpdate(Cmd::UserVarsManage,
             [](CmdUI& ui) { ui.Enable(bool(GetMainViewHooks().runUserVarsDialog)); });
    OnUpdate(Cmd::UserVarsImport,
             [](CmdUI& ui) { ui.Enable(bool(GetMainViewHooks().runUserImportDialog)); });

    // Data > User Variables > Manage: makes the tables when missing.
    OnCommand(Cmd::UserVarsManage, [this] {
        Database* db = GetDatabase();
        if (!db || !GetMainViewHooks().runUserVarsDialog)
            return;
        if (!ProbeTable(*db, QStringLiteral("vtlUserVars"))) {
            if (!CreateUserVarsTable(*db)) {
                GetPrompt().Message(QStringLiteral("Error: Could not create User Variable table."));
                return;
            }
        } else if (!ProbeTable(*db, QStringLiteral("vtlUserVals"))) {
            if (!CreateUserValsTable(*db)) {
                GetPrompt().Message(QStringLiteral("Error: Could not create User Values table."));
                return;
            }
        }
        GetMainViewHooks().runUserVarsDialog(db);
    });
    OnCommand(Cmd::UserVarsImport, [this] {
        Database* db = GetDatabase();
        if (!db || !GetMainViewHooks().runUserImportDialog)
            return;
        if (!UserVarTablesExist(db)) {
            GetPrompt().Message(QStringLiteral(
                "No User Variables Defined.\nSelect \"Data - User Variables - Manage\""));
            return;
        }
        GetMainViewHooks().runUserImportDialog(db);
    });
}

CProjectDoc::~CProjectDoc() = default;

bool CProjectDoc::OnOpenDocument(const QString& path)
{
    return m_project.OnOpenDocument(path);
}

void CProjectDoc::OnCloseDocument()
{
    if (IsClosing())
        return;
    // Nothing may keep a connection that is about to close.
    if (auto* main = CMainFrame::Get())
        main->CloseWindowsUsing(GetDatabase());
    m_project.OnCloseDocument();
    Document::OnCloseDocument();
    // Closed now, not when the document goes: the file may be compacted or
    // replaced next.
    m_project.m_pMainSet.reset();
    m_project.Disconnect();
}

Database* CProjectDoc::GetDatabase() const
{
    return m_project.IsConnected() ? m_project.m_pDatabase.get() : nullptr;
}
