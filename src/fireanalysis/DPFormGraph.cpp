#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointDrawing.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "fireanalysis/FireGraphText.h"
#include "output/GraphHelpers.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The class ranges and, left of them, the site block (station, model,
// dates, years), from the top of the block down: each text placed, and
// whether every site line stands whole inside its block.
struct FormBlock
{
    std::vector<LaidText> texts;
    LabelBoxes boxes{2};
    bool whole = true;
};

FormBlock LayFormBlock(const DecisionPointClasses& d, int left, int right, int bottom,
                       const QFont& labelFont, int yRanges)
{
    const CFireStats& s = *d.m_pStats;
    const int W = right - left;
    FormBlock block;
    // The ranges keep a word's room beside them, so that the site's lines
    // never read on into them. Their rows are as far apart as their
    // letters' ink needs, and a row with no room above the frame's line is
    // left out.
    const int apart = 2 * QFontMetrics(labelFont).horizontalAdvance(QLatin1Char(' ')) + 2;
    const int rowStep = TextInkRect(labelFont, 0, 0, QStringLiteral("Mgy0"), TA_LEFT | TA_TOP).height() + 3;
    int rangesLeft = right;
    const auto write = [&](const QFont& font, int x, int y, const QString& text, int align, int aside) {
        const QRect ink = TextInkRect(font, x, y, text, align);
        if (ink.bottom() > bottom - 4)
            return;
        block.texts.push_back({text, QPoint(x, y), align, 0, font, QRect()});
        if (!ink.isEmpty())
            block.boxes.AddText(ink.adjusted(-aside, 0, aside, 0), font);
        if (aside > 0 && !ink.isEmpty())
            rangesLeft = std::min(rangesLeft, ink.left() - aside);
    };
    const QString heading = QStringLiteral("Class %1 Ranges").arg(s.m_strVarShortName);
    const int headingW = QFontMetrics(labelFont).horizontalAdvance(heading);
    const int xRanges = left + W / 6 + W / 4;
    write(labelFont, xRanges, yRanges, heading, TA_CENTER | TA_TOP, apart);
    const int classes = std::min(d.m_nClassCount, DecisionPointClasses::kMaxClasses);
    const double last = d.m_bDescending ? 0.0 : (s.m_pAllDays.empty() ? 1000.0 : s.m_pAllDays.back());
    for (int c = 0; c < classes; ++c) {
        const int column = c / 3;
        const int line = c % 3;
        const double next = c < classes - 1 ? d.m_dClassLimit[c + 1] : last;
        // A class with no room for a value has no range.
        const QString range = d.HoldsNoValue(c) ? CFormat("%d ", c + 1) + FormatOrNoValue("%5.1f", std::nullopt)
                                                : CFormat("%d %5.1f - %5.1f", c + 1, d.m_dClassLimit[c], next);
        write(labelFont, xRanges + column * headingW, yRanges + (line + 1) * rowStep, range, TA_CENTER | TA_TOP,
              apart);
    }
    // The site's lines stay in their block, left of the ranges: smaller, or
    // cut short where even that has no room (and the window scrolls to a
    // size where they are whole).
    QStringList site = {s.m_strSite};
    if (!s.m_strModel.isEmpty())
        site << s.m_strModel;
    site << CFormat("%d/%d - %d/%d", s.m_startDate.GetMonth(), s.m_startDate.GetDay(), s.m_endDate.GetMonth(),
                    s.m_endDate.GetDay())
         << CFormat("%d - %d", s.m_startDate.GetYear(), s.m_endDate.GetYear());
    const QFont smaller = FireGraphSmaller(labelFont);
    const int blockRight = std::min(right - 4, rangesLeft - 1);
    int y = yRanges;
    for (const QString& line : site) {
        const LabelBoxes::Placed placed =
            block.boxes.Place({labelFont, smaller}, left + W / 6, y, line, TA_CENTER | TA_TOP, left + 3, blockRight);
        if (!placed.clear || placed.text != line)
            block.whole = false;
        if (placed.clear)
            write(placed.font, placed.x, y, placed.text, TA_CENTER | TA_TOP, 0);
        y += rowStep;
    }
    return block;
}

// One panel of the chart: x1 to x2 across, y1 (its 100 %) to y2 (its axis).
struct Panel
{
    int x1, x2, y1, y2;
};

// The chart while it is laid out: its geometry (the panel height u, the top
// panel's top t, the bar width b), fonts and panels.
struct FormLaying
{
    FormLaying(const DecisionPointClasses& d, int left, int top, int right, int bottom)
        : d(d), s(*d.m_pStats), left(left), top(top), right(right), bottom(bottom), W(right - left), H(bottom - top),
          x0(left + W / 10), m(x0 - left), xR(right - m / 10), u((H / 4) * 9 / 10), t(top + H / 20),
          classes(std::min(d.m_nClassCount, DecisionPointClasses::kMaxClasses)),
          b(classes > 0 ? ((xR - x0) / 5) / classes : 10), row2(t + u + u / 4), row3(t + 2 * u + 2 * (u / 4)),
          panelW((W / 8) * 3), titleFont(FireGraphFont(2 * (H / 20) / 3, m / 6, 700)),
          labelFont(FireGraphFont((H / 20) / 2, m / 8, 400)), textH(QFontMetrics(labelFont).height()),
          panels{{x0, xR, t, t + u},
                 {x0, x0 + panelW, row2, row2 + u},
                 {xR - panelW, xR, row2, row2 + u},
                 {x0, x0 + panelW, row3, row3 + u},
                 {xR - panelW, xR, row3, row3 + u}},
          // The captions at the top left of the lower panels, one or two
          // lines.
          captions{{},
                   {CFormat("All Days (%ld)", long(s.m_nAllDays))},
                   {CFormat("Fire-Days (%ld)", long(s.m_nFireDays)),
                    QFontMetrics(labelFont).elidedText(s.CauseText(), Qt::ElideRight, panelW - 6)},
                   {CFormat("Large Fire-Days (%ld)", long(s.m_nLargeFireDays)), CFormat("%d Acres", s.m_nLFAcres)},
                   {CFormat("Multi Fire-Days (%ld)", long(s.m_nMultiFireDays)), CFormat("%d Fires", s.m_nMFDFires)}}
    {
    }

    QRect CaptionBox(const Panel& p, int line, const QString& text) const
    {
        return TextInkRect(labelFont, p.x1 + 3, p.y1 + 3 + line * textH, text, TA_LEFT | TA_TOP);
    }

    const DecisionPointClasses& d;
    const CFireStats& s;
    const int left, top, right, bottom, W, H, x0, m, xR, u, t, classes, b, row2, row3, panelW;
    const QFont titleFont, labelFont;
    const int textH;
    const Panel panels[5];
    const QStringList captions[5];
    const QPen thin = MakePen(PS_SOLID, 1, kDPBlack);
    FireGraphLayout lay;
};

// Its ink 2 pixels clear of the top panel's 100 % line at t.
void LayChartTitle(FormLaying& l)
{
    const QString chartTitle = QStringLiteral("Classes and Percent Days Based on %1").arg(l.s.m_strVarShortName);
    const int x = l.left + l.W / 2;
    const int titleInkBottom = TextInkRect(l.titleFont, x, l.t - 2, chartTitle, TA_CENTER | TA_BOTTOM).bottom();
    l.lay.AddText(l.titleFont, x, l.t - 2 - std::max(0, titleInkBottom - (l.t - 3)), chartTitle, TA_CENTER | TA_BOTTOM);
}

// Each panel's scale, 0 to 100 % with dotted gridlines, which start past a
// caption they would run through; its "%" where the frame leaves it room;
// its axes.
void LayPanelScales(FormLaying& l)
{
    const int labelAscent = QFontMetrics(l.labelFont).ascent();
    const int labelW = QFontMetrics(l.labelFont).horizontalAdvance(QStringLiteral("100"));
    for (int i = 0; i < 5; ++i) {
        const Panel& p = l.panels[i];
        for (int k = 1; k <= 5; ++k) {
            const int y = p.y2 - (k * l.u) / 5;
            int x1 = p.x1;
            for (int line = 0; line < l.captions[i].size(); ++line) {
                const QRect box = l.CaptionBox(p, line, l.captions[i][line]);
                if (box.top() - 3 <= y && y <= box.bottom() + 3)
                    x1 = std::max(x1, box.right() + 4);
            }
            if (x1 < p.x2)
                l.lay.AddLine(MakePen(PS_DOT, 1, RGB(220, 220, 220)), x1, y, p.x2, y);
            l.lay.AddLeftTick(l.thin, l.labelFont, p.x1, y, l.m / 10, y - l.textH / 2 + labelAscent,
                              CFormat("%d", 20 * k));
        }
        const QPoint percent(p.x1 - l.m / 10 - labelW, (p.y1 + p.y2) / 2 - l.textH / 2);
        if (TextInkRect(l.labelFont, percent.x(), percent.y(), QStringLiteral("%"), TA_RIGHT | TA_TOP).left() >=
            l.left + 3)
            l.lay.AddText(l.labelFont, percent.x(), percent.y(), QStringLiteral("%"), TA_RIGHT | TA_TOP);
        l.lay.AddLine(l.thin, p.x1, p.y1, p.x1, p.y2);
        l.lay.AddLine(l.thin, p.x1, p.y2, p.x2, p.y2);
    }
}

// Each class's bars: the four series side by side in the top panel, one
// series in each lower panel, each with the class number on a tick below.
void LayClassBars(FormLaying& l)
{
    const DecisionPointClasses& d = l.d;
    const QBrush brushes[4] = {MakeSolidBrush(RGB(0, 0, 220)), MakeHatchBrush(HS_FDIAGONAL, kDPFire),
                               MakeHatchBrush(HS_CROSS, kDPLarge), MakeHatchBrush(HS_BDIAGONAL, kDPMulti)};
    const int* counts[4] = {d.m_nAllCount, d.m_nFireCount, d.m_nLargeCount, d.m_nMultiCount};
    const int totals[4] = {d.m_nAllTotal, d.m_nFireTotal, d.m_nLargeTotal, d.m_nMultiTotal};
    const auto bar = [&](const Panel& p, int series, int x, int c) {
        const int height = totals[series] == 0 ? 0 : int(double(counts[series][c]) / totals[series] * l.u);
        if (height > 0)
            l.lay.AddBox(l.thin, brushes[series], x, p.y2 - height, x + l.b, p.y2 + 1);
    };
    const auto classTick = [&](const Panel& p, int x, int c) {
        l.lay.AddLine(l.thin, x, p.y2, x, p.y2 + l.u / 25);
        l.lay.AddText(l.labelFont, x, p.y2 + l.u / 25 + 2, CFormat("%d", c + 1), TA_CENTER | TA_TOP);
    };
    for (int c = 0; c < l.classes; ++c) {
        const int x = l.x0 + l.b / 2 + 5 * l.b * c;
        for (int series = 0; series < 4; ++series)
            bar(l.panels[0], series, x + series * l.b, c);
        classTick(l.panels[0], x + 2 * l.b, c);
        for (int series = 0; series < 4; ++series) {
            const Panel& p = l.panels[series + 1];
            const int bx = p.x1 + l.b / 2 + 2 * l.b * c;
            bar(p, series, bx, c);
            classTick(p, bx + l.b / 2, c);
        }
    }
}

void LayCaptions(FormLaying& l)
{
    for (int i = 1; i < 5; ++i) {
        for (int line = 0; line < l.captions[i].size(); ++line)
            l.lay.AddText(l.labelFont, l.panels[i].x1 + 3, l.panels[i].y1 + 3 + line * l.textH, l.captions[i][line],
                          TA_LEFT | TA_TOP);
    }
}

// Class ranges below the panels, then the site block left of them and the
// stamp at the bottom right, each kept clear of what is written. The stamp
// stands at the bottom right, else moved up beside the ranges, its letters
// narrowed to the face's own proportions before made smaller.
void LayRangesSiteAndStamp(FormLaying& l)
{
    const int yRanges = l.row3 + l.u + l.u / 5;
    const FormBlock block = LayFormBlock(l.d, l.left, l.right, l.bottom, l.labelFont, yRanges);
    for (const LaidText& text : block.texts)
        l.lay.AddText(text.font, text.anchor.x(), text.anchor.y(), text.text, text.align);
    if (!block.whole)
        l.lay.leftOut = true;
    const QRect band(QPoint(l.left + 3, yRanges), QPoint(l.right - 4, l.bottom - 4));
    const QFont natural = FireGraphFont((l.H / 20) / 2, 0, 400);
    const QString stampText = GraphStamp(l.s.m_runTime);
    const BandPlaced stamp = PlaceInBand(block.boxes, {l.labelFont, natural, FireGraphSmaller(l.labelFont)},
                                         l.right - 2, l.bottom - l.textH / 2, stampText, TA_RIGHT | TA_BASELINE, band);
    if (!stamp.placed.clear || stamp.placed.text != stampText)
        l.lay.leftOut = true;
    l.lay.AddText(stamp.placed.font, stamp.placed.x, stamp.y, stamp.placed.text, TA_RIGHT | TA_BASELINE);
}

} // namespace

FireGraphLayout CDPFormGraph::LayOut(int left, int top, int right, int bottom) const
{
    FormLaying l(*m_pDoc, left, top, right, bottom);
    AddBackground(l.lay, left, top, right, bottom);
    LayChartTitle(l);
    LayPanelScales(l);
    LayClassBars(l);
    LayCaptions(l);
    LayRangesSiteAndStamp(l);
    return std::move(l.lay);
}

void CDPFormGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CDPFormGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                             const GraphDrawContext& context) const
{
    if (!m_pDoc || !m_pDoc->m_pStats)
        return;
    ApplyPage(context, left, top, right, bottom);
    const FireGraphLayout lay = LayOut(left, top, right, bottom);
    dc.save();
    BeginGraphPainting(dc);
    lay.Paint(dc);
    dc.restore();
}

bool CDPFormGraph::Holds(QSize size) const
{
    if (!m_pDoc || !m_pDoc->m_pStats || size.isEmpty())
        return true;
    return LayOut(0, 0, size.width(), size.height())
        .Whole(QRect(QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2)));
}

QSize CDPFormGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    return LeastWholeSize(shown.expandedTo(kLeastSize), DrawingShape{480, 640},
                          [this](QSize size) { return Holds(size); }, guess);
}
