#pragma once

#include <QDialog>

class CVantrelSet;
class PProbCUG;
class QComboBox;
class QPushButton;

// Probability analysis: two variables (index 1 and 2), each with its six
// display ranges; OK checks and stores both, saves the run, compiles and
// writes the report.
class CPAnalysisDialog : public QDialog
{
    Q_OBJECT

public:
    CPAnalysisDialog(QWidget* parent, CVantrelSet* workingSet);
    ~CPAnalysisDialog() override;

    QComboBox* IndexCombo(int index) const { return index == 1 ? m_pCombo1 : m_pCombo2; }
    PProbCUG* Grid(int index) const { return index == 1 ? m_pGrid1 : m_pGrid2; }
    QPushButton* SortButton(int index) const { return index == 1 ? m_pSort1 : m_pSort2; }

public slots:
    void accept() override;

private:
    void OnSelchangeIndex(int index);
    void OnSortOrder();

    CVantrelSet* m_pWorkingSet;
    int m_nVarID1 = 0;
    int m_nVarID2 = 0;
    QComboBox* m_pCombo1 = nullptr;
    QComboBox* m_pCombo2 = nullptr;
    PProbCUG* m_pGrid1 = nullptr;
    PProbCUG* m_pGrid2 = nullptr;
    QPushButton* m_pSort1 = nullptr;
    QPushButton* m_pSort2 = nullptr;
};
