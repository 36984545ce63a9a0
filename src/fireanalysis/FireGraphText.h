#pragma once

// The letters of the fire analysis graphs: never below the smallest a graph
// writes (UnderGraphFloor); what has no room then is left out, and the
// windows scroll below the size at which everything fits.

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// A graph font of the cell height and letter width asked for, never under
// the smallest letters in any face.
inline QFont FireGraphFont(int height, int width, int weight, int escapement = 0)
{
    return MakeGraphFont(height, width, weight, escapement);
}

// The font a step (a fifth) smaller for a text short of room, but no
// smaller than the smallest letters, nor narrower.
inline QFont FireGraphSmaller(const QFont& font)
{
    QFont smaller = font;
    smaller.setPixelSize(std::max(1, font.pixelSize() * 4 / 5));
    while (smaller.pixelSize() < font.pixelSize() && UnderGraphFloor(smaller))
        smaller.setPixelSize(smaller.pixelSize() + 1);
    // Letters as narrow as before on a smaller size get too narrow: wider,
    // upright.
    int stretch = smaller.stretch() > 0 ? smaller.stretch() : 100;
    while (QFontMetrics(smaller).averageCharWidth() < kGraphMinTextWidth && stretch < 400) {
        stretch = std::min(400, stretch + std::max(1, stretch / 20));
        SetUprightStretch(smaller, stretch);
    }
    // A stretch that leaves the digits under the floor: the face's own
    // width, at the first size no smaller than the floor.
    if (UnderGraphFloor(smaller)) {
        smaller.setPixelSize(std::max(1, font.pixelSize() * 4 / 5));
        SetUprightStretch(smaller, 100);
        while (smaller.pixelSize() < font.pixelSize() && UnderGraphFloor(smaller))
            smaller.setPixelSize(smaller.pixelSize() + 1);
    }
    return smaller;
}

// A text placed clear of boxes, whole, inside band (its ink): at y in the
// first font that fits, moved sideways, else on the nearest line up or
// down that has room; cut short at y in the last font when no line has.
// clear is false when even that meets a box or leaves the band.
struct BandPlaced
{
    LabelBoxes::Placed placed;
    int y = 0;
};
inline BandPlaced PlaceInBand(const LabelBoxes& boxes, const std::vector<QFont>& fonts, int x, int y,
                              const QString& text, int align, const QRect& band)
{
    const auto inBand = [&](const QRect& box) { return box.top() >= band.top() && box.bottom() <= band.bottom(); };
    for (const QFont& font : fonts) {
        for (int d = 0; d <= band.height(); ++d) {
            for (const int at : {y - d, y + d}) {
                const LabelBoxes::Placed placed = boxes.Place({font}, x, at, text, align, band.left(), band.right());
                if (placed.clear && placed.text == text && inBand(placed.box))
                    return {placed, at};
                if (d == 0)
                    break;
            }
        }
    }
    BandPlaced cut{boxes.Place(fonts, x, y, text, align, band.left(), band.right()), y};
    cut.placed.clear = cut.placed.clear && inBand(cut.placed.box);
    return cut;
}

// Where DrawLeftTick puts the ink of its label, before drawing it.
inline QRect LeftTickLabelInk(const QFont& font, int x, int length, int labelY, const QString& label)
{
    const int end = x - length;
    const QRect box = TextInkRect(font, end - 2, labelY, label, TA_RIGHT | TA_BASELINE);
    return box.translated(-std::max(0, box.right() - (end - 3)), 0);
}

// Where a graph is laid out: with a painter it is painted as well; without
// one only laid out, its texts kept and those left out for want of room
// counted. The same placement serves the paint and the least size.
class GraphCanvas
{
public:
    explicit GraphCanvas(QPainter* dc) : m_dc(dc) {}

    QPainter* Painter() const { return m_dc; }
    void setFont(const QFont& font)
    {
        m_font = font;
        if (m_dc)
            m_dc->setFont(font);
    }
    const QFont& font() const { return m_font; }
    void setPen(const QPen& pen)
    {
        if (m_dc)
            m_dc->setPen(pen);
    }
    void setBrush(const QBrush& brush)
    {
        if (m_dc)
            m_dc->setBrush(brush);
    }
    void drawLine(int x1, int y1, int x2, int y2)
    {
        if (m_dc)
            m_dc->drawLine(x1, y1, x2, y2);
    }
    void drawEllipse(const QRect& box)
    {
        if (m_dc)
            m_dc->drawEllipse(box);
    }
    void drawPolyline(const QPolygon& points)
    {
        if (m_dc)
            m_dc->drawPolyline(points);
    }
    void Text(int x, int y, const QString& text, int align, int escapement = 0)
    {
        if (m_dc)
            ::DrawAnchoredText(*m_dc, x, y, text, align, escapement);
        else
            m_texts.push_back({text, QPoint(x, y), align, escapement, m_font});
    }
    // A text that had no room and was left out, or cut short.
    void LeftOut() { ++m_leftOut; }

    // Laid out only: every text is whole, inside the rectangle, and in
    // letters no smaller than the floor, and none was left out.
    bool Whole(const QRect& inside) const
    {
        if (m_leftOut > 0)
            return false;
        for (const DrawnText& t : m_texts) {
            if (UnderGraphFloor(t.font) || QFontMetrics(t.font).averageCharWidth() < kGraphMinTextWidth)
                return false;
            const QRect ink = TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
            if (!ink.isEmpty() && !inside.contains(ink))
                return false;
        }
        return true;
    }

private:
    QPainter* m_dc;
    QFont m_font;
    std::vector<DrawnText> m_texts;
    int m_leftOut = 0;
};

inline void DrawAnchoredText(GraphCanvas& dc, int x, int y, const QString& text, int align, int escapement = 0)
{
    dc.Text(x, y, text, align, escapement);
}

inline QSize TextExtent(GraphCanvas& dc, const QString& text)
{
    const QFontMetrics metrics(dc.font());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// DrawLeftTick on the canvas: the label's ink box.
inline QRect DrawLeftTick(GraphCanvas& dc, const QPen& pen, int x, int y, int length, int labelY, const QString& label)
{
    if (dc.Painter())
        return ::DrawLeftTick(*dc.Painter(), pen, x, y, length, labelY, label);
    const int align = TA_RIGHT | TA_BASELINE;
    const int end = x - length;
    const int inkRight = TextInkRect(dc.font(), end - 2, labelY, label, align).right();
    const int anchor = end - 2 - std::max(0, inkRight - (end - 3));
    dc.Text(anchor, labelY, label, align);
    return TextInkRect(dc.font(), anchor, labelY, label, align);
}

// The least size, no smaller than start, at which a graph's layout holds:
// start where it does; else larger in start's proportions, as little as
// will do, then each side back as far as it keeps holding.
inline QSize LeastHoldingSize(QSize start, const std::function<bool(QSize)>& holds)
{
    start = start.expandedTo(QSize(1, 1));
    if (holds(start))
        return start;
    const auto at = [&](double f) {
        return QSize(int(std::ceil(start.width() * f)), int(std::ceil(start.height() * f)));
    };
    double low = 1.0, high = 1.5;
    while (!holds(at(high))) {
        low = high;
        high *= 1.5;
        if (high > 8.0)
            return at(high);
    }
    for (int step = 0; step < 10 && at(high) != at(low); ++step) {
        const double mid = (low + high) / 2;
        (holds(at(mid)) ? high : low) = mid;
    }
    QSize least = at(high);
    // Each side alone as little as will do.
    const auto shrink = [&](int from, int to, const std::function<QSize(int)>& size) {
        while (to - from > 1) {
            const int mid = (from + to) / 2;
            (holds(size(mid)) ? to : from) = mid;
        }
        return to;
    };
    if (holds(QSize(start.width(), least.height())))
        least.setWidth(start.width());
    else
        least.setWidth(shrink(start.width(), least.width(), [&](int w) { return QSize(w, least.height()); }));
    if (holds(QSize(least.width(), start.height())))
        least.setHeight(start.height());
    else
        least.setHeight(shrink(start.height(), least.height(), [&](int h) { return QSize(least.width(), h); }));
    return least;
}
