// Writes the seven pocket card bitmaps into the folder given: the colour
// bands that fill a card's chart, the stop light and the check mark.
#include <QColor>
#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>

namespace {

const QColor kRed(220, 30, 30);
const QColor kYellow(250, 220, 40);
const QColor kGreen(40, 170, 60);

QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                  int(a.blue() + (b.blue() - a.blue()) * t));
}

// A band that runs from one colour at the top to another at the bottom.
QImage Band(const QColor& top, const QColor& bottom)
{
    QImage image(32, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb c = Mix(top, bottom, double(y) / (image.height() - 1)).rgb();
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, c);
    }
    return image;
}

QImage StopLight()
{
    QImage image(24, 64, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    const QColor lamps[] = {kRed, kYellow, kGreen};
    for (int i = 0; i < 3; ++i) {
        const double cx = 11.5, cy = 10.5 + i * 21, r = 8.5;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::hypot(x - cx, y - cy) <= r)
                    image.setPixel(x, y, lamps[i].rgb());
    }
    return image;
}

QImage CheckMark()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            if (x == 0 || y == 0 || x == 15 || y == 15)
                image.setPixel(x, y, qRgb(0, 0, 0));
    // Short stroke down to the corner, long stroke up to the right.
    for (int x = 3; x <= 6; ++x)
        for (int w = 0; w < 2; ++w)
            image.setPixel(x, 7 + (x - 3) + w, qRgb(0, 0, 0));
    for (int x = 6; x <= 12; ++x)
        for (int w = 0; w < 2; ++w)
            image.setPixel(x, 10 - (x - 6) + w, qRgb(0, 0, 0));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkbitmaps FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const struct
    {
        const char* name;
        QImage image;
    } files[] = {
        {"ry.bmp", Band(kRed, kYellow)},    {"gy.bmp", Band(kYellow, kGreen)},
        {"yr.bmp", Band(kYellow, kRed)},    {"yg.bmp", Band(kGreen, kYellow)},
        {"y.bmp", Band(kYellow, kYellow)},  {"stoplght.bmp", StopLight()},
        {"check.bmp", CheckMark()},
    };
    for (const auto& f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        if (!f.image.save(path, "BMP")) {
            std::fprintf(stderr, "mkbitmaps: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
