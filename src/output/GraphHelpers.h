#pragma once

#include "platform/draw/LaidText.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class QPen;
class QPainterPath;

// The smallest letters a graph writes: a line of at least
// kGraphMinTextHeight pixels whose digits stand at least
// kGraphMinDigitHeight pixels high (a 10 pixel line of the wide common sans
// face), in whatever face the machine gives; and the narrowest average
// letter. A short or narrow graph gets no smaller letters: what has no room
// then is left out, and a window scrolls to show it.
inline constexpr int kGraphMinTextHeight = 10;
inline constexpr int kGraphMinDigitHeight = 7;
inline constexpr int kGraphMinTextWidth = 5;

// The painted height of the digits "0" to "9" in the font, the lowest of
// them: the rows of ink a reader sees, faint antialiased edges left out. A
// metric, measured once for each font and face.
int DigitHeight(const QFont& font);

// Whether the font's letters are under the smallest a graph writes.
bool UnderGraphFloor(const QFont& font);

// The font grown, a pixel at a time, until it is no longer under the floor.
QFont AboveGraphFloor(QFont font);

// A "helvetica" graph font by cell height and average letter width (0 keeps
// the face's proportions), never smaller than the smallest letters, and
// always in the face's upright style.
QFont MakeGraphFont(int height, int width, int weight, int escapement = 0);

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

// A tick from a vertical axis at x leftwards to x - length at y, in pen,
// and its label in the painter's font, right-aligned with its ink 2 clear
// pixels off the tick's end and its baseline at labelY; returns the label's
// ink box.
QRect DrawLeftTick(QPainter& dc, const QPen& pen, int x, int y, int length, int labelY, const QString& label);

// A text to write with DrawAnchoredText at anchor, and its ink there.
struct PlacedText
{
    QString text;
    QPoint anchor;
    QRect ink;
};

// Title lines, the most needed first, fitted into band about centre:
// stacked, in letters from the font's size down to the smallest; else the
// later lines side by side on fewer rows; else without the last lines, and
// a lone line too wide cut short. Rows keep rowClear pixels between them,
// half a line above the smallest letters. font comes back at the size
// chosen; the anchors are for align.
std::vector<PlacedText> FitTitleLines(QFont& font, const std::vector<QString>& lines, int centre, const QRect& band,
                                      int align, int rowClear);

// A text written upwards, centred on (x, y), made no longer than room: its
// letters narrowed to the narrowest average, then cut short. Empty when
// hardly anything is left; font comes back narrowed.
QString FitUpwardText(QFont& font, const QString& text, int x, int y, int room);

// The clear pixels two texts on one row keep between them, unless they
// read as one phrase: a space of the font, never under two.
int TextSpace(const QFont& font);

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
    // A text's ink: a later box on its row keeps a space of its font off
    // it (TextSpace), one above or below the pad; a text Place puts on its
    // row keeps its own space too. A text turned a quarter (escapement 900
    // or 2700) runs up or down: the space keeps off its ends, the pad off
    // its sides.
    void AddText(const QRect& ink, const QFont& font, int escapement = 0);
    // The first box the given one overlaps, or null.
    const QRect* Overlap(const QRect& box) const;
    // A box shifted right past every box it meets, as far as limit (its
    // right edge); the start box when no such place is found.
    QRect ShiftRight(QRect box, int gap, int limit) const;
    // The same to the left, as far as limit (its left edge).
    QRect ShiftLeft(QRect box, int gap, int limit) const;

    // A text anchored at (x, y) placed clear of the boxes and inside left ..
    // right, a space of its font off the texts on its row: where it stands,
    // else moved sideways, else in the next of the fonts, else cut with
    // "..." to the room there is. The last try is returned when nothing
    // fits.
    struct Placed
    {
        QString text;
        QFont font;
        int x = 0;
        QRect box;
        bool clear = false;
    };
    // Without cut, the text is only tried whole.
    Placed Place(const std::vector<QFont>& fonts, int x, int y, const QString& text, int align, int left,
                 int right, bool cut = true) const;

private:
    // Whether the box comes within space of a text's ink on its row.
    bool NearText(const QRect& box, int space) const;

    int m_pad = 0;
    std::vector<QRect> m_boxes;
    std::vector<QRect> m_texts; // the texts' own inks
};
