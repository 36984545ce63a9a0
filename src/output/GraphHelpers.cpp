/*
 * Picks axis steps, shapes lines and dashes, builds legible fonts and finds room for a graph's
 * texts. Placement works on ink boxes measured by TextInkRect: a drawing records what it has
 * written with Add and AddText, and Place tests new texts against those records. Place records
 * nothing itself, so a caller has to add each result before asking for the next. FitTitleLines and
 * FitUpwardText change the font handed to them, and what they return is only right when written in
 * that font. Graph fonts come from a cache kept for each thread, while a CPatternLine carries its
 * dash position from one LineTo to the next.
 */
#include "output/GraphHelpers.h"

#include "platform/draw/DrawTools.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLatin1Char>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

// The first row whose bound lies above range gives the step. The bound itself belongs to the next
// row: 9.9 gives 1, but 10 gives 2. Zero and negative ranges take the first row, 0.01.
double GetAxisTickStep(double range)
{
    static const struct
    {
        double below;
        double step;
    } rows[] = {
        {0.15, 0.01}, {0.6, 0.05},  {1.25, 0.1},  {2.5, 0.25},   {5, 0.5},
        {10, 1},      {25, 2},      {50, 5},      {100, 10},     {250, 20},
        {500, 50},    {1000, 100},  {2500, 200},  {5000, 500},   {10000, 1000},
    };
    for (const auto& row : rows) {
        if (range < row.below) {
            return row.step;
        }
    }
    // From 10000 up, the step is a tenth of the range cut down to its leading digit: 25000 gives r
    // 2500, e 3 and scale 1000, so the step is 2000.
    const double r = range / 10;
    const int e = int(std::log10(r));
    if (e < 1) {
        return r;
    }
    const double scale = std::pow(10.0, e);
    return std::floor(std::floor(r / scale) * scale);
}

// The round case paints only line elements, so a path with round ends has to be made of straight
// segments. The painter's pen and brush are put back at the end.
void StrokePathWithPen(int colour, QPainter& dc, const QPainterPath& path, bool bRoundEnds, int width)
{
    const QPen previous = dc.pen();
    const QPen pen = MakeGeometricPen(colour, width, bRoundEnds);
    if (bRoundEnds) {
        // Round ends and joins are the union of flat segments and a disc at
        // each end, which draws far faster than stroking curved caps.
        QPen flat = pen;
        flat.setCapStyle(Qt::FlatCap);
        const QBrush previousBrush = dc.brush();
        const QBrush disc(pen.color());
        const double r = pen.widthF() / 2;
        QPointF current;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF point(e.x, e.y);
            if (e.isLineTo()) {
                dc.setPen(flat);
                dc.drawLine(current, point);
                // Without NoPen the disc would get an outline and stand out wider than the line.
                dc.setPen(Qt::NoPen);
                dc.setBrush(disc);
                // A pen of 2 pixels or less gets no discs; its ends stay flat.
                if (r > 1) {
                    dc.drawEllipse(current, r, r);
                    dc.drawEllipse(point, r, r);
                }
            }
            // Every element moves the start point, so a move element begins a new segment without
            // drawing.
            current = point;
        }
        dc.setBrush(previousBrush);
    } else {
        dc.strokePath(path, pen);
    }
    dc.setPen(previous);
}

// The path is held by reference and must outlive this object, while the segments are copied. A
// null pointer or a count below 1 leaves the pattern empty, which makes LineTo draw solid lines.
// An even count keeps dashes and gaps alternating when the pattern wraps round.
CPatternLine::CPatternLine(QPainterPath& path, const int* segments, int count) : m_path(path)
{
    if (segments && count > 0) {
        m_segments.assign(segments, segments + count);
    }
    Restart();
}

void CPatternLine::Restart()
{
    m_index = 0;
    m_left = m_segments.empty() ? 0 : m_segments[0];
}

void CPatternLine::MoveTo(int x, int y)
{
    Restart();
    m_current = QPoint(x, y);
    m_path.moveTo(x, y);
}

// Walks the line one pixel at a time along its longer axis and uses up one unit of the pattern per
// step. A dash of 4 on a 45 degree line therefore covers 4 columns and 4 rows. m_index and m_left
// are left as they are at the end, so the next LineTo carries on within the same dash or gap.
void CPatternLine::LineTo(int x, int y)
{
    if (m_segments.empty()) {
        m_path.lineTo(x, y);
        m_current = QPoint(x, y);
        return;
    }
    const int dx = x - m_current.x();
    const int dy = y - m_current.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? std::abs(dx) : std::abs(dy);
    const int minor = xMajor ? std::abs(dy) : std::abs(dx);
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // Bresenham stepping: with major 4 and minor 2 the error runs 4, 2, 0, and the shorter axis
    // moves on every second step. After major steps the point is exactly (x, y).
    int error = major;
    const int count = int(m_segments.size());
    for (int step = 1; step <= major; ++step) {
        int& majorCoord = xMajor ? m_current.rx() : m_current.ry();
        int& minorCoord = xMajor ? m_current.ry() : m_current.rx();
        majorCoord += majorStep;
        error -= minor;
        if (error < 1) {
            minorCoord += minorStep;
            error += major;
        }
        // With segments 3 and 2, a line from 0 to 10 draws 0 to 3 and 5 to 8. A segment length
        // below 1 still uses up one step.
        if (--m_left <= 0) {
            m_index = (m_index + 1) % count;
            m_left = m_segments[size_t(m_index)];
            if (m_index % 2 == 1) {
                m_path.lineTo(m_current); // a dash ends here
            } else {
                m_path.moveTo(m_current); // a dash starts here
            }
            // The pattern changed exactly at the end point, which m_current already holds. Going
            // on would add a dash of no length when a new one has just started.
            if (step == major) {
                return;
            }
        }
    }
    // The line ends inside a dash, so the part walked so far is drawn up to the corner; the rest
    // follows with the next LineTo.
    if (m_index % 2 == 0) {
        m_path.lineTo(x, y);
    }
    m_current = QPoint(x, y);
}

// The label is measured first, then moved left by as much as its ink passes column end - 3. With x
// 50 and length 5, end is 45; ink reaching 43 moves the anchor from 43 to 42, which leaves columns
// 43 and 44 clear. Ink that stops short is not pulled right. The pen the painter had before is not
// put back.
QRect DrawLeftTick(QPainter& dc, const QPen& pen, int x, int y, int length, int labelY, const QString& label)
{
    dc.setPen(pen);
    dc.drawLine(x, y, x - length, y);
    dc.setPen(QColor(Qt::black));
    const int align = TA_RIGHT | TA_BASELINE;
    // Ink reaching the anchor's own column moves left: two clear pixels.
    const int end = x - length;
    const int inkRight = TextInkRect(dc.font(), end - 2, labelY, label, align).right();
    const int anchor = end - 2 - std::max(0, inkRight - (end - 3));
    DrawAnchoredText(dc, anchor, labelY, label, align);
    return TextInkRect(dc.font(), anchor, labelY, label, align);
}

bool LineMeetsBox(QPoint a, QPoint b, const QRect& box)
{
    if (box.isEmpty()) {
        return false;
    }
    // Clips the line to the box grown by half a pixel (Liang-Barsky).
    const double left = box.left() - 0.5, right = box.right() + 0.5;
    const double top = box.top() - 0.5, bottom = box.bottom() + 0.5;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // t0 and t1 bound the part of the line, as fractions from a to b, that is inside the sides
    // tested so far. From (0, 0) to (10, 0) with a box over columns 4 to 5 and rows -1 to 1, they
    // end at 0.35 and 0.55, so the line meets it.
    double t0 = 0, t1 = 1;
    const double sides[4][2] = {{-dx, a.x() - left}, {dx, right - a.x()}, {-dy, a.y() - top}, {dy, bottom - a.y()}};
    for (const auto& side : sides) {
        const double p = side[0], q = side[1];
        // The line runs parallel to this side, so it is either wholly outside it or not limited by
        // it. When a equals b all four sides come here, and the test becomes whether the point is
        // inside.
        if (p == 0) {
            if (q < 0) {
                return false;
            }
        } else if (p < 0) {
            t0 = std::max(t0, q / p);
        } else {
            t1 = std::min(t1, q / p);
        }
    }
    return t0 <= t1;
}

int TextSpace(const QFont& font)
{
    // The string's advance: a letter's alone ignores the letters' width.
    return std::max(2, QFontMetrics(font).horizontalAdvance(QStringLiteral(" ")));
}

// The box kept in m_boxes is grown by this text's own space, while m_texts keeps the bare ink so
// that NearText can apply the space of a later text's font. Between them the larger of the two
// spaces holds.
void LabelBoxes::AddText(const QRect& ink, const QFont& font, int escapement)
{
    if (!ink.isEmpty()) {
        const int space = std::max(m_pad, TextSpace(font));
        const bool upright = (escapement / 900) % 2 == 0;
        const int side = upright ? space : m_pad, end = upright ? m_pad : space;
        m_boxes.push_back(ink.adjusted(-side, -end, side, end));
        m_texts.push_back(ink);
    }
}

bool LabelBoxes::NearText(const QRect& box, int space) const
{
    const QRect near = box.adjusted(-space, -m_pad, space, m_pad);
    return std::any_of(m_texts.begin(), m_texts.end(), [&](const QRect& ink) { return ink.intersects(near); });
}

// Returns the first match in the order added, not the nearest. The pointer goes into m_boxes, so
// it is only good until the next box is added.
const QRect* LabelBoxes::Overlap(const QRect& box) const
{
    for (const QRect& placed : m_boxes) {
        if (placed.intersects(box)) {
            return &placed;
        }
    }
    return nullptr;
}

// Each hit moves the box strictly right when gap is not negative, so the loop ends. A hit whose
// right edge is 25 with gap 2 puts the left edge at 28. Past the limit the start box comes back
// still overlapping, so the caller has to test the result again.
QRect LabelBoxes::ShiftRight(QRect box, int gap, int limit) const
{
    const QRect start = box;
    while (const QRect* hit = Overlap(box)) {
        box.moveLeft(hit->right() + 1 + gap);
        if (box.right() > limit) {
            return start;
        }
    }
    return box;
}

QRect LabelBoxes::ShiftLeft(QRect box, int gap, int limit) const
{
    const QRect start = box;
    while (const QRect* hit = Overlap(box)) {
        box.moveRight(hit->left() - 1 - gap);
        if (box.left() < limit) {
            return start;
        }
    }
    return box;
}

// Tries each font in order with the whole text, then shorter cuts in the last font only. The
// result's clear flag tells whether a place was found; with no fonts the result is empty and not
// clear.
LabelBoxes::Placed LabelBoxes::Place(const std::vector<QFont>& fonts, int x, int y, const QString& text, int align,
                                     int left, int right, bool cut) const
{
    Placed last;
    int space = 0; // of the font tried
    auto fits = [&](const QRect& box) {
        return !Overlap(box) && !NearText(box, space) && box.left() >= left && box.right() <= right;
    };
    // At the anchor, else the nearer of the two places beside what is in the way.
    auto tryAt = [&](const QFont& font, const QString& s) {
        const QRect start = TextInkRect(font, x, y, s, align);
        last = {s, font, x, start, false};
        space = m_texts.empty() ? 0 : TextSpace(font);
        // A text without ink cannot collide with anything, so it counts as placed where it is.
        if (start.isEmpty()) {
            last.clear = true;
            return true;
        }
        QRect inside = start;
        // Brings the box inside the limits: with left 0, right 99 and a width of 20, its left edge
        // is held to 0 to 80. The inner max keeps the clamp's bounds in order for a text wider
        // than the room, which fits then turns down.
        inside.moveLeft(std::clamp(start.left(), left, std::max(left, right - start.width() + 1)));
        std::vector<QRect> candidates = {inside};
        // Past a text, its own space off it as well.
        const int gap = std::max(2, space);
        for (const QRect& from : {start, inside}) {
            candidates.push_back(ShiftLeft(from, gap, left));
            candidates.push_back(ShiftRight(from, gap, right));
        }
        // The least moved candidate comes first. Failed shifts return their overlapping start, so
        // they sort early but are rejected by fits.
        std::sort(candidates.begin(), candidates.end(), [&](const QRect& a, const QRect& b) {
            return std::abs(a.left() - start.left()) < std::abs(b.left() - start.left());
        });
        for (const QRect& box : candidates) {
            if (fits(box)) {
                // The anchor moves by as much as the ink did, so the text keeps its alignment when
                // drawn.
                last = {s, font, x + box.left() - start.left(), box, true};
                return true;
            }
        }
        return false;
    };
    for (const QFont& font : fonts) {
        if (tryAt(font, text)) {
            return last;
        }
    }
    if (fonts.empty() || !cut) {
        return last;
    }
    const QFont& font = fonts.back();
    const QFontMetrics metrics(font);
    // Each try allows nine tenths of the last width, so 100 gives 90, 81, 72. It stops once only
    // the ellipsis would be left, and last then still holds the previous try.
    for (int width = metrics.horizontalAdvance(text) * 9 / 10; width > 0; width = width * 9 / 10) {
        const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
        if (cut.isEmpty() || cut == QStringLiteral("\u2026")) {
            break;
        }
        if (tryAt(font, cut)) {
            return last;
        }
    }
    return last;
}

int DigitHeight(const QFont& font)
{
    return PaintedDigitHeight(font);
}

bool UnderGraphFloor(const QFont& font)
{
    return QFontMetrics(font).height() < kGraphMinTextHeight || DigitHeight(font) < kGraphMinDigitHeight;
}

QFont AboveGraphFloor(QFont font)
{
    // A face whose digits never get there stops at a generous size.
    const int limit = std::max(font.pixelSize(), 8 * kGraphMinTextHeight);
    // A font set in points has a pixelSize of -1 and is returned unchanged.
    while (UnderGraphFloor(font) && font.pixelSize() > 0 && font.pixelSize() < limit) {
        font.setPixelSize(font.pixelSize() + 1);
    }
    return font;
}

namespace {

QFont BuildGraphFont(int height, int width, int weight, int escapement)
{
    QFont font = AboveGraphFloor(MakeFont({QStringLiteral("helvetica"), std::max(height, kGraphMinTextHeight),
                                           width > 0 ? std::max(width, kGraphMinTextWidth) : 0, weight, escapement}));
    // The width asked for is met only to the face's rounding.
    for (int stretch = UprightStretch(font); DrawnAverageWidth(font) < kGraphMinTextWidth && stretch < 4000;) {
        stretch += 5;
        SetUprightStretch(font, stretch);
    }
    return font;
}

} // namespace

// The key holds the sizes as asked for, before any floor is applied. Fonts are returned by value,
// so a caller may resize its own without changing the cached one.
QFont MakeGraphFont(int height, int width, int weight, int escapement)
{
    // Layouts ask for the same few sizes again and again, and a size search
    // costs more than a layout; the face "helvetica" stands for is part of
    // the key.
    QFont face(QStringLiteral("helvetica"));
    face.setStyleHint(QFont::SansSerif);
    using Key = std::tuple<QString, QString, int, int, int, int>;
    Key key{QFont::substitutes(face.family()).join(QLatin1Char(',')), QFontInfo(face).family(), height, width, weight,
            escapement};
    // A thread's own, as fonts are; kept past the fonts' engines at exit.
    thread_local auto* made = new std::map<Key, QFont>;
    const auto found = made->find(key);
    if (found != made->end()) {
        return found->second;
    }
    const QFont font = BuildGraphFont(height, width, weight, escapement);
    // The whole cache is dropped when full, and later calls rebuild what they need.
    if (made->size() >= 1024) {
        made->clear();
    }
    made->emplace(std::move(key), font);
    return font;
}

namespace {

// The rows of an arrangement: each of the first rows - 1 lines alone, the
// rest side by side on the last row.
std::vector<std::vector<size_t>> TitleRows(size_t lines, size_t rows)
{
    std::vector<std::vector<size_t>> arranged(rows);
    for (size_t i = 0; i < lines; ++i) {
        arranged[std::min(i, rows - 1)].push_back(i);
    }
    return arranged;
}

// Lines on rows in this font, inside band about centre, or nothing when
// they do not fit.
std::vector<PlacedText> ArrangeTitleRows(const QFont& font, const std::vector<QString>& lines,
                                         const std::vector<std::vector<size_t>>& rows, int centre, const QRect& band,
                                         int align, int clear)
{
    const QFontMetrics metrics(font);
    const int apart = std::max(3 * metrics.horizontalAdvance(QLatin1Char(' ')), 5);
    // Each row's texts on one baseline at 0, left to right from x 0.
    struct Row
    {
        std::vector<QRect> inks;
        QRect ink;
    };
    std::vector<Row> laid;
    int height = 0;
    for (const std::vector<size_t>& row : rows) {
        Row r;
        int x = 0;
        for (const size_t i : row) {
            QRect ink = TextInkRect(font, 0, 0, lines[i], TA_LEFT | TA_BASELINE);
            if (ink.isEmpty()) {
                // A blank line gets a one pixel box on the baseline, so that its row still has a
                // size and a place.
                ink = QRect(0, -1, 1, 1);
            }
            ink.moveLeft(x);
            x = ink.right() + 1 + apart;
            r.inks.push_back(ink);
            r.ink = r.ink.united(ink);
        }
        if (r.ink.width() > band.width()) {
            return {};
        }
        height += r.ink.height();
        laid.push_back(r);
    }
    const int between = int(rows.size()) - 1;
    const int room = band.height() - height;
    if (room < between * clear) {
        return {};
    }
    // The block in the middle of the band, each row about the centre and
    // moved in from the band's sides.
    std::vector<PlacedText> placed;
    // Splits the spare height evenly above and below: a band of 40 with two rows of 10 and clear 4
    // starts the first row 8 down and leaves 8 under the second.
    int top = band.top() + (room - between * clear) / 2;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = laid[r];
        // The bounds are in order because rows wider than the band were turned away above.
        const int left = std::clamp(centre - row.ink.width() / 2, band.left(), band.right() - row.ink.width() + 1);
        const QPoint shift(left - row.ink.left(), top - row.ink.top());
        for (size_t k = 0; k < rows[r].size(); ++k) {
            const QString& text = lines[rows[r][k]];
            const QRect ink = row.inks[k].translated(shift);
            // Measuring the text at the origin with the caller's alignment gives the offset from
            // anchor to ink, which is then taken off the wanted ink position.
            const QRect at = TextInkRect(font, 0, 0, text, align);
            const QPoint anchor = at.isEmpty() ? QPoint(ink.left(), shift.y()) : ink.topLeft() - at.topLeft();
            placed.push_back({text, anchor, ink});
        }
        top += row.ink.height() + clear;
    }
    return placed;
}

} // namespace

std::vector<PlacedText> FitTitleLines(QFont& font, const std::vector<QString>& titleLines, int centre,
                                      const QRect& band, int align, int rowClear)
{
    std::vector<QString> lines = titleLines;
    const int largest = font.pixelSize();
    const int smallest = std::min(largest, MakeGraphFont(kGraphMinTextHeight, 0, font.weight() >= QFont::Bold ? 700 : 400)
                                               .pixelSize());
    int cutWidth = band.width();
    while (!lines.empty() && band.height() > 0 && band.width() > 0) {
        // Sizes run inside rows, so small letters on more rows win over large letters on fewer.
        // Only when every arrangement fails is a line dropped or cut.
        for (size_t rows = lines.size(); rows >= 1; --rows) {
            const std::vector<std::vector<size_t>> arranged = TitleRows(lines.size(), rows);
            for (int px = largest; px >= smallest; --px) {
                font.setPixelSize(px);
                const int firstInk = TextInkRect(font, 0, 0, lines[0], TA_LEFT | TA_BASELINE).height();
                const int clear = px > smallest ? std::max(rowClear, firstInk / 2) : rowClear;
                std::vector<PlacedText> placed = ArrangeTitleRows(font, lines, arranged, centre, band, align, clear);
                if (!placed.empty()) {
                    return placed;
                }
            }
        }
        if (lines.size() > 1) {
            lines.pop_back();
            continue;
        }
        // The font is at its smallest size here, so the cut is measured in those letters. The next
        // pass starts again from the largest size with the shorter text, and cutWidth shrinks by a
        // tenth each time.
        const QString cut = QFontMetrics(font).elidedText(lines[0], Qt::ElideRight, cutWidth);
        cutWidth = cutWidth * 9 / 10;
        if (cut.isEmpty() || cut == QString(QChar(0x2026)) || cutWidth <= 0) {
            break;
        }
        lines[0] = cut;
    }
    return {};
}

QString FitUpwardText(QFont& font, const QString& text, int x, int y, int room)
{
    QString fitted = text;
    // Reads font and fitted as they are at the time of the call. Turned by 900, the text's length
    // is the height of its ink.
    auto length = [&] { return TextInkRect(font, x, y, fitted, TA_CENTER | TA_BASELINE, 900).height(); };
    while (length() > room && UprightStretch(font) > 1) {
        const int now = UprightStretch(font);
        // Scales the stretch by room over length: 100 with a length of 120 and room for 90 gives
        // 75. Taking at least 1 off keeps the loop moving when rounding would leave it unchanged.
        const int stretch = std::max(1, std::min(now - 1, now * room / std::max(1, length())));
        QFont narrower = font;
        SetUprightStretch(narrower, stretch);
        if (DrawnAverageWidth(narrower) < kGraphMinTextWidth) {
            break;
        }
        font = narrower;
    }
    if (length() > room) {
        fitted = QFontMetrics(font).elidedText(fitted, Qt::ElideRight, room);
        // The cut above goes by advance, and the ink can still be longer. Each turn removes the
        // ellipsis and one letter, then puts the ellipsis back.
        while (!fitted.isEmpty() && length() > room) {
            fitted.chop(2);
            fitted += QChar(0x2026);
        }
        if (fitted.size() <= 1) {
            return {};
        }
    }
    return fitted;
}
