#pragma once

#include <QDialog>

class CSIGStationSet;
class ListGrid;
class QCheckBox;

// Picks one weather source: a station, or also a SIG ("SIG - " and its
// name) when withSIGs.
class CSelSourceDialog : public QDialog
{
    Q_OBJECT
public:
    CSelSourceDialog(QWidget* parent, CSIGStationSet* stations, bool withSIGs);

    void FillList();
    void OnOK();
    void OnShowAll();

    ListGrid* Grid() const { return m_grid; }
    QCheckBox* ShowAllBox() const { return m_showAll; }

    CSIGStationSet* m_pStations;
    QString m_strSelection;
    bool m_bShowAll = false;

private:
    bool m_bWithSIGs;
    ListGrid* m_grid;
    QCheckBox* m_showAll;
};

// "Select SIG or Station".
class CSelSIGStationDialog : public CSelSourceDialog
{
    Q_OBJECT
public:
    CSelSIGStationDialog(QWidget* parent, CSIGStationSet* stations)
        : CSelSourceDialog(parent, stations, true) {}
};

// "Select a weather station...".
class CSelStationDialog : public CSelSourceDialog
{
    Q_OBJECT
public:
    CSelStationDialog(QWidget* parent, CSIGStationSet* stations)
        : CSelSourceDialog(parent, stations, false) {}
};
