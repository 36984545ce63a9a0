#pragma once

#include <QString>

class QLabel;
class QSplitter;
class QStatusBar;
class QWidget;
class View;

// A frame that shows a graph's click read-outs (x and y texts).
class IGraphReadOut
{
public:
    virtual ~IGraphReadOut() = default;
    virtual void SetReadOut(const QString& x, const QString& y) = 0;
};

// A frame whose panes can take the whole width.
class IPaneMaximizer
{
public:
    virtual ~IPaneMaximizer() = default;
    virtual void MaximizePane(View* pane) = 0;
};

// The client of a graph frame: the splitter above a status bar of five read-out
// panes ("Left click to retrieve values", "X Value:", x, "Y Value:", y).
// Fills panes and returns the client widget; *statusBar gets the bar.
QWidget* MakeReadOutClient(QSplitter* splitter, QLabel* panes[5], QStatusBar** statusBar);
