#pragma once

#include <QDialog>

class Database;
class QComboBox;

// "Set Daily Observations Flag": stores a station's regular observation
// hour and recomputes the DailyObs flags of its weather for it.
class CDailyObsDialog : public QDialog
{
    Q_OBJECT

public:
    // db: the project connection; null leaves the lists empty.
    CDailyObsDialog(QWidget* parent, Database* db);

    void OnInitDialog();
    int exec() override;
    void OnSelchangeStation();
    void OnApply();

    QComboBox* m_station; // 1415
    QComboBox* m_hour;    // 1633

private:
    // Selects the station's hour when the catalogue has one in the list.
    void ShowStationHour();

    Database* m_pDb;
    bool m_bInitialised = false;
};
