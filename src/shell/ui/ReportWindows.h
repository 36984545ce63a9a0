#pragma once

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/WinApp.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// The show step of a report command: a new document of the first template
// named docName adopts the object, gets its frame (initial update, visible)
// and its title. With no such template nothing shows and the object goes.
// Returns the document, or null.
template <class T>
Document* ShowInTemplate(const QString& docName, std::unique_ptr<T> object, const QString& title)
{
    DocTemplate* tmpl = WinApp::Get() ? WinApp::Get()->FindTemplate(docName) : nullptr;
    if (!tmpl)
        return nullptr;
    Document* doc = tmpl->CreateNewDocument();
    if (!doc)
        return nullptr;
    doc->Adopt(std::move(object));
    ChildFrame* frame = tmpl->CreateNewFrame(doc);
    if (!frame) {
        doc->OnCloseDocument();
        return nullptr;
    }
    tmpl->InitialUpdateFrame(frame, doc, true);
    doc->SetTitle(title);
    return doc;
}

// Keeps a window (the main window) disabled for the life of a scope, so it
// is enabled again whatever way the computation ends.
class WindowDisabler
{
public:
    explicit WindowDisabler(QWidget* window) : m_pWindow(window)
    {
        if (m_pWindow)
            m_pWindow->setEnabled(false);
    }
    ~WindowDisabler()
    {
        if (m_pWindow)
            m_pWindow->setEnabled(true);
    }
    WindowDisabler(const WindowDisabler&) = delete;
    WindowDisabler& operator=(const WindowDisabler&) = delete;

private:
    QPointer<QWidget> m_pWindow;
};
