#include "shell/ui/CProjectDoc.h"

#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CommandIds.h"

CProjectDoc::CProjectDoc() : m_project(theApp.GetProjectHost())
{
    if (auto* main = CMainFrame::Get())
        main->SetStatusText(GetSortOrderText(theApp.m_nVarSortOrder));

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
