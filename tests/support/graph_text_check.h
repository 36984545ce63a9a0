#pragma once

// A drawn view as its window shows it: its layout, its letters, and the
// texts the window neither shows nor lets the user scroll to.

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/ui/View.h"
#include "support/drawing_face.h"
#include "support/drawn_lines.h"
#include "support/layout_fonts.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QScrollBar>
#include <QWidget>

#include <string>
#include <vector>

// The faults of a view as its window shows it, drawn at its own size in
// the face the drawings get now: texts outside it, over one another or a
// line, or in letters too small (digits measured on the painted image
// too); and texts outside the part its scroll area shows while no scroll
// bar is there to reach them.
inline std::string ShownViewFaultsInThisFace(View& view, std::vector<LaidText>* written = nullptr)
{
    auto* area = view.parentWidget() ? qobject_cast<QAbstractScrollArea*>(view.parentWidget()->parentWidget())
                                     : nullptr;
    const QWidget* port = area ? area->viewport() : nullptr;
    const QRect shown = port ? QRect(view.mapFrom(port, QPoint(0, 0)), port->size()) & view.rect() : view.rect();
    const bool across = area && area->horizontalScrollBar()->isVisible();
    const bool down = area && area->verticalScrollBar()->isVisible();
    LineRecordingDevice device(view.size());
    TextRecorder recorder;
    {
        QPainter dc(&device);
        view.OnDraw(dc);
    }
    std::string found = LayoutFaults(recorder.m_texts, device.m_lines, view.rect()) +
                        SmallTextFaults(recorder.m_texts) +
                        DrawnInkFaults([&](QPainter& dc) { view.OnDraw(dc); }, view.size());
    for (const LaidText& t : recorder.m_texts) {
        const QRect ink = TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
        const bool outAcross = ink.left() < shown.left() || ink.right() > shown.right();
        const bool outDown = ink.top() < shown.top() || ink.bottom() > shown.bottom();
        if ((outAcross && !across) || (outDown && !down)) {
            found += "\"" + t.text.toStdString() + "\" out of sight, no scroll bar\n";
        }
    }
    if (recorder.m_texts.empty()) {
        found += "nothing written\n";
    }
    if (written) {
        *written = recorder.m_texts;
    }
    return found;
}

// The same in each face, each face's faults led by its name.
inline std::string ShownViewFaults(View& view)
{
    std::string faults;
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty()) {
            return scoped.Missing();
        }
        const std::string found = ShownViewFaultsInThisFace(view);
        if (!found.empty()) {
            faults += std::string(face) + ":\n" + found;
        }
    }
    return faults;
}
