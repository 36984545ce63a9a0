#pragma once

#include <QDialog>

class QComboBox;

// Picks the index of the percentile weather report.
class CQuorraVarDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CQuorraVarDialog(QWidget* parent);

    QComboBox* Combo() const { return m_pCombo; }
    int VarID() const { return m_nVarID; }

public slots:
    void accept() override;

private:
    QComboBox* m_pCombo;
    int m_nVarID = 0;
};
