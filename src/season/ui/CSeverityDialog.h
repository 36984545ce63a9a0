#pragma once

#include "shell/ui/VariableOrderButton.h"

#include <QDialog>

class CVantrelSet;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Seasonal severity list (bSummary 0) or summary (1): one variable, a
// critical percentile and the side of it that counts.
class CSeverityDialog : public QDialog
{
    Q_OBJECT

public:
    CSeverityDialog(QWidget* parent, CVantrelSet* workingSet, int bSummary);
    ~CSeverityDialog() override;

    QComboBox* IndexCombo() const { return m_pCombo; }
    QSpinBox* PercentileSpin() const { return m_pSpin; }
    QRadioButton* LessThanRadio() const { return m_pLess; }
    QPushButton* SortButton() const { return m_pSort; }

public slots:
    void accept() override;

private:
    CVantrelSet* m_pWorkingSet;
    int m_bSummary;
    QComboBox* m_pCombo = nullptr;
    QSpinBox* m_pSpin = nullptr;
    QRadioButton* m_pGreater = nullptr;
    QRadioButton* m_pLess = nullptr;
    VariableOrderButton* m_pSort = nullptr;
};
