#include "output/ui/CPeriodDoc.h"

#include "climatology/CClimAnalysis.h"

#include <QWidget>

CPeriodDoc::CPeriodDoc() = default;

CPeriodDoc::~CPeriodDoc()
{
    if (m_pAnalysis) {
        // An open overlay dialog goes first: it points into the engine.
        if (auto* dialog = qobject_cast<QWidget*>(m_pAnalysis->m_pdOptions.m_pOverlayDialog)) {
            dialog->close();
            delete dialog;
        }
        m_pAnalysis->m_pdOptions.m_pOverlayDialog = nullptr;
    }
    // The engine owns its tables; each goes once, with it.
    m_pAnalysis.reset();
}

void CPeriodDoc::TakeAnalysis(std::unique_ptr<CClimAnalysis> analysis)
{
    if (!m_pAnalysis) {
        m_pAnalysis = std::move(analysis);
    }
}
