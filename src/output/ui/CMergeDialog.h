#pragma once

#include "platform/grid/GridCtrl.h"

#include <QDialog>

#include <vector>

class CPeriodDoc;
class QListWidget;

// The merge grid: one row per slot with its variable, colour, width and
// line style.
class MergeCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;

    // The variable list, one name per line, "(none)" first.
    QString m_strVariables;

protected:
    void OnSetup() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutColumns();
};

// "Merge Graphs": the variables and years of the merged graph windows of one
// run. OK replaces the run's merged windows with one per chosen entry.
class CMergeDialog : public QDialog
{
    Q_OBJECT

public:
    // parent is the statistics graph or merged graph window it was opened
    // from; the caller sets m_pDoc before exec.
    explicit CMergeDialog(QWidget* parent);

    void OnInitDialog();
    void FillGrid();
    void OnOK();
    int exec() override;

    // The variable a name of the offered list stands for (trimmed texts
    // compared), -1 for none.
    int VariableOfName(const QString& name) const;
    // The offered name of a variable, "(none)" when not offered.
    QString NameOfVariable(int variable) const;

    CPeriodDoc* m_pDoc = nullptr;
    QWidget* m_pParent;
    QListWidget* m_pData;
    MergeCUG* m_pGrid;
    // The variables offered, with their names.
    std::vector<std::pair<int, QString>> m_variables;

private:
    bool m_bInitialised = false;
};
