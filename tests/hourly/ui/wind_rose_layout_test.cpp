#include "hourly/WindRose.h"
#include "output/GraphHelpers.h"
#include "support/texts_apart.h"
#include "support/layout_fonts.h"
#include "support/least_size_faults.h"
#include "wind_rose_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>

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
    windrosetest::SetArms(d, 29.3 / 9, 0.4);
    windrosetest::SetYearRoundTexts(d);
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
        for (QSize shown : {QSize(510, 460), QSize(640, 480), QSize(800, 600), QSize(1600, 940), QSize(1600, 1000)}) {
            for (const char* face : kLayoutFaces) {
                ScopedDrawingFace scoped(face);
                ASSERT_EQ(scoped.Missing(), "");
                // No window draws a rose below its least height.
                const QSize size(shown.width(), std::max(shown.height(), WindRoseLeastHeight(d)));
                LineRecordingDevice device(size);
                TextRecorder recorder;
                {
                    QPainter dc(&device);
                    DrawWindRose(dc, size.width(), size.height(), d);
                }
                const auto ink = [](const LaidText& t) {
                    return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align);
                };
                std::string faults;
                for (const Gap& gap : gaps) {
                    for (const LaidText& t : recorder.m_texts) {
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
                        for (const LaidText& o : recorder.m_texts) {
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

// The outer circle is the last ring: its percentage is written by it, and
// no arm reaches past it. Arms of 29.3 % (rings 5 % apart) and of 36 %
// (rings 6 % apart) to the west south west, also when the direction total
// given is shorter than the arm drawn (the arm is longer than the last ring
// that total asks for), in both faces, at the size the window opens at,
// the saved image's and maximised.
TEST(WindRoseLayout, OuterCircleIsTheLastRingAndHoldsEveryArm)
{
    const struct
    {
        double arm;     // percent, to the west south west
        double largest; // direction total given
        const char* lastLabel;
    } cases[] = {{29.3, 29.3, "30%"}, {29.3, 25.0, "30%"}, {36.0, 36.0, "36%"}};
    // The bars' colours but the last class's grey, which the letters' soft
    // edges have too.
    const QRgb classColours[] = {qRgb(204, 0, 0), qRgb(96, 0, 0), qRgb(160, 160, 0), qRgb(192, 192, 0),
                                 qRgb(0, 204, 0), qRgb(0, 0, 204), qRgb(0, 0, 96),  qRgb(102, 102, 0)};
    for (const auto& c : cases) {
        WindRoseData d;
        windrosetest::SetArms(d, c.arm / 9, 0.3);
        d.largestDirectionTotal = c.largest;
        windrosetest::SetYearRoundTexts(d);
        for (QSize size : {QSize(510, 460), QSize(800, 600), QSize(1600, 1000)}) {
            for (const char* face : kLayoutFaces) {
                ScopedDrawingFace scoped(face);
                ASSERT_EQ(scoped.Missing(), "");
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::white);
                TextRecorder recorder;
                {
                    QPainter dc(&image);
                    DrawWindRose(dc, size.width(), size.height(), d);
                }
                const std::string where = std::string(face) + ", " + std::to_string(c.arm) + " of " +
                                          std::to_string(c.largest) + " %, " + std::to_string(size.width()) +
                                          " x " + std::to_string(size.height());
                const RoseGeometry g = RoseGeometry::For(size.width(), size.height());
                const int centre = g.centre;
                const int outer = windrosetest::OuterCircleRadius(image, g);
                ASSERT_GT(outer, 25 * g.s) << where;
                const auto distance = [&](int x, int y) { return std::hypot(x - centre, y - centre); };
                // No arm's pixel beyond it.
                int beyond = 0;
                for (int y = std::max(0, centre - g.radius - 40); y < std::min(size.height(), centre + g.radius + 40); ++y) {
                    for (int x = std::max(0, centre - g.radius - 40); x < std::min(size.width(), centre + g.radius + 5); ++x) {
                        const QRgb p = image.pixel(x, y);
                        if (distance(x, y) > outer + 1 && distance(x, y) < g.radius + 40 &&
                            std::find(std::begin(classColours), std::end(classColours), p) != std::end(classColours)) {
                            beyond = std::max(beyond, int(distance(x, y)) - outer);
                        }
                    }
                }
                EXPECT_EQ(beyond, 0) << "an arm passes the outer circle by " << beyond << " px, " << where;
                // The last ring's label stands by the outer circle, and no
                // label names a ring beyond it.
                const LaidText* last = recorder.Find(QString::fromLatin1(c.lastLabel));
                ASSERT_NE(last, nullptr) << where;
                const QRect box = TextInkRect(last->font, last->anchor.x(), last->anchor.y(), last->text, last->align);
                double nearest = 1e9;
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    for (int x = box.left(); x <= box.right(); ++x) {
                        nearest = std::min(nearest, std::abs(distance(x, y) - outer));
                    }
                }
                EXPECT_LE(nearest, 4 * g.s + 4) << c.lastLabel << " stands away from the outer circle, " << where;
                for (const LaidText& t : recorder.m_texts) {
                    if (t.text.endsWith('%') && t.text.size() <= 4) {
                        EXPECT_LE(t.text.trimmed().chopped(1).toInt(), QString::fromLatin1(c.lastLabel).chopped(1).toInt())
                            << t.text.toStdString() << ", " << where;
                    }
                }
            }
        }
    }
}

// From the least size a window draws a rose at (its layout's answer in the
// face), every text is written whole inside the window, apart from the
// others and the lines, in letters no smaller than a graph's smallest: the
// compass labels, every ring's label, the calm percentage, the legend, the
// counts, the years and the annual filter below the rose included, each a
// space off a text on its row. A window
// too narrow for a rose its height draws a shorter one that fits. Up to ten
// rings, all calm (its percentage at its widest), in each face.
TEST(WindRoseLayout, EveryTextInsideFromTheLeastSize)
{
    WindRoseData year;
    windrosetest::SetArms(year, 29.3 / 9, 0.4);
    windrosetest::SetYearRoundTexts(year);
    year.windsText = "Winds: Ave.";
    WindRoseData calm = year;
    windrosetest::SetArms(calm, 0, 0);
    WindRoseData north = calm; // one direction only: ten rings close together
    for (int k = 1; k <= 9; ++k) {
        north.percent[0][size_t(k)] = 100.0 / 9;
    }
    const struct
    {
        const char* name;
        const WindRoseData* data;
        double largest;
        const char* calm;
    } cases[] = {{"36 %", &year, 36.0, "16.7%"},
                 {"60 %", &year, 60.0, "16.7%"},
                 {"all calm", &calm, 0.0, "100.0%"},
                 {"north", &north, 100.0, "0.0%"}};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& c : cases) {
            WindRoseData d = *c.data;
            d.largestDirectionTotal = c.largest;
            QStringList wanted = {"N",   "E",   "S",   "W",   "NE",  "SE",  "SW",  "NW",       "NNE",     "ENE",
                                  "ESE", "SSE", "SSW", "WSW", "WNW", "NNW", "MPH", "  1 -  4", "  47 +",  "calm",
                                  d.stationsText, d.hoursText, d.windsText, "Days: 347 of 347 (100%)",
                                  "Observations: 8328 (100%)", d.yearsText, d.filterText};
            double longest = c.largest;
            for (int j = 0; j < 16; ++j) {
                double arm = 0.0;
                for (int k = 1; k <= 9; ++k) {
                    arm += d.percent[size_t(j)][size_t(k)];
                }
                longest = std::max(longest, arm);
            }
            const RoseRingScale scale = RoseRingScale::For(longest);
            for (int i = 1; i <= scale.rings; ++i) {
                wanted << QString::asprintf("%2d%%", i * scale.step);
            }
            wanted << c.calm;
            // The least height the rose's layout answers in this face.
            const int leastHeight = WindRoseLeastHeight(d);
            EXPECT_GE(leastHeight, kRoseLeastHeight);
            // The width the layout of a rose that high needs.
            const int least = LayOutRose(4 * leastHeight, leastHeight, d).neededWidth;
            for (QSize size : {QSize(least, leastHeight), QSize(std::max(600, least), leastHeight), QSize(least, 900),
                               QSize(1600, 1000)}) {
                const std::string where = std::string(face) + ", " + c.name + ", " + std::to_string(size.width()) +
                                          " x " + std::to_string(size.height());
                const RoseLayout shown = LayOutRoseInWindow(size.width(), size.height(), d);
                EXPECT_GE(shown.height, leastHeight) << where;
                LineRecordingDevice device(size);
                TextRecorder recorder;
                {
                    QPainter dc(&device);
                    PaintWindRose(dc, shown);
                }
                EXPECT_EQ(LayoutFaults(recorder.m_texts, device.m_lines, QRect(QPoint(0, 0), size)) +
                              SmallTextFaults(recorder.m_texts) + NearTextFaults(recorder.m_texts),
                          "")
                    << where;
                for (const QString& text : wanted) {
                    EXPECT_NE(recorder.Find(text), nullptr) << text.toStdString() << ", " << where;
                }
            }
        }
    }
}

// For each window size users give a rose (the saved image's shape, short,
// small, tall and narrow), in each face: the least size its layout answers
// holds every text whole, inside, clear of the lines and a space off a text
// on its row ("2011 - 2020" and "SSW" read as one), for a year of winds, an
// all-calm period and one direction only.
TEST(WindRoseLayout, LeastSizeHoldsForEveryWindow)
{
    const std::vector<windrosetest::NamedRose> cases = windrosetest::ThreeRoses();
    for (const auto& c : cases) {
        EXPECT_EQ(LeastSizeFaults([&](QSize shown) { return WindRoseLeastSize(shown, c.data); },
                                  [&](QPainter& dc, const QRect& r) {
                                      PaintWindRose(dc, LayOutRoseInWindow(r.width(), r.height(), c.data));
                                  }),
                  "")
            << c.name;
    }
}

// Without observations the rose says so: its calm is no value, not 100 %,
// its days of complete winds are no value, not every day, and the counts'
// percentages of no days are no value. A period of
// observations that were all calm is 100 % calm.
TEST(WindRoseLayout, NoObservationsAreNotCalm)
{
    struct Case
    {
        const char* name;
        int records, days, complete; // complete below 0: never counted
        QStringList shown, notShown;
    };
    const Case cases[] = {
        {"unobserved hours",
         0,
         3650,
         3650,
         {"calm", "NA", "Observations: 0 (0%)", "Days: NA of 3650 (NA)"},
         {"100.0%", "0.0%", "Days: 3650 of 3650 (100%)"}},
        {"no days", 0, 0, 0, {"NA", "Days: 0 of 0 (NA)", "Observations: 0 (NA)"}, {"100.0%", "Days: 0 of 0 (0%)"}},
        {"all calm", 120, 5, 5, {"calm", "100.0%", "Observations: 120 (100%)"}, {"NA"}},
        {"complete days not counted", 120, 5, -1, {"Days: NA of 5 (NA)"}, {"Days: -1 of 5 (0%)", "Days: 0 of 5 (0%)"}},
    };
    for (const Case& c : cases) {
        WindRoseData d;
        windrosetest::SetYearRoundTexts(d);
        windrosetest::SetArms(d, 0, 0);
        d.roseRecords = c.records;
        d.windowDays = c.days;
        d.spareCount = c.complete;
        QStringList texts;
        for (const auto& t : LayOutRose(800, 600, d).texts)
            texts << t.text;
        for (const QString& text : c.shown)
            EXPECT_TRUE(texts.contains(text)) << c.name << ": " << text.toStdString();
        for (const QString& text : c.notShown)
            EXPECT_FALSE(texts.contains(text)) << c.name << ": " << text.toStdString();
    }
}

// A compass label is a word of its own: where the layout says whole, it
// stands two spaces off a text on its row (one, as "2020" and "SSW" 5 px
// apart, reads as one phrase), at the least size of each window, in each
// face, for a year of winds, an all-calm period and one direction only.
TEST(WindRoseLayout, CompassLabelsStandApartFromTextsOnTheirRow)
{
    const QStringList compass = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                 "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const windrosetest::NamedRose& rose : windrosetest::ThreeRoses()) {
            for (const QSize window : kWindowSizes) {
                const QSize least = WindRoseLeastSize(window, rose.data);
                const RoseLayout lay = LayOutRoseInWindow(least.width(), least.height(), rose.data);
                const std::string where = std::string(face) + ", " + rose.name + ", " +
                                          std::to_string(least.width()) + " x " + std::to_string(least.height());
                ASSERT_TRUE(lay.whole) << where;
                for (const LaidText& label : lay.texts) {
                    if (!compass.contains(label.text)) {
                        continue;
                    }
                    for (const LaidText& other : lay.texts) {
                        const int apart = 2 * std::max(TextSpace(label.font), TextSpace(other.font));
                        EXPECT_TRUE(&other == &label || !other.ink.adjusted(-apart, 0, apart, 0).intersects(label.ink))
                            << label.text.toStdString() << " by " << other.text.toStdString() << ", " << where;
                    }
                }
            }
        }
    }
}
