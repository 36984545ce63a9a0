/*
 * Offers the four delimiters as radio buttons and moves the choice between them and the current
 * row of the options set. The row is read at the first show, not in the constructor. StoreValues
 * only fills the set's member; the caller must have the row in edit and update it afterwards.
 */
#include "output/ui/CReportDelimiterProp.h"

#include "database/CReportOptionsSet.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CReportDelimiterProp::CReportDelimiterProp(CReportOptionsSet* pSet, QWidget* parent)
    : QWidget(parent), m_pSet(pSet)
{
    setObjectName(QStringLiteral("329"));
    auto* group = new QGroupBox(QStringLiteral("Delimiter for data exports"), this);
    group->setObjectName(QStringLiteral("1461"));
    // The order is the stored value: index i here is what StoreValues writes, so moving a row
    // changes the meaning of saved options.
    const struct
    {
        const char* text;
        const char* id;
    } buttons[] = {{"Spaces (fixed width)", "1462"},
                   {"Tabs", "1467"},
                   {"Commas ( , )", "1464"},
                   {"Pipes ( | )", "1465"}};
    auto* inner = new QVBoxLayout(group);
    for (int i = 0; i < 4; ++i) {
        m_pButtons[i] = new QRadioButton(QString::fromLatin1(buttons[i].text), group);
        m_pButtons[i]->setObjectName(QString::fromLatin1(buttons[i].id));
        inner->addWidget(m_pButtons[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

void CReportDelimiterProp::showEvent(QShowEvent* event)
{
    // Switching tabs shows the page again; loading only once keeps a choice not yet stored.
    if (!m_bCreated) {
        m_bCreated = true;
        OnInitDialog();
    }
    QWidget::showEvent(event);
}

void CReportDelimiterProp::OnInitDialog()
{
    if (!m_pSet || !m_pSet->IsOpen() || m_pSet->IsEOF())
        return;
    // 4 is taken for pipes as well.
    const long value = m_pSet->m_Delimiter == 4 ? 3 : m_pSet->m_Delimiter;
    // Any other value leaves all buttons unchecked, and StoreValues then keeps it. A stored 4
    // checks Pipes and is written back as 3.
    if (value >= 0 && value < 4)
        m_pButtons[value]->setChecked(true);
}

void CReportDelimiterProp::StoreValues()
{
    for (int i = 0; i < 4; ++i) {
        if (m_pButtons[i]->isChecked()) {
            m_pSet->m_Delimiter = i;
            return;
        }
    }
}
