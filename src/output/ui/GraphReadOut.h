#pragma once

#include <QString>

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
