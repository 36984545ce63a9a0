#pragma once

#include <QPoint>

#include <vector>

class QPainter;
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
