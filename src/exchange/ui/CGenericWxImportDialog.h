#pragma once

#include "exchange/ui/CGenericImportDialog.h"

class QCheckBox;
class QComboBox;
class QTimeEdit;

// "Import Generic Weather Data": one delimited weather file described with
// the field picker, imported behind the progress dialog.
class CGenericWxImportDialog : public CGenericImportDialog
{
    Q_OBJECT

public:
    CGenericWxImportDialog(QWidget* parent, Database* pDatabase);

    // Lists the stations with weather, or every catalogue station while
    // "Include All Stations in List" is checked.
    void FillStationCombo();
    // Imports m_strFileName, saves the layout and ends with OK; returns at
    // once, the dialog open, when the station chooser is cancelled.
    void OnImport();

    QCheckBox* m_wndUseStation;
    QComboBox* m_wndStation;
    QCheckBox* m_wndAllStations;
    QCheckBox* m_wndUseType;
    QComboBox* m_wndType;
    QCheckBox* m_wndUseTime;
    QTimeEdit* m_wndTime;

protected:
    void OnTimeFormatChanged() override;
};
