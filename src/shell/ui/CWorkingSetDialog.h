#pragma once

#include "shell/WorkingSetEdit.h"
#include "shell/ui/VTLViewCUG.h"

#include <QDialog>

class BuddySpin;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// "Define Working Set": the working set of one SIG or station of a quick
// batch, with its stations' catalogue values. Ends accepted only when the
// row was written.
class CWorkingSetDialog : public QDialog, public StationGridOwner
{
    Q_OBJECT

public:
    CWorkingSetDialog(QWidget* parent, WorkingSetHolder* holder);
    ~CWorkingSetDialog() override;

    // True when data years were found.
    bool ShowDataYearsFound(const ShownFuelModels& shown);
    void ShowDataYears(const ShownFuelModels& shown) override { ShowDataYearsFound(shown); }
    void EnableModelSwitches() override;
    void OnSelchangeStartMonth();
    void OnSelchangeEndMonth();
    void LoadStationGrid();
    // Writes the grid to the catalogue (one transaction, errors reach the
    // caller); raises m_bStationsChanged.
    void StoreStationGrid();

    void accept() override; // OK

    WorkingSetValues m_values;
    bool m_bStationsChanged = false;
    VTLViewCUG m_stationGrid;

    QGroupBox* m_pDataYears = nullptr;
    QLineEdit* m_pStartYear = nullptr;
    QLineEdit* m_pEndYear = nullptr;
    BuddySpin* m_pStartYearSpin = nullptr;
    BuddySpin* m_pEndYearSpin = nullptr;
    QComboBox* m_pStartMonth = nullptr;
    QComboBox* m_pEndMonth = nullptr;
    QLineEdit* m_pStartDay = nullptr;
    QLineEdit* m_pEndDay = nullptr;
    BuddySpin* m_pStartDaySpin = nullptr;
    BuddySpin* m_pEndDaySpin = nullptr;
    QComboBox* m_pPeriod = nullptr;
    QCheckBox* m_pForceRecompute = nullptr;
    QCheckBox* m_pUseDailyExtremes = nullptr;

private:
    void InitDialog();
    // Controls to members; false (with a message) when a year or day box
    // holds no whole number.
    bool TakeControls();
    void PushControls();
    void MonthChanged(QComboBox* month, BuddySpin* spin, int& day);

    WorkingSetHolder* m_pHolder;
};
