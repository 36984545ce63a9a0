// Texts of the fire graphs stacked one over another, and class lines
// running up to a title, keep a space between them: two rows apart they
// read as one block.
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "fireanalysis/FireSummaryGraph.h"
#include "output/GraphHelpers.h"
#include "support/drawing_face.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The texts named standing less than a space (of their font) under an
// upper text in the same columns, each as "upper / lower, rows".
std::string StackedTooClose(const std::vector<LaidText>& texts, const std::vector<QString>& lower,
                            const std::function<bool(const LaidText&)>& upper)
{
    std::string faults;
    for (const LaidText& t : texts) {
        if (t.escapement != 0 || !std::count(lower.begin(), lower.end(), t.text))
            continue;
        for (const LaidText& o : texts) {
            if (&o == &t || !upper(o) || o.escapement != 0 || o.ink.isEmpty() || o.ink.right() < t.ink.left() ||
                o.ink.left() > t.ink.right() || o.ink.bottom() >= t.ink.top())
                continue;
            const int rows = t.ink.top() - o.ink.bottom() - 1;
            if (rows < TextSpace(t.font))
                faults += "\"" + o.text.toStdString() + "\" / \"" + t.text.toStdString() + "\", " +
                          std::to_string(rows) + " rows\n";
        }
    }
    return faults;
}

CFireStats Fitted()
{
    CFireStats s("ERC", 100, 10, 2, 0, false, 13);
    std::iota(s.m_pAllDays.begin(), s.m_pAllDays.end(), 1.0);
    for (int i = 0; i < 10; ++i)
        s.m_pFireDays[size_t(i)] = 10.0 * (i + 1);
    s.m_pLargeFireDays = {50, 100};
    s.m_pMultiFireDays = {20, 30, 70, 80};
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = "Energy Release Component";
    s.m_strVarShortName = "ERC";
    s.m_startDate = DateTime(2011, 1, 1, 0, 0, 0);
    s.m_endDate = DateTime(2020, 12, 31, 0, 0, 0);
    s.m_nLFAcres = 10;
    s.m_nMFDFires = 5;
    s.m_strModel = "7G1PE2";
    for (int m = 0; m < 3; ++m) {
        s.m_nFitStatus[m] = 0;
        s.m_dCoef[m][0] = -5.0 - m;
        s.m_dCoef[m][1] = 0.05;
    }
    return s;
}

std::string Where(const char* face, QSize shown, QSize drawn)
{
    return std::string(face) + ", shown " + std::to_string(shown.width()) + " x " + std::to_string(shown.height()) +
           ", drawn " + std::to_string(drawn.width()) + " x " + std::to_string(drawn.height());
}

// Under the value axis, the cause, the settings and the variable's name
// stand a space below the axis's figures; a class line starts a space
// below the title it would strike through ("12/31" over the line of a
// class limit in the middle).
TEST(FireGraphTextsStacked, DecisionPointTextsAndLinesKeepASpace)
{
    CFireStats s = Fitted();
    DecisionPointClasses d;
    d.m_pStats = &s;
    d.SetDefaultClasses();
    d.SetClassValues({0, 47, 50, 53, 90});
    CDPPcntGraph pcnt;
    pcnt.m_pDoc = &d;
    CDPProbGraph prob;
    prob.m_pDoc = &d;
    const std::vector<QString> under = {"Cause = All", "Energy Release Component", "Large = 10+", "Multi = 5+",
                                        "Model: 7G1PE2"};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(800, 300), QSize(1600, 970)}) {
            for (int graph = 0; graph < 2; ++graph) {
                const QSize drawn = (graph ? prob.LeastSize(shown) : pcnt.LeastSize(shown)).expandedTo(shown);
                const DPLineLayout l = graph ? prob.LayOut(0, 0, drawn.width(), drawn.height(), true)
                                             : pcnt.LayOut(0, 0, drawn.width(), drawn.height(), true);
                const std::string where = (graph ? "probability, " : "percentile, ") + Where(face, shown, drawn);
                // The axis's figures end in a blank.
                const auto figure = [&](const LaidText& o) { return o.ink.top() > l.yBase && o.text.endsWith(' '); };
                EXPECT_EQ(StackedTooClose(l.drawn.texts, under, figure), "") << where;
                // The class lines: thin polylines from the axis straight up.
                for (const LaidShape& line : l.drawn.shapes) {
                    if (line.kind != LaidShape::Polyline || line.points.size() != 2 ||
                        line.points[0].x() != line.points[1].x() || line.points[0].y() != l.yBase)
                        continue;
                    const int x = line.points[0].x(), top = line.points[1].y();
                    for (const LaidText& t : l.drawn.texts) {
                        if (t.ink.left() <= x && t.ink.right() >= x && t.ink.bottom() < top) {
                            EXPECT_GE(top - t.ink.bottom() - 1, TextSpace(t.font))
                                << "line at " << x << " under \"" << t.text.toStdString() << "\"; " << where;
                        }
                    }
                }
            }
        }
    }
}

// The small titles of the fire summary's graphs stand a space below the
// labels under their bars.
TEST(FireGraphTextsStacked, SummaryTitlesKeepASpaceUnderTheBarLabels)
{
    CFireSummary s;
    s.m_nFirstYear = 1992;
    s.m_nYears = 24;
    s.m_pFires.assign(25, 4);
    s.m_pAcres.assign(25, 2500.0);
    s.m_nMonthFires[7] = 60;
    s.m_nMonthFires[12] = 60;
    s.m_nSizeClass[3] = 60;
    s.m_nSizeClass[7] = 60;
    s.m_nCauseClass[0] = 50;
    s.m_nOtherCauses = 10;
    s.m_nFiresPerDay[0] = 40;
    s.m_nFiresPerDay[9] = 2;
    s.m_nFireDays = 42;
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    const std::vector<QString> titles = {"Month", "Size Class", "Cause Class", "Fires/F-Day(F-Days=42)"};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(800, 300), QSize(420, 970), QSize(1600, 970)}) {
            const QSize drawn = g.LeastSize(shown).expandedTo(shown);
            const auto anyText = [](const LaidText&) { return true; };
            EXPECT_EQ(StackedTooClose(g.LayOut(0, 0, drawn.width(), drawn.height()).texts, titles, anyText), "")
                << Where(face, shown, drawn);
        }
    }
}

} // namespace
