#pragma once

// Layout checks of drawings under named sans faces, whatever the machine
// resolves "helvetica" to: the wide face a plain Debian falls back to and a
// narrower one of Helvetica's metrics. tools/install-deps installs both.

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

// Every text written must lie inside the window's inner edge and clear of
// every other text. The faults as one line each.
inline std::string LayoutFaults(const std::vector<DrawnText>& texts, const QRect& window)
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

// Draws into an image of the size, offset by a margin so that the window's
// own rectangle is checked and not the image's, and returns the faults. A
// drawing that always starts at 0, 0 is given the origin 0, 0.
inline std::string DrawFaults(const std::function<void(QPainter&, const QRect&)>& draw, QSize size,
                              QPoint origin = QPoint(7, 5))
{
    const QRect window(origin, size);
    QImage image(size + QSize(14, 10), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    TextRecorder recorder;
    draw(dc, window);
    return LayoutFaults(recorder.m_texts, window);
}

// The faults of a drawing under each face, each line led by the face.
inline std::string DrawFaultsInEachFace(const std::function<void(QPainter&, const QRect&)>& draw,
                                        QSize size, QPoint origin = QPoint(7, 5))
{
    std::string faults;
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        const std::string missing = scoped.Missing();
        if (!missing.empty()) {
            faults += missing + "\n";
            continue;
        }
        const std::string found = DrawFaults(draw, size, origin);
        if (!found.empty()) {
            faults += std::string(face) + ":\n" + found;
        }
    }
    return faults;
}
