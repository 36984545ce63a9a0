#pragma once

#include "output/ui/CRichDoc.h"

class CVantrelSet;
class Database;

// The document of an event locator window: the report text (a temporary
// file it deletes when it closes unless the report was saved over it) and
// what Options > Add to Term needs of the run. Save As elsewhere writes a
// copy; Add to Term keeps reading the window's own file.
class CEventLocatorDoc : public CRichDoc
{
    Q_OBJECT

public:
    CEventLocatorDoc();

    Database* GetProjectDatabase() const override { return m_pDatabase; }
    bool OnSaveDocument(const QString& path) override;
    // Options > Add to Term: the "Add Events to Term" dialog on these events.
    void OnAddToTerm();

    Database* m_pDatabase = nullptr;
    int m_nStartYear = 0;
    int m_nStartMonth = 0;
    int m_nStartDay = 0;
    int m_nEndYear = 0;
    QString m_strSIGStation;
    CVantrelSet* m_pWorkingSet = nullptr;
};
