#pragma once

#include <QWidget>

class CReportOptionsSet;
class QRadioButton;

// "Delimiter": the column delimiter of reports and data exports.
class CReportDelimiterProp : public QWidget
{
    Q_OBJECT

public:
    explicit CReportDelimiterProp(CReportOptionsSet* pSet, QWidget* parent = nullptr);

    bool IsCreated() const { return m_bCreated; }
    // Moves the first checked button's value (0 to 3) into Delimiter; with
    // none checked Delimiter stays.
    void StoreValues();

    // Spaces, Tabs, Commas, Pipes: Delimiter 0 to 3.
    QRadioButton* m_pButtons[4];

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    CReportOptionsSet* m_pSet;
    bool m_bCreated = false;
};
