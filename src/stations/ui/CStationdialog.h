#pragma once

#include <QDialog>

class CSIGStationSet;
class CVantrelSet;
class ListGrid;
class QCheckBox;
class QPushButton;

// "Weather Stations": the project's stations, their editor and the delete of
// a station's weather.
class CStationdialog : public QDialog
{
    Q_OBJECT
public:
    CStationdialog(QWidget* parent, CSIGStationSet* stations, CVantrelSet* workingSet);

    void FillStationList();
    void OnEdit();
    void OnNew();
    void OnDelete();
    void OnShowAll();

    ListGrid* Grid() const { return m_grid; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* DeleteButton() const { return m_delete; }
    QCheckBox* ShowAllBox() const { return m_showAll; }

    CSIGStationSet* m_pStations;
    CVantrelSet* m_pWorkingSet;
    bool m_bShowAll = false;

private:
    // Moves m_pStations to the selected station's row (ignoring case).
    bool FindSelected();

    ListGrid* m_grid;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_export;
    QCheckBox* m_showAll;
};
