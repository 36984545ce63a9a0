/*
 * Shows three header options as check boxes and moves them to and from the current row of the
 * options set. The boxes are filled at the first show, so until then they are unchecked whatever
 * the row holds. StoreValues changes the set's members alone; putting the row in edit before and
 * updating it after is the caller's part.
 */
#include "output/ui/CReportHeaderProp.h"

#include "database/CReportOptionsSet.h"

#include <QCheckBox>
#include <QVBoxLayout>

CReportHeaderProp::CReportHeaderProp(CReportOptionsSet* pSet, QWidget* parent)
    : QWidget(parent), m_pWorkingSet(new QCheckBox(QStringLiteral("Working set information"), this)),
      m_pAnnualFilter(new QCheckBox(QStringLiteral("Annual Filter dates"), this)),
      m_pSIGStation(new QCheckBox(QStringLiteral("SIG / Station metadata"), this)), m_pSet(pSet)
{
    setObjectName(QStringLiteral("327"));
    m_pWorkingSet->setObjectName(QStringLiteral("1095"));
    m_pAnnualFilter->setObjectName(QStringLiteral("1455"));
    m_pSIGStation->setObjectName(QStringLiteral("1006"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pWorkingSet);
    layout->addWidget(m_pAnnualFilter);
    layout->addWidget(m_pSIGStation);
    layout->addStretch();
}

void CReportHeaderProp::showEvent(QShowEvent* event)
{
    // Set once, so that coming back to this tab does not overwrite boxes the user has changed.
    if (!m_bCreated) {
        m_bCreated = true;
        OnInitDialog();
    }
    QWidget::showEvent(event);
}

void CReportHeaderProp::OnInitDialog()
{
    if (!m_pSet || !m_pSet->IsOpen() || m_pSet->IsEOF())
        return;
    m_pWorkingSet->setChecked(m_pSet->m_WorkingSet != 0);
    m_pAnnualFilter->setChecked(m_pSet->m_AnnualFilter != 0);
    m_pSIGStation->setChecked(m_pSet->m_SIGStation != 0);
}

void CReportHeaderProp::StoreValues()
{
    // Unlike OnInitDialog this does not test the set, which must exist here. A nonzero flag such
    // as -1 shows as checked and is written back as 1.
    m_pSet->m_WorkingSet = m_pWorkingSet->isChecked() ? 1 : 0;
    m_pSet->m_AnnualFilter = m_pAnnualFilter->isChecked() ? 1 : 0;
    m_pSet->m_SIGStation = m_pSIGStation->isChecked() ? 1 : 0;
}
