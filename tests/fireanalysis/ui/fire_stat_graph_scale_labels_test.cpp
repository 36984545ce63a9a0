// The fire statistics graph's turned "Probability" grows with its pane's
// height; the probability labels beside it, and the value labels of small
// values below the plot, stay whole at every size of the pane, its own
// 640 x 480 to a maximised window's tall pane, in each face.
#include "fireanalysis/CFireStatGraph.h"
#include "fireanalysis/CFireStats.h"
#include "platform/draw/LaidText.h"
#include "platform/time/DateTime.h"
#include "support/drawing_face.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The texts among wanted, in the order written.
std::string Written(const std::vector<LaidText>& texts, const QStringList& wanted)
{
    QStringList written;
    for (const LaidText& t : texts)
        if (wanted.contains(t.text))
            written << t.text;
    return written.join("|").toStdString();
}

TEST(FireStatGraphScaleLabels, EveryLabelAtEverySize)
{
    // ERC of fuel model A: 0 to 3.5.
    CFireStats s("ERC", 100, 10, 2, 4, false, 13);
    for (int i = 0; i < 100; ++i)
        s.m_pAllDays[size_t(i)] = 0.035 * (i + 1);
    for (int i = 0; i < 10; ++i)
        s.m_pFireDays[size_t(i)] = 0.35 * (i + 1);
    s.m_pLargeFireDays = {1.5, 3.5};
    s.m_pMultiFireDays = {0.7, 1.4, 2.1, 2.8};
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = "Energy Release Component";
    s.m_strVarShortName = "ERC";
    s.m_startDate = DateTime(2011, 1, 1, 0, 0, 0);
    s.m_endDate = DateTime(2020, 12, 31, 0, 0, 0);
    CFireStatGraph graph;
    graph.m_pStats = &s;
    const QStringList percents = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    const QStringList values = {"0.0 ", "0.5 ", "1.0 ", "1.5 ", "2.0 ", "2.5 ", "3.0 ", "3.5 "};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize size : {QSize(640, 480), QSize(900, 600), QSize(1270, 900), QSize(1900, 1000),
                                 QSize(520, 1000), QSize(520, 1300), QSize(620, 1300), QSize(800, 1600)}) {
            const std::vector<LaidText> texts = graph.LayOut(0, 0, size.width(), size.height()).drawn.texts;
            const std::string where = std::string(face) + ", " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height());
            EXPECT_EQ(Written(texts, percents), percents.join("|").toStdString()) << where;
            EXPECT_EQ(Written(texts, values), values.join("|").toStdString()) << where;
        }
    }
}

} // namespace
