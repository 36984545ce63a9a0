/*
 * Turns Windows-style drawing values (RGB integers, pen and hatch numbers, cell heights, text
 * anchors) into Qt objects, and draws and measures text in them. Widened letters are the thread
 * running through it: SetUprightStretch stores the percentage as letter spacing, UprightStretch
 * reads it back, and the drawing and measuring code takes the spacing off again and scales the
 * letters instead. DrawAnchoredText first tells the thread's current TextRecorder, if there is
 * one, and then paints through WriteAnchored, which PaintedHeight calls directly for its trial
 * drawings.
 */
#include "platform/draw/DrawTools.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// DrawAnchoredText, unrecorded.
void WriteAnchored(QPainter& dc, int x, int y, const QString& text, int align, int escapement);

// The font with its letters at the face's own width.
QFont OwnWidth(const QFont& font)
{
    // The spacing only carries the stretch; left in place while the letters are scaled, it would
    // widen the text twice.
    QFont own = font;
    own.setLetterSpacing(QFont::PercentageSpacing, 100);
    return own;
}

} // namespace

QColor ColorFromRGB(int rgb)
{
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

int RGBFromColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

QPen MakePen(int style, int width, int rgb)
{
    QPen pen(ColorFromRGB(rgb));
    // Qt takes a width of 0 as a cosmetic pen that ignores the painter's scaling; 1 keeps it an
    // ordinary pen.
    pen.setWidth(std::max(width, 1));
    switch (style) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    // Round caps would lengthen each dash at both ends and eat into the gaps, so only solid lines
    // get them.
    pen.setCapStyle(style == PS_SOLID ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPen MakeGeometricPen(int rgb, int width, bool bRoundEnds)
{
    QPen pen(QBrush(ColorFromRGB(rgb)), std::max(width, 1), Qt::SolidLine,
             bRoundEnds ? Qt::RoundCap : Qt::FlatCap, bRoundEnds ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}

QBrush MakeSolidBrush(int rgb)
{
    return QBrush(ColorFromRGB(rgb), Qt::SolidPattern);
}

QBrush MakeHatchBrush(int hatch, int rgb)
{
    // Horizontal also serves any hatch number not listed below.
    Qt::BrushStyle style = Qt::HorPattern;
    switch (hatch) {
    case HS_VERTICAL: style = Qt::VerPattern; break;
    case HS_FDIAGONAL: style = Qt::FDiagPattern; break;
    case HS_BDIAGONAL: style = Qt::BDiagPattern; break;
    case HS_CROSS: style = Qt::CrossPattern; break;
    case HS_DIAGCROSS: style = Qt::DiagCrossPattern; break;
    default: break;
    }
    return QBrush(ColorFromRGB(rgb), style);
}

QFont MakeFont(const FontDesc& desc)
{
    QFont font(desc.face);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(desc.weight >= 600 ? QFont::Bold : QFont::Normal);
    // The sign of the height is dropped, and 0 becomes 1 because Qt needs a positive pixel size.
    const int height = std::max(std::abs(desc.height), 1);
    font.setPixelSize(height);
    // The height asked for is the character cell: shrink the em to fit it.
    const int cell = QFontMetrics(font).height();
    if (cell > height) {
        // For a height of 20 whose cell comes out at 24, the em becomes 20 * 20 / 24 = 16.
        font.setPixelSize(std::max(1, height * height / cell));
    }
    if (desc.width > 0) {
        // Measured after the em was shrunk, since the stretch must fit the final size: a width of
        // 6 against an average of 8 gives 75 percent.
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0) {
            SetUprightStretch(font, std::clamp(desc.width * 100 / average, 1, 4000));
        }
    }
    return font;
}

// Paints the text in memory at eight offsets, 0 to 7/8 of a pixel, and counts the ink rows of
// each. The trials go through WriteAnchored and not DrawAnchoredText, so a live TextRecorder does
// not pick them up. Text without ink, such as blanks, gives 0.
int PaintedHeight(const QFont& font, const QString& text)
{
    const QRect ink = DrawnTightRect(font, text);
    if (ink.isEmpty()) {
        return 0;
    }
    // Room round the tight box for what the rasteriser adds.
    const QRect area = ink.adjusted(-4, -4, 5, 4);
    QImage image(area.size(), QImage::Format_RGB32);
    std::vector<int> strength(size_t(image.width()) * size_t(image.height()));
    // Letters land between pixels as often as on them (fractional advances,
    // scaled letters), and the rasteriser renders each fraction of a pixel
    // apart: a thin stroke can lose a row at one of them. The lowest counts.
    int lowest = -1;
    for (int eighth = 0; eighth < 8; ++eighth) {
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter dc(&image);
            BeginGraphPainting(dc);
            dc.setFont(font);
            dc.setPen(Qt::black);
            dc.translate(eighth / 8.0, 0.0);
            // As graphs write it: letters widened or narrowed are scaled.
            WriteAnchored(dc, -area.left(), -area.top(), text, TA_LEFT | TA_BASELINE, 0);
        }
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Black on white turned round: 0 for bare paper, 255 for full ink.
                strength[size_t(y) * size_t(image.width()) + size_t(x)] = 255 - qGray(row[x]);
            }
        }
        const int rows = RealInkRows(strength, image.width(), image.height());
        lowest = lowest < 0 ? rows : std::min(lowest, rows);
    }
    return lowest;
}

// The result is the span from the highest to the lowest inked row over all columns, so a gap
// inside, as under the dot of an "i", is counted. Without ink it is 0.
int RealInkRows(const std::vector<int>& strength, int width, int height)
{
    const int strongest = strength.empty() ? 0 : *std::max_element(strength.begin(), strength.end());
    int top = -1, bottom = -1;
    // With no ink at all the loop is skipped; otherwise every zero pixel of an empty column would
    // pass the tests below.
    for (int x = 0; x < width && strongest > 0; ++x) {
        int column = 0;
        for (int y = 0; y < height; ++y) {
            column = std::max(column, strength[size_t(y) * size_t(width) + size_t(x)]);
        }
        // A column of faint edge pixels only says nothing.
        if (4 * column < strongest) {
            continue;
        }
        for (int y = 0; y < height; ++y) {
            // Each column is measured against its own peak: where that is 200, pixels from 80 up
            // count, where it is 100, from 40 up.
            if (5 * strength[size_t(y) * size_t(width) + size_t(x)] >= 2 * column) {
                top = top < 0 ? y : std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

int PaintedDigitHeight(const QFont& font)
{
    // The face a font resolves to can change (substitutions), so it is part
    // of the key.
    const QFontInfo info(font);
    const QString key = font.key() + QLatin1Char('|') + info.family() + QLatin1Char('|') + info.styleName() +
                        QLatin1Char('|') + QString::number(info.pixelSize());
    static QMutex mutex;
    // Shared by all threads, hence the mutex. It is let go while the digits are measured, as that
    // takes 80 small paintings; two threads may then measure the same font, and the later one
    // stores its result over the other's.
    static std::map<QString, int> known;
    {
        QMutexLocker lock(&mutex);
        const auto found = known.find(key);
        if (found != known.end()) {
            return found->second;
        }
    }
    // The lowest digit counts: flat ones ("1", "4") paint fewer rows than
    // round ones, which overshoot.
    int height = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const int painted = PaintedHeight(font, QString(QLatin1Char(digit)));
        height = digit == '0' ? painted : std::min(height, painted);
    }
    QMutexLocker lock(&mutex);
    // Keeps the table bounded; emptying it only costs measuring again.
    if (known.size() >= 4096) {
        known.clear();
    }
    known[key] = height;
    return height;
}

// Also takes off any italic style. A stretch of 0 or less means the face's own width.
void SetUprightStretch(QFont& font, int stretch)
{
    font.setStyle(QFont::StyleNormal);
    font.setLetterSpacing(QFont::PercentageSpacing, stretch > 0 ? stretch : 100);
}

int UprightStretch(const QFont& font)
{
    // Spacing in pixels, or none set, is not a stretch.
    if (font.letterSpacingType() != QFont::PercentageSpacing || font.letterSpacing() <= 0) {
        return 100;
    }
    return int(std::lround(font.letterSpacing()));
}

int DrawnAverageWidth(const QFont& font)
{
    const int stretch = UprightStretch(font);
    const int average = QFontMetrics(font).averageCharWidth();
    // The average is that of the unstretched letters, so the stretch is applied here: 8 at 75
    // percent gives 6.
    return stretch == 100 ? average : int(std::lround(average * stretch / 100.0));
}

// Top and bottom come from the unstretched font, because the letters are scaled along the line
// only; left and right come from the scaled outline.
QRect DrawnTightRect(const QFont& font, const QString& text)
{
    const int stretch = UprightStretch(font);
    if (stretch == 100) {
        return QFontMetrics(font).tightBoundingRect(text);
    }
    const QFont ownWidth = OwnWidth(font);
    const QRect own = QFontMetrics(ownWidth).tightBoundingRect(text);
    if (own.isEmpty()) {
        return own;
    }
    // Across, every column the scaled outline touches: the outline, as the
    // scaled letters are drawn from it, not from the face's own pixels.
    QPainterPath outline;
    outline.addText(0, 0, ownWidth, text);
    const QRectF across = outline.boundingRect();
    const double scale = stretch / 100.0;
    const int left = int(std::floor(across.left() * scale));
    // QRect's right edge is the last column inside, hence the -1: an outline ending at 15.3
    // touches column 15, and 16 - 1 = 15.
    const int right = int(std::ceil(across.right() * scale)) - 1;
    return QRect(QPoint(left, own.top()), QPoint(std::max(left, right), own.bottom()));
}

void BeginGraphPainting(QPainter& dc)
{
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBackgroundMode(Qt::TransparentMode);
}

namespace {
// The innermost live recorder of this thread. Each one remembers its predecessor, so they nest
// like a stack and must end in reverse order; while an inner one lives, the outer one gets
// nothing.
thread_local TextRecorder* t_recorder = nullptr;
}

TextRecorder::TextRecorder() : m_previous(t_recorder)
{
    t_recorder = this;
}

TextRecorder::~TextRecorder()
{
    t_recorder = m_previous;
}

const LaidText* TextRecorder::Find(const QString& text) const
{
    for (const LaidText& drawn : m_texts) {
        if (drawn.text == text) {
            return &drawn;
        }
    }
    return nullptr;
}

QSize TextExtent(QPainter& dc, const QString& text)
{
    const QFontMetrics metrics(dc.font());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void DrawAnchoredText(QPainter& dc, int x, int y, const QString& text, int align, int escapement)
{
    if (t_recorder) {
        // Recorded in the caller's coordinates, without the painter's own transformation.
        t_recorder->m_texts.push_back(LayText(dc.font(), x, y, text, align, escapement));
    }
    WriteAnchored(dc, x, y, text, align, escapement);
}

namespace {

// The anchor becomes the origin before turning and scaling, so the text turns about it. The offset
// is measured with the stretch still in the font, which makes right and centred text align by its
// widened length.
void WriteAnchored(QPainter& dc, int x, int y, const QString& text, int align, int escapement)
{
    const QPoint offset = AnchorOffset(QFontMetrics(dc.font()), text, align);
    dc.save();
    dc.translate(x, y);
    if (escapement != 0) {
        // Escapement runs anticlockwise in tenths of a degree, QPainter's angles clockwise in
        // degrees: 900 becomes -90, text reading upwards.
        dc.rotate(-escapement / 10.0);
    }
    // Widened or narrowed letters: the face's own, scaled along the line.
    if (const int stretch = UprightStretch(dc.font()); stretch != 100) {
        dc.setFont(OwnWidth(dc.font()));
        dc.scale(stretch / 100.0, 1.0);
        // The scale also acts on the offset, so it is divided out first: -30 at 150 percent is
        // passed as -20 and lands at -30.
        dc.drawText(QPointF(offset.x() * 100.0 / stretch, offset.y()), text);
    } else {
        dc.drawText(offset, text);
    }
    dc.restore();
}

} // namespace

QPoint AnchorOffset(const QFontMetrics& metrics, const QString& text, int align)
{
    int dx = 0;
    // The flags share bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24) contains
    // TA_BOTTOM (8). The larger one must be tested whole and first, or centred text would be taken
    // as right-aligned.
    if ((align & TA_CENTER) == TA_CENTER) {
        dx = -metrics.horizontalAdvance(text) / 2;
    } else if (align & TA_RIGHT) {
        dx = -metrics.horizontalAdvance(text);
    }
    int dy = metrics.ascent();
    if ((align & TA_BASELINE) == TA_BASELINE) {
        dy = 0;
    } else if (align & TA_BOTTOM) {
        dy = -metrics.descent();
    }
    return QPoint(dx, dy);
}

void DrawRectangle(QPainter& dc, int left, int top, int right, int bottom)
{
    // Empty or reversed bounds draw nothing. From 10 to 20 the width passed on below is 9, and the
    // outline covers 10 to 19.
    if (right <= left || bottom <= top) {
        return;
    }
    // A 1-pixel outline adds one pixel to the rectangle's size.
    dc.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}
