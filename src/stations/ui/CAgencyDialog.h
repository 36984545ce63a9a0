#pragma once

#include "stations/StationEdits.h"

#include <QDialog>

class Database;
class QLineEdit;
class QListWidget;
class QPushButton;

// The four nested list dialogs of custom agencies, regions, units and
// subunits share one layout; each opens the next level.
class CUnitListDialog : public QDialog
{
    Q_OBJECT
public:
    // parentId and parentText are unused for agencies.
    CUnitListDialog(QWidget* parent, Database* db, UnitLevel level, long parentId,
                    const QString& parentText);

    // Refills the list; the row of id, when there, becomes the selection.
    void FillList(long selectId = -1);
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnChild();

    QListWidget* List() const { return m_list; }
    long m_nNextId;

private:
    // The selected item's id and text; false (after the message) without one.
    bool Selected(long* id, QString* text);

    Database* m_db;
    UnitLevel m_level;
    long m_parentId;
    QListWidget* m_list;
};

class CAgencyDialog : public CUnitListDialog
{
    Q_OBJECT
public:
    CAgencyDialog(QWidget* parent, Database* db)
        : CUnitListDialog(parent, db, UnitLevel::Agency, 0, QString()) {}
};
class CRegionsDialog : public CUnitListDialog
{
    Q_OBJECT
public:
    CRegionsDialog(QWidget* parent, Database* db, long agencyId, const QString& text)
        : CUnitListDialog(parent, db, UnitLevel::Region, agencyId, text) {}
};
class CUnitsDialog : public CUnitListDialog
{
    Q_OBJECT
public:
    CUnitsDialog(QWidget* parent, Database* db, long regionId, const QString& text)
        : CUnitListDialog(parent, db, UnitLevel::Unit, regionId, text) {}
};
class CSubunitsDialog : public CUnitListDialog
{
    Q_OBJECT
public:
    CSubunitsDialog(QWidget* parent, Database* db, long unitId, const QString& text)
        : CUnitListDialog(parent, db, UnitLevel::Subunit, unitId, text) {}
};

// "Enter Agency Name".
class CNewAgencyDialog : public QDialog
{
    Q_OBJECT
public:
    CNewAgencyDialog(QWidget* parent, Database* db, bool isNew, long agencyId);
    void OnOK();
    QLineEdit* m_name;

private:
    Database* m_db;
    bool m_bIsNew;
    long m_id;
};

// "Edit Region", "Edit Unit", "Edit Subunit": a code and a name.
class CNewUnitRowDialog : public QDialog
{
    Q_OBJECT
public:
    CNewUnitRowDialog(QWidget* parent, Database* db, UnitLevel level, bool isNew, long id,
                      long parentId);
    void OnOK();
    QLineEdit *m_code, *m_name;

private:
    Database* m_db;
    UnitLevel m_level;
    bool m_bIsNew;
    long m_id, m_parentId;
};
using CNewRegDialog = CNewUnitRowDialog;
using CNewUnitDialog = CNewUnitRowDialog;
using CNewSubunitDialog = CNewUnitRowDialog;
