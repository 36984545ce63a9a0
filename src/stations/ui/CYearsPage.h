#pragma once

#include <QWidget>

class QSpinBox;

// "Years": the start and end year of the fires a query lists, written into
// the caller's two variables by OnOK.
class CYearsPage : public QWidget
{
    Q_OBJECT

public:
    CYearsPage(int* pStartYear, int* pEndYear, QWidget* parent = nullptr);
    // Stores the two boxes' values into the caller's years.
    void OnOK();
    bool WasShown() const { return m_bShown; }

    int* m_pStartYear;
    int* m_pEndYear;
    QSpinBox* m_spinStart;
    QSpinBox* m_spinEnd;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bShown = false;
};
