#pragma once

#include "database/CVantrelDoc.h"
#include "platform/ui/Document.h"

// The document of a project window: the open project (its connection, the
// working set and the options it loaded). Closing it first closes every
// window and option sheet that uses the connection, then the connection.
class CProjectDoc : public Document
{
    Q_OBJECT

public:
    CProjectDoc();
    ~CProjectDoc() override;

    bool OnOpenDocument(const QString& path) override;
    void OnCloseDocument() override;

    // The open connection, or null.
    Database* GetDatabase() const;
    CVantrelDoc& Project() { return m_project; }

private:
    CVantrelDoc m_project;
};
