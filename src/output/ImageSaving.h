#pragma once

#include <QImage>
#include <QString>

// The last step of every image the program writes: the format comes from
// the path's extension. A failure says "Save image failed." and returns
// false, leaving no partial file.
bool SaveBitmapAsImage(const QImage& image, const QString& path);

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
