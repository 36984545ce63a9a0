// A decision point class whose limits leave no value in it, in the report.
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/empty_class_fixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using emptyclass::Case;
using emptyclass::kCases;
using emptyclass::WithTenEqual;

TEST(DecisionPointEmptyClass, ReportSaysItsRangeAndProbabilitiesAreNoValue)
{
    for (const Case& c : kCases) {
        CFireStats s = WithTenEqual(c);
        DecisionPointClasses d;
        d.m_pStats = &s;
        d.SetDefaultClasses();
        ASSERT_EQ(d.m_nClassCount, 5) << c.varId;
        ASSERT_EQ(d.m_dClassLimit[c.empty], d.m_dClassLimit[c.empty + 1]) << c.varId;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(d.HoldsNoValue(k), k == c.empty) << c.varId << " class " << k + 1;
        const QStringList rows = DPReportBody(d, true).split("\r\n");
        const QString& row = rows[c.empty];
        EXPECT_TRUE(row.startsWith(QString::asprintf(" %d     NA- NA      0 ", c.empty + 1))) << qPrintable(row);
        EXPECT_FALSE(row.contains(QLatin1String(c.oldRange))) << qPrintable(row);
        EXPECT_TRUE(row.endsWith("   NA- NA   NA- NA   NA- NA")) << qPrintable(row);
        // The columns stay where the other rows have them.
        EXPECT_EQ(row.size(), rows[c.empty == 0 ? 1 : 0].size()) << qPrintable(row);
        // Its neighbours keep their ranges and probabilities.
        const QString& next = rows[c.empty + 1];
        EXPECT_FALSE(next.left(13).contains(QLatin1String("NA")) || next.endsWith(QLatin1String("NA- NA")))
            << qPrintable(next);
    }
}

} // namespace
