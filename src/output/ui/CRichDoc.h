#pragma once

#include "output/ui/CRichEditDoc.h"

// The document of a "TextFile" report window. It owns its temporary report
// file when m_bDeleteTempFile is set: a Save As elsewhere deletes the file at
// once, a Save As over it keeps it, and closing unsaved deletes it.
class CRichDoc : public CRichEditDoc
{
    Q_OBJECT

public:
    bool OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
};
