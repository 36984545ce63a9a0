/*
 * Draws the whole card with any painter, every position being worked out from the given width and
 * height. One Card object carries the geometry, fonts, pens and value scale through the drawing
 * steps, which run in a fixed order. SetScale must come before the curves, axes and fires, and
 * DrawCurves collects the lines that the fire names later avoid. On the right half, DrawArea and
 * DrawReminders return how far down they reached, so that the text after them can start below.
 * RenderPocketCard runs the same drawing into an image.
 */
#include "season/PocketCard.h"
#include "season/PocketCardPaint.h"

#include "climatology/CClimAnalysis.h"
#include "output/GraphHelpers.h"
#include "platform/draw/Dib.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace pocketcardpaint;

// Three strokes through the centre. A size of 7 gives a pen 2 wide and s = 8, g = 5, f = 4: one
// level stroke from x - 8 to x + 8 and two slanted ones reaching 4 across and 5 up and down. The
// size is made even so that half of it is a whole number.
void DrawAsterisk(QPainter& dc, int x, int y, int size)
{
    const int width = size / 5 + (size < 10 ? 1 : 0);
    const QPen old = dc.pen();
    dc.setPen(Pen(kBlack, std::max(1, width)));
    const int s = size + (size % 2);
    const int g = (2 * s) / 3;
    const int f = s / 2;
    dc.drawLine(x - s, y, x + s, y);
    dc.drawLine(x - f, y - g, x + f, y + g);
    dc.drawLine(x - f, y + g, x + f, y - g);
    dc.setPen(old);
}

namespace {

// One drawing of a card: its quadrants and charts, fonts, pens, and the
// value scale shared by both charts.
struct Card
{
    // The card is cut into quadrants, W and H for the left and upper ones, W2 and H2 for the
    // others, which take the odd pixel. Each chart covers the first to the eighth ninth of its
    // width and the first to the sixth seventh of its height. At 1000 x 700 that is GL = 55, GR =
    // 440, G1T = 50, G1B = 300, G2T = 400 and G2B = 650.
    Card(QPainter& painter, int r, int b, const CClimAnalysis& e, const PocketCardValues& vals)
        : dc(painter), p(painter), engine(e), card(e.m_pocketCard), values(vals), R(r), B(b),
          v(card.m_nIndexVar), bReversed(IsReversedIndex(v)),
          stats(e.m_pStats && e.m_pStats->Has(v) ? (*e.m_pStats)[v] : None()),
          ytd(card.m_pYearStats && card.m_pYearStats->Has(v) ? (*card.m_pYearStats)[v] : None()),
          periods(std::min(card.m_nPeriods, static_cast<int>(stats.size()))), MX(R / 2), MY(B / 2), W(MX),
          W2(R - MX), H(MY), H2(B - MY), GL(W / 9), GR(8 * (W / 9)), G1T(H / 7), G1B(6 * (H / 7)),
          G2T(MY + H2 / 7), G2B(MY + 6 * (H2 / 7)), F1(CardFont(painter.device(), H / 20, W / 45, 700)),
          F2(CardFont(painter.device(), H / 20, W / 65, 700)), F3(CardFont(painter.device(), H / 25, W / 80, 700)),
          F4(CardFont(painter.device(), H / 25, W / 80, 400)),
          F6(CardFont(painter.device(), H / 25, W / 80, 400, true)), P1(Pen(kBlack, 1, Qt::DotLine)),
          P2(Pen(kRed, 1, Qt::DashLine)), P3(Pen(kBlack, 1)), P4(Pen(kBlack, 2)), P5(Pen(kDarkRed, 1)),
          P6(Pen(kBlue, 1))
    {
        // The functions read dx, vmin and range when called, so they give usable positions only
        // after SetScale. They hold this object's address: a copied Card would still compute with
        // the original's scale.
        x = [this](int i) { return static_cast<int>(i * dx + GL); };
        // The y axis of the painter runs downwards, so vmin lands on the chart's bottom edge and
        // vmax on its top.
        y1 = [this](double value) { return static_cast<int>(G1B - (value - vmin) / range * (G1B - G1T)); };
        y2 = [this](double value) { return static_cast<int>(G2B - (value - vmin) / range * (G2B - G2T)); };
    }

    // One lasting empty list for the reference members to bind to when the variable has no
    // statistics; a temporary would be gone once the constructor returned.
    static const std::vector<CPeriodStats>& None()
    {
        static const std::vector<CPeriodStats> none;
        return none;
    }

    // The members are initialised in the order declared here, whatever the order in the
    // constructor's list. v must stand before bReversed, stats and ytd, stats before periods, and
    // the quadrant sizes before the chart edges and fonts that are computed from them.
    QPainter& dc;
    CardPainter p;
    const CClimAnalysis& engine;
    const CPocketCardOptions& card;
    const PocketCardValues& values;
    const int R, B;
    const int v;
    const bool bReversed;
    const std::vector<CPeriodStats>& stats;
    const std::vector<CPeriodStats>& ytd;
    const int periods;
    const int MX, MY, W, W2, H, H2;
    const int GL, GR, G1T, G1B, G2T, G2B;
    const QFont F1, F2, F3, F4, F6;
    const QPen P1, P2, P3, P4, P5, P6;

    // The value scale of both charts, set by SetScale.
    double vmax = 1.0, vmin = 0.0, range = 0.0, dx = 0.0;
    // x turns a period's number into a horizontal position shared by both charts; y1 turns a value
    // into a height on the upper chart, y2 on the lower one.
    std::function<int(int)> x;
    std::function<int(double)> y1, y2;
    // What is stroked inside the lower chart, for the fire names to avoid.
    std::vector<QLine> lowerLines;
};

// The frame, the quadrant lines, both charts' bands and outlines, and the
// texts along their sides.
void DrawFrameAndCharts(Card& c)
{
    QPainter& dc = c.dc;
    CardPainter& p = c.p;
    const int R = c.R, B = c.B, MX = c.MX, MY = c.MY, W = c.W, H = c.H, H2 = c.H2;
    const int GL = c.GL, GR = c.GR, G1T = c.G1T, G1B = c.G1B, G2T = c.G2T, G2B = c.G2B;
    // The white ground goes down first, as it would cover whatever was drawn before it.
    dc.fillRect(QRect(0, 0, R, B), Qt::white);
    dc.setPen(c.P3);
    dc.setBrush(Qt::NoBrush);
    // The last column and row are R - 1 and B - 1; a frame at R or B would fall outside the card.
    dc.drawPolyline(QPolygon({QPoint(0, 0), QPoint(0, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, 0), QPoint(0, 0)}));
    p.Line(c.P1, 0, MY, R, MY);
    p.Line(c.P1, MX, 0, MX, B);

    // Chart backgrounds and outlines.
    PaintBands(dc, c.card, c.bReversed, GL, GR, G1T, G1B);
    // Both bands are painted before the outlines, so that the outlines stay visible on top of
    // them.
    PaintBands(dc, c.card, c.bReversed, GL, GR, G2T, G2B);
    dc.setPen(c.P3);
    dc.drawPolyline(QPolygon({QPoint(GL, G1T), QPoint(GR, G1T), QPoint(GR, G1B), QPoint(GL, G1B), QPoint(GL, G1T)}));
    dc.drawPolyline(QPolygon({QPoint(GL, G2T), QPoint(GR, G2T), QPoint(GR, G2B), QPoint(GL, G2B), QPoint(GL, G2T)}));

    // Axis titles and danger labels.
    p.SetFont(c.F4);
    p.UpText(W / 30, H / 2, c.card.m_strIndexVarName);
    p.UpText(W / 30, MY + H2 / 2, c.card.m_strIndexVarName);
    const int x = GR + W / 30;
    // The lower label is centred at five sevenths of the quadrant and the upper one at a third of
    // that: 250 and 83 for a height of 350.
    const int y5 = 5 * (H / 7);
    // Where low values are the worse ones the two words change places, so "Extreme" always stands
    // at the dangerous end.
    const QString lower = c.values.m_bHigherIsWorse ? QStringLiteral("Moderate") : QStringLiteral("Extreme");
    const QString upper = c.values.m_bHigherIsWorse ? QStringLiteral("Extreme") : QStringLiteral("Moderate");
    // Turned text is centred on its point; its baseline sits x + ascent/2
    // so that the letters stand beside the chart.
    const int xb = x + p.Metrics().ascent() / 2;
    p.UpText(xb, y5, lower);
    p.UpText(xb, MY + y5, lower);
    p.UpText(xb, y5 / 3, upper);
    p.UpText(xb, MY + y5 / 3, upper);
}

// The card's title and the legend of the upper chart's lines.
void DrawTitleAndLegend(Card& c)
{
    CardPainter& p = c.p;
    const int W = c.W, H = c.H;
    p.SetFont(c.F1);
    p.Text(W / 2, H / 16, QStringLiteral("FIRE DANGER -- %1").arg(c.card.m_strAreaName), kBlack, HAlign::Center);
    // Taken while the title's font is still set: the legend's line lies one title height below the
    // title.
    const int yL = H / 16 + p.Height();
    p.SetFont(c.F4);
    // The pieces in their colours, the first three underlined, centred as
    // one line.
    struct Piece
    {
        // underline points at one of the Card's own pens, which outlive this list; null means the
        // piece is not underlined.
        QString text;
        QColor colour;
        const QPen* underline;
    };
    // Together the pieces read the same as the text from PocketCardLegend, split here only for
    // their colours and underlines. A change of wording belongs in both places.
    std::vector<Piece> pieces = {
        {c.bReversed ? QStringLiteral("Minimum") : QStringLiteral("Maximum"), kBlack, &c.P3},
        {QStringLiteral(", "), kBlack, nullptr},
        {QStringLiteral("Average"), kBlue, &c.P6},
        {QStringLiteral(", and "), kBlack, nullptr},
        {CFormat("%.0fth Percentile", c.card.m_dCriticalPct * 100.0), kRed, &c.P2}};
    // From ten years on the number is part of one black piece. With fewer it becomes a piece of
    // its own in red, so that a short record stands out.
    if (c.values.m_nDataYears >= 10) {
        pieces.push_back({CFormat(", based on %d years data", c.values.m_nDataYears), kBlack, nullptr});
    } else {
        pieces.push_back({QStringLiteral(", based on "), kBlack, nullptr});
        pieces.push_back({QString::number(c.values.m_nDataYears), kRed, nullptr});
        pieces.push_back({QStringLiteral(" years data"), kBlack, nullptr});
    }
    // The full width is summed before anything is drawn, because the line is centred as a whole: a
    // width of 300 in a quadrant of 500 starts at x = 100.
    int width = 0;
    for (const Piece& piece : pieces)
        width += p.Advance(piece.text);
    int x = W / 2 - width / 2;
    // The underlines run below the letters' descent, clear of their ink.
    const int u = yL + p.Metrics().descent() + 2;
    // Text returns how far the piece advanced, and the next one starts there.
    for (const Piece& piece : pieces) {
        const int w = p.Text(x, yL, piece.text, piece.colour);
        if (piece.underline)
            p.Line(*piece.underline, x, u, x + p.Width(piece.text), u);
        x += w;
    }
}

// The lower chart's heading: the years to remember, underlined in their
// lines' colours, then the fuel model at the bottom.
void DrawYearsToRemember(Card& c)
{
    CardPainter& p = c.p;
    const int W = c.W, H2 = c.H2;
    p.SetFont(c.F1);
    {
        const QString caption = QStringLiteral("Years to Remember:");
        // The start is set for the caption and two four-digit years. It stays the same when one
        // year is left out or the year to date is added.
        int x = W / 2 - p.Width(caption + QStringLiteral(" 0000  0000")) / 2;
        const int y = c.MY + H2 / 10;
        const int blanks = p.Width(QStringLiteral("  "));
        x += p.Text(x, y, caption, kBlack) + blanks;
        // Draws one year with its underline at the current x and returns its width. x is captured
        // by reference, so the caller moves it on between calls.
        auto year = [&](int value, const QColor& colour, const QPen& pen) {
            const QString s = QString::number(value);
            const int w = p.Text(x, y, s, colour);
            const int uy = y + p.Metrics().descent() + 2;
            p.Line(pen, x, uy, x + w, uy);
            return w;
        };
        int w = year(c.card.m_nYear1, kBlue, c.P6);
        // When both years are the same it is shown once, and DrawCurves likewise draws one curve
        // for it.
        if (c.card.m_nYear2 != c.card.m_nYear1) {
            x += w + blanks;
            w = year(c.card.m_nYear2, kDarkRed, c.P5);
        }
        // The year to date is headed in black with the same pen P4 that draws its curve.
        if (!c.ytd.empty()) {
            x += w + blanks;
            year(c.ytd.front().m_nFirstYear, kBlack, c.P4);
        }
    }
    if (!c.card.m_strModelCode.isEmpty())
        p.Text(W / 2, c.B - H2 / 30, QStringLiteral("Fuel Model: %1").arg(c.card.m_strModelCode), kBlack,
               HAlign::Center);
}

// The value range of both charts: every period's extremes and the year to
// date, from 0 at least, with a tenth of room on top.
void SetScale(Card& c)
{
    // The scale starts from vmin = 0 and vmax = 1, so a chart without values still has a range.
    // Periods that hold no values are passed over, since their extremes mean nothing.
    for (int i = 0; i < c.periods; ++i) {
        const CPeriodStats& s = c.stats[static_cast<size_t>(i)];
        if (s.m_nCount > 0) {
            c.vmax = std::max(c.vmax, s.m_dMax);
            c.vmin = std::min(c.vmin, s.m_dMin);
        }
    }
    for (const CPeriodStats& s : c.ytd) {
        if (s.m_nCount > 0) {
            c.vmax = std::max(c.vmax, s.m_dMax);
            c.vmin = std::min(c.vmin, s.m_dMin);
        }
    }
    // vmax is at least 1 and vmin at most 0, so the range is never below 1.1 and can be divided
    // by. Values from 0 to 80 give vmax = 88 and a range of 88.
    c.vmax *= 1.1;
    c.range = c.vmax - c.vmin;
    // n periods have n - 1 gaps between them: 36 periods over 385 pixels are 11 apart, and the
    // last one falls on GR. A single period has no gap to divide by, and as its number is 0 it
    // sits on GL whatever dx is.
    c.dx = c.periods >= 2 ? static_cast<double>(c.GR - c.GL) / (c.periods - 1) : (c.GR - c.GL) / 2;
}

// The critical value line on both charts; the extreme and mean of every
// period above; the years to remember and the year to date below.
void DrawCurves(Card& c)
{
    QPainter& dc = c.dc;
    const std::vector<CPeriodStats>& stats = c.stats;
    const std::vector<CPeriodStats>& ytd = c.ytd;
    const int periods = c.periods;
    // No values, no critical value: no line at 0.
    if (c.values.m_dCritValue) {
        // The critical value uses the upper chart's scale, and the lower chart's line is the same
        // one moved down by MY. It is also noted in lowerLines, so that no fire name is written
        // across it.
        const int yc = c.y1(*c.values.m_dCritValue);
        c.p.Line(c.P2, c.GL, yc, c.GR, yc);
        c.p.Line(c.P2, c.GL, yc + c.MY, c.GR, yc + c.MY);
        c.lowerLines.push_back(QLine(c.GL, yc + c.MY, c.GR, yc + c.MY));
    }

    // The callback returns false for a period without values, so that its unset figures are not
    // plotted.
    DrawCurve(dc, c.P3, periods, c.x, c.y1, [&](int i, double& value) {
        const CPeriodStats& s = stats[static_cast<size_t>(i)];
        if (s.m_nCount <= 0)
            return false;
        // For a reversed index the low values are the ones to watch, so the minimum is drawn,
        // matching the word the legend uses.
        value = c.bReversed ? s.m_dMin : s.m_dMax;
        return true;
    });
    DrawCurve(dc, c.P6, periods, c.x, c.y1, [&](int i, double& value) {
        const CPeriodStats& s = stats[static_cast<size_t>(i)];
        if (s.m_nCount <= 0)
            return false;
        value = s.m_dMean;
        return true;
    });

    if (!stats.empty()) {
        DrawCurve(
            dc, c.P6, periods, c.x, c.y2,
            [&](int i, double& value) { return YearMean(stats, i, c.card.m_nYear1, value); }, &c.lowerLines);
        // Skipped when both years are the same, as the dark red curve would otherwise cover the
        // blue one.
        if (c.card.m_nYear2 != c.card.m_nYear1)
            DrawCurve(
                dc, c.P5, periods, c.x, c.y2,
                [&](int i, double& value) { return YearMean(stats, i, c.card.m_nYear2, value); }, &c.lowerLines);
    }
    if (!ytd.empty()) {
        // The year to date may hold fewer periods than the statistics. The smaller number keeps
        // the callback within ytd and the curve within the chart.
        const int periodsYtd = std::min(periods, static_cast<int>(ytd.size()));
        DrawCurve(dc, c.P4, periodsYtd, c.x, c.y2, [&](int i, double& value) {
            const CPeriodStats& s = ytd[static_cast<size_t>(i)];
            if (s.m_nCount <= 0)
                return false;
            value = s.m_dMean;
            return true;
        }, &c.lowerLines);
    }
}

// The value axis of both charts, then the month of every period that
// starts one below them.
void DrawAxes(Card& c)
{
    CardPainter& p = c.p;
    const int GL = c.GL, G1T = c.G1T, G1B = c.G1B, G2B = c.G2B, MY = c.MY;
    p.SetFont(c.F4);
    c.dc.setPen(c.P3);
    // A step that is not positive draws no axis: the tick height would never change and the loop
    // below would not end.
    const double step = GetAxisTickStep(c.range);
    // Each label ends 2 pixels before its tick, its digits centred on it.
    const int xLabel = GL - GL / 10 - 2;
    // The text is set by its baseline, so it is lowered by about half a digit's height: an ascent
    // of 16 puts the baseline 6 pixels below the tick.
    const int yLabel = p.Metrics().ascent() * 3 / 8;
    if (step > 0) {
        int k = 0;
        while (c.vmin < k * step)
            --k;
        // j counts the ticks up from the chart's bottom edge, and the loop ends at the first one
        // above the top edge. With a range of 88 from 0 and a step of 20, the labels are 0 to 80,
        // and the tick for 100 ends it.
        for (int j = 0;; ++j, ++k) {
            const int y = G1B - static_cast<int>(j * step / c.range * (G1B - G1T));
            if (y < G1T)
                break;
            // Steps below 1 need a decimal, or neighbouring labels would round to the same whole
            // number.
            const QString label = step < 1 ? CFormat("%.1f ", k * step) : CFormat("%.0f ", k * step);
            p.Line(c.P3, GL - GL / 10, y, GL, y);
            p.Text(xLabel, y + yLabel, label, kBlack, HAlign::Right);
            p.Line(c.P3, GL - GL / 10, y + MY, GL, y + MY);
            p.Text(xLabel, y + MY + yLabel, label, kBlack, HAlign::Right);
        }
    }

    p.SetFont(c.F2);
    const std::vector<DateTime>& starts = c.engine.m_pPeriodStart;
    for (int i = 0; i < c.periods && i < static_cast<int>(starts.size()); ++i) {
        const DateTime& start = starts[static_cast<size_t>(i)];
        // The first period gets a label whatever its day; later ones only when they start on the
        // first of a month. With periods starting on the 1st, 11th and 21st, each month is named
        // once.
        if (i != 0 && start.GetDay() != 1)
            continue;
        const int month = start.GetMonth();
        // Keeps the index into kMonths within its twelve names.
        if (month < 1 || month > 12)
            continue;
        const QString label = QString::fromLatin1(kMonths[month - 1]);
        // When the season starts late in a month, the next month's label follows closely. The
        // first label then ends at its tick instead of starting there, which leaves room for that
        // one.
        const HAlign h = (i == 0 && start.GetDay() >= 10) ? HAlign::Right : HAlign::Left;
        const int x = c.x(i);
        p.Text(x, G1B + 4, label, kBlack, h, VAlign::Top);
        p.Text(x, G2B + 4, label, kBlack, h, VAlign::Top);
        p.Line(c.P3, x, G1B, x, G1B + 4);
        p.Line(c.P3, x, G2B, x, G2B + 4);
    }
}

// The past fires on the lower chart: a marker on the period of each fire's
// date at its value, and its name near it, clear of the chart's lines.
void DrawPastFires(Card& c)
{
    const CPocketCardOptions& card = c.card;
    const CClimAnalysis& engine = c.engine;
    const int G2T = c.G2T, G2B = c.G2B;
    c.p.SetFont(c.F1);
    const QString* names[3] = {&card.m_strFire1, &card.m_strFire2, &card.m_strFire3};
    const DateTime* dates[3] = {&card.m_dateFire1, &card.m_dateFire2, &card.m_dateFire3};
    const std::optional<double> fireValues[3] = {card.m_dFire1Value, card.m_dFire2Value, card.m_dFire3Value};
    std::vector<FireMark> marks;
    // The marker's size follows the chart's height: a chart 250 pixels high gives 7.
    const int size = (G2B - G2T) / 32;
    for (int n = 0; n < 3; ++n) {
        // A fire on a day of a year without values has no place on the chart.
        if (names[n]->trimmed().isEmpty() || dates[n]->GetStatus() != DateTime::valid || !fireValues[n])
            continue;
        const int month = dates[n]->GetMonth();
        const int day = dates[n]->GetDay();
        // The year is not compared, because a fire of any year is shown at its place in the
        // season. A fire on 15 June belongs to the period from 11 to 20 June. The loop is bounded
        // by both date lists, as both are read.
        for (int i = 0; i < c.periods && i < static_cast<int>(engine.m_pPeriodStart.size()) &&
                        i < static_cast<int>(engine.m_pPeriodEnd.size());
             ++i) {
            const DateTime& start = engine.m_pPeriodStart[static_cast<size_t>(i)];
            const DateTime& end = engine.m_pPeriodEnd[static_cast<size_t>(i)];
            if (start.GetMonth() != month || start.GetDay() > day || end.GetDay() < day)
                continue;
            const int fy = c.y2(*fireValues[n]);
            // Nor one whose value lies off the chart.
            if (fy < G2T || fy > G2B)
                break;
            marks.push_back({QPoint(c.x(i), fy), *names[n]});
            // Only the first fitting period takes the fire, so each fire has at most one marker.
            break;
        }
    }
    // All markers are drawn and known before any name is placed, so the placing can take each of
    // them into account together with the lines DrawCurves collected.
    for (const FireMark& m : marks)
        DrawAsterisk(c.dc, m.at.x(), m.at.y(), size);
    const std::vector<FireName> placed =
        PlaceFireNames(c.F1, marks, size, QRect(QPoint(c.GL, G2T), QPoint(c.GR, G2B)), c.lowerLines);
    // placed runs parallel to marks: the same number means the same fire. The white backing has to
    // be filled before the name is written, or it would cover it.
    for (size_t n = 0; n < marks.size(); ++n) {
        if (!placed[n].backing.isEmpty())
            c.dc.fillRect(placed[n].backing, Qt::white);
        c.p.Text(placed[n].anchor.x(), placed[n].anchor.y(), marks[n].name, kBlack, HAlign::Left, VAlign::Top);
    }
}

// The upper right quadrant's head: the area's heading and bullet lines, and
// its picture. Returns the bottom of the bullets' last line, 0 without any.
int DrawArea(Card& c)
{
    QPainter& dc = c.dc;
    CardPainter& p = c.p;
    const CPocketCardOptions& card = c.card;
    const int MX = c.MX, W2 = c.W2, H = c.H;
    p.SetFont(c.F1);
    p.Text(MX + W2 / 12, H / 17, QStringLiteral("Fire Danger Area:"), kBlack);
    // The height and descent are read while the heading's font is set; after the change to F4 the
    // metrics are those of the bullet lines.
    int ya = H / 17 + p.Height();
    const int areaDescent = p.Metrics().descent();
    int bulletsBottom = 0;
    const QString lines[3] = {card.m_strLine1, card.m_strLine2, card.m_strLine3};
    if (!lines[0].isEmpty() || !lines[1].isEmpty() || !lines[2].isEmpty()) {
        const int xa = MX + W2 / 10;
        p.SetFont(c.F4);
        const int ch = p.Height();
        // The first line's letters stay below the heading's.
        ya = std::max(ya, H / 17 + areaDescent + p.Metrics().ascent() + 1 + ch / 2 - ch / 4);
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            // Moving up half a line here and down one and a half below makes one line per entry:
            // with ch = 20, -10 and +30 give 20. Empty lines are skipped before this and take no
            // room.
            ya -= ch / 2;
            dc.setPen(c.P3);
            dc.setBrush(Qt::black);
            dc.drawEllipse(QRect(QPoint(xa - ch / 4, ya - ch / 4), QPoint(xa + ch / 4, ya + ch / 4)));
            // The brush is reset at once, since rectangles drawn later with this painter are meant
            // to be outlines only.
            dc.setBrush(Qt::NoBrush);
            p.Text(xa + ch, ya + ch / 4, line, kBlack);
            ya += 3 * ch / 2;
        }
        ya -= ch / 2;
        // The station note is the last line of the block, so its letters' lowest point is what
        // DrawInterpretation has to clear.
        bulletsBottom = ya + ch / 4 + p.Metrics().descent();
        if (card.m_bNWCGStd)
            p.Text(xa + ch, ya + ch / 4, QStringLiteral("* Meets NWCG Wx Station Standards"), kBlack);
        else
            p.Text(xa + ch, ya + ch / 4, QStringLiteral("* Does NOT Meet NWCG Wx Station Standards"), kRed);
    }

    if (card.m_hAreaDIB && card.m_nDIBWidth > 0 && card.m_nDIBHeight > 0) {
        // The box for the picture is the right third of the quadrant down to two sevenths of its
        // height.
        QRect target(QPoint(MX + 2 * (W2 / 3), 1), QPoint(c.R - 1, 2 * (H / 7)));
        const double a = static_cast<double>(card.m_nDIBHeight) / card.m_nDIBWidth;
        const double t = static_cast<double>(target.height()) / target.width();
        // Shrinks one side of the box so that the picture keeps its proportions at the top left
        // corner. In a box of 168 x 100, a picture of 200 x 100 has its bottom raised to 84 below
        // the top, and one of 100 x 200 has its right edge brought in to 50 from the left.
        if (t > a)
            target.setBottom(target.top() + static_cast<int>(target.width() * a));
        else if (t < a && a > 0)
            target.setRight(target.left() + static_cast<int>(target.height() / a));
        PaintDIB(dc, target, card.m_hAreaDIB.get(), QRect(0, 0, card.m_nDIBWidth, card.m_nDIBHeight));
    }
    return bulletsBottom;
}

// What the danger levels and the chart lines mean, below the area's bullets.
void DrawInterpretation(Card& c, int bulletsBottom)
{
    CardPainter& p = c.p;
    const CPocketCardOptions& card = c.card;
    const PocketCardValues& values = c.values;
    const int H = c.H, v = c.v;
    const int x0 = c.MX + c.W2 / 9;
    p.SetFont(c.F1);
    // The heading keeps clear of the bullets above it when the fonts run tall.
    const int yInterp = std::max(2 * (H / 7), bulletsBottom + p.Metrics().ascent() + 2);
    // Kept for the limit further down: the thresholds heading is written in this same font.
    const int headingAscent = p.Metrics().ascent();
    p.Text(c.MX + c.W2 / 12, yInterp, QStringLiteral("Fire Danger Interpretation:"), kBlack);
    p.SetFont(c.F4);
    // The three rows share a fifth of the quadrant's height: at H = 350 they are 17 pixels apart.
    const int s = (H / 5) / 4;
    {
        const struct
        {
            const char* word;
            QColor colour;
            const char* text;
        } rows[3] = {{"EXTREME", kDarkRed, "-- Use extreme caution"},
                     {"High", kYellow, "-- Watch for change"},
                     {"Moderate", kGreen, "-- Lower Potential, but always be aware"}};
        for (int r = 0; r < 3; ++r) {
            const int y = yInterp + (r + 1) * s;
            const int w = p.Text(x0, y, QString::fromLatin1(rows[r].word), rows[r].colour);
            p.Text(x0 + w + w / 7, y, QString::fromLatin1(rows[r].text), kBlack);
        }
    }
    const int cModerate = p.Height();
    int y3 = yInterp + H / 5 + 2 * cModerate;
    {
        // The block's last line stays above the thresholds heading; the room
        // below the interpretation rows gives way first.
        const int last = y3 + 4 * (cModerate + 1) + p.Metrics().descent();
        // The thresholds heading stands at 4 * (H / 5) in DrawThresholds; both places must use the
        // same position.
        const int limit = 4 * (H / 5) - headingAscent - 2;
        // Moves the block up by what it overlaps, but not closer than one line below the last row.
        // With yInterp = 100, s = 17, a line height of 16 and y3 = 202, a last line at 274 against
        // a limit of 262 moves y3 to 190; the floor would be 167.
        if (last > limit)
            y3 = std::max(yInterp + 3 * s + cModerate, y3 - (last - limit));
    }
    {
        const int w = p.Text(x0, y3, c.bReversed ? QStringLiteral("Minimum") : QStringLiteral("Maximum"), kBlack);
        const char* extreme = c.bReversed ? "Lowest" : "Highest";
        // A length of 0, for a working set without a readable one, is worded like single days.
        const QString text = card.m_nPeriodLength < 2
                                 ? QStringLiteral("-- %1 %2 by day").arg(QLatin1String(extreme), card.m_strIndexVarName)
                                 : QStringLiteral("-- %1 %2 by %3 day period")
                                       .arg(QLatin1String(extreme), card.m_strIndexVarName)
                                       .arg(card.m_nPeriodLength);
        p.Text(x0 + w + w / 7, y3, text, kBlack);
    }
    const int ch = p.Height();
    p.Text(x0, y3 + ch + 1, QStringLiteral("for %1 - %2").arg(card.m_nStartYear).arg(card.m_nEndYear), kBlack);
    const int y4 = y3 + 2 * (ch + 1);
    {
        const int w = p.Text(x0, y4, QStringLiteral("Average"), kBlue);
        p.Text(x0 + w + w / 7, y4,
               QStringLiteral("-- shows peak fire season over %1 years (%2 observations)")
                   .arg(values.m_nDataYears)
                   .arg(values.m_nValueCount),
               kBlack);
    }
    const int y5 = y4 + p.Height() + 1;
    const int w = p.Text(x0, y5, CFormat("%.0fth Percentile", card.m_dCriticalPct * 100.0), kRed);
    const int x5 = x0 + w + w / 7;
    const int cp = p.Height();
    double pct = card.m_dCriticalPct * 100.0;
    bool bAbove = true;
    // The percent printed is the share of days on the dangerous side. With the catalogue's
    // direction above, a percentile of 0.9 leaves 10% of the days; with below, a percentile of 0.1
    // also gives 10%.
    if (values.m_bCritAbove) {
        bAbove = *values.m_bCritAbove;
        pct = bAbove ? (1.0 - card.m_dCriticalPct) * 100.0 : card.m_dCriticalPct * 100.0;
    } else {
        // Without a catalogue direction the smaller side is taken: 0.03 and 0.97 both give 3%.
        // Above or below then follows from the variable's index.
        pct = card.m_dCriticalPct < 0.5 ? card.m_dCriticalPct * 100.0 : (1.0 - card.m_dCriticalPct) * 100.0;
        bAbove = !((v >= 4 && v <= 7) || (v >= 16 && v <= 21));
    }
    p.Text(x5, y5,
           CFormat("-- %.0f%% of the %d days from %d - %d", pct, values.m_nValueCount, card.m_nStartYear,
                   card.m_nEndYear),
           kBlack);
    p.Text(x0, y5 + cp + 1, PocketCardCriticalLine(card.m_strIndexVarName, bAbove, values.m_dCritValue), kBlack);
}

// The weather thresholds to watch, at the foot of the upper right quadrant.
void DrawThresholds(Card& c)
{
    CardPainter& p = c.p;
    const CPocketCardOptions& card = c.card;
    const int x0 = c.MX + c.W2 / 9;
    p.SetFont(c.F1);
    // DrawInterpretation keeps its last line above this position, so it cannot be moved here
    // alone.
    const int yt = 4 * (c.H / 5);
    const int w = p.Text(c.MX + c.W2 / 12, yt, QStringLiteral("Local Thresholds - Watch out:"), kBlack);
    p.SetFont(c.F4);
    p.Text(c.MX + c.W2 / 12 + w + w / 28, yt, QStringLiteral("Combinations"), kBlack);
    const int ct = p.Height();
    const int yA = yt + 1 + ct;
    p.Text(x0, yA, QStringLiteral("of any of these factors can greatly increase fire behavior:"), kBlack);
    const int yb = yA + ct + 1;
    p.SetFont(c.F3);
    // The names are in the bold F3 and the limits in the plain F4, so the font changes within each
    // line and xt carries the position from piece to piece.
    int xt = x0 + p.Text(x0, yb, QStringLiteral("20' Wind Speed"), kBlack);
    p.SetFont(c.F4);
    xt += p.Text(xt, yb, QStringLiteral(" over %1 mph, ").arg(card.m_nWindSpeed), kBlack);
    p.SetFont(c.F3);
    const QString rh = QStringLiteral("RH ");
    const int wRh = p.Text(xt, yb, rh, kBlack);
    const int yc = yb + p.Height() + 1;
    p.SetFont(c.F4);
    p.Text(xt + wRh, yb, QStringLiteral(" less than %1%").arg(card.m_nRH), kBlack);
    p.SetFont(c.F3);
    xt = x0 + p.Text(x0, yc, QStringLiteral("Temperature"), kBlack);
    p.SetFont(c.F4);
    xt += p.Text(xt, yc, QStringLiteral(" over %1").arg(card.m_nTemp), kBlack);
    // The extra variable is optional, and without a name nothing more is printed. Its limit is
    // taken from m_nLiveFM whichever variable is named.
    if (!card.m_strExtraVar.isEmpty()) {
        xt += p.Text(xt, yc, QStringLiteral(", "), kBlack);
        p.SetFont(c.F3);
        xt += p.Text(xt, yc, card.m_strExtraVar, kBlack);
        p.SetFont(c.F4);
        // The kinds are those set by FillCard: 0 when lower values are worse, 1 when higher ones
        // are, and otherwise a direction, for which only "near" makes sense.
        const char* direction = card.m_nExtraVarKind == 0 ? "less than" : card.m_nExtraVarKind == 1 ? "over" : "near";
        p.Text(xt, yc, QStringLiteral(" %1 %2").arg(QLatin1String(direction)).arg(card.m_nLiveFM), kBlack);
    }
}

// The lower right quadrant's checked reminders. Returns the bottom of the
// last check box.
int DrawReminders(Card& c)
{
    QPainter& dc = c.dc;
    CardPainter& p = c.p;
    const PocketCardValues& values = c.values;
    const int xr = c.MX + c.W2 / 16;
    const int yr = c.MY + c.H2 / 12;
    p.SetFont(c.F1);
    p.Text(xr, yr, QStringLiteral("Remember what Fire Danger tells you:"), kBlack);
    const int rememberDescent = p.Metrics().descent();
    p.SetFont(c.F4);
    const int ch = p.Height();
    // The box is then moved down by the largest of the needs. With a height of 350 its bottom is
    // 14 below yr; a descent of 4 and an ascent of 12 ask for 5 and 3, so it moves down 5.
    QRect q(QPoint(xr, yr + 1), QPoint(xr + c.W2 / 40, yr + c.H2 / 25));
    // The first box stays 2 pixels below the heading's letters, and the
    // first reminder's letters below them.
    q.translate(0, std::max({0, rememberDescent + 1, rememberDescent + p.Metrics().ascent() + 1 - (q.bottom() - yr)}));
    // Continuation lines are indented by one box width from the box's right edge.
    const int xc = 2 * q.right() - q.left();
    // A little room between the check and its text.
    const int xt1 = q.right() + 1 + q.width() / 3;
    // Draws the check at q as it stands at the time of the call, so q has to be moved before the
    // next one. When the bitmap is not loaded or cannot be painted, a box with a tick is drawn
    // with lines instead.
    auto check = [&] {
        const DibHandle& dib = theApp.m_hPocketCardDib[kCheck];
        if (!dib || !PaintDIB(dc, q, dib.get(), theApp.m_rcPocketCardDib[kCheck])) {
            dc.setPen(c.P3);
            dc.drawRect(q.adjusted(0, 0, -1, -1));
            dc.drawLine(q.left() + 1, q.center().y(), q.center().x(), q.bottom() - 1);
            dc.drawLine(q.center().x(), q.bottom() - 1, q.right() - 1, q.top() + 1);
        }
    };
    {
        check();
        // Counts the description lines really written, so that the next check box follows directly
        // below them. The third line is considered only when there is a second.
        int drawn = 1;
        p.Text(xt1, q.bottom(), values.m_strAbout[0], kBlack);
        if (!values.m_strAbout[1].isEmpty()) {
            p.Text(xc, q.bottom() + ch + 1, values.m_strAbout[1], kBlack);
            ++drawn;
            if (!values.m_strAbout[2].isEmpty()) {
                p.Text(xc, q.bottom() + 2 * (ch + 1), values.m_strAbout[2], kBlack);
                ++drawn;
            }
        }
        q.translate(0, (ch + 1) * drawn);
    }
    if (!values.m_strWindNote.isEmpty()) {
        check();
        p.Text(xt1, q.bottom(), values.m_strWindNote, kBlack);
        q.translate(0, ch + 1);
    }
    check();
    p.Text(xt1, q.bottom(), QStringLiteral("Watch local conditions and variations across"), kBlack);
    p.Text(xc, q.bottom() + ch + 1, QStringLiteral("the landscape -- Fuel, Weather, Topography."), kBlack);
    q.translate(0, 2 * ch + 1);
    check();
    p.Text(xt1, q.bottom(), QStringLiteral("Listen to weather forecasts -- especially WIND."), kBlack);
    // The past experience text starts from here, so a reminder added below has to move the
    // returned position too.
    return q.bottom();
}

// Text word-wrapped into the box, "&" as it stands, one written line per
// line; lines that would pass the box's bottom are left out.
void WriteWrapped(CardPainter& p, const QRect& box, const QString& text)
{
    const QFontMetrics metrics = p.Metrics();
    QTextOption option(Qt::AlignLeft);
    // Wraps between words, but breaks a word that is too long for the line rather than letting it
    // run out of the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int y = box.top();
    QString paragraphs = text;
    // Both kinds of line end become one, so that the split leaves no stray carriage return at the
    // end of a line.
    paragraphs.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& paragraph : paragraphs.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, p.Font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides where the line ends, so it has to be set before the line's start
            // and length are read.
            line.setLineWidth(box.width());
            if (y + metrics.height() > box.bottom() + 1) {
                layout.endLayout();
                return;
            }
            // A wrapped line may carry the blank it was broken at. A line of blanks writes nothing
            // but still takes its height.
            const QString piece = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            if (!piece.isEmpty())
                p.Text(box.left(), y, piece, kBlack, HAlign::Left, VAlign::Top);
            y += metrics.lineSpacing();
        }
        layout.endLayout();
    }
}

// The footer, then the past experience text in the room between the
// reminders and it.
void DrawFooterAndPastExperience(Card& c, int remindersBottom)
{
    CardPainter& p = c.p;
    const CPocketCardOptions& card = c.card;
    const int R = c.R, B = c.B, W2 = c.W2;
    p.SetFont(c.F1);
    // The height of the heading font, measured before the footer's smaller fonts are set. It
    // spaces the footer lines here and the text box below the heading further down.
    const int e = p.Height();
    p.SetFont(c.F3);
    // The footer keeps 2 pixels clear of the card's frame.
    p.Text(R - W2 / 40, B - 3, QStringLiteral("Design by NWCG Fire Danger Working Team"), kBlack, HAlign::Right,
           VAlign::Bottom);
    // The footer is built from the bottom up: yf is the bottom edge of the next line above.
    int yf = B - 3 - e;
    p.SetFont(c.F6);
    const int xs = c.MX + W2 / 40;
    const int xd = xs + p.Text(xs, yf, card.m_strStamp + QLatin1Char(' '), kBlack, HAlign::Left, VAlign::Bottom);
    // The middle is left out when the name is too long, which keeps both its beginning and its end
    // readable. The brackets are allowed for, and the width never goes below 0.
    const QString database =
        p.Metrics().elidedText(card.m_strDatabase, Qt::ElideMiddle, std::max(0, R - xd - 8 - p.Width(QStringLiteral("()"))));
    p.Text(xd, yf, QStringLiteral("(%1)").arg(database), kBlack, HAlign::Left, VAlign::Bottom);
    yf -= p.Height();
    p.SetFont(c.F4);
    p.Text(xs, yf, QStringLiteral("Responsible Agency: %1").arg(card.m_strRespAgency), kBlack, HAlign::Left,
           VAlign::Bottom);
    // The past experience text must end above this.
    const int footerTop = yf - p.Height();

    const int xr = c.MX + W2 / 16;
    p.SetFont(c.F1);
    const int yp = remindersBottom + c.H2 / 12;
    p.Text(xr, yp, QStringLiteral("Past Experience:"), kBlack);
    p.SetFont(c.F4);
    // The max keeps the box from turning upside down when the reminders reach into the footer. It
    // is then one pixel high and WriteWrapped writes nothing.
    const QRect box(QPoint(xr, yp + e / 2), QPoint(R - W2 / 40, std::max(yp + e / 2, footerTop)));
    WriteWrapped(p, box, card.m_strPastExperience);
}

} // namespace

void DrawPocketCard(QPainter& dc, int R, int B, const CClimAnalysis& engine, const PocketCardValues& values)
{
    if (R <= 0 || B <= 0)
        return;
    // The steps change the pen, brush, font and hints freely; save and restore give the caller's
    // painter back as it was.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBackgroundMode(Qt::TransparentMode);
    Card c(dc, R, B, engine, values);

    // Left half: the charts.
    DrawFrameAndCharts(c);
    DrawTitleAndLegend(c);
    DrawYearsToRemember(c);
    // Has to stand before the curves, axes and fires, which all use the scale it sets.
    SetScale(c);
    DrawCurves(c);
    DrawAxes(c);
    // Comes after the curves, because the names are placed by the lines gathered there.
    DrawPastFires(c);

    // Right half.
    DrawInterpretation(c, DrawArea(c));
    DrawThresholds(c);
    // The argument is evaluated first, so the reminders are drawn and their bottom is known before
    // the text below them is laid out.
    DrawFooterAndPastExperience(c, DrawReminders(c));

    dc.restore();
}

QImage RenderPocketCard(const CClimAnalysis& engine, const PocketCardValues& values, int width, int height)
{
    // The product is taken in 64 bits so that it cannot overflow. 10000 x 10000 is exactly at the
    // limit and is still drawn.
    if (width <= 0 || height <= 0 || static_cast<qint64>(width) * height > 100'000'000)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    // QImage is null when its memory could not be had. It goes back as it is, since a painter
    // cannot draw on it.
    if (image.isNull())
        return image;
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter dc(&image);
    DrawPocketCard(dc, width, height, engine, values);
    return image;
}
