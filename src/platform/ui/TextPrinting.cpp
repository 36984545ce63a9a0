/*
 * Lays out plain text as pages of evenly spaced lines and paints them with QPainter.
 * PrintTextPages readies the device, works out the sheet in the painter's coordinates and hands
 * over to PaintTextPages, which asks its callback for each further sheet. Both take the body and
 * line count from Geometry, so the check made before a job starts agrees with the painting.
 */
#include "platform/ui/TextPrinting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {

struct PageGeometry
{
    QRectF body;
    double lineHeight = 0;
    int linesPerPage = 0;
};

// Margins are inches times dpi: a sheet 1100 units high at 100 dpi with half-inch margins leaves a
// body of 1000, and a line spacing of 15 gives floor(66.67) = 66 lines. Margins that leave no body
// keep linesPerPage at 0, which callers test.
PageGeometry Geometry(const QRectF& paper, double dpi, const QFontMetricsF& fm,
                      const TextPageFormat& format)
{
    PageGeometry g;
    const double left = paper.left() + format.dLeft * dpi;
    const double right = format.bToPageEdge ? paper.right() : paper.right() - format.dRight * dpi;
    const double top = paper.top() + format.dTop * dpi;
    const double bottom = paper.bottom() - format.dBottom * dpi;
    g.body = QRectF(QPointF(left, top), QPointF(right, bottom));
    g.lineHeight = fm.lineSpacing();
    if (g.body.width() > 0 && g.body.height() > 0 && g.lineHeight > 0)
        g.linesPerPage = static_cast<int>(std::floor(g.body.height() / g.lineHeight));
    return g;
}

// Text ending in two line ends keeps one blank line. Empty text gives no lines, and PaintTextPages
// then still counts one blank page.
QStringList SourceLines(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

int PaintTextPages(QPainter& painter, const QRectF& paper, double dpi, const QString& text,
                   const QFont& font, const TextPageFormat& format,
                   const std::function<bool()>& newPage)
{
    painter.setFont(font);
    const QFontMetricsF fm(painter.font(), painter.device());
    const PageGeometry g = Geometry(paper, dpi, fm, format);
    // A page that takes no line would never end the job.
    if (g.linesPerPage < 1)
        return 0;

    QTextOption option;
    option.setWrapMode(format.bWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::NoWrap);
    option.setTabStopDistance(8 * fm.horizontalAdvance(QLatin1Char(' ')));

    const QFont deviceFont = painter.font();
    painter.setClipRect(g.body);
    int pages = 1;
    int onPage = 0;
    for (const QString& line : SourceLines(text)) {
        QTextLayout layout(line, deviceFont, painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine())
            tl.setLineWidth(g.body.width());
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            // Checked before a line is drawn, so 132 lines at 66 a page end on page 2 with no
            // blank third sheet.
            if (onPage == g.linesPerPage) {
                if (!newPage())
                    return pages;
                // A new sheet may come with a fresh painter state.
                painter.setFont(deviceFont);
                painter.setClipRect(g.body);
                ++pages;
                onPage = 0;
            }
            // draw adds the line's own position to the point given, so it is subtracted here to
            // keep the fixed pitch.
            const QTextLine tl = layout.lineAt(i);
            // Lines sit on a fixed pitch, whatever the glyphs' own heights.
            const QPointF at(g.body.left() - tl.x(),
                             g.body.top() + onPage * g.lineHeight - tl.y());
            tl.draw(&painter, at);
            ++onPage;
        }
    }
    painter.setClipping(false);
    return pages;
}

int PrintTextPages(QPagedPaintDevice& device, const QString& docName, const QString& text,
                   const QFont& font, const TextPageFormat& format)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (printer)
        printer->setDocName(docName);
    else if (auto* pdf = dynamic_cast<QPdfWriter*>(&device))
        pdf->setTitle(docName);
    const double dpi = device.logicalDpiY();
    // The painter starts at the printable area's corner unless the printer
    // prints on the full page.
    const QPageLayout layout = device.pageLayout();
    QRectF paper = layout.fullRectPixels(int(dpi));
    // The sheet's corner then lies up and left of the painter's origin: with 25 unprintable pixels
    // at the left, paper.left() is -25 and a 300 pixel margin puts the body at 275.
    if (!printer || !printer->fullPage())
        paper.translate(-layout.paintRectPixels(int(dpi)).topLeft());
    {
        // Tested before begin, so a page too small for one line returns without starting a job.
        const QFontMetricsF fm(font, &device);
        if (Geometry(paper, dpi, fm, format).linesPerPage < 1)
            return 0;
    }
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const int pages = PaintTextPages(painter, paper, dpi, text, font, format,
                                     [&device] { return device.newPage(); });
    painter.end();
    return pages;
}
