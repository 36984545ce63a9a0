/*
 * Checks colour conversion, pens, brushes, fonts and anchored text, partly on the Qt objects
 * returned and partly on painted pixels. For the text tests, DrawText paints a fixed text at (150,
 * 150) on a white image and InkBox finds the rectangle its dark pixels fill, which is then
 * compared with the anchor. BeginGraphPainting comes before the drawing wherever pixels are
 * examined.
 */
#include "platform/draw/DrawTools.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(DrawTools, RgbIntegersRoundTripThroughQColor)
{
    const int rgb = RGB(204, 10, 3);
    // Red sits in the lowest byte: 204 is 0xCC, 10 is 0x0A and 3 is 0x03. Qt's own QRgb has red
    // and blue the other way round.
    EXPECT_EQ(rgb, 0x030ACC);
    const QColor c = ColorFromRGB(rgb);
    EXPECT_EQ(c, QColor(204, 10, 3));
    EXPECT_EQ(RGBFromColor(c), rgb);
    EXPECT_EQ(RGBFromColor(QColor(0, 153, 0)), RGB(0, 153, 0));
}

TEST(DrawTools, PensAndBrushes)
{
    EXPECT_EQ(MakePen(PS_DOT, 1, 0).style(), Qt::DotLine);
    EXPECT_EQ(MakePen(PS_DASHDOTDOT, 3, 0).style(), Qt::DashDotDotLine);
    // Style number 9 gives a solid line, and in the next check a width of 0 becomes 1.
    EXPECT_EQ(MakePen(9, 0, 0).style(), Qt::SolidLine);
    EXPECT_EQ(MakePen(PS_SOLID, 0, 0).width(), 1);
    const QPen flat = MakeGeometricPen(RGB(1, 2, 3), 5, false);
    EXPECT_EQ(flat.capStyle(), Qt::FlatCap);
    EXPECT_EQ(flat.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(flat.color(), QColor(1, 2, 3));
    const QPen round = MakeGeometricPen(0, 5, true);
    EXPECT_EQ(round.capStyle(), Qt::RoundCap);
    EXPECT_EQ(round.joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(MakeHatchBrush(HS_FDIAGONAL, 0).style(), Qt::FDiagPattern);
    EXPECT_EQ(MakeHatchBrush(HS_BDIAGONAL, 0).style(), Qt::BDiagPattern);
}

TEST(DrawTools, FontCellHeightAndWidth)
{
    const QFont font = MakeFont({"helvetica", 40, 0, 700, 0});
    // The height asked for is that of the whole cell, ascent and descent together: the font may
    // fall up to ten pixels short but not exceed it.
    EXPECT_LE(QFontMetrics(font).height(), 40);
    EXPECT_GE(QFontMetrics(font).height(), 30);
    EXPECT_TRUE(font.bold());
    // A narrow width squeezes the text.
    const QFont narrow = MakeFont({"helvetica", 40, 5, 400, 0});
    const QFont wide = MakeFont({"helvetica", 40, 30, 400, 0});
    EXPECT_LT(QFontMetrics(narrow).horizontalAdvance("MMMM"), QFontMetrics(wide).horizontalAdvance("MMMM"));
}

namespace {
// Bounding box of the black pixels of an image.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Faint edge pixels of smoothed letters are left out. Without a dark pixel the box
            // stays null.
            if (qGray(image.pixel(x, y)) < 128) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

QRect DrawText(int align, int escapement = 0)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    BeginGraphPainting(dc);
    dc.setFont(MakeFont({"helvetica", 30, 0, 700, 0}));
    dc.setPen(Qt::black);
    DrawAnchoredText(dc, 150, 150, "Wide text", align, escapement);
    // The escapement counts in tenths of a degree, so 900 is a quarter turn.
    dc.end();
    return InkBox(image);
}
} // namespace

TEST(DrawTools, AnchoredTextSitsOnItsAnchor)
{
    const QRect leftTop = DrawText(TA_LEFT | TA_TOP);
    EXPECT_GE(leftTop.left(), 150);
    EXPECT_GE(leftTop.top(), 150);
    const QRect rightBottom = DrawText(TA_RIGHT | TA_BOTTOM);
    EXPECT_LE(rightBottom.right(), 150);
    EXPECT_LE(rightBottom.bottom(), 150);
    const QRect centre = DrawText(TA_CENTER | TA_BASELINE);
    EXPECT_LT(centre.left(), 150);
    EXPECT_GT(centre.right(), 150);
    // None of the letters in "Wide text" reaches below the baseline, so the bottom of the ink is
    // the baseline itself, within two pixels.
    EXPECT_NEAR(centre.bottom(), 150, 2);
    // Escapement 900 reads upwards: taller than wide, left of and above the anchor.
    const QRect up = DrawText(TA_CENTER | TA_BASELINE, 900);
    EXPECT_GT(up.height(), up.width());
    EXPECT_LT(up.top(), 150);
    EXPECT_GT(up.bottom(), 150);
    // Turned upwards, the baseline is the vertical line x = 150 with the letters to its left; two
    // pixels are allowed for rounding and smoothing.
    EXPECT_LE(up.right(), 152);
}

TEST(DrawTools, RecorderKeepsTextsWhileItLives)
{
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter dc(&image);
    {
        // The drawing call is not given the recorder, so its mere existence has to make it receive
        // the texts.
        TextRecorder recorder;
        DrawAnchoredText(dc, 3, 4, "one", TA_RIGHT | TA_BASELINE);
        ASSERT_EQ(recorder.m_texts.size(), 1u);
        const LaidText* found = recorder.Find("one");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->anchor, QPoint(3, 4));
        EXPECT_EQ(found->align, TA_RIGHT | TA_BASELINE);
        EXPECT_EQ(recorder.Find("two"), nullptr);
    }
    // Drawing must still work once the recorder is gone and must not reach for it.
    DrawAnchoredText(dc, 3, 4, "after", TA_LEFT);
}

TEST(DrawTools, AliasedLinesHaveTheirExactColour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    BeginGraphPainting(dc);
    dc.setPen(MakePen(PS_SOLID, 1, RGB(204, 0, 0)));
    dc.drawLine(5, 20, 35, 27);
    dc.end();
    // The line falls 7 pixels over 30 columns, so every column between its ends has a pixel. A
    // smoothed line would blend the pen colour with white and fail the exact comparison.
    for (int x = 6; x < 35; ++x) {
        bool found = false;
        for (int y = 0; y < 40; ++y) {
            const QRgb p = image.pixel(x, y);
            if (p != qRgb(255, 255, 255)) {
                EXPECT_EQ(p, qRgb(204, 0, 0)) << x << "," << y;
                found = true;
            }
        }
        EXPECT_TRUE(found) << x;
    }
}
