#pragma once

#include "DialogHelpers.h"

#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"

#include <QDialog>
#include <QIcon>

#include <memory>

class CFMParamsDlg;
class CNumSpinCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The calculator's main window: one day's SC, ERC, BI and IC for one fuel
// model from typed-in values.
class CKetrion2Dlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDM_ABOUTBOX = 0x0010;

    explicit CKetrion2Dlg(QWidget* parent = nullptr);
    ~CKetrion2Dlg() override;

    QWidget* GetDlgItem(int id) const { return m_items.Get(id); }
    // The spin control whose buddy is the given edit.
    CNumSpinCtrl* SpinFor(int editId) const;
    CFMParamsDlg* ParamsDialog() const { return m_pParamsDlg.get(); }

    void OnCalculate();
    void OnFuelModelParameters();
    void OnKBDICalculator();
    void OnUse88Model();
    void OnSelchangeFuelModel();
    void OnClose();
    void OnSysCommand(int id);
    void EnableInputsFor88Model();
    void UpdateInputsForFuelModel();

    // Results of the last Calculate.
    double m_dSC = 0, m_dERC = 0, m_dBI = 0, m_dIC = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // The range and blank checks run as inputs are typed and left.
    void ConnectInputChecks();
    void OnInitDialog();
    void ReadControls();  // list texts and check flags into the members
    void WriteControls(); // and back
    void ReadNumbers();
    void OnChangeTest(int editId);
    void EnableInput(int editId, bool enable);
    void Fail(const QString& message, int focusEditId);
    void ClearResults();
    // The words refusing the edit's text when it is no number, or empty.
    QString Refusal(int editId, const char* name, bool whole) const;
    double Number(int editId) const;
    int WholeNumber(int editId) const;

    DlgItems m_items;
    QComboBox* m_fuelModelList = nullptr;
    QComboBox* m_slopeList = nullptr;
    QComboBox* m_sowList = nullptr;
    QComboBox* m_seasonList = nullptr;
    QCheckBox* m_use88Check = nullptr;
    QCheckBox* m_rainCheck = nullptr;
    QCheckBox* m_deciduousCheck = nullptr;
    QCheckBox* m_humidCheck = nullptr;

    // Bound to the lists and check boxes.
    QString m_strSOW, m_strSeason, m_strSlopeClass, m_strFuelModel;
    int m_nRainEvent = 0, m_nUse88 = 0, m_nDeciduous = 0;

    // Inputs last read by Calculate.
    double m_dFM1 = 2, m_dFM10 = 2, m_dFM100 = 20, m_dFM1000 = 25, m_dHerbFM = 150,
           m_dWoodyFM = 100;
    int m_nTemp = 80, m_nWind = 5, m_nWoodyGreen = 20, m_nKBDI = 100, m_nKBDI2016 = 100,
        m_nFuelTemp = 80;
    double m_dGSI = 0.5, m_dMaxGSI = 1.0, m_dGreenupThreshold = 0.5;

    CTarvex m_tarvex;
    NFDRS2016Model m_nfdrs2016;
    std::unique_ptr<CFMParamsDlg> m_pParamsDlg;
    QIcon m_hIcon;
};
