#pragma once

#include <QImage>
#include <QString>

#include <algorithm>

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
#include <QRect>
#include <QSize>

// The size a graph is drawn at for a requested size: that size, grown to
// the graph's least size there when the graph answers one, so that every
// text is drawn whole.
template <class Graph> QSize DrawingSizeFor(const Graph& graph, QSize requested)
{
    if constexpr (requires { graph.LeastSize(requested); }) {
        return requested.expandedTo(graph.LeastSize(requested));
    } else {
        return requested;
    }
}

// A graph drawn into a white image of the given size, or larger where the
// graph needs more to hold every text; a null image when one that large
// cannot be made.
template <class Graph> QImage RenderToBitmap(Graph& graph, int width, int height)
{
    const QSize size = DrawingSizeFor(graph, QSize(width, height));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::white);
    QPainter dc(&image);
    graph.DrawGraph(dc, 0, 0, size.width(), size.height());
    return image;
}

// A graph drawn onto a printed page: at the page's size, or where it needs
// more to hold every text, at that size scaled down onto the page (a
// printer's dots are fine enough for it).
template <class Graph> void DrawGraphOnPage(Graph& graph, QPainter& dc, const QRect& page)
{
    const QSize size = DrawingSizeFor(graph, page.size());
    if (size == page.size()) {
        graph.DrawGraph(dc, page.left(), page.top(), page.right() + 1, page.bottom() + 1);
        return;
    }
    const double scale =
        std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
    dc.save();
    dc.translate(page.topLeft());
    dc.scale(scale, scale);
    graph.DrawGraph(dc, 0, 0, size.width(), size.height());
    dc.restore();
}
