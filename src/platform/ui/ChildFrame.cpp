/*
 * Runs a document window: it holds the views, tracks which one is active, and finds the document,
 * database and command handlers through that view. SetView and SetSplitterViews fill the window
 * and attach the views to the document. A close request goes from closeEvent to OnClose, which
 * asks the document and ends in the document's own close or in DestroyWindow. DestroyWindow sets
 * m_bDestroyed, which closeEvent reads to accept or refuse the event, and defers the deletion.
 */
#include "platform/ui/ChildFrame.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/ScrollPlace.h"
#include "platform/ui/ScrolledView.h"
#include "platform/ui/View.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QSplitter>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

ChildFrame::ChildFrame(QWidget* parent) : QMdiSubWindow(parent) {}

ChildFrame::~ChildFrame()
{
    if (auto* main = qobject_cast<MainFrame*>(window()))
        main->ForgetFrame(this);
    // Views go with the frame; their documents let go of them first.
    for (View* view : std::as_const(m_views))
        if (Document* doc = view->GetDocument())
            doc->RemoveView(view);
}

bool ChildFrame::OnCreateClient(Document* doc, DocTemplate* docTemplate)
{
    View* view = docTemplate ? docTemplate->CreateView() : nullptr;
    if (!view)
        return false;
    SetView(view, doc);
    // A drawn view scrolls below its least size.
    if (auto* drawn = qobject_cast<ScrolledView*>(view))
        DrawingScroller::InFrame(this, drawn);
    return true;
}

void ChildFrame::SetView(View* view, Document* doc)
{
    m_views = {view};
    m_pActiveView = view;
    setWidget(view);
    if (doc)
        doc->AddView(view);
}

QSplitter* ChildFrame::SetSplitterViews(const QList<View*>& views, Document* doc,
                                        Qt::Orientation orientation)
{
    auto* splitter = new ViewSplitter(orientation);
    for (View* view : views)
        splitter->addWidget(view);
    m_views = views;
    m_pActiveView = views.isEmpty() ? nullptr : views.first();
    setWidget(splitter);
    if (doc)
        for (View* view : views)
            doc->AddView(view);
    return splitter;
}

QSize ViewSplitter::sizeHint() const
{
    int handles = 0;
    // A visible pane after the first adds one handle: three visible panes side by side with
    // 5-pixel handles make the hint 10 wider.
    for (int i = 1; i < count(); ++i)
        if (!widget(i)->isHidden())
            handles += handleWidth();
    const QSize hint = QSplitter::sizeHint();
    return orientation() == Qt::Horizontal ? hint + QSize(handles, 0) : hint + QSize(0, handles);
}

void ChildFrame::SplitByHints(QSplitter* splitter)
{
    QList<int> sizes;
    for (int i = 0; i < splitter->count(); ++i) {
        const QSize hint = splitter->widget(i)->sizeHint();
        // A widget with no hint of its own reports -1, which counts as 0 here.
        sizes.append(std::max(0, splitter->orientation() == Qt::Horizontal ? hint.width() : hint.height()));
    }
    splitter->setSizes(sizes);
}

View* ChildFrame::GetActiveView() const
{
    // m_pActiveView is compared but not dereferenced, so a pointer no longer in m_views falls back
    // to the first view.
    if (!m_views.contains(m_pActiveView))
        return m_views.isEmpty() ? nullptr : m_views.first();
    return m_pActiveView;
}

void ChildFrame::SetActiveView(View* view)
{
    if (m_views.contains(view))
        m_pActiveView = view;
}

Document* ChildFrame::GetActiveDocument() const
{
    View* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

Database* ChildFrame::GetProjectDatabase() const
{
    Document* doc = GetActiveDocument();
    return doc ? doc->GetProjectDatabase() : nullptr;
}

QString ChildFrame::GetRuntimeClassName() const
{
    // The dynamic type's own name, also for classes without Q_OBJECT.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates the name with malloc, hence the free below; if it fails, the
    // mangled name is returned.
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : mangled);
    std::free(name);
    return result;
}

void ChildFrame::OnClose()
{
    Document* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    // The document closes with its last frame.
    if (doc && doc->GetFrames() == QList<ChildFrame*>{this})
        doc->OnCloseDocument();
    else
        DestroyWindow();
}

void ChildFrame::DestroyWindow()
{
    if (m_bDestroyed)
        return;
    // Set before the calls below, since hiding, leaving the area or detaching views could lead
    // back here.
    m_bDestroyed = true;
    hide();
    if (QMdiArea* area = mdiArea())
        area->removeSubWindow(this);
    // A copy, so the loop holds even if m_views changes while a view is detached.
    const QList<View*> views = m_views;
    for (View* view : views)
        if (Document* doc = view->GetDocument())
            doc->RemoveView(view);
    // Later: this may run inside the frame's own handlers.
    deleteLater();
}

void ChildFrame::OnUpdateFrameTitle()
{
    Document* doc = GetActiveDocument();
    if (!doc)
        return;
    const QList<ChildFrame*> frames = doc->GetFrames();
    QString title = doc->GetTitle();
    // With two frames on a document titled Plan they read Plan:1 and Plan:2; a sole frame has no
    // number.
    if (frames.size() > 1)
        title += QStringLiteral(":%1").arg(frames.indexOf(this) + 1);
    setWindowTitle(title);
}

bool ChildFrame::OnCmdMsg(int nID, CmdUI* pCmdUI)
{
    // The active view gets the first chance; the frame's own handlers run only for what it
    // declines.
    if (View* view = GetActiveView())
        if (view->OnCmdMsg(nID, pCmdUI))
            return true;
    return HandleOwn(nID, pCmdUI);
}

void ChildFrame::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    KeepScrollPlaces(this);
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_bDestroyed)
        OnClose();
    // Reading the member after OnClose relies on DestroyWindow using deleteLater rather than
    // delete. If the document refused, the flag is unset and the window stays.
    event->setAccepted(m_bDestroyed);
}
