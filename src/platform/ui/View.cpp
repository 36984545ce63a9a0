/*
 * Base widget for document views: paintEvent opens a painter and passes it to OnDraw, while
 * OnInitialUpdate and OnUpdate lead to a repaint, so a derived view mainly supplies the drawing.
 */
#include "platform/ui/View.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"

#include <QPainter>

View::View(QWidget* parent) : QWidget(parent) {}

// The QPointer turns null if the document is destroyed first, so a view that outlives its document
// skips the call.
View::~View()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

Document* View::GetDocument() const
{
    return m_pDocument;
}

ChildFrame* View::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<ChildFrame*>(w))
            return frame;
    return nullptr;
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View*, long, QObject*)
{
    update();
}

void View::OnDraw(QPainter&) {}

QSize View::sizeHint() const
{
    return m_drawingSize.isValid() ? m_drawingSize : QWidget::sizeHint();
}

void View::OnActivateView(bool, View*, View*) {}

bool View::OnCmdMsg(int nID, CmdUI* pCmdUI)
{
    if (HandleOwn(nID, pCmdUI))
        return true;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, pCmdUI);
}

void View::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    OnDraw(dc);
}
