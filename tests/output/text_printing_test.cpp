/*
 * Paints text onto in-memory Letter pages at 72 dots per inch and looks for dark pixels where
 * lines, margins and page breaks should fall. One pixel equals one point, so an inch is 72 pixels
 * and the rectangles can be worked out by hand. Paint runs PaintTextPages with a callback that
 * moves the painter to a new image, and the tests compare the returned page count with the images
 * made. The last test goes through PrintTextPages and counts the pages in a real PDF.
 */
#include "platform/ui/TextPrinting.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Letter paper at 72 dots per inch, one image per page.
class ImagePages
{
public:
    ImagePages() { Next(); }

    // The reference points into the vector, so Next may invalidate it by reallocating. Fetch it
    // again after each page change.
    QImage& Current() { return pages.back(); }
    bool Next()
    {
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setDotsPerMeterX(2835); // 72 dpi
        page.setDotsPerMeterY(2835);
        pages.push_back(page);
        return true;
    }

    std::vector<QImage> pages;
};

QFont Mono()
{
    QFont font(QStringLiteral("courier new"));
    font.setPointSize(8);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Pixels of grey 160 or lighter count as blank, so faint antialiasing at a glyph's edge is not
// taken for ink.
bool HasInk(const QImage& image, const QRect& area)
{
    // Clipping keeps pixel() inside the image. QRect's right() and bottom() are inclusive, hence
    // the <= in both loops.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

// Paints text on image pages (each painted into the page it belongs to).
int Paint(ImagePages& pages, const QString& text, const TextPageFormat& format)
{
    QPainter painter(&pages.Current());
    const int n = PaintTextPages(painter, QRectF(0, 0, 612, 792), 72, text, Mono(), format, [&] {
        // The painter must let go of the old image before Next, because push_back may move the
        // images it paints on.
        painter.end();
        pages.Next();
        return painter.begin(&pages.Current());
    });
    painter.end();
    return n;
}

TextPageFormat ReportFormat()
{
    TextPageFormat format;
    // Half an inch is 36 pixels here, which is where the first line and the left edge of the text
    // start.
    format.dLeft = format.dTop = format.dBottom = 0.5;
    format.bToPageEdge = true;
    return format;
}

TEST(TextPrinting, LongLineStaysOneLineAndRunsToThePageEdge)
{
    ImagePages pages;
    // The printable width is 612 - 36 = 576 pixels, so 300 letters overrun it as soon as a letter
    // is wider than 2 pixels.
    const QString text = QString(300, QLatin1Char('H')) + QStringLiteral("\nH\n");
    ASSERT_EQ(Paint(pages, text, ReportFormat()), 1);
    const QImage& page = pages.pages[0];
    const int lineHeight = QFontMetrics(Mono(), &page).lineSpacing();
    // Half an inch of blank paper at the left and the top.
    EXPECT_FALSE(HasInk(page, QRect(0, 0, 34, 792)));
    EXPECT_FALSE(HasInk(page, QRect(0, 0, 612, 34)));
    // The first line reaches the right edge of the paper.
    EXPECT_TRUE(HasInk(page, QRect(600, 36, 12, lineHeight)));
    // The second line is the short one, not the rest of the first.
    EXPECT_TRUE(HasInk(page, QRect(36, 36 + lineHeight, 12, lineHeight)));
    EXPECT_FALSE(HasInk(page, QRect(60, 36 + lineHeight, 552, lineHeight)));
}

TEST(TextPrinting, PagesFollowTheLineCount)
{
    ImagePages probe;
    const double lineHeight = QFontMetricsF(Mono(), &probe.Current()).lineSpacing();
    // Top and bottom margins take 72 of the 792 points. With a line height of 9, for example, 720
    // / 9 gives 80 lines a page; floor drops a line that fits only in part.
    const int perPage = static_cast<int>(std::floor((792 - 72) / lineHeight));
    const struct
    {
        int lines;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {perPage, 1}, {perPage + 1, 2}, {3 * perPage, 3}};
    // Empty text still makes one page, and a text that exactly fills its pages must not add a
    // blank one for its final newline.
    for (const auto& c : cases) {
        QString text;
        for (int i = 0; i < c.lines; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        ImagePages pages;
        EXPECT_EQ(Paint(pages, text, ReportFormat()), c.pages) << c.lines;
        EXPECT_EQ(static_cast<int>(pages.pages.size()), c.pages) << c.lines;
    }
}

TEST(TextPrinting, WrappedFormatBreaksLongLinesInsideTheMargins)
{
    ImagePages pages;
    TextPageFormat format;
    format.dLeft = format.dTop = format.dRight = format.dBottom = 1.0;
    format.bWrap = true;
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    // The 40 words make 270 characters without a newline. They are too long for the 468 pixels
    // between the margins but need only a few lines.
    ASSERT_EQ(Paint(pages, text, format), 1);
    const QImage& page = pages.pages[0];
    const int lineHeight = QFontMetrics(Mono(), &page).lineSpacing();
    EXPECT_FALSE(HasInk(page, QRect(541, 0, 71, 792)));
    // Ink on the second line can only come from wrapping.
    EXPECT_TRUE(HasInk(page, QRect(72, 72 + lineHeight, 100, lineHeight)));
}

TEST(TextPrinting, PageThatTakesNoLinePrintsNothing)
{
    ImagePages pages;
    TextPageFormat format;
    // 5.5 + 5.5 inches use up the 11 inches of the page (792 / 72), so no height is left for a
    // line.
    format.dTop = format.dBottom = 5.5; // more than the paper's height
    EXPECT_EQ(Paint(pages, QStringLiteral("a\nb\n"), format), 0);
    EXPECT_EQ(pages.pages.size(), 1u);
    EXPECT_FALSE(HasInk(pages.pages[0], pages.pages[0].rect()));
}

TEST(TextPrinting, PrinterJobGetsItsNameAndEveryPageOnce)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    const int pages = PrintTextPages(printer, QStringLiteral("Report"), text, Mono(), ReportFormat());
    EXPECT_EQ(printer.docName(), QStringLiteral("Report"));
    EXPECT_GE(pages, 2);
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The newline in the pattern keeps the page tree's "/Type /Pages" out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n"), pages);
}

} // namespace
