#pragma once

#include "exchange/FireImport.h"

#include <QDialog>

#include <array>

class QCheckBox;

// "Select Fire Types To Import": which fire type codes a federal fire import
// takes. It only collects the choice; the importers apply it.
class CFireFilterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CFireFilterDialog(QWidget* parent = nullptr);

    // OK reads the boxes back into the flags; Cancel leaves them.
    void accept() override;
    void OnSelectAll();
    void OnClearAll();

    // The flags as the importers read them.
    FireTypeFilter Filter() const;

    int m_bFireType11 = 1, m_bFireType12 = 0, m_bFireType13 = 0, m_bFireType14 = 0, m_bFireType15 = 0;
    int m_bFireType16 = 0, m_bFireType19 = 0, m_bFireType21 = 0, m_bFireType22 = 0, m_bFireType23 = 0;
    int m_bFireType25 = 0, m_bFireType26 = 0, m_bFireType37 = 0, m_bFireType48 = 0, m_bFireType49 = 0;

private:
    // Flags in the order of kFireTypeCodes.
    std::array<int*, 15> Flags();
    void ShowFlags();
    std::array<QCheckBox*, 15> m_boxes{};
};
