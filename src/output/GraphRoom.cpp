#include "output/GraphRoom.h"

#include "platform/draw/DrawTools.h"

#include <QPainter>
#include <QPicture>
#include <QRect>

#include <algorithm>

namespace {

// Room to spare: a large screen's window.
constexpr int kRoomyWidth = 1600;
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

QStringList DrawnTexts(const GraphDrawing& draw, QSize size)
{
    // A picture only keeps the drawing's commands; the texts are taken from
    // what the drawing writes.
    TextRecorder recorder;
    {
        QPicture picture;
        QPainter dc(&picture);
        draw(dc, QRect(QPoint(0, 0), size));
    }
    QStringList texts;
    for (const DrawnText& drawn : recorder.m_texts) {
        texts << drawn.text;
    }
    texts.sort();
    return texts;
}

QStringList RoomyTexts(const GraphDrawing& draw, int width)
{
    return DrawnTexts(draw, QSize(std::max(width, kRoomyWidth), kRoomyHeight));
}

QSize RoomForEveryText(const GraphDrawing& draw, QSize shown, const QStringList& roomy)
{
    auto whole = [&](QSize size) { return DrawnTexts(draw, size) == roomy; };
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
            return along(Smallest(0, kSteps, [&](int step) { return whole(along(step)); }));
        }
    }
    return QSize(std::max(w, kRoomyWidth), std::max(h, kRoomyHeight));
}
