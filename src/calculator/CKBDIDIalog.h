#pragma once

#include "DialogHelpers.h"

#include "rating/CTarvex.h"

#include <QDialog>
#include <QSet>

class CNumSpinCtrl;
class QPushButton;

// One day's Keetch-Byram drought index from the previous day's index and the
// day's weather.
class CKBDIDIalog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDOK = 1;

    explicit CKBDIDIalog(QWidget* parent = nullptr);

    QWidget* GetDlgItem(int id) const { return m_items.Get(id); }
    CNumSpinCtrl* SpinFor(int editId) const;

    void OnCalculate();
    void OnApply();
    void OnClose();
    void StoreToSettings();

    int m_nKBDIResult = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    double Input(int editId) const;
    // Says the range of the first input typed out of it, naming the input,
    // and gives that edit the focus; true when there is none.
    bool TakeTypedInputs();
    void ReadInputs();
    void Compute();

    DlgItems m_items;
    QPushButton* m_apply = nullptr;
    double m_dAnnualPrecip = 0.0;
    double m_dCumPrecip = 0.0;
    int m_nMaxTemp = 80;
    double m_dRainfall = 0.0;
    int m_nPrevKBDI = 100;
    CTarvex m_tarvex;
    QSet<int> m_typed; // inputs the user has typed into
};
