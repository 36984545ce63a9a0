/*
 * Edits the report options row through two tab pages that share one record set. The sheet opens
 * the set and lends it to both pages; each page loads itself when first shown. OK then takes the
 * pages one after the other, with an edit and update for each, and closes the sheet.
 */
#include "output/ui/CReportPropSheet.h"

#include "database/CReportOptionsSet.h"
#include "output/ui/CReportDelimiterProp.h"
#include "output/ui/CReportHeaderProp.h"
#include "platform/db/DbException.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CReportPropSheet::CReportPropSheet(QWidget* parent, Database* pDatabase)
    : QDialog(parent), m_pTabs(new QTabWidget(this)),
      m_pOK(new QPushButton(QStringLiteral("OK"), this)),
      m_pClose(new QPushButton(QStringLiteral("Close"), this)),
      m_pSet(std::make_unique<CReportOptionsSet>(pDatabase))
{
    setProperty("helpPage", QStringLiteral("result-windows.html#report-options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Report Detail Options"));
    setModal(false);
    // After a failed open the sheet still comes up; its set stays closed, which the pages and OnOK
    // test with IsOpen.
    if (pDatabase) {
        try {
            m_pSet->Open();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
    // The pages keep this bare pointer, so the set must not be replaced while they live.
    m_pHeaderPage = new CReportHeaderProp(m_pSet.get());
    m_pDelimiterPage = new CReportDelimiterProp(m_pSet.get());
    m_pTabs->addTab(m_pHeaderPage, QStringLiteral("Report Headers to Include..."));
    m_pTabs->addTab(m_pDelimiterPage, QStringLiteral("Delimiter"));

    m_pOK->setObjectName(QStringLiteral("1166"));
    m_pClose->setObjectName(QStringLiteral("1167"));
    // Without auto-default, Enter in the dialog presses neither button.
    m_pOK->setAutoDefault(false);
    m_pClose->setAutoDefault(false);
    connect(m_pOK, &QPushButton::clicked, this, &CReportPropSheet::OnOK);
    connect(m_pClose, &QPushButton::clicked, this, &CReportPropSheet::OnClose);

    // The two buttons in a strip at the right of the pages.
    auto* strip = new QVBoxLayout;
    strip->addSpacing(24);
    strip->addWidget(m_pOK);
    strip->addWidget(m_pClose);
    strip->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pTabs, 1);
    layout->addLayout(strip);
    // Both page names in full.
    m_pTabs->setUsesScrollButtons(false);
    m_pTabs->setMinimumWidth(m_pTabs->tabBar()->sizeHint().width() + 16);
    resize(sizeHint().expandedTo(QSize(420, 220)));
}

// Defined here because the unique_ptr needs the complete CReportOptionsSet to delete it, and the
// header only declares that class.
CReportPropSheet::~CReportPropSheet() = default;

void CReportPropSheet::OnOK()
{
    try {
        if (m_pSet->IsOpen()) {
            // A generic lambda, as the two page classes share no base that has IsCreated and
            // StoreValues.
            const auto store = [this](auto* page) {
                // A page never shown still has its controls unset; storing it would wipe the
                // header flags in the row.
                if (!page->IsCreated())
                    return;
                // A table that lost its row gets one again.
                if (m_pSet->IsBOF() && m_pSet->IsEOF()) {
                    // Every field gets a value before the row is added; Requery then brings the
                    // new row into the set for MoveFirst.
                    m_pSet->AddNew();
                    m_pSet->m_WorkingSet = 0;
                    m_pSet->m_AnnualFilter = 0;
                    m_pSet->m_SIGStation = 0;
                    m_pSet->m_Addtl = 0;
                    m_pSet->m_Delimiter = 0;
                    m_pSet->Update();
                    m_pSet->Requery();
                }
                m_pSet->MoveFirst();
                m_pSet->Edit();
                page->StoreValues();
                m_pSet->Update();
            };
            store(m_pHeaderPage);
            store(m_pDelimiterPage);
        }
    } catch (const DbException& e) {
        // A failure on the second page comes after the first page's Update. The sheet closes in
        // either case.
        ReportDBException(e);
    }
    close();
}

void CReportPropSheet::OnClose()
{
    close();
}

void CReportPropSheet::reject()
{
    // Hidden first, so that a close already under way goes through.
    QDialog::reject();
    close();
}
