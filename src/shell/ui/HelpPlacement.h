#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

#include <vector>

class QWidget;

// What the help keeps off in the window it explains, in screen places.
struct HelpKeepOff
{
    // Push, tool, check and radio buttons and the tabs of tab bars.
    QRegion buttons;
    // Boxes that take a value: line edits, spin and date boxes, combo
    // boxes, editable texts and grids whose cells can be typed into.
    std::vector<QRect> inputs;
    // The input with the keyboard focus; empty for none.
    QRect focused;
};

// What the help keeps off in the window it explains: its own buttons and
// inputs, its document windows and pages included, and what its main
// window shows round the document window it explains (the toolbar).
HelpKeepOff HelpKeepOffOf(const QWidget* explained);

// Where a window of the frame size goes beside a window, inside the
// screen's free area: to the right where it has room, else the left. Else
// where it covers no button and the fewest inputs, never the focused one,
// and else none of the window where it can: at a side narrowed to the room
// there, above or below shortened to the room there, or between the
// buttons and inputs at a side or across the window; never below its least
// size, the taller the better. Only where every place covers a button, on
// the side with more room.
QRect PlaceHelpBeside(const QRect& window, const HelpKeepOff& keepOff, const QSize& frame, const QSize& least,
                      const QRect& screen);
