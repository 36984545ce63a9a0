#pragma once

// What a graph pane shows at its size, checked as a user would look at it:
// no text over another text or a line, none outside the drawing, none in
// letters under the smallest, and every text the graph writes with room to
// spare unless the pane scrolls.

#include "output/ui/GraphPane.h"
#include "platform/draw/DrawTools.h"
#include "platform/ui/DrawingScroller.h"
#include "support/drawn_lines.h"
#include "support/layout_fonts.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <string>

// The sizes a user gives a graph window: short and wide, smaller still, and
// maximised in the program's window (the empty size).
inline const QSize kGraphWindowSizes[] = {QSize(1070, 400), QSize(800, 300), QSize()};

inline std::string WindowSizeName(QSize size)
{
    return size.isEmpty() ? "maximised" : std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// Shows a window at one of those sizes, laid out.
inline void ShowAtSize(QMdiSubWindow& window, QSize size)
{
    if (size.isEmpty()) {
        window.showMaximized();
    } else {
        window.showNormal();
        window.resize(size);
    }
    QApplication::processEvents();
}

// The texts the pane's graph writes at a size, sorted.
inline QStringList WrittenAt(GraphPane& pane, QSize size)
{
    LineRecordingDevice device(size);
    TextRecorder recorder;
    {
        QPainter dc(&device);
        pane.MeasureGraph(dc, QRect(QPoint(0, 0), size));
    }
    QStringList texts;
    for (const LaidText& t : recorder.m_texts) {
        texts << t.text;
    }
    texts.sort();
    return texts;
}

inline std::string PaneFaults(GraphPane& pane)
{
    const QSize size = pane.size();
    const QRect window(kLayoutOrigin, size);
    LineRecordingDevice device(size + QSize(14, 10));
    TextRecorder recorder;
    {
        QPainter dc(&device);
        pane.MeasureGraph(dc, window);
    }
    std::string faults = LayoutFaults(recorder.m_texts, device.m_lines, window) + SmallTextFaults(recorder.m_texts) +
                         DrawnInkFaults([&](QPainter& dc) { pane.MeasureGraph(dc, window); }, size + QSize(14, 10));
    if (!pane.IsScrolling()) {
        // What a large screen's window shows, all of it here too.
        QStringList shown = WrittenAt(pane, size);
        for (const QString& text : WrittenAt(pane, size.expandedTo(QSize(1600, 1000)))) {
            if (!shown.removeOne(text)) {
                faults += "\"" + text.toStdString() + "\" left out with no scroll bar\n";
            }
        }
    }
    return faults;
}
