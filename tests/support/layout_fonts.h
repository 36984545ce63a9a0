#pragma once

// Layout checks of drawings under named sans faces, whatever the machine
// resolves "helvetica" to: the wide face a plain Debian falls back to and
// narrower ones of Helvetica's metrics. tools/install-deps installs them.

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/drawn_lines.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Where a checked window starts on its device, unless a drawing needs 0, 0.
inline const QPoint kLayoutOrigin(7, 5);

// What a layout check looks at: texts against texts and drawn lines, or
// (for a drawing not yet clear of its lines) texts against texts only.
enum class LayoutCheck { TextsAndLines, TextsOnly };

// Clear pixels a text keeps between its ink and any line drawn, as the
// drawings promise for labels beside their ticks.
inline constexpr int kTextLineGap = 2;

// Every text written must lie inside the window's inner edge, clear of
// every other text and kTextLineGap pixels clear of every line drawn. The
// faults as one line each.
inline std::string LayoutFaults(const std::vector<LaidText>& texts, const std::vector<DrawnLine>& lines,
                                const QRect& window)
{
    const QRect inside = window.adjusted(1, 1, -1, -1);
    std::vector<QRect> boxes;
    std::string faults;
    for (const LaidText& t : texts) {
        boxes.push_back(
            TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement));
        const QRect& box = boxes.back();
        if (!box.isEmpty() && !inside.contains(box)) {
            faults += "outside: \"" + t.text.toStdString() + "\"\n";
        }
        const QRect near = box.isEmpty() ? box : box.adjusted(-kTextLineGap, -kTextLineGap, kTextLineGap, kTextLineGap);
        if (std::any_of(lines.begin(), lines.end(), [&](const DrawnLine& l) { return LineCrosses(l, near); })) {
            faults += "\"" + t.text.toStdString() + "\" over a line\n";
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (boxes[i].intersects(boxes[j])) {
                faults += "\"" + texts[i].text.toStdString() + "\" over \"" +
                          texts[j].text.toStdString() + "\"\n";
            }
        }
    }
    return faults;
}

// Texts written in letters under the graphs' smallest: a line lower than
// kGraphMinTextHeight, digits (in a text holding any) whose painted ink
// stands lower than kGraphMinDigitHeight, or letters narrower on average
// than the narrowest.
inline std::string SmallTextFaults(const std::vector<LaidText>& texts)
{
    std::string faults;
    for (const LaidText& t : texts) {
        const QFontMetrics metrics(t.font);
        const bool digits = std::any_of(t.text.begin(), t.text.end(), [](QChar c) { return c.isDigit(); });
        const int digitInk = DigitHeight(t.font);
        if (metrics.height() < kGraphMinTextHeight || (digits && digitInk < kGraphMinDigitHeight) ||
            metrics.averageCharWidth() < kGraphMinTextWidth) {
            faults += "\"" + t.text.toStdString() + "\" in letters " + std::to_string(metrics.height()) +
                      " high, digits " + std::to_string(digitInk) + " high, " +
                      std::to_string(metrics.averageCharWidth()) + " wide\n";
        }
    }
    return faults;
}

// The painted height of the digits of a text where a drawing put it on
// the image: for each run of digits, the rows (columns, for upward text)
// of real ink (RealInkRows) in its cell and the text's ink, a pixel's ink
// being how far it stands out from the background there. The lowest run
// counts; -1 when the text has no digits or no ink there.
inline int DrawnDigitRows(const QImage& image, const LaidText& t)
{
    const QFontMetrics metrics(t.font);
    const QPoint offset = AnchorOffset(metrics, t.text, t.align);
    const QRect ink = TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
    const bool upward = t.escapement == 900;
    int lowest = -1;
    for (qsizetype i = 0; i < t.text.size();) {
        if (!t.text[i].isDigit()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < t.text.size() && t.text[j].isDigit()) {
            ++j;
        }
        // The run's cell in text space, then on the image.
        const int u0 = offset.x() + metrics.horizontalAdvance(t.text.left(i));
        const int u1 = offset.x() + metrics.horizontalAdvance(t.text.left(j));
        const QRect cell(QPoint(u0, offset.y() - metrics.ascent()), QPoint(u1 - 1, offset.y() + metrics.descent()));
        QRect box = upward ? QRect(QPoint(t.anchor.x() + cell.top(), t.anchor.y() - cell.right()),
                                   QPoint(t.anchor.x() + cell.bottom(), t.anchor.y() - cell.left()))
                           : cell.translated(t.anchor);
        box &= ink.adjusted(-1, -1, 1, 1) & image.rect();
        i = j;
        if (box.isEmpty()) {
            continue;
        }
        // The background: the commonest colour in the box.
        std::map<QRgb, int> colours;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                ++colours[image.pixel(x, y) & 0xffffff];
            }
        }
        const QRgb ground = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
        auto strength = [&](int x, int y) {
            const QRgb p = image.pixel(x, y);
            return std::max({std::abs(qRed(p) - qRed(ground)), std::abs(qGreen(p) - qGreen(ground)),
                             std::abs(qBlue(p) - qBlue(ground))});
        };
        // Across the text's height: rows upright, columns upward.
        const int across = upward ? box.height() : box.width();
        const int tall = upward ? box.width() : box.height();
        std::vector<int> ink(size_t(across) * size_t(tall));
        for (int k = 0; k < tall; ++k) {
            for (int m = 0; m < across; ++m) {
                ink[size_t(k) * size_t(across) + size_t(m)] =
                    upward ? strength(box.left() + k, box.top() + m) : strength(box.left() + m, box.top() + k);
            }
        }
        if (*std::max_element(ink.begin(), ink.end()) < 48) {
            continue;
        }
        const int rows = RealInkRows(ink, across, tall);
        lowest = lowest < 0 ? rows : std::min(lowest, rows);
    }
    return lowest;
}

// Texts whose digits stand lower than kGraphMinDigitHeight painted rows on
// the image the drawing made.
inline std::string DigitInkFaults(const QImage& image, const std::vector<LaidText>& texts)
{
    std::string faults;
    for (const LaidText& t : texts) {
        const int rows = DrawnDigitRows(image, t);
        if (rows >= 0 && rows < kGraphMinDigitHeight) {
            faults += "\"" + t.text.toStdString() + "\" with digits " + std::to_string(rows) + " painted rows high\n";
        }
    }
    return faults;
}

// The drawing made on a white image of the size, and the digit faults seen
// on it.
inline std::string DrawnInkFaults(const std::function<void(QPainter&)>& draw, QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    TextRecorder recorder;
    {
        QPainter dc(&image);
        draw(dc);
    }
    return DigitInkFaults(image, recorder.m_texts);
}

// Texts against the window and each other only.
inline std::string LayoutFaults(const std::vector<LaidText>& texts, const QRect& window)
{
    return LayoutFaults(texts, {}, window);
}

// Draws onto a device of the size, offset by a margin so that the window's
// own rectangle is checked and not the device's, and returns the faults,
// letters under the graphs' smallest among them. A
// drawing that always starts at 0, 0 is given the origin 0, 0.
inline std::string DrawFaults(const std::function<void(QPainter&, const QRect&)>& draw, QSize size,
                              QPoint origin = kLayoutOrigin, LayoutCheck check = LayoutCheck::TextsAndLines)
{
    const QRect window(origin, size);
    LineRecordingDevice device(size + QSize(14, 10));
    TextRecorder recorder;
    {
        QPainter dc(&device);
        draw(dc, window);
    }
    if (check == LayoutCheck::TextsOnly) {
        device.m_lines.clear();
    }
    return LayoutFaults(recorder.m_texts, device.m_lines, window) + SmallTextFaults(recorder.m_texts) +
           DrawnInkFaults([&](QPainter& dc) { draw(dc, window); }, size + QSize(14, 10));
}

// The faults of a drawing under each face, each line led by the face.
inline std::string DrawFaultsInEachFace(const std::function<void(QPainter&, const QRect&)>& draw,
                                        QSize size, QPoint origin = kLayoutOrigin,
                                        LayoutCheck check = LayoutCheck::TextsAndLines)
{
    std::string faults;
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        const std::string missing = scoped.Missing();
        if (!missing.empty()) {
            faults += missing + "\n";
            continue;
        }
        const std::string found = DrawFaults(draw, size, origin, check);
        if (!found.empty()) {
            faults += std::string(face) + ":\n" + found;
        }
    }
    return faults;
}
