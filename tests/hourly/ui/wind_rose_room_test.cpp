// A rose's label that finds no free place: the layout says it is not whole,
// so the window grows to a size where every text has room.
#include "hourly/WindRose.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/drawn_lines.h"
#include "support/layout_fonts.h"
#include "wind_rose_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRect>
#include <QSize>

#include <string>

namespace {

// Faults of the texts of the rose a window of this size shows.
std::string ShownFaults(QSize size, const WindRoseData& d)
{
    LineRecordingDevice device(size);
    TextRecorder recorder;
    {
        QPainter dc(&device);
        PaintWindRose(dc, LayOutRoseInWindow(size.width(), size.height(), d));
    }
    return LayoutFaults(recorder.m_texts, device.m_lines, QRect(QPoint(0, 0), size));
}

TEST(WindRoseRoom, ALabelWithNoFreePlaceMakesTheLayoutNotWhole)
{
    WindRoseData plain = windrosetest::ThreeRoses().front().data;
    // The station and hours lines run on under the north label: it has no
    // place left above the rose at the saved image's size.
    WindRoseData crowdedTop = plain;
    crowdedTop.stationsText = QStringLiteral(
        "Stations: 452701-Saddle Mountain, 452918-Wellpinit, 452919-Alpha Ridge, 452920-Beta");
    crowdedTop.hoursText = QStringLiteral(
        "Hours: 0000-0300, 0400-0700, 0800-1100, 1200-1500 + daily obs., 1600-1900, 2000-2300");
    const QSize image(800, 600);
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        SCOPED_TRACE(face);
        EXPECT_TRUE(LayOutRose(image.width(), image.height(), plain).whole);
        const RoseLayout crowded = LayOutRose(image.width(), image.height(), crowdedTop);
        EXPECT_FALSE(crowded.whole);
        EXPECT_NE(ShownFaults(image, crowdedTop), "") << "the crowded rose is whole after all";

        // The least window size is one where every text has its place.
        const QSize least = WindRoseLeastSize(image, crowdedTop);
        EXPECT_TRUE(least.width() > image.width() || least.height() > image.height());
        EXPECT_TRUE(LayOutRoseInWindow(least.width(), least.height(), crowdedTop).whole);
        EXPECT_EQ(ShownFaults(least, crowdedTop), "") << least.width() << " x " << least.height();
    }
}

} // namespace
