#pragma once

#include "exchange/ui/CGenericImportDialog.h"

class QCheckBox;
class QComboBox;

// "Import Generic Fire Data": one delimited fire file of an agency
// described with the field picker, imported behind the progress dialog.
// Each agency keeps its own layout.
class CGenericFireImportDialog : public CGenericImportDialog
{
    Q_OBJECT

public:
    CGenericFireImportDialog(QWidget* parent, Database* pDatabase, long agencyId);

    // Imports m_strFileName for the agency, saves its layout and ends with OK.
    void OnImport();

    // The default-value cascade: region, then unit, then subunit.
    void OnUseRegion(bool checked);
    void OnRegionChosen();
    void OnUseUnit(bool checked);
    void OnUnitChosen();
    void OnUseSubunit(bool checked);

    long m_nAgencyID;
    QCheckBox* m_wndUseRegion;
    QComboBox* m_wndRegion;
    QCheckBox* m_wndUseUnit;
    QComboBox* m_wndUnit;
    QCheckBox* m_wndUseSubunit;
    QComboBox* m_wndSubunit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Sorted by name, each with its id as item data.
    void FillCombo(QComboBox* combo, const QString& sql);
    void SetImportCaption();
};
