#pragma once

#include "season/PocketCard.h"

#include "climatology/CClimAnalysis.h"
#include "output/GraphHelpers.h"
#include "platform/draw/Dib.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Fonts, pens and fills the pocket card drawing uses.
namespace pocketcardpaint {


enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Baseline, Bottom };

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 204);
const QColor kRed(238, 0, 0);
const QColor kDarkRed(204, 0, 0);
const QColor kYellow(204, 204, 0);
const QColor kGreen(0, 170, 0);

// Bitmaps of the application, by their index there.
enum CardDib { kGreenYellow = 0, kRedYellow = 1, kYellowGreen = 2, kYellowRed = 3, kYellowBand = 4, kCheck = 6 };

// A font of the given cell height and average character width.
inline QFont CardFont(QPaintDevice* device, int height, int width, int weight, bool italic = false)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::Helvetica);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height / 1.15))));
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    const double average = QFontMetricsF(font, device).averageCharWidth();
    if (average > 0 && width > 0) {
        // Widened upright; an italic card text stays italic.
        SetUprightStretch(font, std::clamp(static_cast<int>(std::lround(100.0 * width / average)), 50, 200));
        font.setItalic(italic);
    }
    return font;
}

class CardPainter
{
public:
    CardPainter(QPainter& dc) : m_dc(dc) {}

    void SetFont(const QFont& font) { m_dc.setFont(font); }
    QFont Font() const { return m_dc.font(); }
    QFontMetrics Metrics() const { return QFontMetrics(m_dc.font(), m_dc.device()); }
    int Width(const QString& s) const { return Metrics().horizontalAdvance(s); }
    int Height() const { return Metrics().height(); }

    // How far the next piece of a line starts after s: its width, or past
    // its ink where a bold letter reaches beyond it.
    int Advance(const QString& s) const
    {
        const QRect ink = Ink(0, 0, s);
        return ink.isEmpty() ? Width(s) : std::max(Width(s), ink.right() + 1);
    }
    // Draws s with its reference point at (x, y); returns its width, or its
    // Advance for a text that starts at x.
    int Text(int x, int y, const QString& s, const QColor& colour, HAlign h = HAlign::Left,
             VAlign v = VAlign::Baseline)
    {
        const int across = h == HAlign::Center ? TA_CENTER : h == HAlign::Right ? TA_RIGHT : TA_LEFT;
        const int down = v == VAlign::Top ? TA_TOP : v == VAlign::Bottom ? TA_BOTTOM : TA_BASELINE;
        m_dc.setPen(colour);
        DrawAnchoredText(m_dc, x, y, s, across | down);
        return h == HAlign::Left ? Advance(s) : Width(s);
    }
    // The ink box of s written as Text would write it.
    QRect Ink(int x, int y, const QString& s, HAlign h = HAlign::Left, VAlign v = VAlign::Baseline) const
    {
        const int across = h == HAlign::Center ? TA_CENTER : h == HAlign::Right ? TA_RIGHT : TA_LEFT;
        const int down = v == VAlign::Top ? TA_TOP : v == VAlign::Bottom ? TA_BOTTOM : TA_BASELINE;
        return TextInkRect(m_dc.font(), x, y, s, across | down);
    }
    // Text running upward, centred on (x, y) with its baseline through x.
    void UpText(int x, int y, const QString& s)
    {
        m_dc.setPen(kBlack);
        DrawAnchoredText(m_dc, x, y, s, TA_CENTER | TA_BASELINE, 900);
    }
    void Line(const QPen& pen, int x1, int y1, int x2, int y2)
    {
        m_dc.setPen(pen);
        m_dc.drawLine(x1, y1, x2, y2);
    }

private:
    QPainter& m_dc;
};

inline QPen Pen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A band bitmap stretched into the rectangle; a plain colour when the
// application has not loaded it.
inline void PaintBand(QPainter& dc, const QRect& target, int dib, const QColor& fallback)
{
    if (target.height() <= 0)
        return;
    const DibHandle& handle = theApp.m_hPocketCardDib[dib];
    if (handle && PaintDIB(dc, target, handle.get(), theApp.m_rcPocketCardDib[dib]))
        return;
    dc.fillRect(target, fallback);
}

inline void PaintBands(QPainter& dc, const CPocketCardOptions& card, bool bReversed, int left, int right, int top,
                int bottom)
{
    const int h = bottom - top;
    auto band = [h](int pct) { return h * pct / 100; };
    if (!bReversed) {
        int edge = top;
        if (card.m_nRyVal > 0) {
            PaintBand(dc, QRect(QPoint(left, edge), QPoint(right - 1, edge + band(card.m_nRyVal) - 1)), kRedYellow,
                      QColor(238, 150, 0));
            edge += band(card.m_nRyVal);
        }
        if (card.m_nYVal > 0) {
            PaintBand(dc, QRect(QPoint(left, edge), QPoint(right - 1, edge + band(card.m_nYVal) - 1)), kYellowBand,
                      QColor(255, 255, 120));
            edge += band(card.m_nYVal);
        }
        if (card.m_nGyVal > 0)
            PaintBand(dc, QRect(QPoint(left, edge), QPoint(right - 1, bottom - 1)), kGreenYellow,
                      QColor(170, 220, 90));
    } else {
        int edge = bottom;
        if (card.m_nRyVal > 0) {
            PaintBand(dc, QRect(QPoint(left, edge - band(card.m_nRyVal)), QPoint(right - 1, edge - 1)), kYellowRed,
                      QColor(238, 150, 0));
            edge -= band(card.m_nRyVal);
        }
        if (card.m_nYVal > 0) {
            PaintBand(dc, QRect(QPoint(left, edge - band(card.m_nYVal)), QPoint(right - 1, edge - 1)), kYellowBand,
                      QColor(255, 255, 120));
            edge -= band(card.m_nYVal);
        }
        if (card.m_nGyVal > 0)
            PaintBand(dc, QRect(QPoint(left, top), QPoint(right - 1, edge - 1)), kYellowGreen, QColor(170, 220, 90));
    }
}

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Strokes one value per period, breaking the line at periods without one;
// what is stroked is added to drawn when given.
template <class ValueOf>
inline void DrawCurve(QPainter& dc, const QPen& pen, int periods, const std::function<int(int)>& x,
                      const std::function<int(double)>& y, ValueOf valueOf, std::vector<QLine>* drawn = nullptr)
{
    dc.setPen(pen);
    bool bDown = false;
    QPoint last;
    for (int i = 0; i < periods; ++i) {
        double value = 0.0;
        if (!valueOf(i, value)) {
            bDown = false;
            continue;
        }
        const QPoint p(x(i), y(value));
        if (bDown)
            dc.drawLine(last, p);
        else
            dc.drawPoint(p);
        if (drawn)
            drawn->push_back(QLine(bDown ? last : p, p));
        last = p;
        bDown = true;
    }
}

// The mean of one year's bucket in period i.
inline bool YearMean(const std::vector<CPeriodStats>& stats, int i, int year, double& value)
{
    if (i >= static_cast<int>(stats.size()))
        return false;
    const CPeriodStats& s = stats[static_cast<size_t>(i)];
    const int k = year - stats.front().m_nFirstYear;
    if (k < 0 || k >= static_cast<int>(s.m_pBuckets.size()) || s.m_pBuckets[static_cast<size_t>(k)].m_nCount <= 0)
        return false;
    value = s.m_pBuckets[static_cast<size_t>(k)].m_dMean;
    return true;
}

} // namespace pocketcardpaint

namespace pocketcardpaint {

// A past fire's marker on the lower chart and its name.
struct FireMark
{
    QPoint at;
    QString name;
};

// Where a fire's name goes: its top-left anchor, and the box to paint
// behind it (empty when none is needed).
struct FireName
{
    QPoint anchor;
    QRect backing;
};

// Where each fire's name goes, written in font: as near its own marker as
// it can, over, under or beside it, nearer to it than to any other fire's
// marker, with its ink 2 pixels clear of every marker, every line and every
// name placed before, inside the chart; so names of fires on one date
// stack. Where the lines leave no such place near the marker, the name goes
// on a backing that hides the lines under it.
std::vector<FireName> PlaceFireNames(const QFont& font, const std::vector<FireMark>& marks, int markerSize,
                                   const QRect& chart, const std::vector<QLine>& lines);

} // namespace pocketcardpaint
