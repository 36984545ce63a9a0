#pragma once

#include "platform/Bool.h"

#include <QDialog>

class CNumSpinCtrl;
class QLineEdit;
class Recordset;

// "Delete Records": picks a range of rows by number and, after a warning,
// deletes them from the caller's recordset, or only returns the range.
class CDelRecsDialog : public QDialog
{
    Q_OBJECT

public:
    CDelRecsDialog(QWidget* parent, Recordset* set, int records, int current, BOOL deleteRows);

    // Sets up the spins; exec does it first.
    void OnInitDialog();
    int exec() override;
    // The OK button: checks the range, asks, deletes.
    void OnOK();

    int m_nRecords;
    int m_nCurrent;
    Recordset* m_pSet;
    BOOL m_bDelete;
    int m_nStart;
    int m_nEnd;

    QLineEdit* m_startEdit;
    QLineEdit* m_endEdit;
    CNumSpinCtrl* m_startSpin;
    CNumSpinCtrl* m_endSpin;
};
