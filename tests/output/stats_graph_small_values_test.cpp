// A graph of small values (ERC of fuel model A, 0 to 3.5) labels its value
// axis by halves at every size a user gives its window, restored to
// maximised, in each face: the variable's name beside the labels gives way
// to them.

#include "output/CStatsGraph.h"
#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"

#include "stats_graph_fixture.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(StatsGraphSmallValues, EveryValueLabelAtEverySize)
{
    CStatsGraph g = statsgraphtest::ErcGraph();
    g.m_strTitle = "452701-1A1PE2";
    g.m_nPeriodLength = 28;
    for (int i = 0; i < 12; ++i) {
        g.m_periods.push_back(statsgraphtest::Period(i + 1, 1, 1 + 2 * std::sin(3.14159 * (i + 0.5) / 12), 0.3));
    }
    g.m_dMax = 3.5;
    g.FinishPrepare({0, 3.5});
    const QStringList labels = {"0.00 ", "0.50 ", "1.00 ", "1.50 ", "2.00 ", "2.50 ", "3.00 ", "3.50 "};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize size : {QSize(400, 300), QSize(500, 350), QSize(620, 400), QSize(900, 600), QSize(1270, 900),
                                 QSize(1000, 1000), QSize(700, 1000), QSize(1900, 1000), QSize(1900, 1300)}) {
            QImage image(size, QImage::Format_RGB32);
            TextRecorder recorder;
            {
                QPainter dc(&image);
                g.DrawGraph(dc, 0, 0, size.width(), size.height(), GraphDrawContext{});
            }
            QStringList written;
            for (const LaidText& t : recorder.m_texts) {
                if (labels.contains(t.text)) {
                    written << t.text;
                }
            }
            EXPECT_EQ(written.join("|").toStdString(), labels.join("|").toStdString()) << face << ", " << size.width() << " x " << size.height();
        }
    }
}
