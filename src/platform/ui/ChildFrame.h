#pragma once

#include "platform/ui/CmdTarget.h"

#include <QList>
#include <QMdiSubWindow>
#include <QSplitter>

class Database;
class DocTemplate;
class Document;
class View;

// A splitter whose size hint counts its handles too, so panes given their
// hints all get them.
class ViewSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;
    QSize sizeHint() const override;
};

// A document window in the main frame's MDI area: one view, or several in a
// splitter. Closing it at the user's request asks its document first; the
// document closes with its last frame.
class ChildFrame : public QMdiSubWindow, public CmdTarget
{
    Q_OBJECT

public:
    explicit ChildFrame(QWidget* parent = nullptr);
    ~ChildFrame() override;

    // Makes the frame's views; by default one view from the template.
    virtual bool OnCreateClient(Document* doc, DocTemplate* docTemplate);
    // Puts a single view in the frame and attaches it to doc.
    void SetView(View* view, Document* doc);
    // Puts views side by side (or one above the other) in a splitter.
    QSplitter* SetSplitterViews(const QList<View*>& views, Document* doc,
                                Qt::Orientation orientation = Qt::Vertical);
    // Gives each pane of splitter its size hint along the splitter, so a
    // drawn view gets at least its drawing's size and extra room is shared
    // in proportion.
    static void SplitByHints(QSplitter* splitter);

    QList<View*> GetViews() const { return m_views; }
    View* GetActiveView() const;
    void SetActiveView(View* view);
    Document* GetActiveDocument() const;
    DocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // The run-time class name, by which some code recognises windows.
    QString GetRuntimeClassName() const;
    // The project connection whose data this window shows, or null. Frames
    // that keep using a project's connection say which one, so that closing
    // the project closes them first. By default the active document's.
    virtual Database* GetProjectDatabase() const;

    // Closing at the user's request (close box, Close commands): asks the
    // document, then closes the document with its last frame or else only
    // this frame.
    virtual void OnClose();
    // Closes the window at once, without asking.
    void DestroyWindow();
    bool IsDestroyed() const { return m_bDestroyed; }

    // Window title from the document's title.
    virtual void OnUpdateFrameTitle();

    bool OnCmdMsg(int nID, CmdUI* pCmdUI) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Its scrolled panes keep the place the user scrolled them to while
    // another window is in front.
    void showEvent(QShowEvent* event) override;

private:
    friend class DocTemplate;
    QList<View*> m_views;
    View* m_pActiveView = nullptr;
    DocTemplate* m_pDocTemplate = nullptr;
    bool m_bDestroyed = false;
};
