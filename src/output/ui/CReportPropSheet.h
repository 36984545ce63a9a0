#pragma once

#include <QDialog>

#include <memory>

class CReportDelimiterProp;
class CReportHeaderProp;
class CReportOptionsSet;
class Database;
class QPushButton;
class QTabWidget;

// "Report Detail Options": the modeless sheet over the report options row.
// OK stores the pages that have been shown; Close stores nothing. Without a
// project connection the pages stay empty and OK stores nothing.
class CReportPropSheet : public QDialog
{
    Q_OBJECT

public:
    CReportPropSheet(QWidget* parent, Database* pDatabase);
    ~CReportPropSheet() override;

    void OnOK();
    void OnClose();
    // Escape closes as Close does.
    void reject() override;

    QTabWidget* m_pTabs;
    QPushButton* m_pOK;
    QPushButton* m_pClose;
    std::unique_ptr<CReportOptionsSet> m_pSet;
    CReportHeaderProp* m_pHeaderPage;
    CReportDelimiterProp* m_pDelimiterPage;
};
