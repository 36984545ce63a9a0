#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

// A text placed for DrawAnchoredText: written in its font at its anchor
// with its alignment and escapement; ink is where its letters land. A
// layout lays texts out as these, and a TextRecorder records what was
// written as these.
struct LaidText
{
    QString text;
    QPoint anchor;
    int align = 0;
    int escapement = 0;
    QFont font;
    QRect ink;
};

// The box the ink of a text covers when DrawAnchoredText writes it at
// (x, y) with this font and alignment; escapement 0 or 900 (upwards).
QRect TextInkRect(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0);

// A laid text with its ink worked out from the font.
LaidText LayText(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0);

// Writes the laid texts in the painter's pen.
void DrawLaidTexts(QPainter& dc, const std::vector<LaidText>& texts);
