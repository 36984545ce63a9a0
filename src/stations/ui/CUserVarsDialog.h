/*
 * Declares a grid that takes user variable rows into its cells and gives them back, and the dialog
 * that holds this grid. The dialog works on a database its creator supplies through a public
 * pointer, not through the constructor.
 */
#pragma once

#include "platform/grid/GridCtrl.h"
#include "stations/UserVars.h"

#include <QDialog>

class Database;
class QPushButton;

// The variable grid: names, decimals, bin size and two hidden ids.
class UserVarsCUG : public GridCtrl
{
    Q_OBJECT

public:
    static constexpr long kNumericParam = 320001;
    explicit UserVarsCUG(QWidget* parent = nullptr) : GridCtrl(parent) {}

    void SetRow(long row, const UserVarRow& r);
    UserVarRow GetRow(long row) const;
    std::vector<UserVarRow> Rows() const;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A member by value, so this one editor lives exactly as long as the grid.
    GridNumericEdit m_numericEdit;
};

// "Manage User Variables": adds, changes and deletes the definitions.
class CUserVarsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CUserVarsDialog(QWidget* parent = nullptr);

    // Stays null until the creator sets it.
    Database* m_pDatabase = nullptr;

    void OnInitDialog();
    void OnNew();
    void OnDelete();
    void OnOK();

    UserVarsCUG* Grid() const { return m_pGrid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    UserVarsCUG* m_pGrid;
    bool m_bInit = false;
};
