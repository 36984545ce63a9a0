#pragma once

#include "platform/draw/LaidText.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QFontMetrics;
class QPainter;

// Colours are kept as Windows RGB integers (0x00BBGGRR), as the database
// stores them.
constexpr int RGB(int r, int g, int b)
{
    return (r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16);
}
inline int GetRValue(int rgb) { return rgb & 0xff; }
inline int GetGValue(int rgb) { return (rgb >> 8) & 0xff; }
inline int GetBValue(int rgb) { return (rgb >> 16) & 0xff; }
QColor ColorFromRGB(int rgb);
int RGBFromColor(const QColor& color);

// Line styles by number: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
enum PenStyle { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4 };
// A plain pen: width in pixels (0 counts as 1), round ends and joins.
QPen MakePen(int style, int width, int rgb);
// A geometric solid pen: round ends and joins, or flat ends and mitre joins.
QPen MakeGeometricPen(int rgb, int width, bool bRoundEnds);

// Hatch numbers: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward
// diagonal, 4 cross, 5 diagonal cross.
enum HatchStyle { HS_HORIZONTAL = 0, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS };
QBrush MakeSolidBrush(int rgb);
QBrush MakeHatchBrush(int hatch, int rgb);

// A font by cell height and average character width in pixels (width 0
// keeps the face's own proportions), a weight (400 normal, 700 bold) and an
// escapement in tenths of a degree (900 reads upwards).
struct FontDesc
{
    QString face;
    int height = 0;
    int width = 0;
    int weight = 400;
    int escapement = 0;
};
QFont MakeFont(const FontDesc& desc);

// Widens (or narrows) the font's letters by stretch percent, upright and
// in the face asked for: the font keeps the width as a percentage letter
// spacing (its metrics' advances are the widened ones), and
// DrawAnchoredText draws its letters scaled to that width.
void SetUprightStretch(QFont& font, int stretch);
// The width percent SetUprightStretch gave the font's letters; 100 for
// letters of the face's own width.
int UprightStretch(const QFont& font);
// The font's average character width, as its letters are drawn.
int DrawnAverageWidth(const QFont& font);
// The tight ink box of text as DrawAnchoredText draws it from the origin
// on the baseline.
QRect DrawnTightRect(const QFont& font, const QString& text);

// The rows of a text's real ink, as DrawAnchoredText writes it in black on
// white (RealInkRows), the fewest of any fraction of a pixel across it may
// start at. Faint antialiased rows at the edges do not count.
int PaintedHeight(const QFont& font, const QString& text);
// The rows of real ink in a box of ink strengths (0 none, more is darker),
// row by row: in each column, the pixels at least 2/5 as strong as its
// strongest, over the columns that hold real ink (a stem thinner than a
// pixel is faint all along, an edge only at its ends).
int RealInkRows(const std::vector<int>& strength, int width, int height);
// The painted height of the lowest of the digits "0" to "9" in the font;
// measured once for each font and face, then kept.
int PaintedDigitHeight(const QFont& font);

// Text anchors: one horizontal and one vertical flag or-ed together.
enum TextAlign {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

// Prepares a painter for graph drawing: aliased lines, so a line's pixels
// have its exact colour.
void BeginGraphPainting(QPainter& dc);

// Writes text anchored at (x, y) in the painter's current font and pen
// colour; with an escapement the text is turned about the anchor.
void DrawAnchoredText(QPainter& dc, int x, int y, const QString& text, int align, int escapement = 0);
// Offset from the anchor to the start of the text's baseline, in text space.
QPoint AnchorOffset(const QFontMetrics& metrics, const QString& text, int align);
// Size of a text in the painter's font (width, cell height).
QSize TextExtent(QPainter& dc, const QString& text);

// Records every anchored text drawn on this thread while it lives, with
// its ink.
class TextRecorder
{
public:
    TextRecorder();
    ~TextRecorder();
    TextRecorder(const TextRecorder&) = delete;
    TextRecorder& operator=(const TextRecorder&) = delete;

    std::vector<LaidText> m_texts;
    // The first recorded text equal to text, or null.
    const LaidText* Find(const QString& text) const;

private:
    TextRecorder* m_previous;
};

// An outlined and filled rectangle covering left .. right-1 and top ..
// bottom-1, in the painter's pen and brush.
void DrawRectangle(QPainter& dc, int left, int top, int right, int bottom);
