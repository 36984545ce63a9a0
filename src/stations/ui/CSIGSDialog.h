#pragma once

#include "platform/grid/GridCtrl.h"

#include <QDialog>

class CSIGSet;
class CStationInSIGSet;
class CVantrelSet;
class ListGrid;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Special Interest Groups": the SIG list with new, edit, delete and weights.
class CSIGSDialog : public QDialog
{
    Q_OBJECT
public:
    CSIGSDialog(QWidget* parent, CSIGSet* sigs, CVantrelSet* workingSet);

    void FillSigList();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnSetWeights();

    ListGrid* Grid() const { return m_grid; }
    CSIGSet* m_pSigs;
    CVantrelSet* m_pWorkingSet;
    QPushButton *m_edit, *m_delete, *m_weights, *m_export;

private:
    // Moves m_pSigs to the grid's current row.
    bool SelectCurrent();
    ListGrid* m_grid;
};

// "Special Interest Group Attributes": name, description and members.
class CSIGEditDialog : public QDialog
{
    Q_OBJECT
public:
    CSIGEditDialog(CSIGSet* sigs, QWidget* parent, bool isNew);

    void OnOK();
    void MoveIn();  // ">>>>"
    void MoveOut(); // "<<<<"

    CSIGSet* m_pSigs;
    bool m_bIsNew;
    QLineEdit *m_name, *m_description;
    QListWidget *m_available, *m_included;
};

// The weights grid: station id at the left, the weight edited with a
// numeric editor; Tab and Shift+Tab wrap round the rows.
class WeightsCUG : public GridCtrl
{
    Q_OBJECT
public:
    using GridCtrl::GridCtrl;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GridNumericEdit m_numeric;
};

// "Station Weights": the weights of one SIG's members.
class CWeightsDialog : public QDialog
{
    Q_OBJECT
public:
    CWeightsDialog(QWidget* parent, CStationInSIGSet* members);

    void OnOK();
    WeightsCUG* Grid() const { return m_grid; }

    CStationInSIGSet* m_pMembers;

private:
    WeightsCUG* m_grid;
    QString m_sig;
};
