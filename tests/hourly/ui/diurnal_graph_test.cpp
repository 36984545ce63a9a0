#include "hourly/DiurnalReport.h"
#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int kWDir = 23;

DiurnalRunInfo Info()
{
    DiurnalRunInfo info;
    info.startYear = info.endYear = 2010;
    info.created = DateTime(2024, 3, 5, 14, 7, 0);
    info.observations = 3;
    info.station = QStringLiteral("ST1 - Alpha");
    info.model = QStringLiteral("7G1PE2");
    return info;
}

} // namespace

TEST(DiurnalGraph, WindLabelsAndTexts)
{
    CDiurnalAnalysis e;
    e.m_pDays[kWDir] = std::make_unique<CDiurnalAnalysis::DayArray>();
    for (double code : {3.0, 3.0, 1.0})
        (*e.m_pDays[kWDir])[0].m_hours[0].Add(code);
    for (Day& d : *e.m_pDays[kWDir])
        for (CStatBucket& b : d.m_hours)
            b.Finalize();
    const DiurnalGraphData g = DiurnalGraphValues(e, kWDir);
    EXPECT_EQ(g.max, 9);
    EXPECT_EQ(g.value[0], 3.0);

    QImage image(640, 480, QImage::Format_RGB32);
    TextRecorder texts;
    QPainter dc(&image);
    DrawDiurnalGraph(dc, 0, 0, 640, 480, g, kWDir, QStringLiteral("Wind Dir"), Info(),
                     QStringLiteral("20230127"));
    dc.end();
    const DrawnText* calm = texts.Find(QStringLiteral("Calm"));
    const DrawnText* north = texts.Find(QStringLiteral("N"));
    ASSERT_TRUE(calm && north);
    EXPECT_GT(calm->anchor.y(), north->anchor.y());
    EXPECT_TRUE(texts.Find(QStringLiteral("2010")));
    EXPECT_TRUE(texts.Find(QStringLiteral("Mode Wind Dir")));
    EXPECT_TRUE(texts.Find(QStringLiteral("3 Wx Observations")));
    EXPECT_TRUE(texts.Find(QStringLiteral("VT+5.0 build 20230127 03/05/2024-14:07")));
    EXPECT_FALSE(texts.Find(QStringLiteral("Model: 7G1PE2")));
}
