#pragma once

#include <QDialog>

#include <array>

class CNumSpinCtrl;
class CSIGStationSet;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

// "Station Information": one station catalogue row, new or edited, written
// through the caller's recordset.
class CEditStationDialog : public QDialog
{
    Q_OBJECT
public:
    CEditStationDialog(QWidget* parent, CSIGStationSet* stations, bool isNew);

    void OnOK();
    bool Validate();
    void WriteStation();
    void FillCountyList();
    void OnClimateClassKillFocus();

    CSIGStationSet* m_pStations;
    bool m_bIsNew;

    QLineEdit *m_id, *m_name, *m_obsUnit, *m_wrcc, *m_nesdis, *m_mxd;
    QComboBox *m_stnType, *m_fuelModel, *m_obsAgy, *m_state, *m_county, *m_aspect, *m_slopePos,
        *m_slopeCls, *m_climateCls, *m_zolt, *m_regObs, *m_timeZone;
    QCheckBox *m_use88, *m_herbAnnual, *m_fm1eq10, *m_deciduous, *m_useDormant, *m_useStick;
    QCheckBox* m_humid[5];
    QSpinBox *m_elevation, *m_startKBDI, *m_kbdiThreshold;
    QSpinBox* m_maxSC[5];
    CNumSpinCtrl *m_lat, *m_lon, *m_avgPrecip, *m_start1000;
    QDateEdit *m_greenUp, *m_freeze, *m_dormant;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    // Lists as wide as a short text, so that the two columns fit a small
    // screen; each list's drop-down still shows its whole items.
    void FitCombos();
    // Latitude, longitude, average precipitation, starting 1000-hour moisture.
    std::array<CNumSpinCtrl*, 4> NumberBoxes() const;
    // What each of NumberBoxes() showed once loaded.
    std::array<double, 4> m_shownAtLoad{};
};
