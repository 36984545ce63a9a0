#pragma once

#include "platform/grid/GridCtrl.h"

#include <QDialog>

#include <functional>

class CBatchSet;
class CVantrelSet;

// The batch grid: BatchID, Description, CreatedOn, LastRun; a right-click
// on a cell or on the headings but BatchID offers the two sorts.
class BatchManageCUG : public GridCtrl
{
    Q_OBJECT

public:
    explicit BatchManageCUG(QWidget* parent = nullptr) : GridCtrl(parent) {}
    std::function<void(int col, bool descending)> onSort;
    bool TakesTyping() const override { return false; }

protected:
    void OnSetup() override;
    bool OnEditStart(int, long, GridNumericEdit*&) override { return false; }
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
    void SortMenu(int col, const QPoint& global);
};

// "Batch Management": the project's batches, run Classic or Auto-Save, edit,
// delete, create.
class CBatchManageDialog : public QDialog
{
    Q_OBJECT

public:
    CBatchManageDialog(QWidget* parent, CBatchSet* batches, CVantrelSet* holder);

    // Filter "[batchID] > -1", requery, and show the rows.
    void LoadBatches();
    // The batch id of the current row, -1 for none.
    int SelectedBatch() const;
    void SortBy(int col, bool descending);

    void OnRunClassic();
    void OnRunAutoSave();
    void OnEditView();
    void OnDelete();
    void OnCreateNew();

    BatchManageCUG* m_pGrid;

private:
    void Run(bool autoSave);
    void ShowRows();

    CBatchSet* m_pBatches;
    CVantrelSet* m_pHolder;
};

// "Delete batch": OK deletes the batch and its run list.
class CBatchDeleteConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    CBatchDeleteConfirmDialog(QWidget* parent, CVantrelSet* holder, const QString& description, int batchID);
    void OnOK();

private:
    CVantrelSet* m_pHolder;
    int m_nBatchID;
};
