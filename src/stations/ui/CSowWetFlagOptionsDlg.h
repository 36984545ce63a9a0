#pragma once

#include <QDialog>

class CSowOptionsSet;
class QRadioButton;

// "Calculated SOW and WetFlag Options": when the estimated state of weather
// and wet flag replace the observed ones, for the station's row.
class CSowWetFlagOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    // The set stands on the station's row and stays the caller's.
    CSowWetFlagOptionsDlg(QWidget* parent, CSowOptionsSet* set);

    void accept() override;

    QRadioButton* m_sowMissing;  // 1586
    QRadioButton* m_sowOnly;     // 1587
    QRadioButton* m_sowNever;    // 1590
    QRadioButton* m_wetMissing;  // 1588
    QRadioButton* m_wetOnly;     // 1589
    QRadioButton* m_wetNever;    // 1591

private:
    CSowOptionsSet* m_pSet;
};
