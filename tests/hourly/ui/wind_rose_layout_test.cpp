#include "hourly/WindRose.h"
#include "support/layout_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Every text of a rose inside the window and clear of the others and of
// every ring, tick and bar, in both faces, at the size the window opens at,
// a larger one, maximised and the saved image's; also with one arm (WSW)
// that reaches past the last ring to the compass labels.
TEST(WindRoseLayout, TextsStayApartAndInside)
{
    WindRoseData d;
    for (int j = 0; j < 16; ++j) {
        for (int k = 1; k <= 9; ++k) {
            d.percent[size_t(j)][size_t(k)] = j == 0 ? 4.0 : 0.4;
        }
    }
    d.largestDirectionTotal = 36.0; // six rings of 6 %
    d.roseRecords = 2000;
    d.windowDays = 92;
    d.spareCount = 90;
    d.stationsText = "Station: 452701 Saddle Mountain";
    d.hoursText = "Hours: 1300-1300";
    d.windsText = "Winds: 20-ft";
    d.yearsText = "Data years:  2011 - 2020";
    d.filterText = "Annual filter dates:  6/1  thru  8/31";
    WindRoseData longArm = d;
    for (int k = 1; k <= 9; ++k) {
        longArm.percent[0][size_t(k)] = 0.4;
        longArm.percent[11][size_t(k)] = 29.3 / 9;
    }
    longArm.largestDirectionTotal = 29.3; // six rings of 5 %
    struct Case
    {
        const WindRoseData* data;
        double largest;
    };
    for (const Case& c : {Case{&d, 36.0}, Case{&d, 50.0}, Case{&longArm, 29.3}}) {
        WindRoseData data = *c.data;
        data.largestDirectionTotal = c.largest;
        for (QSize size : {QSize(510, 460), QSize(800, 600), QSize(1000, 800), QSize(1600, 1000)}) {
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              DrawWindRose(dc, r.width(), r.height(), data);
                          },
                          size, QPoint(0, 0)),
                      "")
                << c.largest << " %, " << size.width() << " x " << size.height();
        }
    }
}

// The texts seen touching a neighbour keep a clear gap, measured on their
// ink boxes: "N" from the ring labels (so that "N" and "25%" do not read as
// one), and the days line from the outer circle and its ticks.
TEST(WindRoseLayout, CrowdedTextsKeepAGap)
{
    WindRoseData d;
    for (int j = 0; j < 16; ++j) {
        for (int k = 1; k <= 9; ++k) {
            d.percent[size_t(j)][size_t(k)] = j == 11 ? 29.3 / 9 : 0.4;
        }
    }
    d.roseRecords = 8328;
    d.windowDays = 347;
    d.spareCount = 347;
    d.stationsText = "Station: 452701 Saddle Mountain";
    d.hoursText = "Hours: 1300-1300";
    d.yearsText = "Data years:  2011 - 2020";
    d.filterText = "Annual filter dates:  1/1  thru  12/31";
    const auto isRingLabel = [](const QString& t) { return t.endsWith('%') && t.size() <= 4; };
    const auto isDays = [](const QString& t) { return t.startsWith("Days:"); };
    const auto isNorth = [](const QString& t) { return t == "N"; };
    struct Gap
    {
        std::function<bool(const QString&)> text;
        std::function<bool(const QString&)> neighbour; // null: every line drawn
        int pixels;                                     // clear pixels between the ink boxes
    };
    const Gap gaps[] = {{isNorth, isRingLabel, 3}, {isNorth, nullptr, 2}, {isDays, nullptr, 2}};
    for (double largest : {25.0, 29.3, 36.0, 50.0}) {
        d.largestDirectionTotal = largest;
        for (QSize size : {QSize(510, 460), QSize(640, 480), QSize(800, 600), QSize(1600, 940), QSize(1600, 1000)}) {
            for (const char* face : kLayoutFaces) {
                ScopedDrawingFace scoped(face);
                ASSERT_EQ(scoped.Missing(), "");
                LineRecordingDevice device(size);
                TextRecorder recorder;
                {
                    QPainter dc(&device);
                    DrawWindRose(dc, size.width(), size.height(), d);
                }
                const auto ink = [](const DrawnText& t) {
                    return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align);
                };
                std::string faults;
                for (const Gap& gap : gaps) {
                    for (const DrawnText& t : recorder.m_texts) {
                        if (!gap.text(t.text)) {
                            continue;
                        }
                        const int g = gap.pixels;
                        const QRect box = ink(t).adjusted(-g, -g, g, g);
                        if (!gap.neighbour) {
                            if (std::any_of(device.m_lines.begin(), device.m_lines.end(),
                                            [&](const DrawnLine& l) { return LineCrosses(l, box); })) {
                                faults += "\"" + t.text.toStdString() + "\" by a line\n";
                            }
                            continue;
                        }
                        for (const DrawnText& o : recorder.m_texts) {
                            if (gap.neighbour(o.text) && box.intersects(ink(o))) {
                                faults += "\"" + t.text.toStdString() + "\" by \"" + o.text.toStdString() + "\"\n";
                            }
                        }
                    }
                }
                EXPECT_EQ(faults, "") << face << ", " << largest << " %, " << size.width() << " x " << size.height();
            }
        }
    }
}
