/*
 * Declares the fuel model table, whose rows live in the grid and are copied to the settings from
 * there.
 */
#pragma once

#include "DialogHelpers.h"

#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"

#include <QDialog>

class FMPViewCUG;
class QCheckBox;
class QComboBox;
class QWidget;

// Modeless table of the parameters of chosen fuel models, side by side.
class CFMParamsDlg : public QDialog
{
    Q_OBJECT

public:
    // The id under which the Close button is registered.
    static constexpr int IDOK = 1;

    explicit CFMParamsDlg(QWidget* parent = nullptr);
    ~CFMParamsDlg() override;

    QWidget* GetDlgItem(int id) const { return m_items.Get(id); }
    FMPViewCUG* Grid() const { return m_grid; }

    void OnAddToTable();
    void OnRemoveCurrent();
    void OnClearTable();
    void AddFuelModelRow(char fuelModel, int use88);
    void SaveTableToSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();

    DlgItems m_items;
    QComboBox* m_fuelModelList = nullptr;
    QCheckBox* m_use88Check = nullptr;
    QWidget* m_controls = nullptr;
    FMPViewCUG* m_grid = nullptr;
    // 1 if the check box was ticked at the last Add To Table or Close, otherwise 0.
    int m_nUse88 = 0;
    // Both model objects are work space, loaded anew for each row that AddFuelModelRow adds.
    CTarvex m_tarvex;
    NFDRS2016Model m_nfdrs2016;
};
