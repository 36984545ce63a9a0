#pragma once

// A drawing checked at the least size its layout answers for a window:
// every text whole, inside, clear of the others and of the lines, in
// letters no smaller than a graph's, and a space off a text on its row.

#include "support/texts_apart.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/layout_fonts.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

// Every fault of the drawing at the size (drawn from 0, 0), in the face now
// set.
inline std::string FaultsAtSize(const std::function<void(QPainter&, const QRect&)>& draw,
                                QSize size)
{
    std::string faults = DrawFaults(draw, size, QPoint(0, 0));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    TextRecorder recorder;
    {
        QPainter dc(&image);
        draw(dc, QRect(QPoint(0, 0), size));
    }
    if (recorder.m_texts.empty()) {
        faults += "nothing written\n";
    }
    return faults + NearTextFaults(recorder.m_texts);
}

// The sizes users give a window: large, short, small, tall and narrow.
inline const std::vector<QSize> kWindowSizes = {{1600, 970}, {1070, 400}, {800, 300}, {420, 970}};

// For each size shown (by default the window sizes), in each face: the
// least size the layout answers is no smaller than the size shown, and the
// drawing holds there. Each fault led by the face and the sizes.
inline std::string LeastSizeFaults(const std::function<QSize(QSize)>& least,
                                   const std::function<void(QPainter&, const QRect&)>& draw,
                                   const std::vector<QSize>& windows = kWindowSizes)
{
    std::string faults;
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty()) {
            return scoped.Missing();
        }
        for (const QSize window : windows) {
            const QSize size = least(window);
            const std::string where = std::string(face) + ", " + std::to_string(window.width()) +
                                      " x " + std::to_string(window.height()) + " (least " +
                                      std::to_string(size.width()) + " x " +
                                      std::to_string(size.height()) + "):\n";
            if (size.width() < window.width() || size.height() < window.height()) {
                faults += where + "smaller than the window\n";
                continue;
            }
            const std::string found = FaultsAtSize(draw, size);
            if (!found.empty()) {
                faults += where + found;
            }
        }
    }
    return faults;
}
