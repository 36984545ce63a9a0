/*
 * Builds the tab strip from the frame's name table and, when the tab changes, records its index in
 * the document's data before telling the frame to show that report.
 */
#include "batch/ui/CBatchOutputTabView.h"

#include "batch/ui/CBatchOutputFrame.h"
#include "batch/ui/CQuickBatch.h"

#include <QTabBar>
#include <QVBoxLayout>

CBatchOutputTabView::CBatchOutputTabView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabBar;
    m_pTabs->setExpanding(false);
    m_pTabs->setUsesScrollButtons(true);
    for (const char* name : CBatchOutputFrame::kTabNames)
        m_pTabs->addTab(QString::fromLatin1(name));
    layout->addWidget(m_pTabs);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Connected after the tabs are added, because QTabBar already reports a change when its first
    // tab goes in.
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int tab) {
        auto* doc = qobject_cast<CQuickBatch*>(GetDocument());
        if (!doc || !doc->Data() || tab < 0)
            return;
        doc->Data()->m_nTab = tab;
        if (doc->m_pFrame)
            doc->m_pFrame->ShowTab(tab);
    });
}
