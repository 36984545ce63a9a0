/*
 * Offers two independent sets of three radio buttons, one for SOW and one for WetFlag, and stores
 * each choice as a usage code in the station's row. The constructor builds the buttons and checks
 * them from the row, so the set must stand on that row beforehand. OK turns the buttons back into
 * codes and writes them.
 */
#include "stations/ui/CSowWetFlagOptionsDlg.h"

#include "database/CSowOptionsSet.h"
#include "platform/db/DbException.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* Radio(const char* text, const char* id, QGroupBox* group)
{
    auto* b = new QRadioButton(QString::fromUtf8(text), group);
    b->setObjectName(QLatin1String(id));
    // The group must already have its layout, which Group installs. The buttons share the group
    // box as parent, so Qt keeps one checked in each box.
    group->layout()->addWidget(b);
    return b;
}

QGroupBox* Group(const char* title, QWidget* parent)
{
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    new QVBoxLayout(g);
    return g;
}

} // namespace

CSowWetFlagOptionsDlg::CSowWetFlagOptionsDlg(QWidget* parent, CSowOptionsSet* set)
    : QDialog(parent), m_pSet(set)
{
    setProperty("helpPage", QStringLiteral("menu-weather.html#sow-options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Calculated SOW and WetFlag Options"));
    setObjectName(QStringLiteral("384"));
    QGroupBox* sow = Group("Use of Calculated SOW (SR_SOW)", this);
    m_sowMissing = Radio("Use SR_SOW only when SOW is NULL (missing)", "1586", sow);
    m_sowOnly = Radio("Use only SR_SOW", "1587", sow);
    m_sowNever = Radio("Never use SR_SOW", "1590", sow);
    QGroupBox* wet = Group("Use of Estimated WetFlag (SR_WetFlag)", this);
    m_wetMissing = Radio("Use SR_WetFlag only when WetFlag is NULL (missing)", "1588", wet);
    m_wetOnly = Radio("Use only SR_WetFlag", "1589", wet);
    m_wetNever = Radio("Never use SR_WetFlag", "1591", wet);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CSowWetFlagOptionsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sow);
    layout->addWidget(wet);
    layout->addWidget(box);

    // Code 1 means only the calculated value, 2 means never, and 0 means only when the observed
    // one is missing. NULL and other numbers select the missing choice as well: a stored 5 shows
    // as that button and becomes 0 on OK.
    const long sowUsage = m_pSet->IsFieldNull(&m_pSet->m_SOW_Usage) ? 0 : m_pSet->m_SOW_Usage;
    const long wetUsage =
        m_pSet->IsFieldNull(&m_pSet->m_WetFlag_Usage) ? 0 : m_pSet->m_WetFlag_Usage;
    (sowUsage == 1 ? m_sowOnly : sowUsage == 2 ? m_sowNever : m_sowMissing)->setChecked(true);
    (wetUsage == 1 ? m_wetOnly : wetUsage == 2 ? m_wetNever : m_wetMissing)->setChecked(true);
}

void CSowWetFlagOptionsDlg::accept()
{
    try {
        m_pSet->Edit();
        m_pSet->m_SOW_Usage = m_sowNever->isChecked() ? 2 : m_sowOnly->isChecked() ? 1 : 0;
        m_pSet->m_WetFlag_Usage = m_wetNever->isChecked() ? 2 : m_wetOnly->isChecked() ? 1 : 0;
        m_pSet->Update();
    } catch (const DbException& e) {
        // Ends the failed edit and keeps the dialog open with the user's choices, so OK can be
        // tried again.
        m_pSet->CancelUpdate();
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}
