/*
 * Ties a document's life to its views. Views enter and leave through AddView and RemoveView, which
 * report to OnChangedViewList; losing the last one leads to OnCloseDocument, as does the File >
 * Close command. Frames are not stored but worked out from the views whenever a title changes or
 * the windows close.
 */
#include "platform/ui/Document.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QFile>
#include <QFileInfo>

Document::Document()
{
    // File > Close: the document closes with every window it has.
    OnCommand(StdCmd::FileClose, [this] { OnCloseDocument(); });
}

// After OnCloseDocument the view list, owned objects and template link are already empty, so these
// steps matter for a document deleted without closing.
Document::~Document()
{
    for (View* view : std::as_const(m_views))
        view->m_pDocument = nullptr;
    DeleteOwned();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

bool Document::OnNewDocument()
{
    return true;
}

bool Document::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AppMessageBox(QStringLiteral("Failed to open document."), MsgButtons::Ok,
                      MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void Document::OnCloseDocument()
{
    if (m_bClosing)
        return;
    // Set before the frames go: if destroying them removes the last view, OnChangedViewList sees
    // the flag and starts no second close.
    m_bClosing = true;
    for (ChildFrame* frame : GetFrames())
        frame->DestroyWindow();
    for (View* view : std::as_const(m_views))
        view->m_pDocument = nullptr;
    m_views.clear();
    DeleteOwned();
    if (m_pDocTemplate) {
        m_pDocTemplate->RemoveDocument(this);
        m_pDocTemplate = nullptr;
    }
    // Deferred, since the caller may be this document's own command handler or RemoveView, still
    // running on it.
    deleteLater();
}

bool Document::CanCloseFrame(ChildFrame*)
{
    return true;
}

void Document::UpdateAllViews(View* sender, long hint, QObject* pHint)
{
    // Iterates a copy, so an OnUpdate that adds or removes views does not disturb the loop.
    const QList<View*> views = m_views;
    for (View* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, pHint);
}

void Document::AddView(View* view)
{
    if (!view || m_views.contains(view))
        return;
    // A view has one document at a time; taking the last view from its former document closes that
    // one.
    if (view->m_pDocument && view->m_pDocument != this)
        view->m_pDocument->RemoveView(view);
    m_views.append(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void Document::RemoveView(View* view)
{
    if (!m_views.removeOne(view))
        return;
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

QList<ChildFrame*> Document::GetFrames() const
{
    QList<ChildFrame*> frames;
    for (View* view : m_views) {
        ChildFrame* frame = view->GetParentFrame();
        if (frame && !frames.contains(frame))
            frames.append(frame);
    }
    return frames;
}

void Document::SetTitle(const QString& title)
{
    m_strTitle = title;
    for (ChildFrame* frame : GetFrames())
        frame->OnUpdateFrameTitle();
    emit titleChanged(title);
}

void Document::SetPathName(const QString& path, bool bAddToMRU)
{
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
    if (bAddToMRU && WinApp::Get())
        WinApp::Get()->AddToRecentFileList(m_strPathName);
}

void Document::DeleteOwned()
{
    while (!m_owned.empty())
        m_owned.pop_back();
}

void Document::OnChangedViewList()
{
    if (m_views.isEmpty() && !m_bClosing)
        OnCloseDocument();
}

bool Document::OnCmdMsg(int nID, CmdUI* pCmdUI)
{
    return HandleOwn(nID, pCmdUI);
}
