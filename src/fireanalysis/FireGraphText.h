#pragma once

// The letters of the fire analysis graphs: never below the smallest a graph
// writes (UnderGraphFloor); what has no room then is left out, and the
// windows scroll below the size at which everything fits.

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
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
    int stretch = UprightStretch(smaller);
    while (DrawnAverageWidth(smaller) < kGraphMinTextWidth && stretch < 400) {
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
