#pragma once

#include <QDialog>

#include <set>

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class SavedRunGrid;

// "Saved Run Maintenance": run saving on or off, the maintenance scheme and
// its limit, the purge and the manual maintenance.
class CBatchSavedRunMaintDialog : public QDialog
{
    Q_OBJECT

public:
    CBatchSavedRunMaintDialog(QWidget* parent, Database* db, int runSaveOn);

    // Shows scheme (0, 1, other = 2) in the radios and edits.
    void SetScheme(int scheme);
    void OnOK();
    void OnPurge();
    void OnManualMaintenance();

    QCheckBox* m_pRunSaving;
    QRadioButton* m_pNumber;
    QRadioButton* m_pLeastUsed;
    QRadioButton* m_pNone;
    QLineEdit* m_pNumberLimit;
    QLineEdit* m_pLeastUsedLimit;

private:
    Database* m_pDatabase;
    int m_nScheme = 2;
};

// "Manual Saved Run Maintenance": every saved run with its batches; marked
// runs are deleted, with the batches holding them when the user agrees.
class CRunMaintenanceManual : public QDialog
{
    Q_OBJECT

public:
    CRunMaintenanceManual(QWidget* parent, Database* db);

    void LoadRuns();
    void SortBy(int index);
    void SetAllMarks(bool on);
    void ToggleMark(long row);
    // Delete Selected.
    void OnOK();

    SavedRunGrid* m_pGrid;
    QComboBox* m_pSort;

private:
    Database* m_pDatabase;
    QString m_strSort;
    std::set<long> m_marked; // runIDs; kept across sorts
};
