#pragma once

#include "platform/ui/CmdTarget.h"

#include <QPointer>
#include <QWidget>

class ChildFrame;
class Document;
class QPainter;

// A window onto a document. A drawn view paints in OnDraw, which serves the
// screen, the printer and image files alike.
class View : public QWidget, public CmdTarget
{
    Q_OBJECT

public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* GetDocument() const;
    ChildFrame* GetParentFrame() const;

    // Once, after the frame and its views exist and before they show.
    // By default calls OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed. By default repaints.
    virtual void OnUpdate(View* sender, long hint, QObject* pHint);
    virtual void OnDraw(QPainter& dc);
    // The view's frame became the active window (or stopped being it).
    virtual void OnActivateView(bool bActivate, View* pActivateView, View* pDeactiveView);

    // The size a drawn view needs to show its whole drawing; windows open
    // (and cascade) at least at it.
    void SetDrawingSize(const QSize& size) { m_drawingSize = size; }
    QSize sizeHint() const override;

    // Routes to the view's own commands, then its document's.
    bool OnCmdMsg(int nID, CmdUI* pCmdUI) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Document;
    QPointer<Document> m_pDocument;
    QSize m_drawingSize;
};
