#pragma once

#include <QScrollArea>
#include <QSize>

// A scroll area round a drawn view: the view fills the area and is drawn at
// its size, but never smaller than its least size; a smaller area scrolls.
class DrawingScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    // Takes view as its widget; least is the smallest size it is drawn at
    // (the view's minimum size, which it may raise later).
    DrawingScrollArea(QWidget* view, QSize least, QWidget* parent = nullptr);

    // What the view asks for, whole: a scroll area's own hint is capped at
    // a few dozen lines of text.
    QSize sizeHint() const override;
};
