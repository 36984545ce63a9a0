#pragma once

#include "batch/CQuickBatchData.h"
#include "platform/ui/Document.h"

#include <memory>

class CBatchOutputFrame;
class CFireStats;
class CFireSummary;

// The interactive batch: the compiled stations and SIGs, the engine of the
// one being looked at and the fires analysis of the fire tabs.
class CQuickBatch : public Document
{
    Q_OBJECT

public:
    CQuickBatch();
    ~CQuickBatch() override;

    bool OnNewDocument() override;
    Database* GetProjectDatabase() const override { return m_pDatabase; }

    // Set by the pick dialog before the compile.
    void Setup(Database* db, CVantrelSet* projectWorkingSet, const QStringList& ids);
    CQuickBatchData* Data() const { return m_pData.get(); }

    // Drops the fires analysis; rebuilds the engine for another holder;
    // then the frame shows the current tab.
    void Select(CQuickBatchHolder* holder, int variable);
    void RebuildAnalysis(CQuickBatchHolder* holder);
    // Builds the fires analysis of the current holder and variable.
    void RunFiresAnalysis();
    // Builds the fire occurrence summary of the current holder; none when
    // no fire is found.
    void RunFireSummary();

    Database* m_pDatabase = nullptr;
    CBatchOutputFrame* m_pFrame = nullptr; // not owned
    std::unique_ptr<CFireStats> m_pFireStats;
    std::unique_ptr<CFireSummary> m_pFireSummary;

private:
    std::unique_ptr<CQuickBatchData> m_pData;
};

// What the Fires Summary tab says when the chosen SIG or station has no
// fires to summarize.
QString NoFireSummaryText(const QString& site);
