#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// A text a graph's layout placed: written in its font with its anchor and
// alignment (DrawAnchoredText's); ink is where its letters land.
struct LaidText
{
    QString text;
    QFont font;
    QPoint anchor;
    int align = 0;
    int escapement = 0;
    QRect ink;
};

// A laid text with its ink worked out from the font.
LaidText LayText(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0);

// Writes the laid texts in the painter's pen.
void DrawLaidTexts(QPainter& dc, const std::vector<LaidText>& texts);

// True when every text's ink lies inside, meets no other text's and keeps
// gap clear pixels from every line box.
bool TextsApart(const std::vector<LaidText>& texts, const QRect& inside, const std::vector<QRect>& lines, int gap);

// True when no text is in letters under the smallest a graph writes.
bool LettersReadable(const std::vector<LaidText>& texts);

// The least size, no smaller than shown, at which a graph's layout is
// whole (every text whole and apart): shown itself when it is; else taller
// only, as little as will do, while the graph keeps about the shape graphs
// are made for; else wider only; else wider and taller at once.
QSize LeastWholeSize(QSize shown, const std::function<bool(QSize)>& whole);
