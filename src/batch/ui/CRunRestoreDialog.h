#pragma once

#include <QDialog>

class CRunSaveViewSet;
class CVantrelSet;
class QLineEdit;
class SavedRunGrid;

// "Restore settings from a previously saved run": the saved runs with a
// filter and a reverse order; Load settings restores the run typed or the
// one of the current row after a confirmation.
class CRunRestoreDialog : public QDialog
{
    Q_OBJECT

public:
    CRunRestoreDialog(QWidget* parent, CRunSaveViewSet* runs, CVantrelSet* workingSet);

    void OnFilterList();
    void OnReverseSort();
    // Load settings: checks the run id, then confirms and restores.
    void OnOK();

    // The confirmation; returns true when the run was restored. Tests
    // replace it to answer without a window.
    virtual bool ConfirmAndRestore(int runID);

    QLineEdit* m_pRunID;
    QLineEdit* m_pSigFilter;
    QLineEdit* m_pDescFilter;
    SavedRunGrid* m_pGrid;
    int m_bReverse = 0;

private:
    CRunSaveViewSet* m_pRuns;
    CVantrelSet* m_pWorkingSet;
};

// "Restore settings from previously saved run...": shows the run id; OK
// checks it again and restores the run.
class CRunLoadDialog : public QDialog
{
    Q_OBJECT

public:
    CRunLoadDialog(QWidget* parent, int runID, CVantrelSet* workingSet);
    void OnOK();

private:
    int m_nRunID;
    CVantrelSet* m_pWorkingSet;
};
