#include "output/LaidTexts.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Room to spare: a large screen's window.
constexpr int kRoomyWidth = 1600;
constexpr int kRoomyHeight = 1000;
// The shape graphs are made for (their saved images).
constexpr int kMadeForWidth = 640;
constexpr int kMadeForHeight = 480;
// The shortest size tried, steps on the way to a larger size and how near
// the search comes to the least size.
constexpr int kShortest = 40;
constexpr int kSteps = 64;
constexpr int kSearchStep = 2;

// The smallest value in (fails, holds] for which whole is true, whole(holds)
// being true; within the search step.
template <class Whole> int Smallest(int fails, int holds, Whole whole)
{
    while (holds - fails > kSearchStep) {
        const int middle = fails + (holds - fails) / 2;
        (whole(middle) ? holds : fails) = middle;
    }
    return holds;
}

// The smallest value in (fails, limit] for which whole is true, whole(fails)
// being false: found in steps growing from an eighth of fails, then
// halved; 0 when whole is false all the way.
template <class Whole> int Grown(int fails, int limit, Whole whole)
{
    for (int step = std::max(kSearchStep, fails / 8); fails < limit; step *= 2) {
        const int at = std::min(fails + step, limit);
        if (whole(at)) {
            return Smallest(fails, at, whole);
        }
        fails = at;
    }
    return 0;
}

} // namespace

LaidText LayText(const QFont& font, int x, int y, const QString& text, int align, int escapement)
{
    return {text, font, QPoint(x, y), align, escapement, TextInkRect(font, x, y, text, align, escapement)};
}

void DrawLaidTexts(QPainter& dc, const std::vector<LaidText>& texts)
{
    const QFont previous = dc.font();
    for (const LaidText& t : texts) {
        dc.setFont(t.font);
        DrawAnchoredText(dc, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
    }
    dc.setFont(previous);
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
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[j].ink.intersects(ink)) {
                return false;
            }
        }
    }
    return true;
}

bool LettersReadable(const std::vector<LaidText>& texts)
{
    return std::none_of(texts.begin(), texts.end(), [](const LaidText& t) {
        return !t.text.trimmed().isEmpty() &&
               (UnderGraphFloor(t.font) || QFontMetrics(t.font).averageCharWidth() < kGraphMinTextWidth);
    });
}

QSize LeastWholeSize(QSize shown, const std::function<bool(QSize)>& whole)
{
    const int w = std::max(shown.width(), 1), h = std::max(shown.height(), kShortest);
    if (whole(QSize(w, h))) {
        return QSize(w, h);
    }
    // Taller only, or wider only, while the drawing keeps about the shape
    // graphs are made for: its letters grow with the height and the width.
    const int tallest = int(std::min<long long>(std::max<long long>(h, 1LL * w * kMadeForHeight / kMadeForWidth),
                                                    std::max(h, kRoomyHeight)));
    if (const int y = Grown(h, tallest, [&](int y) { return whole(QSize(w, y)); }); y > 0) {
        return QSize(w, y);
    }
    const int widest = int(std::min<long long>(std::max<long long>(w, 1LL * h * kMadeForWidth / kMadeForHeight),
                                                   std::max(w, kRoomyWidth)));
    if (const int x = Grown(w, widest, [&](int x) { return whole(QSize(x, h)); }); x > 0) {
        return QSize(x, h);
    }
    // Both ways at once: towards the shape graphs are made for, else towards
    // the roomy size; then each side alone as little as will do.
    for (const QSize target : {QSize(std::max(w, kMadeForWidth), std::max(h, kMadeForHeight)),
                               QSize(std::max(w, kRoomyWidth), std::max(h, kRoomyHeight))}) {
        if (!whole(target)) {
            continue;
        }
        auto along = [&](int step) {
            return QSize(w + (target.width() - w) * step / kSteps, h + (target.height() - h) * step / kSteps);
        };
        const QSize both = along(Smallest(0, kSteps, [&](int step) { return whole(along(step)); }));
        const int x = whole(QSize(w, both.height()))
                          ? w
                          : Smallest(w, both.width(), [&](int x) { return whole(QSize(x, both.height())); });
        const int y = whole(QSize(x, h)) ? h : Smallest(h, both.height(), [&](int y) { return whole(QSize(x, y)); });
        return QSize(x, y);
    }
    return QSize(std::max(w, kRoomyWidth), std::max(h, kRoomyHeight));
}
