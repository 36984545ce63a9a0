#pragma once

#include "climatology/HeldDiscards.h"
#include "output/ui/CRichDoc.h"

#include <vector>

class CFireStats;
class CVantrelSet;

// The document of a "FireStats" window: the fires analysis report text, and
// what the run left behind: the statistics (owned until handed to decision
// points), the working set, the discards file and the large-fire day table.
// m_bDeleteTempFile of the base is the report's temporary mark.
class CRichFireDoc : public CRichDoc
{
    Q_OBJECT

public:
    CRichFireDoc();
    ~CRichFireDoc() override;

    void OnCloseDocument() override;

    // View > Decision Points: the statistics go to a new decision points
    // window and this one closes.
    void OnViewDecisionPoints();
    // Options > Add To Candidates List.
    void OnAddToCandidates();
    // View > Emberlot Large Fire Dist File.
    void OnViewLargeFireDistFile();

    Database* GetProjectDatabase() const override;

    // The run's discards listing, removed when the document closes.
    HeldDiscards m_discards;
    bool m_bOwnsStats = true;
    CFireStats* m_pStats = nullptr;
    CVantrelSet* m_pWorkingSet = nullptr; // not owned
    std::vector<int> m_pLargeFireDayCounts;
    int m_nLargeFireDayCounts = 0;
};
