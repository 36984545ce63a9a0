/*
 * Loads a .bmp into one packed block (information header, colour table, pixel rows) and paints
 * from it. ReadDIB checks the sizes the header claims against the file's length and fills in those
 * left zero, and the size accessors then read their fields straight from the block. Nothing is
 * decoded on loading: the first call of Image, often from PaintDIB, puts a file header before the
 * block, lets Qt's BMP reader make a QImage and keeps the result.
 */
#include "platform/draw/Dib.h"

#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;

// Reads byte by byte in little-endian order, so the offset need not be aligned and the host's byte
// order does not matter.
quint32 U32(const void* base, int offset)
{
    return qFromLittleEndian<quint32>(static_cast<const uchar*>(base) + offset);
}
quint16 U16(const void* base, int offset)
{
    return qFromLittleEndian<quint16>(static_cast<const uchar*>(base) + offset);
}

} // namespace

int Dib::Width() const
{
    // A block too short for the header counts as an empty bitmap, here and in the other size
    // accessors.
    return m_data.size() >= kInfoHeaderSize ? static_cast<qint32>(U32(m_data.constData(), 4)) : 0;
}

int Dib::Height() const
{
    return m_data.size() >= kInfoHeaderSize ? static_cast<qint32>(U32(m_data.constData(), 8)) : 0;
}

int Dib::BitCount() const
{
    return m_data.size() >= kInfoHeaderSize ? U16(m_data.constData(), 14) : 0;
}

int Dib::ColorsUsed() const
{
    return m_data.size() >= kInfoHeaderSize ? static_cast<int>(U32(m_data.constData(), 32)) : 0;
}

const QImage& Dib::Image() const
{
    // The flag, not a null test on the image, marks the attempt, so a bitmap Qt cannot decode is
    // tried once and stays null.
    if (!m_bImageMade) {
        m_bImageMade = true;
        // Put a file header back in front so the image reader takes it.
        const qint64 bitsOffset = kFileHeaderSize + DIBPaletteSize(m_data.constData()) +
                                  static_cast<qint64>(U32(m_data.constData(), 0));
        QByteArray file(kFileHeaderSize, '\0');
        file[0] = 'B';
        file[1] = 'M';
        qToLittleEndian<quint32>(static_cast<quint32>(kFileHeaderSize + m_data.size()),
                                 reinterpret_cast<uchar*>(file.data()) + 2);
        qToLittleEndian<quint32>(static_cast<quint32>(bitsOffset),
                                 reinterpret_cast<uchar*>(file.data()) + 10);
        file += m_data;
        m_image.loadFromData(file, "BMP");
    }
    return m_image;
}

// A colour count in the header wins over the bit depth. With a count of 0 the table is full: 4
// bits give 16 colours of 4 bytes, 64 in all. The 12-byte header has no count and 3-byte colours,
// so 4 bits give 48.
int DIBPaletteSize(const void* header)
{
    const quint32 size = U32(header, 0);
    if (size == kInfoHeaderSize) {
        const quint32 used = U32(header, 32);
        if (used != 0)
            return static_cast<int>(used * 4);
        switch (U16(header, 14)) {
        case 1:
            return 8;
        case 4:
            return 64;
        case 8:
            return 1024;
        default:
            return 0;
        }
    }
    if (size == kCoreHeaderSize) {
        switch (U16(header, 10)) {
        case 1:
            return 6;
        case 4:
            return 48;
        case 8:
            return 768;
        default:
            return 0;
        }
    }
    return 0;
}

DibHandle ReadDIB(QIODevice& file)
{
    uchar fileHeader[kFileHeaderSize];
    if (file.read(reinterpret_cast<char*>(fileHeader), kFileHeaderSize) != kFileHeaderSize ||
        fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return nullptr;
    uchar info[kInfoHeaderSize];
    if (file.read(reinterpret_cast<char*>(info), kInfoHeaderSize) != kInfoHeaderSize ||
        U32(info, 0) == kCoreHeaderSize)
        return nullptr;

    const qint64 width = static_cast<qint32>(U32(info, 4));
    const qint64 height = static_cast<qint32>(U32(info, 8));
    const int bitCount = U16(info, 14);
    qint64 colorsUsed = U32(info, 32);
    qint64 imageSize = U32(info, 20);
    // A count of 0 means the full table, so 8 bits give 256; 24-bit pixels keep 0. Depths of 31
    // and more become -1, which the check below refuses.
    if (colorsUsed == 0 && bitCount != 24)
        colorsUsed = bitCount < 31 ? (qint64(1) << bitCount) : -1;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes a row. A top-down bitmap's negative height counts by its magnitude.
    if (imageSize == 0)
        imageSize = ((bitCount * width + 31) / 32) * 4 * (height < 0 ? -height : height);

    // A header that asks for more than the file holds is refused before any
    // memory is taken for it.
    const qint64 bitsOffset = U32(fileHeader, 10);
    const qint64 tableSize = colorsUsed * 4;
    const qint64 remaining = file.size() - file.pos();
    if (colorsUsed < 0 || imageSize < 0 || tableSize > remaining ||
        imageSize > file.size() - (bitsOffset != 0 ? bitsOffset : file.pos() + tableSize))
        return nullptr;

    // The header as the rest of the program reads it: sizes filled in.
    qToLittleEndian<quint32>(static_cast<quint32>(colorsUsed), info + 32);
    qToLittleEndian<quint32>(static_cast<quint32>(imageSize), info + 20);

    // The pixels go directly behind the colour table, whatever gap the file had between them;
    // Image relies on this when it works out their offset.
    QByteArray packed(static_cast<int>(kInfoHeaderSize + tableSize + imageSize), '\0');
    std::memcpy(packed.data(), info, kInfoHeaderSize);
    char* table = packed.data() + kInfoHeaderSize;
    if (file.read(table, tableSize) != tableSize)
        return nullptr;
    // An offset of 0 means the pixels follow the table, where the last read stopped.
    if (bitsOffset != 0 && !file.seek(bitsOffset))
        return nullptr;
    if (file.read(table + tableSize, imageSize) != imageSize)
        return nullptr;
    return std::make_unique<Dib>(std::move(packed));
}

DibHandle ReadDIBFile(const char* path)
{
    WaitCursor wait;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        GetPrompt().Message(QStringLiteral("File Not Found!"), MsgIcon::Stop);
        return nullptr;
    }
    return ReadDIB(file);
}

int PaintDIB(QPainter& dc, const QRect& destination, const Dib* dib, const QRect& source)
{
    if (!dib)
        return 0;
    const QImage& image = dib->Image();
    if (image.isNull())
        return 0;
    // Equal sizes are drawn from a point, so pixels are copied without scaling.
    if (destination.size() == source.size())
        dc.drawImage(destination.topLeft(), image, source);
    else
        dc.drawImage(destination, image, source);
    return 1;
}
