#include "output/GraphRoom.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/NullPaintDevice.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace {

// Room to spare: a large screen's window.
constexpr int kRoomyWidth = kRoomyGraphWidth;
constexpr int kRoomyHeight = 1000;
// The size of a saved graph image, which the graphs' proportions suit.
constexpr int kMadeForWidth = 640;
constexpr int kMadeForHeight = 480;
// Steps along the way from a size to a larger one.
constexpr int kSteps = 64;
// The shortest drawing tried, and how near the search comes to the
// smallest size that holds every text.
constexpr int kShortest = 40;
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

} // namespace

bool UnderLetterFloor(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QFont smallest = MakeGraphFont(kGraphMinTextHeight, 0, font.bold() ? 700 : 400);
    return UnderGraphFloor(font) || metrics.height() < QFontMetrics(smallest).height() ||
           metrics.averageCharWidth() < kGraphMinTextWidth;
}

WrittenTexts DrawnTexts(const GraphDrawing& draw, QSize size)
{
    // The texts are taken from what the drawing writes.
    TextRecorder recorder;
    {
        NullPaintDevice device(size);
        QPainter dc(&device);
        draw(dc, QRect(QPoint(0, 0), size));
    }
    WrittenTexts written;
    for (const DrawnText& drawn : recorder.m_texts) {
        written.texts << drawn.text;
        if (UnderLetterFloor(drawn.font)) {
            written.small << drawn.text;
        }
    }
    written.texts.sort();
    written.small.sort();
    return written;
}

WrittenTexts RoomyTexts(const GraphDrawing& draw, int width)
{
    return DrawnTexts(draw, QSize(std::max(width, kRoomyWidth), kRoomyHeight));
}

bool HoldsEveryText(const WrittenTexts& written, const WrittenTexts& roomy)
{
    if (written.texts != roomy.texts) {
        return false;
    }
    QStringList small = roomy.small;
    return std::all_of(written.small.begin(), written.small.end(),
                       [&](const QString& text) { return small.removeOne(text); });
}

QSize RoomForEveryText(const GraphDrawing& draw, QSize shown, const WrittenTexts& roomy)
{
    auto whole = [&](QSize size) { return HoldsEveryText(DrawnTexts(draw, size), roomy); };
    const int w = std::max(shown.width(), 1), h = std::max(shown.height(), kShortest);
    const QSize tall(w, std::max(h, kRoomyHeight)), wide(std::max(w, kRoomyWidth), h);
    if (whole(QSize(w, h))) {
        return QSize(w, h);
    }
    // Taller only, or wider only, while the drawing keeps about the shape
    // graphs are made for: its letters grow with the height and the width.
    if (whole(tall)) {
        const int y = Smallest(h, tall.height(), [&](int y) { return whole(QSize(w, y)); });
        if (y <= std::max(h, w * kMadeForHeight / kMadeForWidth)) {
            return QSize(w, y);
        }
    }
    if (whole(wide)) {
        const int x = Smallest(w, wide.width(), [&](int x) { return whole(QSize(x, h)); });
        if (x <= std::max(w, h * kMadeForWidth / kMadeForHeight)) {
            return QSize(x, h);
        }
    }
    // Both ways at once: towards the size graphs are made for, else towards
    // the roomy size.
    for (const QSize target : {QSize(std::max(w, kMadeForWidth), std::max(h, kMadeForHeight)),
                               QSize(std::max(w, kRoomyWidth), std::max(h, kRoomyHeight))}) {
        auto along = [&](int step) {
            return QSize(w + (target.width() - w) * step / kSteps, h + (target.height() - h) * step / kSteps);
        };
        if (whole(target)) {
            const QSize both = along(Smallest(0, kSteps, [&](int step) { return whole(along(step)); }));
            // The way grows both sides in step; each side alone may need
            // less than the other makes it.
            const int x = whole(QSize(w, both.height()))
                              ? w
                              : Smallest(w, both.width(), [&](int x) { return whole(QSize(x, both.height())); });
            const int y = whole(QSize(x, h)) ? h : Smallest(h, both.height(), [&](int y) { return whole(QSize(x, y)); });
            return QSize(x, y);
        }
    }
    return QSize(std::max(w, kRoomyWidth), std::max(h, kRoomyHeight));
}

QSize RoomForEveryText(const GraphDrawing& draw, QSize shown, const WrittenTexts& roomy, int nearHeight)
{
    auto whole = [&](int y) { return HoldsEveryText(DrawnTexts(draw, QSize(std::max(shown.width(), 1), y)), roomy); };
    const int w = std::max(shown.width(), 1), h = std::max(shown.height(), kShortest);
    // As high as the search above grows a graph taller only.
    const int limit = std::min(std::max(h, w * kMadeForHeight / kMadeForWidth), std::max(h, kRoomyHeight));
    const int start = std::clamp(nearHeight, h, limit);
    int fails = h, holds = 0;
    if (whole(start)) {
        // Down in growing steps until it fails, or holds at the shown height.
        holds = start;
        for (int step = kSearchStep; holds > h; step *= 2) {
            const int y = std::max(holds - step, h);
            if (!whole(y)) {
                fails = y;
                break;
            }
            holds = y;
        }
        if (holds == h) {
            return QSize(w, h);
        }
    } else {
        fails = start;
        for (int step = kSearchStep; holds == 0; step *= 2) {
            if (fails >= limit) {
                return RoomForEveryText(draw, shown, roomy);
            }
            const int y = std::min(fails + step, limit);
            (whole(y) ? holds : fails) = y;
        }
    }
    return QSize(w, Smallest(fails, holds, whole));
}
