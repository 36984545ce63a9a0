/*
 * Reads bitmaps from memory and from files into a DibHandle, and checks their measures, colour
 * tables and painting. Test images go through Bmp, which encodes them with Qt, and then Read,
 * which hands the bytes to ReadDIB. Damaged bitmaps are good ones with some bytes changed or cut
 * off; their offsets are written as 14, the length of the file header, plus the place in the
 * information header. A refused bitmap comes back as an empty handle.
 */
#include "platform/draw/Dib.h"
#include "platform/feedback/Prompt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Bmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Takes the bytes by value because QBuffer needs an array it may change, while callers pass
// temporaries and constants.
DibHandle Read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDIB(buffer);
}

// Pixels are blue where x + y is even and red where it is odd, so (0, 0) is blue and (1, 0) red.
QImage Checker(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? Qt::red : Qt::blue);
    return image;
}

} // namespace

TEST(Dib, A24BitBitmapHasNoColourTable)
{
    DibHandle dib = Read(Bmp(Checker(40, 20)));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->Width(), 40);
    EXPECT_EQ(dib->Height(), 20);
    EXPECT_EQ(dib->BitCount(), 24);
    EXPECT_EQ(dib->ColorsUsed(), 0);
    EXPECT_EQ(DIBPaletteSize(dib->Data().constData()), 0);
    // Would be blue if red and blue were swapped, and also if the rows were upside down, since row
    // 19 has blue in column 1.
    EXPECT_EQ(dib->Image().pixelColor(1, 0), QColor(Qt::red));
}

TEST(Dib, A256ColourBitmapWrittenWithoutItsCountGets256)
{
    QImage indexed(16, 16, QImage::Format_Indexed8);
    indexed.setColorCount(256);
    // The 256 pixels use each index once.
    for (int i = 0; i < 256; ++i) {
        indexed.setColor(i, qRgb(i, 255 - i, i / 2));
        indexed.setPixel(i % 16, i / 16, i);
    }
    QByteArray bytes = Bmp(indexed);
    // Clear the used-colour count of the information header.
    for (int i = 0; i < 4; ++i)
        bytes[14 + 32 + i] = 0;
    DibHandle dib = Read(bytes);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->BitCount(), 8);
    // A count of zero stands for the full table of the depth, 2 to the power of 8; at four bytes
    // an entry that makes 1024 bytes.
    EXPECT_EQ(dib->ColorsUsed(), 256);
    EXPECT_EQ(DIBPaletteSize(dib->Data().constData()), 1024);
}

TEST(Dib, PaletteSizeOfTheOldHeaderForm)
{
    // The 12-byte header starts with its own size and has the bit count at offset 10. Its table
    // entries take three bytes: 16 x 3 = 48 for 4 bits, 256 x 3 = 768 for 8 bits, and none for 24.
    unsigned char core[12] = {12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0};
    EXPECT_EQ(DIBPaletteSize(core), 48);
    core[10] = 8;
    EXPECT_EQ(DIBPaletteSize(core), 768);
    core[10] = 24;
    EXPECT_EQ(DIBPaletteSize(core), 0);
}

TEST(Dib, RefusesWhatIsNotAWholeBitmap)
{
    const QByteArray good = Bmp(Checker(8, 8));
    QByteArray oldHeader = good;
    // The header now claims the old 12-byte form. DIBPaletteSize can measure that form, but
    // ReadDIB must refuse it.
    oldHeader[14] = 12;
    QByteArray huge = good;
    // Bytes 20 and 23 are the lowest and highest of the little-endian image size. With 0x7f on top
    // it stays positive as a signed number, so a check for negative sizes alone would not catch
    // it.
    huge[14 + 20] = char(0xff); // image size far beyond the file
    huge[14 + 23] = char(0x7f);
    const QByteArray cases[] = {QByteArray("XM") + good.mid(2), good.left(30), oldHeader,
                                good.left(good.size() - 1), huge};
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(Read(bytes));
}

// Sizes that no rectangle or buffer can hold are refused before anything is
// computed from them; a top-down bitmap keeps its negative height.
TEST(Dib, RefusesSizesBeyondWhatABitmapCanHave)
{
    const QByteArray good = Bmp(Checker(8, 8));
    // A copy of the good bitmap with one 32-bit field replaced; the offset counts from the
    // information header, 4 for the width and 8 for the height.
    auto with = [&good](int offset, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(bytes.data()) + 14 + offset);
        return bytes;
    };
    const QByteArray refused[] = {
        with(4, 0x80000000u),  // width INT_MIN
        with(8, 0x80000000u),  // height INT_MIN
        with(4, 0),            // no width
        with(8, 0),            // no height
        with(4, 0x7fffffffu),  // a row size that overflows with the height
        with(4, 40000),
    };
    for (const QByteArray& bytes : refused)
        EXPECT_FALSE(Read(bytes));

    // The bitmaps that broke earlier start-ups.
    const QDir corpus(QStringLiteral(VANTREL_TESTS_DIR "/fuzz/corpus/bitmap"));
    for (const char* name : {"imagesize-overflow.bmp", "width-intmin.bmp", "height-intmin.bmp",
                             "colors-huge.bmp", "truncated-header.bmp"}) {
        QFile f(corpus.filePath(QLatin1String(name)));
        // Must stop here: a file that is missing would give no bytes, and their refusal would pass
        // for the expected one.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_FALSE(Read(f.readAll())) << name;
    }

    // Top-down: rows stored from the top, a negative height.
    const DibHandle topDown = Read(with(8, static_cast<quint32>(-8)));
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->Height(), -8);
}

TEST(Dib, AMissingFileSaysFileNotFound)
{
    // Declared before the scope that installs it, so it outlives that scope. The message lands in
    // m_shown, where it can be checked.
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    QTemporaryDir dir;
    EXPECT_FALSE(ReadDIBFile(dir.filePath(QStringLiteral("gy.bmp")).toUtf8().constData()));
    ASSERT_EQ(prompt.m_shown.size(), 1u);
    EXPECT_EQ(prompt.m_shown[0].text, QStringLiteral("File Not Found!"));
    EXPECT_EQ(prompt.m_shown[0].icon, MsgIcon::Stop);
}

TEST(Dib, PaintCopiesAtTheSameSizeAndStretchesOtherwise)
{
    DibHandle dib = Read(Bmp(Checker(40, 20)));
    ASSERT_TRUE(dib);
    QImage canvas(100, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        EXPECT_EQ(PaintDIB(p, QRect(0, 0, 40, 20), dib.get(), QRect(0, 0, 40, 20)), 1);
        // Twice the size in both directions, placed right below the first copy.
        EXPECT_EQ(PaintDIB(p, QRect(0, 20, 80, 40), dib.get(), QRect(0, 0, 40, 20)), 1);
        // A null bitmap returns 0 and must paint nothing: its rectangle covers (0, 0) and (1, 0),
        // whose colours are checked below.
        EXPECT_EQ(PaintDIB(p, QRect(0, 0, 4, 4), nullptr, QRect(0, 0, 4, 4)), 0);
    }
    // Copied pixel for pixel; the stretched copy doubles each pixel.
    EXPECT_EQ(canvas.pixelColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::blue));
    // Source pixel (1, 0) fills columns 2 and 3 from row 20 on, so both are red.
    EXPECT_EQ(canvas.pixelColor(2, 20), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(3, 20), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(90, 50), QColor(Qt::white));
}
