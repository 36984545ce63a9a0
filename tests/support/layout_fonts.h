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
#include <QPainter>
#include <QString>

#include <algorithm>
#include <functional>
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
inline std::string LayoutFaults(const std::vector<DrawnText>& texts, const std::vector<DrawnLine>& lines,
                                const QRect& window)
{
    const QRect inside = window.adjusted(1, 1, -1, -1);
    std::vector<QRect> boxes;
    std::string faults;
    for (const DrawnText& t : texts) {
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
// kGraphMinTextHeight, digits (in a text holding any) whose ink stands
// lower than kGraphMinDigitHeight, or letters narrower on average than the
// narrowest.
inline std::string SmallTextFaults(const std::vector<DrawnText>& texts)
{
    std::string faults;
    for (const DrawnText& t : texts) {
        const QFontMetrics metrics(t.font);
        const bool digits = std::any_of(t.text.begin(), t.text.end(), [](QChar c) { return c.isDigit(); });
        const int digitInk = metrics.tightBoundingRect(QStringLiteral("0123456789")).height();
        if (metrics.height() < kGraphMinTextHeight || (digits && digitInk < kGraphMinDigitHeight) ||
            metrics.averageCharWidth() < kGraphMinTextWidth) {
            faults += "\"" + t.text.toStdString() + "\" in letters " + std::to_string(metrics.height()) +
                      " high, digits " + std::to_string(digitInk) + " high, " +
                      std::to_string(metrics.averageCharWidth()) + " wide\n";
        }
    }
    return faults;
}

// Texts against the window and each other only.
inline std::string LayoutFaults(const std::vector<DrawnText>& texts, const QRect& window)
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
    return LayoutFaults(recorder.m_texts, device.m_lines, window) + SmallTextFaults(recorder.m_texts);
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
