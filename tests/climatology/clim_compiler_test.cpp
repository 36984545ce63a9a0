#include "clim_fixture.h"

#include "climatology/CClimCompiler.h"
#include "shell/ReportCommand.h"

using climtest::Project;

// The report commands' compile, as the program installs it, runs the
// climatology engine and leaves its statistics to the report.
TEST(ClimCompilerAdapter, CompilesTheWorkingSetWithThePeriodPutBack)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    for (int d = 1; d <= 14; ++d)
        p.Daily(QStringLiteral("ST1"), 2001, 6, d, 60 + d, 30);
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 14, "7");

    CClimCompiler::Install();
    std::unique_ptr<ClimCompiler> compiler = MakeClimCompiler(p.db());
    SetClimCompilerFactory({});
    auto* adapter = dynamic_cast<CClimCompiler*>(compiler.get());
    ASSERT_NE(adapter, nullptr);
    adapter->SetCompileFireDays(false);
    EXPECT_EQ(adapter->Engine().m_bCompileFireDays, 0);

    ASSERT_TRUE(CompileWorkingSet(*compiler, {0}, ws, QStringLiteral("1")));
    EXPECT_EQ(ws.m_PeriodLength, "7");
    std::unique_ptr<CClimAnalysis> engine = adapter->ReleaseEngine();
    ASSERT_TRUE(engine->m_pStats);
    EXPECT_EQ((*engine->m_pStats)[0].size(), 14u); // one-day periods
}
