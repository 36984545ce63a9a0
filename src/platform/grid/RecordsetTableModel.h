#pragma once

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPoint;
class QTableView;
class QWidget;

// A table model over an open Recordset: one row per row of the set, one
// column per bound member the owner adds. Cells are read by moving the set
// (first, last or relative moves from the row last read) and written through
// Edit/Update when an edit ends. The vertical heading shows row numbers.
//
// A typed number is read the one way (whole in an integer column); a text
// refused, or a database error on the write, is said through the error
// hook once the edit is over, the write is cancelled and the cell shows the
// stored value again. After a requery, sort or delete the rows are counted
// again.
class RecordsetTableModel : public QAbstractTableModel
{
public:
    struct Column
    {
        QString heading;
        FieldKind kind = FieldKind::Text;
        void* member = nullptr; // the recordset's bound member
        QString field;          // its column in SQL ("[Temp]"), for sorts
        int decimals = -1;      // digits after the point; -1 as stored
        int maxLength = 0;      // text longer than this is cut; 0 no limit
        bool readOnly = false;
        // Replaces the usual conversion of a typed text: returns false to
        // refuse it; sets null when the field is to be stored as NULL.
        std::function<bool(const QString& text, double& value, bool& null)> parse;
        // Judges a typed number before it is stored, and may change it
        // (what it stands for): why it is refused, in words, or empty.
        std::function<QString(double& value)> check;
        // The text shown, when the usual conversion will not do.
        std::function<QString(const RecordsetTableModel&)> format;
    };

    // The recordset (not owned) must stay open while the model is used.
    explicit RecordsetTableModel(Recordset* rs, QObject* parent = nullptr);

    int AddColumn(Column column);
    int AddColumn(const QString& heading, FieldKind kind, void* member, const QString& field,
                  int decimals = -1);
    const Column& GetColumn(int col) const { return m_columns[col]; }
    Column& GetColumn(int col) { return m_columns[col]; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }

    // Colour of a cell's background; an invalid colour leaves the view's.
    // Called with the set on the cell's row.
    std::function<QColor(int col, int row)> background;
    // Shows a database error (default: ReportDBException).
    std::function<void(const QString& error)> onError;
    // The ORDER BY body for a sort by a column (empty: the column is not
    // sorted on); default the column's field, ASC or DESC.
    std::function<QString(int col, Qt::SortOrder order)> sortString;

    // Makes row (0-based) the set's current row; false when there is none.
    bool MoveTo(int row) const;
    Recordset* GetRecordset() const { return m_rs; }

    // Requery with the set's filter and sort, then recount.
    void Requery();
    // Sets m_strSort and requeries.
    void SetSort(const QString& sort);
    // Counts the rows again after the set changed behind the model's back.
    void Recount();
    // Deletes rows [first, last] of the set; recounts. False on an error
    // (shown through onError).
    bool DeleteRows(int first, int last);

    // The text a cell shows (the set must be on its row).
    QString CellText(int col) const;
    // A number as the cells show it: in the user's locale, as its editors
    // show it and ReadTyped reads it back, without group separators; a whole
    // number with 0 decimals, -1 as many as it needs.
    static QString NumberText(double value, int decimals);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    bool WriteCell(int col, const QString& text);
    // Said once the edit that wrote a cell is over.
    bool Refuse(const QString& why);

    Recordset* m_rs;
    std::vector<Column> m_columns;
    bool m_bReadOnly = false;
    int m_nRows = 0;
    mutable int m_nCurRow = -1; // the row the set is on, -1 unknown
};

// Sizes each column to its heading and the rows on view.
void BestFitColumns(QTableView* view);
// Sizes the row-number column at the side to its largest number and keeps
// it so as rows come and go.
void FitRowNumberHeader(QTableView* view);
// Keeps the first n columns of view in place when it scrolls sideways: a
// second view over the same model, laid over the left edge. Returns it.
QTableView* FreezeLeadingColumns(QTableView* view, int n);
// The "Sort Ascending" / "Sort Descending" menu of a column heading: true
// for ascending, nothing when dismissed.
std::optional<bool> AskSortOrder(QWidget* parent, const QPoint& globalPos);
