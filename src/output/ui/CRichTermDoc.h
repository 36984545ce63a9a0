#pragma once

#include "output/ui/CRichEditDoc.h"

#include <QPointer>

#include <functional>
#include <memory>

class CVantrelSet;
class Database;

// The document of a term report window: the report text, the term it shows
// and the project connection it was built on. Saving never deletes the
// temporary file; closing deletes it unless the report was saved.
class CRichTermDoc : public CRichEditDoc
{
    Q_OBJECT

public:
    CRichTermDoc();

    bool OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    Database* GetProjectDatabase() const override { return m_pDatabase; }

    // The term object, freed by its own deleter when the document goes.
    std::shared_ptr<void> m_pTerm;
    long m_nTermID = 0;
    Database* m_pDatabase = nullptr;
    // The working set the term was run with; may be absent.
    CVantrelSet* m_pWorkingSet = nullptr;
    // The owner of the term dialogs; may be absent.
    QPointer<QObject> m_pTermOwner;

    // What the Term menu commands do; the term code installs them. A command
    // without a handler is unavailable.
    struct TermMenuHandlers
    {
        std::function<void(CRichTermDoc& doc)> newTerm;    // 32958
        std::function<void(CRichTermDoc& doc)> editTerm;   // 32956, then the report closes
        std::function<void(CRichTermDoc& doc)> copyTerm;   // 32959
        std::function<void(CRichTermDoc& doc)> exportTerm; // 32992
    };
    // Returns the handlers installed before.
    static TermMenuHandlers SetTermMenuHandlers(TermMenuHandlers handlers);
};
