/*
 * Offers five fire-danger indices and hands the chosen one's id back in two places: VarID() for
 * the caller and theApp.m_nPctWxVarID, from which the next opening preselects its entry. Both are
 * written only on an accepted OK, so after a cancel VarID() is still 0 and the application's
 * choice is unchanged.
 */
#include "season/ui/CQuorraVarDialog.h"

#include "season/ui/SeasonDialogSupport.h"
#include "shell/CVantrelApp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CQuorraVarDialog::CQuorraVarDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog226"));
    setProperty("helpPage", QStringLiteral("percentile-weather.html")); // the page F1 opens
    setWindowTitle(QStringLiteral("Percentile Weather Analysis Variable"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Analysis Variable"), this));
    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName(QStringLiteral("1040"));
    m_pCombo->setMinimumWidth(260);
    setMinimumWidth(380);
    const std::pair<const char*, int> items[] = {{"Ignition Component", 16},
                                                 {"Spread Component", 12},
                                                 {"Energy Release Component", 13},
                                                 {"Burning Index", 14},
                                                 {"Keetch-Byram Drought Index", 15}};
    // The id travels as item data, so the order of the list is free of the numbering.
    for (const auto& [text, id] : items)
        m_pCombo->addItem(QString::fromLatin1(text), id);
    // A stored 14 selects row 3, Burning Index. An id outside the list makes findData return -1,
    // which leaves nothing selected, and accept() then refuses until a choice is made.
    m_pCombo->setCurrentIndex(m_pCombo->findData(theApp.m_nPctWxVarID));
    layout->addWidget(m_pCombo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CQuorraVarDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CQuorraVarDialog::reject);
}

void CQuorraVarDialog::accept()
{
    if (m_pCombo->currentIndex() < 0) {
        SeasonMessage(this, QStringLiteral("A variable type must be selected!"));
        return;
    }
    m_nVarID = m_pCombo->currentData().toInt();
    theApp.m_nPctWxVarID = m_nVarID;
    QDialog::accept();
}
