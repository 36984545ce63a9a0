#pragma once

#include "database/FireCauses.h"

#include <QDialog>

#include <memory>

class CFireOptionsSet;
class CVantrelSet;
class FireOptionsSnapshot;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The boxes of dialog 401, one per offered human cause.
inline constexpr int kChoosableHumanCauses = kLastChoosableCause - kFirstHumanCause + 1;

// Beside the boxes: the fires no box names count only with every box.
inline const char* const kOtherCausesNote =
    "Fires without a cause, and of codes past 10 (11, 99, ...), count only under All, and under Human "
    "with every box ticked (or none).";

// Dialog 401 "Fire Cause Codes": the offered human causes of a cause mask.
class CFireCauseFilterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CFireCauseFilterDialog(QWidget* parent = nullptr);

    // Checks the boxes from m_nCauseMask (a negative mask becomes 1024, no
    // offered cause).
    void OnInitDialog();
    void OnSelectAll();
    void OnClearAll();
    void accept() override;

    int m_nCauseMask = int(kAllHumanCauseFlags);
    QCheckBox* m_pCause[kChoosableHumanCauses] = {};
    QLabel* m_pOtherCauses = nullptr;
};

// Dialog 205 "Fire Analysis Options" over the vtlFireOptions row of the
// working set's SIG or station. OK stores the options, saves the run when
// run saving is on and runs the analysis; the dialog closes only when the
// run opened its windows. Cancel puts back the row as the dialog found it.
class CFireAnalysisDialog : public QDialog
{
    Q_OBJECT

public:
    // Opens (and, for a new SIG or station, adds) the options row.
    CFireAnalysisDialog(QWidget* parent, CVantrelSet* workingSet, int nelson, int halfNelson);
    ~CFireAnalysisDialog() override;

    void OnInitDialog();
    void OnOK();
    void OnMore();
    void OnSortOrder();
    void reject() override;

    std::unique_ptr<CFireOptionsSet> m_fireOptions;
    CVantrelSet* m_pWorkingSet = nullptr; // not owned
    int m_bNelson = 0;
    int m_bHalfNelson = 0;
    int m_bConditional = 1;
    int m_nCauseMask = int(kAllHumanCauseFlags);

    QRadioButton* m_pLightning = nullptr;
    QRadioButton* m_pHuman = nullptr;
    QRadioButton* m_pAll = nullptr;
    QPushButton* m_pMore = nullptr;
    QRadioButton* m_pCumulative = nullptr;
    QRadioButton* m_pProbability = nullptr;
    QRadioButton* m_pBoth = nullptr;
    QPushButton* m_pSortOrder = nullptr;
    QComboBox* m_pVariable = nullptr;
    QSpinBox* m_pLFAcres = nullptr;
    QSpinBox* m_pMFDFires = nullptr;
    QCheckBox* m_pConditional = nullptr;

private:
    std::unique_ptr<FireOptionsSnapshot> m_pFoundOptions; // as the dialog opened
    bool m_bStored = false;                                // OK stored the options

    void FillVariables();
    void StoreOptions();
    void SaveRun();
    void UpdateMore();
};
