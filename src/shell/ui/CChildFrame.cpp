#include "shell/ui/CChildFrame.h"

#include "platform/ui/MessageBox.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectDoc.h"

#include <QList>

namespace {

// Every other document window that shows data of db, whatever its place in
// the window order; other project windows never count.
QList<ChildFrame*> DependentWindows(const CMainFrame& main, const ChildFrame* self, Database* db)
{
    QList<ChildFrame*> found;
    for (QMdiSubWindow* w : main.GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (frame && frame != self && !qobject_cast<CChildFrame*>(frame) &&
            frame->GetProjectDatabase() == db)
            found.append(frame);
    }
    return found;
}

} // namespace

void CChildFrame::OnClose()
{
    auto* main = CMainFrame::Get();
    if (main && main->m_pGraphSheet)
        delete main->m_pGraphSheet.data();

    Database* db = GetProjectDatabase();
    if (main && db) {
        const QList<ChildFrame*> dependents = DependentWindows(*main, this, db);
        if (!dependents.isEmpty()) {
            if (AppMessageBox(QStringLiteral("The database you are attempting to close has "
                                             "dependent windows open.\nSelect OK to close the "
                                             "database and all dependent windows."),
                              MsgButtons::OkCancel, MsgIcon::None, this) != IDOK)
                return;
            for (ChildFrame* frame : dependents)
                frame->DestroyWindow();
        }
    }
    ChildFrame::OnClose();
}

Database* CChildFrame::GetProjectDatabase() const
{
    auto* doc = qobject_cast<CProjectDoc*>(GetActiveDocument());
    return doc ? doc->GetDatabase() : nullptr;
}
