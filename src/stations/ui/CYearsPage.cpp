/*
 * Shows two year boxes filled from the caller's variables and writes them back only in OnOK. The
 * page keeps the pointers, so neither may be null and both variables must outlive it.
 */
#include "stations/ui/CYearsPage.h"

#include "platform/ui/TypedNumberValidator.h"

#include <QDate>
#include <QFormLayout>
#include <QSpinBox>

CYearsPage::CYearsPage(int* pStartYear, int* pEndYear, QWidget* parent)
    : QWidget(parent), m_pStartYear(pStartYear), m_pEndYear(pEndYear),
      m_spinStart(new QSpinBox(this)), m_spinEnd(new QSpinBox(this))
{
    m_spinStart->setRange(1900, QDate::currentDate().year());
    m_spinEnd->setRange(1900, 2100);
    m_spinStart->setGroupSeparatorShown(false);
    m_spinEnd->setGroupSeparatorShown(false);
    // Set after the ranges, because a new spin box stops at 99. A stored 1890 shows as 1900.
    m_spinStart->setValue(*pStartYear);
    m_spinEnd->setValue(*pEndYear);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Start Year:"), m_spinStart);
    form->addRow(tr("End Year:"), m_spinEnd);
    KeepTypedNumbers(this);
}

void CYearsPage::showEvent(QShowEvent* event)
{
    m_bShown = true;
    QWidget::showEvent(event);
}

void CYearsPage::OnOK()
{
    // The sheet has taken what was typed (TakeTypedNumbers) before this.
    *m_pStartYear = m_spinStart->value();
    *m_pEndYear = m_spinEnd->value();
}
