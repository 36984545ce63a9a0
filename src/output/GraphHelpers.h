#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class QPen;
class QPainterPath;

// Distance between two labelled ticks of a value axis spanning range.
double GetAxisTickStep(double range);

// Strokes path with a solid geometric pen of the colour (Windows RGB) and
// width: round ends and joins, or flat ends and mitre joins.
void StrokePathWithPen(int colour, QPainter& dc, const QPainterPath& path, bool bRoundEnds, int width);

// Draws a dashed polyline into a path, pixel by pixel, so that the dashes of
// any pen width follow the pattern and continue round corners. Even
// segments are dashes, odd ones gaps, lengths in pixels. Without segments
// the line is solid.
class CPatternLine
{
public:
    CPatternLine(QPainterPath& path, const int* segments, int count);

    // Starts a new polyline at (x, y) with the pattern restarted.
    void MoveTo(int x, int y);
    // Continues the polyline to (x, y), adding only the dashes.
    void LineTo(int x, int y);
    // Sets the current point without touching the path or the pattern.
    void SetCurrent(int x, int y) { m_current = QPoint(x, y); }
    QPoint Current() const { return m_current; }

private:
    void Restart();

    QPainterPath& m_path;
    std::vector<int> m_segments;
    int m_index = 0;
    int m_left = 0;
    QPoint m_current;
};

// The box the ink of a text covers when DrawAnchoredText writes it at
// (x, y) with this font and alignment; escapement 0 or 900 (upwards).
QRect TextInkRect(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0);

// A tick from a vertical axis at x leftwards to x - length at y, in pen,
// and its label in the painter's font, right-aligned with its ink 2 clear
// pixels off the tick's end and its baseline at labelY; returns the label's
// ink box.
QRect DrawLeftTick(QPainter& dc, const QPen& pen, int x, int y, int length, int labelY, const QString& label);

// Whether the straight line from a to b runs through a pixel of box.
bool LineMeetsBox(QPoint a, QPoint b, const QRect& box);

// Boxes of what a drawing has written so far, so that a later text can be
// moved clear of them.
class LabelBoxes
{
public:
    // Each box keeps pad pixels of room around it.
    explicit LabelBoxes(int pad = 0) : m_pad(pad) {}
    void Add(const QRect& box)
    {
        if (!box.isEmpty()) {
            m_boxes.push_back(box.adjusted(-m_pad, -m_pad, m_pad, m_pad));
        }
    }
    // The first box the given one overlaps, or null.
    const QRect* Overlap(const QRect& box) const;
    // A box shifted right past every box it meets, as far as limit (its
    // right edge); the start box when no such place is found.
    QRect ShiftRight(QRect box, int gap, int limit) const;
    // The same to the left, as far as limit (its left edge).
    QRect ShiftLeft(QRect box, int gap, int limit) const;

    // A text anchored at (x, y) placed clear of the boxes and inside left ..
    // right: where it stands, else moved sideways, else in the next of the
    // fonts, else cut with "..." to the room there is. The last try is
    // returned when nothing fits.
    struct Placed
    {
        QString text;
        QFont font;
        int x = 0;
        QRect box;
        bool clear = false;
    };
    Placed Place(const std::vector<QFont>& fonts, int x, int y, const QString& text, int align, int left,
                 int right) const;

private:
    int m_pad = 0;
    std::vector<QRect> m_boxes;
};
