#pragma once

#include "platform/ui/Document.h"

#include <memory>

class CClimAnalysis;

// The document of a climatology run's graph windows: it owns the run's
// engine, statistics and fire-day tables from the hand-off on, and frees
// them when its last window closes.
class CPeriodDoc : public Document
{
    Q_OBJECT

public:
    CPeriodDoc();
    ~CPeriodDoc() override;

    // Takes the engine over; once per document.
    void TakeAnalysis(std::unique_ptr<CClimAnalysis> analysis);
    CClimAnalysis* GetAnalysis() const { return m_pAnalysis.get(); }

private:
    std::unique_ptr<CClimAnalysis> m_pAnalysis;
};
