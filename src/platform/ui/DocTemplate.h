#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ChildFrame;
class Document;
class View;

// How one kind of window is made: its document, frame and view classes and
// its document string. Code finds a template by the document name.
class DocTemplate
{
public:
    // The seven newline-separated fields of the document string.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<ChildFrame*()>;
    using ViewFactory = std::function<View*()>;

    // nIDResource names the template's menu; bHasMenu false for a template
    // whose windows show the main frame's own menu.
    DocTemplate(int nIDResource, const QString& docString, DocumentFactory documentFactory,
                FrameFactory frameFactory, ViewFactory viewFactory, bool bHasMenu = true);
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    int GetResourceID() const { return m_nIDResource; }
    bool HasMenu() const { return m_bHasMenu; }
    QString GetDocString(DocStringIndex index) const;
    QString GetDocName() const { return GetDocString(docName); }

    // A new document of this template (kept in its list); null when the
    // template has no document factory.
    Document* CreateNewDocument();
    // Starts keeping a document the caller made itself.
    void AddDocument(Document* doc);
    void RemoveDocument(Document* doc);
    const QList<Document*>& GetDocuments() const { return m_docs; }

    // A frame with its views for doc, not yet shown; null when it fails.
    ChildFrame* CreateNewFrame(Document* doc);
    // Runs the views' initial update, puts the frame in the main frame's MDI
    // area and shows it.
    void InitialUpdateFrame(ChildFrame* frame, Document* doc, bool bMakeVisible = true);
    // New document, frame and views; with a path the document opens that
    // file, else it starts empty. Null when that fails (the windows go).
    Document* OpenDocumentFile(const QString& path, bool bMakeVisible = true);

    View* CreateView() const { return m_viewFactory ? m_viewFactory() : nullptr; }

private:
    int m_nIDResource;
    QString m_strDocString;
    DocumentFactory m_documentFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    bool m_bHasMenu;
    QList<Document*> m_docs;
};
