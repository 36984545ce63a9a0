#pragma once

#include <QString>

#include <functional>

class QFont;
class QPagedPaintDevice;
class QPainter;
class QRectF;

// How plain text goes on paper: margins in inches from the paper's edges.
// bToPageEdge lets lines run to the paper's right edge (the right margin is
// not used); bWrap breaks long lines at the right margin, else a long line
// stays one line and is cut where the body ends.
struct TextPageFormat
{
    double dLeft = 0.5;
    double dTop = 0.5;
    double dRight = 0.5;
    double dBottom = 0.5;
    bool bToPageEdge = false;
    bool bWrap = false;
};

// Paints text page by page with painter: paper is the whole sheet in the
// painter's coordinates, dpi its resolution; newPage starts the next sheet
// (false stops). Each page is painted once. Returns the pages painted; 0
// when not one line fits the page (nothing is painted).
int PaintTextPages(QPainter& painter, const QRectF& paper, double dpi, const QString& text,
                   const QFont& font, const TextPageFormat& format,
                   const std::function<bool()>& newPage);

// Prints text on device (a printer or a PDF writer) as the job docName.
// Returns the pages printed; 0 when nothing could be printed.
int PrintTextPages(QPagedPaintDevice& device, const QString& docName, const QString& text,
                   const QFont& font, const TextPageFormat& format);
