#pragma once

#include "shell/FriskExportOptions.h"

#include <QDialog>

class CVantrelSet;
class QCheckBox;
class QDateTimeEdit;
class QRadioButton;
class QSpinBox;

// "Fire Risk Export Winds Parameters": collects the wind options of the
// fire risk export; the caller reads them with GetOptions after OK.
class CFriskExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CFriskExportDialog(QWidget* parent);

    // The working set whose years and month/day window the dialog starts
    // with (borrowed; may be null). Set before exec.
    void SetWorkingSet(CVantrelSet* workingSet) { m_pWorkingSet = workingSet; }
    // Fills the controls; exec does it first.
    void OnInitDialog();
    int exec() override;
    void OnOK();
    // The values handed on, valid after OK.
    const FriskExportOptions& GetOptions() const { return m_options; }

    CVantrelSet* m_pWorkingSet = nullptr;
    FriskExportOptions m_options;

    QSpinBox *m_wndCalm, *m_wndStaticMax, *m_wndBinSize, *m_wndStartYear, *m_wndEndYear;
    QRadioButton *m_wndTenMinute, *m_wndGusts, *m_wndBoth, *m_wndStatic, *m_wndObserved;
    QDateTimeEdit *m_wndStartDay, *m_wndEndDay, *m_wndStartTime, *m_wndEndTime;
    QCheckBox *m_wndMonthly, *m_wndWindRose, *m_wndWeibull;

private:
    bool m_bInitialised = false;
};
