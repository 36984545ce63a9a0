#pragma once

#include "platform/ui/CmdTarget.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class ChildFrame;
class Database;
class DocTemplate;
class View;

// The data behind one or more windows. It owns what is handed to it with
// Adopt (an engine, statistics, a recordset) and deletes it, last adopted
// first, when it closes. It closes itself when its last view goes.
class Document : public QObject, public CmdTarget
{
    Q_OBJECT

public:
    Document();
    ~Document() override;

    // A new, empty document. True by default.
    virtual bool OnNewDocument();
    // Opens the file at path; false (after telling the user) when it cannot.
    // By default the file only has to be readable.
    virtual bool OnOpenDocument(const QString& path);
    // Closes every window of the document, deletes what it owns and the
    // document itself (once control returns to the event loop).
    virtual void OnCloseDocument();
    // Asked before a frame of the document closes at the user's request.
    virtual bool CanCloseFrame(ChildFrame* frame);

    // Calls OnUpdate of every view but sender.
    void UpdateAllViews(View* sender, long hint = 0, QObject* pHint = nullptr);

    void AddView(View* view);
    void RemoveView(View* view);
    const QList<View*>& GetViews() const { return m_views; }
    View* GetFirstView() const { return m_views.isEmpty() ? nullptr : m_views.first(); }
    // Frames showing this document, first view's frame first.
    QList<ChildFrame*> GetFrames() const;

    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // The file of the document; its name becomes the title, and the path
    // goes to the recent-file list when asked.
    virtual void SetPathName(const QString& path, bool bAddToMRU = true);

    DocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // The project connection the document keeps using, or null; its frames
    // report it, so that closing that project closes them.
    virtual Database* GetProjectDatabase() const { return nullptr; }
    // The project a document holding no connection (a text report) was made
    // for: the project of the window active when it was made. Null when
    // none; the project forgets it when it closes.
    Database* GetOwnerProject() const { return m_pOwnerProject; }
    void SetOwnerProject(Database* db) { m_pOwnerProject = db; }
    bool IsClosing() const { return m_bClosing; }

    // Takes ownership; returns the object for the caller's own pointer.
    template <class T> T* Adopt(std::unique_ptr<T> object)
    {
        T* raw = object.release();
        m_owned.push_back(Owned(raw, [](void* p) { delete static_cast<T*>(p); }));
        return raw;
    }

    bool OnCmdMsg(int nID, CmdUI* pCmdUI) override;

signals:
    void titleChanged(const QString& title);

protected:
    // Deletes what the document owns, last adopted first.
    void DeleteOwned();
    // After a view came or went; closes the document when none is left.
    virtual void OnChangedViewList();

private:
    friend class DocTemplate;

    using Owned = std::unique_ptr<void, void (*)(void*)>;
    std::vector<Owned> m_owned;
    QList<View*> m_views;
    QString m_strTitle;
    QString m_strPathName;
    DocTemplate* m_pDocTemplate = nullptr;
    Database* m_pOwnerProject = nullptr;
    bool m_bClosing = false;
};
