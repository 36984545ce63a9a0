#pragma once

#include "stations/FireAssociations.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <vector>

class CFireQueryPage;
class CVantrelSet;
class CYearsPage;
class Database;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

// One agency's regions, units and subunits chosen for an association key.
class CFireQueryPage : public QWidget
{
    Q_OBJECT

public:
    CFireQueryPage(Database* db, long agencyId, const QString& name, const QString& key,
                   QWidget* parent = nullptr);

    // Fills the lists from the stored rows; done when the page first shows.
    void OnInitPage();
    bool WasShown() const { return m_bShown; }
    // Replaces the key's rows of the agency with the lists' selection.
    void SaveAssociations();
    FireAgencySelection Selection() const;

    long m_nAgencyID;
    QString m_strName;
    QListWidget* m_regions;
    QListWidget* m_units;
    QListWidget* m_subunits;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddUnits(long regionId);
    void RemoveUnits(long regionId);
    void AddSubunits(long unitId);
    void RemoveSubunits(long unitId);
    QString DoiCode(long unitId) const;

    Database* m_pDatabase;
    QString m_strKey;
    bool m_bShown = false;
};

// "Set Fire Associations for ...": a page per agency, the years page when
// the caller gives years, "View Fires" and "View Selections".
class CFireQuerySheet : public QDialog
{
    Q_OBJECT

public:
    CFireQuerySheet(const QString& caption, QWidget* parent, Database* db,
                    const QString& sigStation, int* pStartYear, int* pEndYear,
                    CVantrelSet* workingSet);

    // OK: saves every page that was shown.
    void accept() override;
    void OnViewFires();
    void OnViewSelections();
    // The fire filter of the saved rows and the years; empty with a message
    // when the key has no association.
    QString BuildFireFilter();

    std::vector<CFireQueryPage*> m_pages;
    CYearsPage* m_pYearsPage = nullptr;
    QTabWidget* m_pTabs;
    QString m_strKey;

private:
    void SaveShownPages();

    Database* m_pDatabase;
    int* m_pStartYear;
    int* m_pEndYear;
    CVantrelSet* m_pWorkingSet;
};
