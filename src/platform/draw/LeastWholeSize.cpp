#include "platform/draw/LeastWholeSize.h"

#include <algorithm>

namespace {

// The shortest height tried, steps on the way to a larger size and how near
// the search comes to the least size.
constexpr int kShortestDrawing = 40;
constexpr int kPathSteps = 64;
constexpr int kNearEnough = 2;
// No side is tried larger than a widget may be; past the roomy size, the
// search doubles both sides at most this often (letters grow with the
// drawing, and measuring very large ones is slow).
constexpr int kLargestSide = (1 << 24) - 1;
constexpr int kDoublings = 3;

// The smallest value in (fails, holds] for which whole is true, whole(holds)
// being true; within kNearEnough.
template <class Whole> int SmallestHolding(int fails, int holds, Whole whole)
{
    while (holds - fails > kNearEnough) {
        const int middle = fails + (holds - fails) / 2;
        (whole(middle) ? holds : fails) = middle;
    }
    return holds;
}

// The smallest value in (fails, limit] for which whole is true, whole(fails)
// being false: found in steps growing from an eighth of fails, then halved;
// 0 when whole is false all the way.
template <class Whole> int GrownHolding(int fails, int limit, Whole whole)
{
    for (int step = std::max(kNearEnough, fails / 8); fails < limit; step *= 2) {
        const int at = int(std::min<long long>(1LL * fails + step, limit));
        if (whole(at)) {
            return SmallestHolding(fails, at, whole);
        }
        fails = at;
    }
    return 0;
}

int Clamped(long long side)
{
    return int(std::clamp<long long>(side, 1, kLargestSide));
}

// The guess's growth, taller only or wider only, from (w, h) as far as the
// limit: when whole holds there and not a search step short of it (still
// past shown), a least size; else empty.
QSize GuessedLeast(const LeastSizeGuess& guess, int w, int h, int tallest, int widest,
                   const std::function<bool(QSize)>& whole)
{
    if (guess.least.width() <= guess.shown.width() && guess.least.height() > guess.shown.height()) {
        const int y = guess.least.height();
        if (y - kNearEnough > h && y <= tallest && whole(QSize(w, y)) && !whole(QSize(w, y - kNearEnough))) {
            return QSize(w, y);
        }
    } else if (guess.least.height() <= guess.shown.height() && guess.least.width() > guess.shown.width()) {
        const int x = guess.least.width();
        if (x - kNearEnough > w && x <= widest && whole(QSize(x, h)) && !whole(QSize(x - kNearEnough, h))) {
            return QSize(x, h);
        }
    }
    return {};
}

} // namespace

QSize LeastWholeSize(QSize shown, DrawingShape shape, const std::function<bool(QSize)>& whole,
                     const LeastSizeGuess& guess)
{
    const int w = std::clamp(shown.width(), 1, kLargestSide);
    const int h = std::clamp(shown.height(), kShortestDrawing, kLargestSide);
    const long long sw = std::max(shape.width, 1), sh = std::max(shape.height, 1);
    // The shape's height at this width, and its width at this height.
    const int shapeHeight = Clamped(std::max<long long>(h, (w * sh + sw - 1) / sw));
    const int shapeWidth = Clamped(std::max<long long>(w, (h * sw + sh - 1) / sh));
    // Taller only, or wider only, while the drawing keeps about its shape:
    // its letters grow with the height and the width.
    const int tallest = std::min(shapeHeight, std::max(h, kRoomySize.height()));
    const int widest = std::min(shapeWidth, std::max(w, kRoomySize.width()));

    // A guess that is a least size here: not whole a step short of it, so
    // not at shown either.
    if (guess.shown.isValid() && guess.least.isValid()) {
        if (const QSize least = GuessedLeast(guess, w, h, tallest, widest, whole); !least.isEmpty()) {
            return least;
        }
    }
    if (whole(QSize(w, h))) {
        return QSize(w, h);
    }
    if (const int y = GrownHolding(h, tallest, [&](int y) { return whole(QSize(w, y)); }); y > 0) {
        return QSize(w, y);
    }
    if (const int x = GrownHolding(w, widest, [&](int x) { return whole(QSize(x, h)); }); x > 0) {
        return QSize(x, h);
    }

    // Both ways at once: the first target that holds, of the shape around
    // shown, the roomy size and then sizes doubled from it.
    QSize target(shapeWidth, shapeHeight);
    bool holds = whole(target);
    if (!holds) {
        target = QSize(std::max(w, kRoomySize.width()), std::max(h, kRoomySize.height()));
        holds = whole(target);
    }
    for (int doubling = 0; !holds && doubling < kDoublings; ++doubling) {
        target = QSize(Clamped(2LL * target.width()), Clamped(2LL * target.height()));
        holds = whole(target);
    }
    if (!holds) {
        return target;
    }
    // Back along the way there, then each side alone as little as will do.
    const auto along = [&](int step) {
        return QSize(int(w + 1LL * (target.width() - w) * step / kPathSteps),
                     int(h + 1LL * (target.height() - h) * step / kPathSteps));
    };
    const QSize both = along(SmallestHolding(0, kPathSteps, [&](int step) { return whole(along(step)); }));
    const int x = whole(QSize(w, both.height()))
                      ? w
                      : SmallestHolding(w, both.width(), [&](int x) { return whole(QSize(x, both.height())); });
    const int y = whole(QSize(x, h)) ? h : SmallestHolding(h, both.height(), [&](int y) { return whole(QSize(x, y)); });
    return QSize(x, y);
}
