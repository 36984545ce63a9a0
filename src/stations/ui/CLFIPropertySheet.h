#pragma once

#include "stations/LFIOptions.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class CLFISet;
class CNumSpinCtrl;
class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// One page of the GSI options: the controls of one column group of the
// sheet's vtlLFI row. It reads the row when it first shows and writes only
// when it was shown.
class CLFIPage : public QWidget
{
    Q_OBJECT

public:
    CLFIPage(LFIGroup group, CLFISet* set, QWidget* parent = nullptr);

    LFIGroup Group() const { return m_group; }
    bool WasShown() const { return m_bShown; }
    bool IsModified() const { return m_bModified; }

    // Takes the row's non-empty columns, shows the values.
    void OnInitPage();
    // Writes the group from the controls (OK or Apply).
    void OnApply();
    // The three buttons.
    void OnLoadStandardDefaults();
    void OnLoadSavedDefaults();
    void OnSaveAsDefaults();
    void OnRTPrecipCheck();

    // What the controls hold: an empty edit is an empty value.
    LFIValues ControlValues() const;

    // Controls by field (null where the group has none).
    std::array<QLineEdit*, kLfiFieldCount> m_edits{};
    QComboBox* m_vpdUsage = nullptr;
    QCheckBox* m_rtPrecip = nullptr;
    QPushButton* m_standard = nullptr;
    QPushButton* m_saved = nullptr;
    QPushButton* m_saveDefaults = nullptr;

signals:
    void modified();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowValues();
    void SetModified();
    void EnablePrecip();

    LFIGroup m_group;
    CLFISet* m_pSet;
    LFIValues m_values;
    std::array<CNumSpinCtrl*, kLfiFieldCount> m_spins{};
    bool m_bShown = false;
    bool m_bModified = false;
    bool m_bShowing = false;
};

class CLFIGeneralPage : public CLFIPage
{
    Q_OBJECT
public:
    explicit CLFIGeneralPage(CLFISet* set, QWidget* parent = nullptr)
        : CLFIPage(LFIGroup::General, set, parent)
    {
    }
};

class CLFIHerbPage : public CLFIPage
{
    Q_OBJECT
public:
    explicit CLFIHerbPage(CLFISet* set, QWidget* parent = nullptr)
        : CLFIPage(LFIGroup::Herb, set, parent)
    {
    }
};

class CLFIWoodyPage : public CLFIPage
{
    Q_OBJECT
public:
    explicit CLFIWoodyPage(CLFISet* set, QWidget* parent = nullptr)
        : CLFIPage(LFIGroup::Woody, set, parent)
    {
    }
};

// "GSI Options": the growing season index and live fuel parameters of one
// SIG or station, or of the defaults row "######". The row is created before
// the sheet shows when it is missing. Database errors of the construction
// throw DbException.
class CLFIPropertySheet : public QDialog
{
    Q_OBJECT

public:
    CLFIPropertySheet(const QString& caption, QWidget* parent, Database* db,
                      const QString& sigStation);
    ~CLFIPropertySheet() override;

    // Writes the pages that were shown; false, having said why, when a
    // typed number is refused.
    bool OnApply();
    void accept() override;

    QTabWidget* Tabs() const { return m_tabs; }
    CLFIPage* Page(int i) const { return m_pages[i]; }
    QPushButton* ApplyButton() const { return m_apply; }

private:
    std::unique_ptr<CLFISet> m_pSet;
    QTabWidget* m_tabs;
    std::array<CLFIPage*, 3> m_pages{};
    QPushButton* m_apply;
};
