/*
 * Wraps a view in a resizable scroll area; the view's minimum size decides when scrolling starts,
 * and the size hint adds the frame's width on both sides.
 */
#include "platform/ui/DrawingScrollArea.h"

#include <QWidget>

DrawingScrollArea::DrawingScrollArea(QWidget* view, QSize least, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Base);
    view->setMinimumSize(least);
    setWidget(view);
}

QSize DrawingScrollArea::sizeHint() const
{
    const QWidget* view = widget();
    if (!view)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return view->sizeHint().expandedTo(view->minimumSize()) + QSize(frame, frame);
}
