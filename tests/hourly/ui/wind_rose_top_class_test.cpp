#include "hourly/WindRose.h"
#include "support/layout_fonts.h"
#include "wind_rose_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

// An arm to the west south west of 29.4 %, 27 of it in the top speed class
// (47 mph and more): the rings reach 30 % and the arm ends inside the outer
// circle, whatever direction total the caller gives, also one counted
// without the top class or none at all.
TEST(WindRoseTopClass, LongestArmCountsTheTopSpeedClass)
{
    WindRoseData d;
    for (int j = 0; j < 16; ++j)
        for (int k = 1; k <= 9; ++k)
            d.percent[size_t(j)][size_t(k)] = j == 11 ? (k == 9 ? 27.0 : 0.3) : 0.2;
    windrosetest::SetYearRoundTexts(d);
    const QRgb topClass = qRgb(32, 32, 32);
    for (double largest : {29.4, 2.4, 0.0}) {
        d.largestDirectionTotal = largest;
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
                const std::string where = std::string(face) + ", total given " + std::to_string(largest) + ", " +
                                          std::to_string(size.width()) + " x " + std::to_string(size.height());
                // The last ring names 30 %, and none names more.
                ASSERT_NE(recorder.Find(QStringLiteral("30%")), nullptr) << where;
                for (const LaidText& t : recorder.m_texts)
                    if (t.text.endsWith(QLatin1Char('%')) && t.text.size() <= 4) {
                        EXPECT_LE(t.text.trimmed().chopped(1).toInt(), 30) << t.text.toStdString() << ", " << where;
                    }

                const RoseGeometry g = RoseGeometry::For(size.width(), size.height());
                const int centre = g.centre;
                const int outer = windrosetest::OuterCircleRadius(image, g);
                ASSERT_GT(outer, 25 * g.s) << where;
                // No pixel of the top class past it on the arm's (west)
                // side, where the speed legend is not, but in a text.
                const auto inText = [&](int x, int y) {
                    for (const LaidText& t : recorder.m_texts) {
                        const QRect box = TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align);
                        if (box.adjusted(-2, -2, 2, 2).contains(x, y))
                            return true;
                    }
                    return false;
                };
                int beyond = 0;
                for (int y = 0; y < size.height(); ++y) {
                    for (int x = 0; x <= centre; ++x) {
                        const double r = std::hypot(x - centre, y - centre);
                        if (r > outer + 1 && image.pixel(x, y) == topClass && !inText(x, y))
                            beyond = std::max(beyond, int(r) - outer);
                    }
                }
                EXPECT_EQ(beyond, 0) << "the arm passes the outer circle by " << beyond << " px, " << where;
            }
        }
    }
}
