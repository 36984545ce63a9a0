#pragma once

#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridDateTimeType.h"
#include "platform/time/DateTime.h"
#include "season/TermStorage.h"

#include <QDialog>

#include <vector>

class CVantrelSet;
class Database;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// The term dates grid: Year, Day (a month/day picker) and Comment.
class TermDatesCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;

    // The date shown in a row: its Year with the month and day of the Day.
    void SetRow(long row, int year, const DateTime& date, const QString& comment);

    int m_nDateType = -1;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    int OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GridDateTimeType m_dateType;
};

// "Edit Term Data": one term's name, start day, comment and dates, stored by
// Save and fitted, reported and shown by Save && Run. Modeless; deletes
// itself when it closes.
class CTermDatesDialog : public QDialog
{
    Q_OBJECT

public:
    CTermDatesDialog(QWidget* parent, long termId, Database* db, CVantrelSet* workingSet);

    void Fill();
    void OnApply();
    // False after a message when nothing was stored.
    bool OnSave();
    void OnSaveAndRun();
    void OnKeyProbabilities();

    // The grid's rows read back; false after a message naming a bad row.
    bool ReadRows(std::vector<TermDatesData>& rows);

    long m_nTermID;
    Database* m_pDatabase;
    CVantrelSet* m_pWorkingSet;
    QString m_strSIGStation;
    QLineEdit* m_pName;
    QDateEdit* m_pStartDay;
    QPlainTextEdit* m_pComment;
    QSpinBox* m_pStartYear;
    QSpinBox* m_pEndYear;
    TermDatesCUG* m_grid;
    // A term just made by New: closed without a save, it goes again.
    bool m_bNewTerm = false;

    void reject() override;

private:
    // Stores the term (with the fit's coefficients when given) and the rows;
    // false after a message.
    bool Store(const std::vector<TermDatesData>& rows, const double* coeffs);
    DateTime StartDate() const;

    DateTime m_StoredStart;
};
