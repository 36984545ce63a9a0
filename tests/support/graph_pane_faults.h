#pragma once

// What a graph pane shows at its size, checked as a user would look at it:
// no text over another text or a line, none outside the drawing, none in
// letters under the smallest, and every text the graph writes with room to
// spare unless the pane scrolls.

#include "output/GraphRoom.h"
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
    // A resize settles on its exact fit a moment after its last step.
    for (DrawingScroller* scroller : window.findChildren<DrawingScroller*>()) {
        scroller->Settle();
    }
    QApplication::processEvents();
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
    std::string faults = LayoutFaults(recorder.m_texts, device.m_lines, window) + SmallTextFaults(recorder.m_texts);
    if (!pane.IsScrolling()) {
        const GraphDrawing draw = [&](QPainter& dc, const QRect& r) { pane.MeasureGraph(dc, r); };
        QStringList shown = DrawnTexts(draw, size).texts;
        for (const QString& text : RoomyTexts(draw, size.width()).texts) {
            if (!shown.removeOne(text)) {
                faults += "\"" + text.toStdString() + "\" left out with no scroll bar\n";
            }
        }
    }
    return faults;
}
