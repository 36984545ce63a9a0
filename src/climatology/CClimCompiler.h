#pragma once

#include "climatology/CClimAnalysis.h"
#include "shell/ReportCommand.h"

#include <memory>

// The climatology engine as the report commands' compiler. The reports that
// follow a compile take the engine from it.
class CClimCompiler : public ClimCompiler
{
public:
    explicit CClimCompiler(Database* db) : m_pEngine(std::make_unique<CClimAnalysis>(db)) {}

    int CompileWithProgress(const std::vector<int>& varIndexes, CVantrelSet* pSet) override
    {
        return m_pEngine->CompileWithProgress(varIndexes, pSet);
    }
    void SetCompileFireDays(bool on) override { m_pEngine->m_bCompileFireDays = on ? 1 : 0; }

    CClimAnalysis& Engine() { return *m_pEngine; }
    // Hands the engine to its new owner (a report window).
    std::unique_ptr<CClimAnalysis> ReleaseEngine() { return std::move(m_pEngine); }

    // Makes this the compiler of the report commands.
    static void Install();

private:
    std::unique_ptr<CClimAnalysis> m_pEngine;
};
