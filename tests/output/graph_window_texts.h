#pragma once

// A graph window as a user sees it at the sizes users give it, in each
// face: every text whole, apart from the others (a space, on one row) and
// the lines, readable and reachable by scrolling, and none left out or cut
// short of what a roomy drawing writes. A paint changes neither the view's size nor its drawing.

#include "support/texts_apart.h"
#include "output/ui/GraphPane.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/graph_text_check.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <string>
#include <vector>

// Large, short, small, and tall and narrow.
inline const QSize kUserWindowSizes[] = {{1600, 970}, {1070, 400}, {800, 300}, {420, 970}};

inline std::string SizeName(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

inline QStringList SortedTexts(const std::vector<LaidText>& written)
{
    QStringList texts;
    for (const LaidText& t : written) {
        texts << t.text;
    }
    texts.sort();
    return texts;
}

// What the pane's graph writes drawn at a size.
inline QStringList TextsPaintedAt(GraphPane& pane, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    TextRecorder recorder;
    {
        QPainter dc(&image);
        pane.PaintGraph(dc, QRect(QPoint(0, 0), size));
    }
    return SortedTexts(recorder.m_texts);
}

// Shows the window at the size, its pane measured in the face now set.
inline void ShowWindowAt(QMdiSubWindow& window, GraphPane& pane, QSize size)
{
    window.showNormal();
    window.resize(size);
    pane.DrawingChanged();
    QApplication::processEvents();
}

// The pane's faults as the window shows it now, in the face now set.
inline std::string ShownPaneFaults(GraphPane& pane)
{
    std::vector<LaidText> written;
    std::string faults = ShownViewFaultsInThisFace(pane, &written);
    faults += NearTextFaults(written);
    const QStringList roomy = TextsPaintedAt(pane, pane.size().expandedTo(QSize(2400, 1500)));
    const QStringList shown = SortedTexts(written);
    if (shown != roomy) {
        faults += "written: \"" + shown.join("\", \"").toStdString() + "\"\nroomy: \"" +
                  roomy.join("\", \"").toStdString() + "\"\n";
    }
    const QSize size = pane.size();
    const int version = pane.DrawingVersion();
    pane.repaint();
    QApplication::processEvents();
    if (pane.size() != size || pane.DrawingVersion() != version) {
        faults += "a paint changed the view\n";
    }
    return faults;
}

// The pane's faults at each size users give the window, in each face.
inline std::string GraphWindowFaults(QMdiSubWindow& window, GraphPane& pane)
{
    std::string faults;
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty()) {
            return scoped.Missing();
        }
        for (const QSize size : kUserWindowSizes) {
            ShowWindowAt(window, pane, size);
            const std::string found = ShownPaneFaults(pane);
            if (!found.empty()) {
                faults += std::string(face) + ", " + SizeName(size) + " (drawn " + SizeName(pane.size()) + "):\n" + found;
            }
        }
    }
    return faults;
}
