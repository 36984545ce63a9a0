#pragma once

#include <QDialog>

#include <vector>

class CVantrelSet;
class FieldPicker;
class QPushButton;

// "Generate Diurnal Graphs": the variables to analyse; OK runs the
// analysis of the working set's station and opens one window per variable.
class CDiurnalDialog : public QDialog
{
    Q_OBJECT

public:
    CDiurnalDialog(QWidget* parent, CVantrelSet* workingSet);

    // The chosen variable indexes (VarID - 1), top to bottom.
    std::vector<int> Chosen() const;
    void OnCycleSortOrder();
    void accept() override;

    FieldPicker* m_pPicker;

private:
    // Refills the available list in the current sort order, leaving out
    // the chosen variables.
    void FillAvailable();
    bool Run();

    CVantrelSet* m_pSet;
};
