/*
 * A QPainter opened on LineRecordingDevice hands its primitives to LineRecordingEngine, which maps
 * them to device pixels, cuts them to the painter's clip and appends them to the device's m_lines.
 * An opaque rectangle fill also cuts away what earlier lines had under it, so the result depends
 * on the order of drawing. Texts, images and points leave no entry. Callers read m_lines after
 * painting, and LineCrosses tests one entry against a box of pixels. ClipLineTo does the geometry
 * for all three: the clip, the covering fill and the crossing test.
 */
#pragma once

// A paint device that draws nothing and keeps every line its painter
// strokes, in device pixels: lines, polylines, the edges of rectangles and
// polygons, ellipses, arcs and paths. Fills without a pen are left out.

#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

struct DrawnLine
{
    QLineF line;
    double width = 1; // pen width in pixels
};

// Cuts line to the part inside rect; false when none is.
inline bool ClipLineTo(const QRectF& rect, QLineF& line)
{
    // t runs from 0 at the line's start to 1 at its end, and t0 .. t1 is the stretch still inside.
    // Each side allows the t for which p * t <= q. A line from (0, 5) to (10, 5) against x = 2 ..
    // 6 gives t0 = -2 / -10 = 0.2 and t1 = 6 / 10 = 0.6, which leaves x = 2 .. 6.
    double t0 = 0;
    double t1 = 1;
    const double dx = line.dx();
    const double dy = line.dy();
    const std::pair<double, double> sides[] = {{-dx, line.x1() - rect.left()},
                                               {dx, rect.right() - line.x1()},
                                               {-dy, line.y1() - rect.top()},
                                               {dy, rect.bottom() - line.y1()}};
    for (const auto& [p, q] : sides) {
        // Parallel to this side, the line is wholly within it or wholly beyond, and q / p would
        // divide by zero. A line of no length takes this branch for all four sides and is kept
        // when its point is inside.
        if (p == 0) {
            if (q < 0) {
                return false;
            }
        } else if (p < 0) {
            t0 = std::max(t0, q / p);
        } else {
            t1 = std::min(t1, q / p);
        }
    }
    // Equal values pass, so a line that only touches the rectangle counts as inside, cut down to a
    // single point.
    if (t0 > t1) {
        return false;
    }
    line = QLineF(line.pointAt(t0), line.pointAt(t1));
    return true;
}

class LineRecordingEngine : public QPaintEngine
{
public:
    // AllFeatures makes QPainter pass shapes on as they are, without emulating transforms first,
    // so Cover and Stroke must map the coordinates themselves.
    explicit LineRecordingEngine(std::vector<DrawnLine>& lines) : QPaintEngine(AllFeatures), m_lines(lines) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing is cached here: pen, brush, transform and clip are read from painter() at the moment
    // of each shape.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            Stroke({lines[i].p1(), lines[i].p2()}, false);
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            Stroke({QPointF(lines[i].p1()), QPointF(lines[i].p2())}, false);
        }
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            // The fill comes before the outline, or the rectangle would erase its own edges.
            Cover(r);
            Stroke({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, true);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // An outline runs through left .. left + width, one past right().
            const QRectF r(rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height());
            drawRects(&r, 1);
        }
    }
    void drawEllipse(const QRectF& rect) override
    {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
    }
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
    void drawPath(const QPainterPath& path) override
    {
        // Curves are flattened into short straight segments. A closed subpath already ends on its
        // starting point, so Stroke need not close it.
        for (const QPolygonF& polygon : path.toSubpathPolygons()) {
            Stroke(polygon, false);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        Stroke(QPolygonF(QList<QPointF>(points, points + count)), mode != PolylineMode);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) {
            polygon << QPointF(points[i]);
        }
        Stroke(polygon, mode != PolylineMode);
    }

private:
    // An opaque fill of rect hides what lines drawn before it had there.
    void Cover(const QRectF& rect)
    {
        const QPainter* dc = painter();
        // A pattern, a gradient or a translucent colour lets the lines beneath show through, so
        // they stay.
        if (!dc || dc->brush().style() != Qt::SolidPattern || dc->brush().color().alpha() != 255) {
            return;
        }
        // The pixels filled, about their centres, as lines run through them.
        const QRectF area = dc->combinedTransform().mapRect(rect).translated(-0.5, -0.5);
        // With no transform, a fill over x = 10 .. 30 has the area 9.5 .. 29.5, and a level line
        // from 0 to 50 through it is kept as 0 .. 9.5 and 29.5 .. 50.
        std::vector<DrawnLine> kept;
        for (const DrawnLine& drawn : m_lines) {
            QLineF inside = drawn.line;
            if (!ClipLineTo(area, inside)) {
                kept.push_back(drawn);
                continue;
            }
            // What lies before and after the covered part stays.
            for (const QLineF& part : {QLineF(drawn.line.p1(), inside.p1()), QLineF(inside.p2(), drawn.line.p2())}) {
                // Drops stubs of half a pixel or less, and the empty parts left where an end of
                // the line lies under the fill.
                if (part.length() > 0.5) {
                    kept.push_back({part, drawn.width});
                }
            }
        }
        m_lines = std::move(kept);
    }

    void Stroke(const QPolygonF& points, bool closed)
    {
        const QPainter* dc = painter();
        if (!dc || dc->pen().style() == Qt::NoPen || points.isEmpty()) {
            return;
        }
        const QTransform map = dc->combinedTransform();
        // A cosmetic pen keeps its width under any transform; others grow with the vertical scale,
        // so a pen of 2 at scale 1.5 gives 3. Hairlines of width 0 count as one pixel.
        const double width = std::max(1.0, dc->pen().widthF() * (dc->pen().isCosmetic() ? 1.0 : map.m22()));
        QRectF clip;
        if (dc->hasClipping()) {
            // clipBoundingRect() is in logical coordinates, so it takes the same mapping as the
            // points. A clip of another shape counts as its bounding rectangle.
            clip = map.mapRect(dc->clipBoundingRect());
        }
        const QPolygonF mapped = map.map(points);
        const int n = int(mapped.size());
        // Four points closed give four segments, open three. Two points give one either way, so
        // that no line is recorded twice. A single point gives 0, which the loop raises to 1 to
        // record a line from the point to itself.
        const int segments = closed && n > 2 ? n : n - 1;
        for (int i = 0; i < std::max(segments, 1); ++i) {
            QLineF line(mapped[i], mapped[(i + 1) % n]);
            if (!clip.isNull() && !ClipLineTo(clip, line)) {
                continue;
            }
            m_lines.push_back({line, width});
        }
    }

    // The device's own list; Cover replaces its contents, not the object, so the reference holds.
    std::vector<DrawnLine>& m_lines;
};

class LineRecordingDevice : public QPaintDevice
{
public:
    explicit LineRecordingDevice(QSize size) : m_size(size), m_engine(m_lines) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }

    // Declared before m_engine, which binds a reference to it on construction.
    std::vector<DrawnLine> m_lines;

protected:
    // An image's metrics, so that fonts come out as they do in one.
    int metric(PaintDeviceMetric m) const override
    {
        static const QImage like(1, 1, QImage::Format_RGB32);
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / like.logicalDpiX());
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / like.logicalDpiY());
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: return like.logicalDpiX();
        case PdmDpiY: return like.logicalDpiY();
        case PdmPhysicalDpiX: return like.physicalDpiX();
        case PdmPhysicalDpiY: return like.physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        // Qt expects this ratio as a fixed-point integer, so the ratio 1 is the scale factor
        // itself.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    QSize m_size;
    mutable LineRecordingEngine m_engine;
};

// Whether a stroked line covers a pixel of box (pixels left .. right).
inline bool LineCrosses(const DrawnLine& drawn, const QRect& box)
{
    if (box.isEmpty()) {
        return false;
    }
    // Pixel x covers x - 0.5 .. x + 0.5 about the line's path; the pen
    // widens that by half its width beyond the first pixel.
    const double grow = 0.5 + (drawn.width - 1) / 2 - 1e-6;
    const QRectF area(QPointF(box.left() - grow, box.top() - grow), QPointF(box.right() + grow, box.bottom() + grow));
    QLineF line = drawn.line;
    return ClipLineTo(area, line);
}
