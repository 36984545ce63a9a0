#pragma once

#include "stations/SowThresholds.h"

#include <QDialog>
#include <QString>

#include <array>

class CNumSpinCtrl;
class CSowThresholdsSet;
class QLineEdit;

// "SOW and Wet Flag Thresholds": the ten thresholds of the station's row,
// written on OK once every check passes.
class CSowThresholdsDlg : public QDialog
{
    Q_OBJECT

public:
    // The set stands on the station's row and stays the caller's.
    CSowThresholdsDlg(QWidget* parent, CSowThresholdsSet* set);

    void OnInitDialog();
    int exec() override;
    void accept() override;

    // The values as the controls hold them.
    SowThresholdValues ControlValues() const;

    QString m_strStation;
    // Edits in the order of SowThresholdValues: clear, scattered, broken,
    // drizzle, rain, showers, 3-hour duration, 3-hour amount, 24-hour
    // duration, 24-hour amount.
    std::array<QLineEdit*, 10> m_edits{};

private:
    CSowThresholdsSet* m_pSet;
    std::array<CNumSpinCtrl*, 10> m_amounts{};
    bool m_bInitialised = false;
};
