#pragma once

#include <QDialog>
#include <QString>

class BuddySpin;
class CCustomInitSet;
class CNumSpinCtrl;
class CVantrelSet;
class QDateEdit;
class QLineEdit;

// The controls shared by the create and edit dialogs of a custom yearly
// init.
class CCustomInitFormDialog : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* m_fromYear;              // 1446
    QLineEdit* m_toYear = nullptr;      // 1432, create only
    QDateEdit* m_green;                 // 1147
    QLineEdit* m_kbdi;                  // 1444
    CNumSpinCtrl* m_start1000;          // 1453 / 1454
    QDateEdit* m_startUp;               // 1148
    CNumSpinCtrl* m_ffmc;               // 1455 / 1456
    CNumSpinCtrl* m_dmc;                // 1457 / 1458
    CNumSpinCtrl* m_dc;                 // 1459 / 1460
    BuddySpin* m_fromYearSpin;
    BuddySpin* m_toYearSpin = nullptr;
    BuddySpin* m_kbdiSpin;

protected:
    CCustomInitFormDialog(QWidget* parent, CCustomInitSet* set, CVantrelSet* workingSet,
                          bool bCreate, const QString& okText);
    QString Station() const;

    CCustomInitSet* m_pSet;
    CVantrelSet* m_pWorkingSet;
};

// "Create custom yearly init...": rows for a range of years.
class CCustomInitCreateDialog : public CCustomInitFormDialog
{
    Q_OBJECT

public:
    CCustomInitCreateDialog(QWidget* parent, CCustomInitSet* set, CVantrelSet* workingSet);

    void OnInitDialog();
    int exec() override;
    void accept() override;

private:
    bool m_bInitialised = false;
};

// "Edit custom yearly init...": the row of one year (the set stands on it).
class CCustomInitEditDialog : public CCustomInitFormDialog
{
    Q_OBJECT

public:
    CCustomInitEditDialog(QWidget* parent, CCustomInitSet* set, CVantrelSet* workingSet, int year);

    void OnInitDialog();
    int exec() override;
    void accept() override;

private:
    int m_nYear;
    bool m_bInitialised = false;
    bool m_bHasRow = false;
};

// "Delete custom yearly init?": deletes the row of one year.
class CCustomInitDeleteConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    CCustomInitDeleteConfirmDialog(QWidget* parent, CCustomInitSet* set, CVantrelSet* workingSet,
                                   int year);

    void OnDelete();

private:
    CCustomInitSet* m_pSet;
    CVantrelSet* m_pWorkingSet;
    int m_nYear;
};
