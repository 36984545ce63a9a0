// A decision point class whose limits leave no value in it, in the class
// chart.
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "fireanalysis/empty_class_fixture.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using emptyclass::Case;
using emptyclass::kCases;
using emptyclass::WithTenEqual;

// Lays out the class chart for each shared case, picks the class range lines out of the laid texts
// by their pattern, and expects NA for the one class the case names as empty and a low - high
// range for the others.
TEST(DecisionPointEmptyClass, ChartSaysItsRangeIsNoValue)
{
    for (const Case& c : kCases) {
        CFireStats s = WithTenEqual(c);
        DecisionPointClasses d;
        d.m_pStats = &s;
        d.SetDefaultClasses();
        CDPFormGraph chart;
        chart.m_pDoc = &d;
        const FireGraphLayout lay = chart.LayOut(0, 0, 800, 660);
        QStringList ranges;
        for (const LaidText& t : lay.texts)
            if (QRegularExpression(QStringLiteral("^[1-9] +(NA|[0-9.]+ - +[0-9.]+)$")).match(t.text).hasMatch())
                ranges << t.text;
        // Stops the test here on a wrong count, since the loop below indexes ranges from 0 to 4.
        ASSERT_EQ(ranges.size(), 5) << c.varId << ": " << qPrintable(ranges.join(" | "));
        // c.empty counts from 0 and the chart from 1: an empty index of 2 expects "3    NA".
        for (int k = 0; k < 5; ++k) {
            if (k == c.empty)
                EXPECT_EQ(ranges[k], QString::asprintf("%d    NA", k + 1)) << c.varId;
            else
                EXPECT_TRUE(ranges[k].contains(QLatin1String(" - "))) << qPrintable(ranges[k]);
        }
    }
}

} // namespace
