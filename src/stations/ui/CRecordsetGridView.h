#pragma once

#include "platform/grid/RecordsetTableModel.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

#include <memory>

class QLabel;
class QTableView;

// Commands of the record windows.
namespace RecCmd {
constexpr int DataExport = 32774;
constexpr int DataPrint = 32971;
constexpr int DataDeleteRecords = 32972;
constexpr int SortAscending = 32864;
constexpr int SortDescending = 32865;
} // namespace RecCmd

// A document owning the recordset its window shows.
class CRecordsetDoc : public Document
{
    Q_OBJECT

public:
    ~CRecordsetDoc() override;
    void SetRecordset(std::unique_ptr<Recordset> rs);
    Recordset* GetRecordset() const { return m_pSet.get(); }
    Database* GetProjectDatabase() const override;

private:
    std::unique_ptr<Recordset> m_pSet;
};

// A grid of a recordset's rows filling the view, with the sort pop-up and
// the Data > Delete Records command; "No records" until a set is given.
class CRecordsetGridView : public View
{
    Q_OBJECT

public:
    explicit CRecordsetGridView(QWidget* parent = nullptr);

    QTableView* Grid() const { return m_pGrid; }
    RecordsetTableModel* Model() const { return m_pModel.get(); }
    long GetRowCount() const { return m_pModel ? m_pModel->rowCount() : 0; }
    // Deletes records first..last (from 1; last cut to the rows) and
    // recounts; what the delete dialog's OK leads to.
    void DeleteRecords(int first, int last);
    // The sort pop-up's choice for a column.
    void SortColumn(int col, bool ascending);

protected:
    // Makes the model for rs with its columns; locked leading columns.
    void AttachRecordset(Recordset* rs, int lockedColumns);
    virtual void AddColumns(RecordsetTableModel& model, Recordset* rs) = 0;
    virtual QString SortString(int col, bool ascending) const = 0;
    // Enables a command on the listed records, or says why it is grey.
    void EnableWithRows(CmdUI& ui) const;
    void OnDeleteRecords();

private:
    void ShowSortMenu(const QPoint& pos, int col);

    QLabel* m_pEmpty;
    QTableView* m_pGrid;
    std::unique_ptr<RecordsetTableModel> m_pModel;
};
