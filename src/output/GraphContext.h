#pragma once

#include <QSize>
#include <QString>

class DateTime;
class QPainter;

// What a graph needs to know about the device it draws on: whether it is a
// printer, the printable page, and the printer's pixels per inch over the
// screen's (line widths scale by it).
struct GraphDrawContext
{
    bool bPrinting = false;
    QSize page;
    double dpiRatio = 1.0;

    static GraphDrawContext FromPainter(const QPainter& dc);
    // A printing width: scaled when the printer is finer than the screen.
    int Scaled(int width) const { return bPrinting && dpiRatio > 1 ? int(width * dpiRatio) : width; }
};

// The footer stamp of every graph, with the time the data was handed over.
QString GraphStamp(const DateTime& created);
