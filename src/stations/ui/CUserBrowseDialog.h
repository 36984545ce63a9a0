#pragma once

#include <QDialog>

#include <memory>

class CODBCRecordset;
class QPushButton;
class QTableView;
class RecordsetTableModel;

// "User Variables": the user-variable values of a recordset over
// vtlUserVals (StationID, ObsDate, then one column per variable). Edited
// values are written at once; rows can be sorted by any column and deleted
// by range. The caller owns and closes the recordset.
class CUserBrowseDialog : public QDialog
{
    Q_OBJECT

public:
    CUserBrowseDialog(QWidget* parent, CODBCRecordset* pSet);
    ~CUserBrowseDialog() override;

    void OnInitDialog();
    int exec() override;
    // The delete-records dialog over the rows; closes this dialog when no
    // row is left.
    void OnDeleteRecords();
    // Deletes records first..last (from 1) and counts the rest; closes the
    // dialog when none is left.
    void DeleteRecords(int first, int last);
    // The sort pop-up's choice for a column.
    void SortColumn(int col, bool ascending);

    QTableView* Grid() const { return m_pGrid; }
    RecordsetTableModel* Model() const { return m_pModel.get(); }

    QPushButton* m_pSave;
    QPushButton* m_pPrint;
    QPushButton* m_pTrash;
    long m_nRecordsLeft = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Bind();
    void LayOutColumns();
    void ShowSortMenu(const QPoint& globalPos, int col);

    CODBCRecordset* m_pSet;
    QTableView* m_pGrid;
    std::unique_ptr<RecordsetTableModel> m_pModel;
};
