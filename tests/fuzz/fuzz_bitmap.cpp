// Bitmap files: a bitmap is refused, or it gives sizes that a rectangle can
// hold and an image that paints.

#include "fuzz/harness_support.h"
#include "platform/draw/Dib.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_bitmap";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const DibHandle dib = ReadDIB(file);
    if (!dib)
        return 0;

    // What start-up does with a pocket card bitmap.
    const QRect bounds(0, 0, dib->Width(), dib->Height());
    if (dib->Width() <= 0 || dib->Height() == 0) // a top-down bitmap has a negative height
        fuzz::Fail("a bitmap without area was accepted");
    QImage target(64, 64, QImage::Format_RGB32);
    QPainter painter(&target);
    PaintDIB(painter, QRect(0, 0, 64, 64), dib.get(), bounds);
    PaintDIB(painter, QRect(0, 0, bounds.width() % 64, bounds.height() % 64), dib.get(), bounds);
    return 0;
}
