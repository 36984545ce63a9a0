#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointDrawing.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "fireanalysis/FireGraphText.h"
#include "output/GraphHelpers.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// The class ranges and, left of them, the site block (station, model,
// dates, years), from the top of the block down: each text placed, and
// whether every site line stands whole inside its block.
struct FormBlock
{
    std::vector<DrawnText> texts;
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
        block.texts.push_back({text, QPoint(x, y), align, 0, font});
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
        write(labelFont, xRanges + column * headingW, yRanges + (line + 1) * rowStep,
              CFormat("%d %5.1f - %5.1f", c + 1, d.m_dClassLimit[c], next), TA_CENTER | TA_TOP, apart);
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

} // namespace

FireGraphLayout CDPFormGraph::LayOut(int left, int top, int right, int bottom) const
{
    FireGraphLayout lay;
    const DecisionPointClasses& d = *m_pDoc;
    const CFireStats& s = *d.m_pStats;
    const int W = right - left, H = bottom - top;
    const int x0 = left + W / 10, m = x0 - left, xR = right - m / 10;
    const int u = (H / 4) * 9 / 10;
    const int t = top + H / 20;
    AddBackground(lay, left, top, right, bottom);

    const QFont titleFont = FireGraphFont(2 * (H / 20) / 3, m / 6, 700);
    const QFont labelFont = FireGraphFont((H / 20) / 2, m / 8, 400);
    const QPen thin = MakePen(PS_SOLID, 1, kDPBlack);
    // Its ink 2 pixels clear of the top panel's 100 % line at t.
    const QString chartTitle = QStringLiteral("Classes and Percent Days Based on %1").arg(s.m_strVarShortName);
    const int titleInkBottom = TextInkRect(titleFont, left + W / 2, t - 2, chartTitle, TA_CENTER | TA_BOTTOM).bottom();
    lay.AddText(titleFont, left + W / 2, t - 2 - std::max(0, titleInkBottom - (t - 3)), chartTitle,
                TA_CENTER | TA_BOTTOM);
    const QFontMetrics labelMetrics(labelFont);
    const int textH = labelMetrics.height();

    const int classes = std::min(d.m_nClassCount, DecisionPointClasses::kMaxClasses);
    const int b = classes > 0 ? ((xR - x0) / 5) / classes : 10;
    struct Panel
    {
        int x1, x2, y1, y2;
    };
    const int row2 = t + u + u / 4, row3 = t + 2 * u + 2 * (u / 4);
    const int panelW = (W / 8) * 3;
    const Panel panels[5] = {{x0, xR, t, t + u},
                             {x0, x0 + panelW, row2, row2 + u},
                             {xR - panelW, xR, row2, row2 + u},
                             {x0, x0 + panelW, row3, row3 + u},
                             {xR - panelW, xR, row3, row3 + u}};
    const QBrush brushes[4] = {MakeSolidBrush(RGB(0, 0, 220)), MakeHatchBrush(HS_FDIAGONAL, kDPFire),
                               MakeHatchBrush(HS_CROSS, kDPLarge), MakeHatchBrush(HS_BDIAGONAL, kDPMulti)};
    const int* counts[4] = {d.m_nAllCount, d.m_nFireCount, d.m_nLargeCount, d.m_nMultiCount};
    const int totals[4] = {d.m_nAllTotal, d.m_nFireTotal, d.m_nLargeTotal, d.m_nMultiTotal};
    const auto bar = [&](const Panel& p, int series, int x, int c) {
        const int height = totals[series] == 0 ? 0 : int(double(counts[series][c]) / totals[series] * u);
        if (height > 0)
            lay.AddBox(thin, brushes[series], x, p.y2 - height, x + b, p.y2 + 1);
    };
    const auto classTick = [&](const Panel& p, int x, int c) {
        lay.AddLine(thin, x, p.y2, x, p.y2 + u / 25);
        lay.AddText(labelFont, x, p.y2 + u / 25 + 2, CFormat("%d", c + 1), TA_CENTER | TA_TOP);
    };

    // The captions at the top left of the lower panels, one or two lines.
    const QStringList captions[5] = {
        {},
        {CFormat("All Days (%ld)", long(s.m_nAllDays))},
        {CFormat("Fire-Days (%ld)", long(s.m_nFireDays)),
         labelMetrics.elidedText(s.CauseText(), Qt::ElideRight, panelW - 6)},
        {CFormat("Large Fire-Days (%ld)", long(s.m_nLargeFireDays)), CFormat("%d Acres", s.m_nLFAcres)},
        {CFormat("Multi Fire-Days (%ld)", long(s.m_nMultiFireDays)), CFormat("%d Fires", s.m_nMFDFires)}};
    const auto captionBox = [&](const Panel& p, int line, const QString& text) {
        return TextInkRect(labelFont, p.x1 + 3, p.y1 + 3 + line * textH, text, TA_LEFT | TA_TOP);
    };
    const int labelAscent = labelMetrics.ascent();
    const int labelW = labelMetrics.horizontalAdvance(QStringLiteral("100"));
    for (int i = 0; i < 5; ++i) {
        const Panel& p = panels[i];
        // Scale 0 to 100 % with dotted gridlines, which start past a caption
        // they would run through.
        for (int k = 1; k <= 5; ++k) {
            const int y = p.y2 - (k * u) / 5;
            int x1 = p.x1;
            for (int line = 0; line < captions[i].size(); ++line) {
                const QRect box = captionBox(p, line, captions[i][line]);
                if (box.top() - 3 <= y && y <= box.bottom() + 3)
                    x1 = std::max(x1, box.right() + 4);
            }
            if (x1 < p.x2)
                lay.AddLine(MakePen(PS_DOT, 1, RGB(220, 220, 220)), x1, y, p.x2, y);
            lay.AddLeftTick(thin, labelFont, p.x1, y, m / 10, y - textH / 2 + labelAscent, CFormat("%d", 20 * k));
        }
        // Left out where the frame leaves it no room.
        const QPoint percent(p.x1 - m / 10 - labelW, (p.y1 + p.y2) / 2 - textH / 2);
        if (TextInkRect(labelFont, percent.x(), percent.y(), QStringLiteral("%"), TA_RIGHT | TA_TOP).left() >= left + 3)
            lay.AddText(labelFont, percent.x(), percent.y(), QStringLiteral("%"), TA_RIGHT | TA_TOP);
        lay.AddLine(thin, p.x1, p.y1, p.x1, p.y2);
        lay.AddLine(thin, p.x1, p.y2, p.x2, p.y2);
    }
    for (int c = 0; c < classes; ++c) {
        const int x = x0 + b / 2 + 5 * b * c;
        for (int series = 0; series < 4; ++series)
            bar(panels[0], series, x + series * b, c);
        classTick(panels[0], x + 2 * b, c);
        for (int series = 0; series < 4; ++series) {
            const Panel& p = panels[series + 1];
            const int bx = p.x1 + b / 2 + 2 * b * c;
            bar(p, series, bx, c);
            classTick(p, bx + b / 2, c);
        }
    }
    for (int i = 1; i < 5; ++i) {
        for (int line = 0; line < captions[i].size(); ++line)
            lay.AddText(labelFont, panels[i].x1 + 3, panels[i].y1 + 3 + line * textH, captions[i][line],
                        TA_LEFT | TA_TOP);
    }

    // Class ranges below the panels, then the site block left of them and the
    // stamp at the bottom right, each kept clear of what is written.
    const int yRanges = row3 + u + u / 5;
    const FormBlock block = LayFormBlock(d, left, right, bottom, labelFont, yRanges);
    for (const DrawnText& text : block.texts)
        lay.AddText(text.font, text.anchor.x(), text.anchor.y(), text.text, text.align);
    if (!block.whole)
        lay.leftOut = true;
    // The stamp at the bottom right, else moved up beside the ranges, its
    // letters narrowed to the face's own proportions before made smaller.
    const QRect band(QPoint(left + 3, yRanges), QPoint(right - 4, bottom - 4));
    const QFont natural = FireGraphFont((H / 20) / 2, 0, 400);
    const BandPlaced stamp = PlaceInBand(block.boxes, {labelFont, natural, FireGraphSmaller(labelFont)}, right - 2,
                                         bottom - textH / 2, GraphStamp(s.m_runTime), TA_RIGHT | TA_BASELINE, band);
    if (!stamp.placed.clear || stamp.placed.text != GraphStamp(s.m_runTime))
        lay.leftOut = true;
    lay.AddText(stamp.placed.font, stamp.placed.x, stamp.y, stamp.placed.text, TA_RIGHT | TA_BASELINE);
    return lay;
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

QSize CDPFormGraph::LeastSize(QSize shown) const
{
    return LeastWholeSize(shown.expandedTo(kLeastSize), DrawingShape{480, 640},
                          [this](QSize size) { return Holds(size); });
}
