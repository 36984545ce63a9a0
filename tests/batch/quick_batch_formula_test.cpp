// The fires analysis report of the quick batch writes each model's formula
// with the variable's name: a name that reads as a number (the 1000-hour
// moisture's "1000") is bracketed, so the formula does not multiply by 1000.
#include "climatology/clim_fixture.h"

#include "batch/CQuickBatchData.h"
#include "batch/CQuickBatchHolder.h"
#include "batch/QuickBatchOutput.h"
#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/CFireStats.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

using climtest::Project;

namespace {

// July weather of 2001-2004 that dries and wets in turns, with fires on
// some days of each dry and wet spell.
void AddDryingJulys(Project& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Insert("FireUnits", {{"UnitID", 7}, {"RegionID", 1}, {"Name", QStringLiteral("North Unit")}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"UnitID", 7}});
    for (int y = 2001; y <= 2004; ++y) {
        for (int d = 1; d <= 31; ++d) {
            const int spell = (d + y) % 8; // 0: rain, then drying
            p.Daily(QStringLiteral("ST1"), y, 7, d, 60 + 4 * spell, 60 - 5 * spell, 5 + spell,
                    spell == 0 ? 0.8 : 0.0);
            if ((d * 7 + y) % 5 == 0 || (spell >= 5 && d % 2 == 0))
                p.Insert(
                    "Fires",
                    {{"FireNumber", QStringLiteral("F%1-%2").arg(y).arg(d)},
                     {"Discovery",
                      QStringLiteral("%1-07-%2 13:00:00").arg(y).arg(d, 2, 10, QLatin1Char('0'))},
                     {"TotalAcres", 12.0},
                     {"StatisticalCause", 1},
                     {"AgencyID", 1},
                     {"UnitID", 7}});
        }
    }
}

TEST(QuickBatchFormula, TheModelNamesItsVariable)
{
    Project p;
    AddDryingJulys(p);
    p.ws->Edit();
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2004, "July", 1, "July", 31, "1");
    p.ws->Update();
    CQuickBatchData quick(p.db(), p.ws.get(), {QStringLiteral("ST1")});
    ASSERT_TRUE(quick.CompileData(nullptr));
    CQuickBatchHolder& holder = *quick.m_pCurrent;
    holder.CompileFires();
    ASSERT_TRUE(quick.RebuildAnalysis(&holder));

    const struct
    {
        int varIndex;
        const char* name; // as the formula writes it
    } cases[] = {{19, "[1000]"}, {12, "ERC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CFireStats> stats =
            RunQuickBatchFires(*p.db(), *quick.m_pAnalysis, *holder.WorkingSet(), c.varIndex);
        ASSERT_NE(stats, nullptr);
        QString text;
        stats->WriteLogisticReport(text, 1, false, true);
        const QRegularExpression formula(
            QStringLiteral("P\\(Fire-Day\\) = 1 / \\(1 \\+ exp\\(-1 \\* -?\\d+\\.\\d{4} \\+ \\(-1 "
                           "\\* -?\\d+\\.\\d{4}\\) "
                           "\\* %1\\)\\)\\n")
                .arg(QRegularExpression::escape(QString::fromLatin1(c.name))));
        EXPECT_TRUE(formula.match(text).hasMatch()) << text.toStdString();
    }
}

} // namespace
