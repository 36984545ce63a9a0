#include "season/PocketCardPaint.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pocketcardpaint {

namespace {

// Clear pixels kept between a name's ink and what is drawn near it; one
// more than the gap wanted, for the 2-pixel pen of the year to date.
constexpr int kNameRoom = 3;

struct NameSpot
{
    QRect ink;
    double distance = 0; // from the marker to the nearest point of the box
    int order = 0;       // above, below, beside at one distance
};

double Distance(QPoint at, const QRect& box)
{
    const int dx = std::max({0, box.left() - at.x(), at.x() - box.right()});
    const int dy = std::max({0, box.top() - at.y(), at.y() - box.bottom()});
    return std::hypot(double(dx), double(dy));
}

// Every place tried for one name, the nearest first: over or under the
// marker (centred, or starting or ending at it), and beside it at every
// height, so that names of one date stack on either side.
std::vector<NameSpot> Spots(const QRect& ink, QPoint at, int size, const QRect& inner)
{
    const int w = ink.width(), h = ink.height();
    const int near = size + kNameRoom + 1;
    const int step = std::max(1, h / 6);
    std::vector<NameSpot> spots;
    const auto add = [&](int left, int top, int order) {
        // Kept inside sideways, so a marker near the frame keeps its name.
        left = std::clamp(left, inner.left(), std::max(inner.left(), inner.right() - w + 1));
        const QRect box(left, top, w, h);
        spots.push_back({box, Distance(at, box), order});
    };
    for (int top = inner.top(); top + h - 1 <= inner.bottom(); top += step) {
        const bool over = top + h - 1 <= at.y() - near;
        const bool under = top >= at.y() + near;
        if (over || under) {
            for (int left : {at.x() - w / 2, at.x() - size, at.x() + size - w + 1})
                add(left, top, over ? 0 : 1);
        }
        add(at.x() + near, top, 2);
        add(at.x() - near - w + 1, top, 3);
    }
    std::stable_sort(spots.begin(), spots.end(), [](const NameSpot& a, const NameSpot& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    return spots;
}

} // namespace

std::vector<FireName> PlaceFireNames(const QFont& font, const std::vector<FireMark>& marks, int markerSize,
                                   const QRect& chart, const std::vector<QLine>& lines)
{
    // Inside the chart's frame lines, kNameRoom clear of them.
    const QRect inner = chart.adjusted(kNameRoom + 1, kNameRoom + 1, -kNameRoom - 1, -kNameRoom - 1);
    std::vector<QRect> taken;
    for (const FireMark& m : marks) {
        // The strokes reach the size made even, and half a pen past it.
        const int reach = markerSize + 1 + markerSize / 10 + 1;
        taken.push_back(QRect(m.at - QPoint(reach, reach), m.at + QPoint(reach, reach)));
    }
    const auto clear = [&](const QRect& ink, bool ofLines = true) {
        if (!inner.contains(ink))
            return false;
        const QRect room = ink.adjusted(-kNameRoom, -kNameRoom, kNameRoom, kNameRoom);
        if (std::any_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(room); }))
            return false;
        return !ofLines || std::none_of(lines.begin(), lines.end(),
                                        [&](const QLine& l) { return LineMeetsBox(l.p1(), l.p2(), room); });
    };
    std::vector<FireName> names;
    for (const FireMark& m : marks) {
        // The letters' ink, and their whole cells, kept apart from the rest.
        const QFontMetrics metrics(font);
        const QRect ink = TextInkRect(font, 0, 0, m.name, TA_LEFT | TA_TOP)
                              .united(QRect(0, 0, metrics.horizontalAdvance(m.name), metrics.height()));
        std::vector<NameSpot> spots = Spots(ink, m.at, markerSize, inner);
        if (ink.isEmpty() || spots.empty()) {
            names.push_back({m.at, QRect()});
            continue;
        }
        // A name stands nearer its own marker than any other fire's.
        const auto own = [&](const NameSpot& spot) {
            return std::none_of(marks.begin(), marks.end(), [&](const FireMark& other) {
                return other.at != m.at && Distance(other.at, spot.ink) < spot.distance;
            });
        };
        // Clear of the lines within a few lines' height; else the nearest
        // place clear of the other names and markers, on a backing that
        // hides the lines under it; else the nearest.
        const double reach = 4.0 * ink.height();
        auto found = std::find_if(spots.begin(), spots.end(), [&](const NameSpot& s) {
            return s.distance <= reach && own(s) && clear(s.ink);
        });
        bool backed = false;
        if (found == spots.end()) {
            found = std::find_if(spots.begin(), spots.end(), [&](const NameSpot& s) { return own(s) && clear(s.ink, false); });
            backed = found != spots.end();
        }
        // Crowded markers: any place clear of the rest will do.
        if (found == spots.end())
            found = std::find_if(spots.begin(), spots.end(), [&](const NameSpot& s) { return clear(s.ink); });
        if (found == spots.end()) {
            found = std::find_if(spots.begin(), spots.end(), [&](const NameSpot& s) { return clear(s.ink, false); });
            backed = found != spots.end();
        }
        const QRect box = found != spots.end() ? found->ink : spots.front().ink;
        // Names keep their room from each other, and from a backing.
        taken.push_back(box.adjusted(-2, -2, 2, 2));
        const int margin = kNameRoom + 1;
        names.push_back({box.topLeft() - ink.topLeft(), backed ? box.adjusted(-margin, -margin, margin, margin) : QRect()});
    }
    return names;
}

} // namespace pocketcardpaint
