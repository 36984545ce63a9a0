/*
 * Runs a project window: prints its form and, on closing, takes along the windows that read from
 * the same database. Those windows are found by comparing database pointers through the virtual
 * GetProjectDatabase, which this class answers from its active document. The user is asked only
 * when there are such windows, and Cancel leaves them and the project open.
 */
#include "shell/ui/CChildFrame.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/View.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectDoc.h"

#include <QList>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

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

CChildFrame::CChildFrame(QWidget* parent) : ChildFrame(parent)
{
    setWindowIcon(ProjectIcon());
    // What the project's view does not handle itself. The toolbar's Save As
    // finds File > Save As by its role.
    OnCommand(StdCmd::FilePrint, [this] { OnFilePrint(); });
}

void CChildFrame::OnFilePrint()
{
    View* view = GetActiveView();
    if (!view)
        return;
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [view](QPagedPaintDevice& printer) {
        QPainter painter;
        // Returns 0 when painting cannot start on the printer and 1 once the form is drawn.
        if (!painter.begin(&printer))
            return 0;
        // The form as it shows at the printer's resolution, made smaller
        // where the page needs it.
        const int dpi = printer.logicalDpiY();
        const QRect page = printer.pageLayout().paintRectPixels(dpi);
        const double dpiScale = dpi / double(std::max(1, view->logicalDpiX()));
        // For a 1000 pixel wide view at 96 dpi and a printer at 600 dpi, dpiScale is 6.25 and the
        // form needs 6250 pixels. On a page 4800 wide, fit is 0.768, so the painter scales by 4.8.
        // The 1.0 keeps a small form from being enlarged, and the max calls prevent a division by
        // zero.
        const double fit = std::min({1.0, page.width() / (std::max(1, view->width()) * dpiScale),
                                     page.height() / (std::max(1, view->height()) * dpiScale)});
        painter.scale(dpiScale * fit, dpiScale * fit);
        view->render(&painter);
        painter.end();
        return 1;
    });
}

void CChildFrame::OnClose()
{
    auto* main = CMainFrame::Get();
    if (main && main->m_pGraphSheet)
        delete main->m_pGraphSheet.data();

    Database* db = GetProjectDatabase();
    if (main && db) {
        // The list is complete before the first window is destroyed, so the search never walks
        // windows that are going away.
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
    // The project's own close comes last, after the windows that use its database.
    ChildFrame::OnClose();
}

Database* CChildFrame::GetProjectDatabase() const
{
    auto* doc = qobject_cast<CProjectDoc*>(GetActiveDocument());
    return doc ? doc->GetDatabase() : nullptr;
}
