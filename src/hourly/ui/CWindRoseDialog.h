#pragma once

#include "hourly/CWindTables.h"

#include <QDialog>

#include <array>

class CVantrelSet;
class QCheckBox;
class QRadioButton;

// "Winds report options": the hours and wind type of a winds run; OK runs
// it and opens its roses and reports.
class CWindRoseDialog : public QDialog
{
    Q_OBJECT

public:
    CWindRoseDialog(QWidget* parent, CVantrelSet* workingSet);

    WindOptions Options() const;
    void accept() override;

    std::array<QCheckBox*, 7> m_checks{}; // six periods, then split
    std::array<QRadioButton*, 3> m_types{};

private:
    CVantrelSet* m_pSet;
};
