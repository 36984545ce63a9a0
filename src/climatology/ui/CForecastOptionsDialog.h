#pragma once

#include "climatology/CForecastOptions.h"

#include <QDialog>

class CColorButton;
class Database;
class QComboBox;
class QListWidget;
class QRadioButton;
class QSpinBox;

// "Projection Options": how a new projected day is filled, which outputs
// show, and the projected line of the graphs. Edits a copy; OK copies it
// into the caller's record, which the caller stores.
class CForecastOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    CForecastOptionsDialog(QWidget* parent, CForecastOptions* options, Database* db);

    void OnInitDialog();
    void UpdateAddTypeControls();
    void OnOK();
    void accept() override { OnOK(); }

    QRadioButton* m_pAddType[3] = {};
    QSpinBox* m_pTempPct = nullptr;
    QSpinBox* m_pRHPct = nullptr;
    QSpinBox* m_pWindPct = nullptr;
    QListWidget* m_pOutputs = nullptr;
    CColorButton* m_pLineColor = nullptr;
    QSpinBox* m_pLineWidth = nullptr;
    QComboBox* m_pLineStyle = nullptr;


private:
    CForecastOptions* m_pOptions;
    Database* m_pDatabase;
    CForecastOptions m_work;
};
