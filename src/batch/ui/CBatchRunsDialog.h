#pragma once

#include <QDialog>

class CRunSaveViewSet;
class CRunsSet;
class CVantrelSet;
class QLineEdit;
class SavedRunGrid;

// The create dialog ("Create new batch (from previously saved runs)...")
// and, with a batch id, the edit dialog ("Edit batch"): the saved runs with
// their "Include?" marks, which are written to vtlRuns as they change, two
// filters, reverse sort, select and deselect all.
class CBatchRunsDialog : public QDialog
{
    Q_OBJECT

public:
    // batchID -1: create.
    CBatchRunsDialog(QWidget* parent, CVantrelSet* holder, CRunSaveViewSet* joined, CRunsSet* runs,
                     int batchID = -1);

    bool IsEdit() const { return m_nBatchID >= 0; }
    void OnFilterList();
    void OnReverseSort();
    void OnSelectAll(bool on);
    void OnCheck(long row);
    // Create batch / Save changes: the checks, then the confirmation.
    void OnOK();
    // The confirmation, which writes the batch; true when written. Tests
    // replace it.
    virtual bool Confirm(const QString& description, int hiddenMarked);

    QLineEdit* m_pDescription;
    QLineEdit* m_pSigFilter;
    QLineEdit* m_pDescFilter;
    SavedRunGrid* m_pGrid;
    int m_bReverse = 0;

private:
    void Reload();

    CVantrelSet* m_pHolder;
    CRunSaveViewSet* m_pJoined;
    CRunsSet* m_pRuns;
    int m_nBatchID;
    bool m_bLoaded = true;
};

// "Create new batch from saved runs..." / "Save batch information...":
// shows the description; its OK writes the batch and stays open when that
// is refused.
class CBatchConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    CBatchConfirmDialog(QWidget* parent, CVantrelSet* holder, const QString& description, int batchID,
                        int hiddenMarked);
    void OnOK();

private:
    CVantrelSet* m_pHolder;
    QString m_strDescription;
    int m_nBatchID;
};
