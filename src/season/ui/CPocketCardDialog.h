#pragma once

#include "season/PocketCardStore.h"

#include <QDialog>

#include <vector>

class CPocketCardSet;
class CVantrelSet;
class CFiresSet;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The graph background bands of the card (kept by the card dialog until
// its OK).
class CPcBgDiaolg : public QDialog
{
    Q_OBJECT

public:
    CPcBgDiaolg(QWidget* parent, int redYellow, int yellow, int greenYellow);
    void accept() override;

    int m_nRedYellowPct, m_nYellowPct, m_nGreenYellowPct;

private:
    QSpinBox* m_pRedYellow;
    QSpinBox* m_pYellow;
    QSpinBox* m_pGreenYellow;
};

// "Select a Fire": a click on a fire's row chooses it.
class CFireSelDialog : public QDialog
{
    Q_OBJECT

public:
    CFireSelDialog(QWidget* parent, CFiresSet* fires);

    int m_nSelectedRow = -1;
    QString m_strName;
    DateTime m_dateDiscovery;
    QTableWidget* Grid() const { return m_pGrid; }
    // Requeries the fires in the order (0 discovery, 1 name, 2 acres).
    void SortBy(int order);

private:
    void Fill();
    CFiresSet* m_pFires;
    std::vector<DateTime> m_dates;
    QTableWidget* m_pGrid;
    QRadioButton* m_pSort[3];
};

// The pocket card of the working set's SIG or station.
class CPocketCardDialog : public QDialog
{
    Q_OBJECT

public:
    CPocketCardDialog(QWidget* parent, CVantrelSet* workingSet, CPocketCardSet* card);
    void accept() override;

    int m_nVarIndex = -1;
    bool m_bYearToDate = false;

    // The dialog's values as they stand.
    PocketCardInput Input() const;
    void OnBrowse();
    void OnSortOrder();
    void OnGraphBackground();
    void OnFind(int row);
    void OnClear(int row);

    QLineEdit* m_pArea;
    QLineEdit* m_pBitmap;
    QComboBox* m_pIndex;
    QSpinBox* m_pCP;
    QSpinBox* m_pYear1;
    QSpinBox* m_pYear2;
    QCheckBox* m_pYearToDate;
    QTableWidget* m_pFires;
    QLineEdit* m_pLine[3];
    QSpinBox* m_pWind;
    QSpinBox* m_pRH;
    QSpinBox* m_pTemp;
    QComboBox* m_pExtraVar;
    QSpinBox* m_pExtraValue;
    QPlainTextEdit* m_pPastExperience;
    QCheckBox* m_pNwcg;
    QLineEdit* m_pAgency;

private:
    void FillLists(const QString& indexName, const QString& extraVar);

    CVantrelSet* m_pWorkingSet;
    CPocketCardSet* m_pCardSet;
    int m_nRedYellow = 70, m_nYellow = 10, m_nGreenYellow = 20;
};
