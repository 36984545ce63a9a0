#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class CFireOptionsSet;
class CFDProjPage;
class CGraphSet;
class CQuickBatch;
class CVantrelSet;
class Database;
class QCheckBox;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

// "Select SIGS / Stations": ticks the stations and SIGs of an interactive
// batch; Run compiles them and opens the output window.
class CQuickBatchDialog : public QDialog
{
    Q_OBJECT

public:
    CQuickBatchDialog(QWidget* parent, Database* db, CVantrelSet* workingSet);

    void LoadStationRows();
    // The ids of the ticked rows, in row order.
    QStringList CheckedIds() const;
    void accept() override; // Run

    QTableWidget* m_pGrid;
    // The document of the last successful Run (owned by its window).
    CQuickBatch* m_pOpened = nullptr;

private:
    Database* m_pDatabase;
    CVantrelSet* m_pWorkingSet;
};

// "Graph Options" of the interactive batch window: the stored graph options.
class CQuickBatchGraphSheet : public QDialog
{
    Q_OBJECT

public:
    CQuickBatchGraphSheet(QWidget* parent, Database* db);
    ~CQuickBatchGraphSheet() override;
    void accept() override;

    QTabWidget* m_pPages;

private:
    std::unique_ptr<CGraphSet> m_pSet;
    CFDProjPage* m_pProjections;
};

// "Fires Analysis Options" of one station or SIG's vtlFireOptions row.
class CQuickFireOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    CQuickFireOptionsDlg(QWidget* parent, CFireOptionsSet* options);
    void accept() override;

    QRadioButton* m_pLightning;
    QRadioButton* m_pHuman;
    QRadioButton* m_pAll;
    QSpinBox* m_pLargeFire;
    QSpinBox* m_pMultiFire;
    QCheckBox* m_pConditional;

private:
    CFireOptionsSet* m_pOptions;
};
