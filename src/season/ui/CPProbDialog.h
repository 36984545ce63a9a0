#pragma once

#include "shell/ui/VariableOrderButton.h"

#include <QDialog>

class CVantrelSet;
class PProbCUG;
class QComboBox;
class QPushButton;

// Persistence probabilities: one variable and its six classes; OK checks and
// stores the classes, saves the run, compiles and writes the report.
class CPProbDialog : public QDialog
{
    Q_OBJECT

public:
    CPProbDialog(QWidget* parent, CVantrelSet* workingSet);
    ~CPProbDialog() override;

    QComboBox* IndexCombo() const { return m_pCombo; }
    PProbCUG* Grid() const { return m_pGrid; }
    QPushButton* SortButton() const { return m_pSort; }

public slots:
    void accept() override;

private:
    void OnInitDialog();
    void OnSelchangeIndex();
    void OnSortOrder();

    CVantrelSet* m_pWorkingSet;
    PProbCUG* m_pGrid = nullptr;
    QComboBox* m_pCombo = nullptr;
    VariableOrderButton* m_pSort = nullptr;
    int m_nLoadedVarID = 0; // VarID whose classes the grid shows; 0 none
};
