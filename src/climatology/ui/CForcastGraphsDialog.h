#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QCheckBox;
class QListWidget;

// "Select Outputs to Generate": the report switch, the close switch and the
// outputs to graph, chosen from the shown output columns.
class CForcastGraphsDialog : public QDialog
{
    Q_OBJECT

public:
    // available: heading and VarID of each shown output column, in order.
    CForcastGraphsDialog(QWidget* parent, std::vector<std::pair<QString, int>> available);

    void OnMoveRight();
    void OnMoveLeft();
    void OnSelectAll();
    void OnRemoveAll();
    void OnOK();
    void accept() override { OnOK(); }

    // Results after OK.
    bool m_bGenerateReport = false;
    bool m_bCloseWindow = false;
    std::vector<int> m_varIndexes; // VarID - 1, in the order of Selected

    QCheckBox* m_pReport = nullptr;
    QCheckBox* m_pClose = nullptr;
    QListWidget* m_pAvailable = nullptr;
    QListWidget* m_pSelected = nullptr;


private:
    static void Move(QListWidget* from, QListWidget* to, int row);
};
