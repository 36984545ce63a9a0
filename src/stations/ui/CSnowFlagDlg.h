#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class BuddySpin;
class ProgressSink;
class Database;
class QComboBox;
class QLineEdit;

// Fills a station combo with the stations that have weather ("id - name",
// sorted), each entry carrying its id.
void FillWeatherStationCombo(QComboBox* combo, Database* db);
// The id of the chosen entry; empty without one.
QString ChosenStation(const QComboBox* combo);

// The station combo of the snow flag dialogs, and its filling with a
// database error reported.
QComboBox* NewWeatherStationCombo(QWidget* parent);
void LoadWeatherStationCombo(QComboBox* combo, Database* db);
// Runs a snow flag update behind the progress dialog; false once a database
// error has been reported.
bool RunSnowFlagUpdate(const QString& caption, const std::function<void(ProgressSink&)>& work);

// "Snow Flag Management": sets SnowFlag to 0 or 1 on a station's
// observations of a range of years and a time-of-year window, then empties
// the station's stored dead fuel moistures.
class CSnowFlagDlg : public QDialog
{
    Q_OBJECT

public:
    CSnowFlagDlg(QWidget* parent, Database* db);

    void OnInitDialog();
    int exec() override;
    void OnSelchangeStation();
    void OnSelchangeMonth(bool bStart);
    void OnApply();

    QComboBox* m_station;   // 1415
    QComboBox* m_value;     // 1627
    QLineEdit* m_firstYear; // 1007
    QLineEdit* m_lastYear;  // 1008
    QComboBox* m_startMonth; // 1011
    QLineEdit* m_startDay;  // 1013
    QComboBox* m_endMonth;  // 1012
    QLineEdit* m_endDay;    // 1014
    BuddySpin* m_firstYearSpin;
    BuddySpin* m_lastYearSpin;
    BuddySpin* m_startDaySpin;
    BuddySpin* m_endDaySpin;

private:
    Database* m_pDb;
    bool m_bInitialised = false;
};
