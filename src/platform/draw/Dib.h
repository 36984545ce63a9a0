#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <memory>

class QIODevice;
class QPainter;

// A packed device-independent bitmap as a .bmp file holds it after its
// 14-byte file header: the 40-byte information header, the colour table
// and the pixel rows (bottom-up).
class Dib
{
public:
    explicit Dib(QByteArray packed) : m_data(std::move(packed)) {}

    const QByteArray& Data() const { return m_data; }
    int Width() const;
    int Height() const; // rows; negative for a top-down bitmap
    int BitCount() const;
    int ColorsUsed() const;
    // The bitmap as an image, made once.
    const QImage& Image() const;

private:
    QByteArray m_data;
    mutable QImage m_image;
    mutable bool m_bImageMade = false;
};

using DibHandle = std::unique_ptr<Dib>;

// Loads a .bmp file (wait cursor meanwhile). A file that cannot be opened
// gives the message "File Not Found!" and null; a file that is not a bitmap
// with a 40-byte header gives null without a message.
DibHandle ReadDIBFile(const char* path);
// Reads a bitmap from an open file positioned at its start.
DibHandle ReadDIB(QIODevice& file);
// Bytes of the colour table that follows a 40-byte or 12-byte header.
int DIBPaletteSize(const void* header);
// Draws source (DIB coordinates, top row first) into destination, copied
// when both have one size, else stretched. 0 for a null handle.
int PaintDIB(QPainter& dc, const QRect& destination, const Dib* dib, const QRect& source);
