#pragma once

#include <QImage>
#include <QString>

// The last step of every image the program writes: the format comes from
// the path's extension. A failure says "Save image failed." with the file
// and the reason, and returns false, leaving no partial file; *reason, when
// given, gets the reason too.
bool SaveBitmapAsImage(const QImage& image, const QString& path, QString* reason = nullptr);

// While one lives, a failed save returns false without the box: an
// unattended run (a batch Auto-Save) names its failures in its summary.
class QuietImageFailures
{
public:
    QuietImageFailures();
    ~QuietImageFailures();
    QuietImageFailures(const QuietImageFailures&) = delete;
    QuietImageFailures& operator=(const QuietImageFailures&) = delete;
};

#include <QPainter>

// A graph drawn into a white image of the given size; a null image when
// one that large cannot be made.
template <class Graph> QImage RenderToBitmap(Graph& graph, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::white);
    QPainter dc(&image);
    graph.DrawGraph(dc, 0, 0, width, height);
    return image;
}
