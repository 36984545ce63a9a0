#pragma once

#include "shell/ListingOptions.h"

#include <QDialog>

#include <vector>

class CVantrelSet;
class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

// Options of the daily (bDaily 1) or hourly (0) listing: the listed
// variables in column order, formats, fire columns and headers. OK stores
// them; in hourly mode it also runs the hourly listing.
class CListingDialog : public QDialog
{
    Q_OBJECT

public:
    CListingDialog(QWidget* parent, CVantrelSet* workingSet, int bDaily);
    ~CListingDialog() override;

    QListWidget* AvailableList() const { return m_pAvailable; }
    QListWidget* SelectedList() const { return m_pSelected; }
    QPushButton* Button(int id) const; // by control id
    QCheckBox* Check(int id) const;
    QButtonGroup* DateFormats() const { return m_pDateFormat; }
    QButtonGroup* TimeFormats() const { return m_pTimeFormat; }
    QButtonGroup* FireCauses() const { return m_pFireCause; }
    QSpinBox* LargeFireAcres() const { return m_pAcres; }

    // The variables of the last OK, in column order.
    const std::vector<int>& VarIndexes() const { return m_varIndexes; }
    bool ExportSwitch() const { return m_bExport; }

public slots:
    void accept() override;
    void reject() override;

private:
    void FillLists();
    void MoveSelected(QListWidget* from, QListWidget* to);
    void MoveAll(QListWidget* from, QListWidget* to);
    void Reorder(int id);
    void OnSortOrder();
    ListingOptions ReadControls() const;

    CVantrelSet* m_pWorkingSet;
    int m_bDaily;
    int m_nSortOrderAtStart;
    QListWidget* m_pAvailable = nullptr;
    QListWidget* m_pSelected = nullptr;
    QButtonGroup* m_pDateFormat = nullptr;
    QButtonGroup* m_pTimeFormat = nullptr;
    QButtonGroup* m_pFireCause = nullptr;
    QSpinBox* m_pAcres = nullptr;
    std::vector<std::pair<int, QWidget*>> m_controls;
    std::vector<int> m_varIndexes;
    bool m_bExport = false;
};
