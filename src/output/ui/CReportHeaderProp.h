#pragma once

#include <QWidget>

class CReportOptionsSet;
class QCheckBox;

// "Report Headers to Include...": which header blocks reports print.
class CReportHeaderProp : public QWidget
{
    Q_OBJECT

public:
    explicit CReportHeaderProp(CReportOptionsSet* pSet, QWidget* parent = nullptr);

    // The page has been shown, so its controls hold values to store.
    bool IsCreated() const { return m_bCreated; }
    // Moves the controls' values into the set's members.
    void StoreValues();

    QCheckBox* m_pWorkingSet;
    QCheckBox* m_pAnnualFilter;
    QCheckBox* m_pSIGStation;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    CReportOptionsSet* m_pSet;
    bool m_bCreated = false;
};
