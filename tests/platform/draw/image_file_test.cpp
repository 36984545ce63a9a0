/*
 * Writes images with WriteImageFile, which picks the format by the file extension, and reads them
 * back to compare size and colours. GIF pixels are read through giflib in ReadGif, the other
 * formats through QImageReader. The last test covers refused writes: they must return false, leave
 * nothing in the folder and not touch a file that is already there.
 */
#include "platform/draw/ImageFile.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gif_lib.h>
#include <gtest/gtest.h>

namespace {

// Red at the top left, green at the top right, black at the bottom left and white at the bottom
// right, so a flipped or mirrored image shows.
QImage Quadrants(int w = 64, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            QRgb c = qRgb(255, 255, 255);
            if (x < w / 2 && y < h / 2) c = qRgb(204, 0, 0);
            if (x >= w / 2 && y < h / 2) c = qRgb(0, 153, 0);
            if (x < w / 2 && y >= h / 2) c = qRgb(0, 0, 0);
            image.setPixel(x, y, c);
        }
    }
    return image;
}

// Reads a GIF with giflib: its pixels' colours by position.
QImage ReadGif(const QString& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif) return {};
    QImage out;
    // A file that cannot be decoded, or that has more than one frame, leaves the image null, and
    // the caller's size check fails.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const SavedImage& frame = gif->SavedImages[0];
        // A frame's own colour table goes before the one shared by the file.
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        out = QImage(frame.ImageDesc.Width, frame.ImageDesc.Height, QImage::Format_RGB32);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                // RasterBits holds one table index per pixel, row after row without padding.
                const GifColorType c = map->Colors[frame.RasterBits[y * out.width() + x]];
                out.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
        }
    }
    // Closing frees the frames and tables, so the colours have been copied out by now.
    DGifCloseFile(gif, &error);
    return out;
}

} // namespace

TEST(ImageFile, EachFormatIsWrittenAndReadsBack)
{
    QTemporaryDir dir;
    const QImage image = Quadrants();
    // The exact flag is false for JPEG, which loses detail when it compresses; its colours may be
    // off by 12.
    struct Case { const char* name; const char* format; bool exact; };
    const Case cases[] = {
        {"a.bmp", "bmp", true}, {"a.png", "png", true}, {"a.jpg", "jpeg", false},
        {"a.JPEG", "jpeg", false}, {"a.tif", "tiff", true}, {"a.gif", "gif", true},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(WriteImageFile(image, path)) << c.name;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
        const QImage back = QString(c.format) == "gif" ? ReadGif(path) : reader.read();
        ASSERT_EQ(back.size(), image.size()) << c.name;
        // One point inside each quadrant, away from the borders where JPEG mixes neighbouring
        // colours.
        for (QPoint p : {QPoint(3, 3), QPoint(60, 3), QPoint(3, 40), QPoint(60, 40)}) {
            const QRgb want = image.pixel(p);
            const QRgb got = back.pixel(p);
            if (c.exact) {
                // The mask drops the alpha byte, which may differ between image formats.
                EXPECT_EQ(got & 0xffffff, want & 0xffffff) << c.name;
            } else {
                EXPECT_NEAR(qRed(got), qRed(want), 12) << c.name;
                EXPECT_NEAR(qGreen(got), qGreen(want), 12) << c.name;
            }
        }
    }
}

TEST(ImageFile, GifOfManyColoursKeepsTheMostFrequentExactly)
{
    // 300 colours: a white field, a red block, and a ramp of rare greys.
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 60; ++x) image.setPixel(x, y, qRgb(204, 0, 0));
    // The colours of the ramp are all different and fill the first 300 pixels of row 90, one pixel
    // each. A GIF table holds at most 256 colours, so some of them must share an entry, while
    // white and red cover far more pixels and must stay exact.
    for (int i = 0; i < 300; ++i) image.setPixel(i % 400, 90 + i / 400, qRgb(i % 256, i / 256, 77));
    QTemporaryDir dir;
    const QString path = dir.filePath("many.gif");
    ASSERT_TRUE(WriteImageFile(image, path));
    const QImage back = ReadGif(path);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(20, 20), qRgb(204, 0, 0));
    // A rare colour maps to a near one.
    const QRgb rare = back.pixel(299, 90);
    // Pixel 299 was written with red 299 - 256 = 43, so values from 3 to 83 count as near.
    EXPECT_NEAR(qRed(rare), 299 % 256, 40);
}

TEST(ImageFile, FailedWritesLeaveNoFileAndKeepAnOldOne)
{
    QTemporaryDir dir;
    const QImage image = Quadrants();
    EXPECT_FALSE(WriteImageFile(image, dir.filePath("a.xyz")));
    EXPECT_FALSE(WriteImageFile(image, dir.filePath("noext")));
    EXPECT_FALSE(WriteImageFile(QImage(), dir.filePath("null.png")));
    EXPECT_FALSE(WriteImageFile(image, dir.filePath("missing/folder/a.png")));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show as
    // well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    const QString old = dir.filePath("keep.png");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The extension is a valid one, so it is the null image that makes the write fail; the old
    // content must survive it.
    EXPECT_FALSE(WriteImageFile(QImage(), old));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}
