#pragma once

#include "platform/grid/GridCtrl.h"

#include <QDialog>

class CDPDoc;
class CDPFrame;

// The class grid: "Class" (read-only) and "Value" columns; Tab walks the
// cells row by row and wraps at both ends.
class DecisionCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;

    void OnSetup() override;

protected:
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void MoveByTab(bool back);
};

// Dialog 254 "Class Lower Limits": edits the classes of a decision points
// window; Apply checks them, recounts and redraws every pane. Modeless;
// closing only hides it.
class CDPDialog : public QDialog
{
    Q_OBJECT

public:
    CDPDialog(CDPFrame* frame, CDPDoc* doc);

    void OnInitDialog();
    void OnOK();
    void OnNew();
    void OnDelete();
    void accept() override { OnOK(); }

    DecisionCUG* m_grid = nullptr;
    CDPFrame* m_pFrame = nullptr;
    CDPDoc* m_pDoc = nullptr;
    bool m_bWholeNumbers = true;

private:
    void SetValue(long row, double value);
};
