/*
 * Makes documents and the windows that show them from the factories a template is given.
 * OpenDocumentFile runs the whole path: CreateNewDocument, then CreateNewFrame, then loading or
 * starting empty, then InitialUpdateFrame, which updates, titles, places and shows the window.
 * When one of the first three steps fails, what was made before it is closed and null is returned.
 * The template lists its documents and they point back to it, so AddDocument sets both sides
 * together.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QMdiArea>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace {

// A new window gets a usable size within the area's visible part and goes
// one title bar down and right of the window that was active, or to the
// top left corner when it would not fit there; so the area never needs
// scroll bars for it.
void PlaceNewFrame(QMdiArea& area, ChildFrame& frame)
{
    // Read before addSubWindow, which may change the current window.
    QMdiSubWindow* last = area.currentSubWindow();
    area.addSubWindow(&frame);
    const QRect visible = area.viewport()->rect();
    // At least what its view asks for, so a drawing shows whole.
    const QSize size = frame.size()
                           .expandedTo(frame.sizeHint())
                           .expandedTo(QSize(visible.width() * 2 / 3, visible.height() * 2 / 3))
                           .boundedTo(visible.size());
    QPoint pos(0, 0);
    if (last && last != &frame && last->isVisible() && !last->isMinimized() &&
        !last->isMaximized()) {
        const int step =
            std::max(8, frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame));
        // In a 900 by 600 area, a 600 by 500 window with a step of 30 follows one at (30,30) to
        // (60,60); after one at (90,90) its bottom would reach 620, so it goes to (0,0).
        const QPoint next = last->pos() + QPoint(step, step);
        if (visible.contains(QRect(next, size)))
            pos = next;
    }
    frame.setGeometry(QRect(pos, size));
}

} // namespace

DocTemplate::DocTemplate(int nIDResource, const QString& docString, DocumentFactory documentFactory,
                         FrameFactory frameFactory, ViewFactory viewFactory, bool bHasMenu)
    : m_nIDResource(nIDResource), m_strDocString(docString),
      m_documentFactory(std::move(documentFactory)), m_frameFactory(std::move(frameFactory)),
      m_viewFactory(std::move(viewFactory)), m_bHasMenu(bHasMenu)
{
}

DocTemplate::~DocTemplate()
{
    // Documents still listed are not deleted here, only freed from a pointer that would dangle.
    for (Document* doc : std::as_const(m_docs))
        doc->m_pDocTemplate = nullptr;
}

QString DocTemplate::GetDocString(DocStringIndex index) const
{
    const QStringList fields = m_strDocString.split(QLatin1Char('\n'));
    // A field missing from the string gives an empty text.
    return index < fields.size() ? fields[index] : QString();
}

Document* DocTemplate::CreateNewDocument()
{
    if (!m_documentFactory)
        return nullptr;
    std::unique_ptr<Document> doc = m_documentFactory();
    if (!doc)
        return nullptr;
    // Made from the window in front: its project's, when it has one.
    MainFrame* main = WinApp::Get() ? WinApp::Get()->m_pMainWnd : nullptr;
    // The new document has no frame yet, so the active window is still the one the user came from.
    // Its project database is preferred, then the owner project of its document.
    if (ChildFrame* active = main ? main->MDIGetActive() : nullptr) {
        Database* db = active->GetProjectDatabase();
        if (!db)
            if (Document* from = active->GetActiveDocument())
                db = from->GetOwnerProject();
        doc->SetOwnerProject(db);
    }
    AddDocument(doc.get());
    return doc.release();
}

void DocTemplate::AddDocument(Document* doc)
{
    // Moving a document takes it off the old template's list first, so that it is not listed by
    // both.
    if (doc->m_pDocTemplate && doc->m_pDocTemplate != this)
        doc->m_pDocTemplate->RemoveDocument(doc);
    doc->m_pDocTemplate = this;
    if (!m_docs.contains(doc))
        m_docs.append(doc);
}

void DocTemplate::RemoveDocument(Document* doc)
{
    m_docs.removeOne(doc);
}

ChildFrame* DocTemplate::CreateNewFrame(Document* doc)
{
    ChildFrame* frame = m_frameFactory ? m_frameFactory() : new ChildFrame;
    if (!frame)
        return nullptr;
    // Set before OnCreateClient so that an override can ask for the template.
    frame->m_pDocTemplate = this;
    // Qt must not delete the frame on close, because DestroyWindow schedules that itself.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!frame->OnCreateClient(doc, this)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* doc, bool bMakeVisible)
{
    if (doc && doc->GetTitle().isEmpty() && doc->GetPathName().isEmpty())
        doc->SetTitle(GetDocString(docName));
    // Views update before PlaceNewFrame asks for size hints, so the hints can reflect the loaded
    // data.
    for (View* view : frame->GetViews())
        view->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    MainFrame* main = WinApp::Get() ? WinApp::Get()->m_pMainWnd : nullptr;
    if (main && !frame->mdiArea())
        PlaceNewFrame(*main->GetMdiArea(), *frame);
    if (bMakeVisible) {
        frame->show();
        if (main)
            main->MDIActivate(frame);
    }
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool bMakeVisible)
{
    Document* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    ChildFrame* frame = CreateNewFrame(doc);
    if (!frame) {
        doc->OnCloseDocument();
        return nullptr;
    }
    const bool opened = path.isEmpty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
    if (!opened) {
        // Without its views the document closes too.
        frame->DestroyWindow();
        doc->OnCloseDocument();
        return nullptr;
    }
    // Set before InitialUpdateFrame, which gives the default name only to a document with neither
    // title nor path.
    if (!path.isEmpty())
        doc->SetPathName(path);
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
