/*
 * Judges a laid-out set of texts by their ink boxes: TextsApart tests each text against the frame,
 * the lines and the later texts, using TextsNear for the pairs. TextsNear lets PiecesOfOnePhrase
 * excuse a narrow gap, though not overlapping ink. LettersReadable judges letter size alone, so a
 * layout can pass one test and fail the other.
 */
#include "output/TextsApart.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include <QFontMetrics>

#include <algorithm>

bool TextsNear(const LaidText& a, const LaidText& b)
{
    if (a.ink.isEmpty() || b.ink.isEmpty()) {
        return false;
    }
    if (a.ink.intersects(b.ink)) {
        return true;
    }
    if (a.escapement != b.escapement) {
        return false;
    }
    // On one row (a column, written upwards): a space of the wider-spaced
    // font between them along it.
    const bool upward = a.escapement == 900;
    const int space = std::max(TextSpace(a.font), TextSpace(b.font));
    // With a space of 4, ink ending at x = 50 grows to 54: a neighbour starting at 53 is near, one
    // at 55 is not.
    const QRect grown = upward ? a.ink.adjusted(0, -space, 0, space) : a.ink.adjusted(-space, 0, space, 0);
    if (!grown.intersects(b.ink)) {
        return false;
    }
    // Reading order: upwards, the lower one first.
    const bool aFirst = upward ? a.ink.top() > b.ink.top() : a.ink.left() < b.ink.left();
    return !PiecesOfOnePhrase(aFirst ? a.text : b.text, aFirst ? b.text : a.text);
}

bool PiecesOfOnePhrase(const QString& earlier, const QString& later)
{
    return (!earlier.isEmpty() && earlier.back().isSpace()) ||
           (!later.isEmpty() && (later.front().isSpace() || QStringLiteral(",.;:-").contains(later.front())));
}

bool TextsApart(const std::vector<LaidText>& texts, const QRect& inside, const std::vector<QRect>& lines, int gap)
{
    for (size_t i = 0; i < texts.size(); ++i) {
        const QRect& ink = texts[i].ink;
        if (ink.isEmpty()) {
            continue;
        }
        if (!inside.contains(ink)) {
            return false;
        }
        const QRect near = ink.adjusted(-gap, -gap, gap, gap);
        if (std::any_of(lines.begin(), lines.end(), [&](const QRect& line) { return line.intersects(near); })) {
            return false;
        }
        // Starting at i + 1 tests each pair once; a later text with empty ink counts as near
        // nothing.
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (TextsNear(texts[i], texts[j])) {
                return false;
            }
        }
    }
    return true;
}

bool LettersReadable(const std::vector<LaidText>& texts)
{
    // Blank texts pass whatever their font.
    return std::none_of(texts.begin(), texts.end(), [](const LaidText& t) {
        return !t.text.trimmed().isEmpty() &&
               (UnderGraphFloor(t.font) || DrawnAverageWidth(t.font) < kGraphMinTextWidth);
    });
}
