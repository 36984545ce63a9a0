#pragma once

#include <functional>

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

// The place a user scrolled an area to is kept while its bars reach less
// far (a maximised window put back to its own size while another is in
// front, a window made larger) and shown again as soon as they reach it.
// Once per area; a second call changes nothing.
void KeepScrollPlace(QAbstractScrollArea* area);
// The same for every scrolled area inside the widget.
void KeepScrollPlaces(QWidget* widget);
// The same for one bar whose place is kept where place() points: null
// while the bar has no place to keep.
void KeepScrollPlace(QScrollBar* bar, std::function<int*()> place);
