#include "output/CMergedGraph.h"

#include "output/GraphHelpers.h"
#include "output/LaidTexts.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

std::vector<int> MergedPattern(int style, int w)
{
    switch (style) {
    case 1:
        return {2 * w, 2 * w};
    case 2:
        return {1, 2 * w};
    case 3:
        return {2 * w, 2 * w, 1, 2 * w};
    case 4:
        return {2 * w, 2 * w, 1, 2 * w, 1, 2 * w};
    default:
        return {};
    }
}

bool CMergedGraph::HasVariables() const
{
    return std::any_of(std::begin(m_slots), std::end(m_slots), [](const Slot& s) { return s.variable >= 0; });
}

void CMergedGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom)
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

QSize CMergedGraph::LeastSize(QSize shown) const
{
    return LeastWholeSize(shown, kMadeForShape, [this](QSize size) {
        return LayOut(0, 0, size.width(), size.height(), GraphDrawContext()).whole;
    });
}

CMergedGraph::Layout CMergedGraph::LayOut(int L, int T, int R, int B, const GraphDrawContext& context) const
{
    Layout lay;
    if (context.bPrinting) {
        L = 0;
        T = 0;
        R = context.page.width();
        B = context.page.height();
    }
    const int lm = (R - L) / 10;
    const int PL = L + lm;
    const int PR = R - (R - L) / 10;
    const int PT = T + (B - T) / 10;
    const int PB = B - 2 * ((B - T) / 10);
    const int W = PR - PL;
    const int H = PB - PT;
    const int rm = R - PR;
    lay.L = L, lay.T = T, lay.R = R, lay.B = B;
    lay.PL = PL, lay.PR = PR, lay.PT = PT, lay.PB = PB;
    lay.lm = lm, lay.rm = rm;
    lay.whole = true;
    if (!HasVariables()) {
        return lay;
    }

    // On screen the letters stop growing once the drawing is past the size
    // graphs are made for both ways, so that long names with no room
    // beside each other at one size find it at a larger one.
    const double grown = context.bPrinting ? 1.0
                                           : std::min(1.0, std::max(double(kMadeForShape.width) / std::max(1, R - L),
                                                                    double(kMadeForShape.height) / std::max(1, B - T)));
    const int fontTop = int((PT - T) * grown);
    const int fontMargin = int(lm * grown);
    const QFont titleFont = MakeGraphFont(fontTop / 2, fontMargin / 6, 700, 0);
    const QFont textFont = MakeGraphFont(fontTop / 3, fontMargin / 10, 400, 0);
    const QFontMetrics textMetrics(textFont);
    const int h = textMetrics.height();
    const QSize mmmm(textMetrics.horizontalAdvance(QStringLiteral("MMMM")), h);
    lay.textHeight = h;
    lay.sampleLength = mmmm.width();

    // Every text goes through write, which keeps its box so that the texts
    // placed later can keep clear of it; the lines they keep clear of.
    LabelBoxes boxes(2);
    auto write = [&](const QFont& font, int x, int y, const QString& text, int align) {
        lay.texts.push_back(LayText(font, x, y, text, align));
        boxes.AddText(lay.texts.back().ink, font);
    };
    std::vector<QRect> lines = {QRect(QPoint(PL, PT), QPoint(PL, PB)), QRect(QPoint(PL, PB), QPoint(PR, PB)),
                                QRect(QPoint(PR, PT), QPoint(PR, PB))};
    // A text cut short or moved over another: the drawing needs more room.
    bool cut = false;

    const int centre = PL + W / 2;
    write(titleFont, centre, T + (PT - T) / 2, m_strTitle, TA_CENTER | TA_BASELINE);
    write(titleFont, centre, T + 5 * ((PT - T) / 6) + 4, m_strYear, TA_CENTER | TA_BASELINE);
    const int textRight = R - lm / 5;
    std::vector<QRect> rightBoxes;
    {
        // Lifted together when the last would reach the frame.
        std::vector<std::pair<QString, int>> texts; // text, row in text heights
        if (m_bModel && !m_strModelCode.isEmpty()) {
            texts.push_back({"Model: " + m_strModelCode, 4});
        }
        texts.push_back({CFormat("%ld Wx Observations", m_nObservations), 5});
        texts.push_back({GraphStamp(m_timeCreated), 6});
        const int lowest =
            TextInkRect(textFont, textRight, PB + 6 * h, texts.back().first, TA_RIGHT | TA_BOTTOM).bottom();
        const int lift = std::max(0, lowest - (B - 4)); // two clear pixels above the frame
        for (const auto& [text, row] : texts) {
            write(textFont, textRight, PB + row * h - lift, text, TA_RIGHT | TA_BOTTOM);
            rightBoxes.push_back(lay.texts.back().ink);
        }
    }

    // Period axis: labels two clear pixels under their ticks, every other
    // one a row lower.
    const int n = int(m_periods.size());
    const double d = n > 1 ? double(W) / (n - 1) : W / 2.0;
    lay.periods = n;
    lay.periodStep = d;
    const int tickEnd = PB + (B - PB) / 10;
    int labels = 0;
    int labelsBottom = PB;
    for (int i = 0; i < n && H > 0; ++i) {
        const int x = PL + int(i * d);
        const PeriodStart& p = m_periods[size_t(i)];
        if (p.day == 1 || n < 12 || i == 0) {
            lines.push_back(QRect(QPoint(x, PB), QPoint(x, tickEnd)));
            const QString label = CFormat("%d/%d", p.month, p.day);
            const int inkTop = TextInkRect(textFont, x, tickEnd, label, TA_CENTER | TA_TOP).top();
            const int y = tickEnd + std::max(0, tickEnd + 3 - inkTop) + (labels % 2 == 1 ? h : 0);
            ++labels;
            // A label at either end of the axis is moved in to stay whole.
            const QRect box = TextInkRect(textFont, x, y, label, TA_CENTER | TA_TOP);
            int dx = std::min(0, R - 2 - box.right());
            dx = std::max(dx, L + 1 - box.left());
            write(textFont, x + dx, y, label, TA_CENTER | TA_TOP);
            labelsBottom = std::max(labelsBottom, lay.texts.back().ink.bottom());
        } else {
            lines.push_back(QRect(QPoint(x, PB), QPoint(x, PB + (B - PB) / 15)));
        }
    }

    // The legend and the period title share the room below the plot. The
    // legend's second column starts past the first; the title takes the
    // first free place of: centred, centred in the room right of the legend,
    // just right of the legend; in the title font, else in the text font.
    // When none is free it stays centred and the legend's names are cut
    // short to leave it its place.
    const int gapX = std::max(2, mmmm.width() / 4);
    struct LegendPlace
    {
        int x = 0, y = 0;
        QString text;
        int w = 1; // the sample line's pen width
    };
    LegendPlace legend[4];
    // The sample line with its round ends; the entry adds its text.
    auto sampleBox = [&](const LegendPlace& p) {
        const int r = p.w / 2 + 1;
        return QRect(QPoint(p.x - mmmm.width() / 2 - r, p.y + h / 2 - r), QPoint(p.x - 2 + r, p.y + h / 2 + r));
    };
    auto entryBox = [&](const LegendPlace& p) {
        return TextInkRect(textFont, p.x, p.y, p.text, TA_LEFT | TA_TOP).united(sampleBox(p));
    };
    int firstColumnEnd = L;
    // Below the period labels, whose rows follow the drawing's height while
    // the letters may have stopped growing.
    const int legendTop = std::max(PB + 3 * mmmm.height(), labelsBottom + 3);
    for (int k = 0; k < 4; ++k) {
        LegendPlace& p = legend[k];
        p.text = m_slots[k].name;
        p.w = std::max(1, context.Scaled(m_slots[k].width));
        p.y = legendTop + (k % 2 == 0 ? 0 : 3 * mmmm.height() / 2);
        p.x = k < 2 ? L + 3 * mmmm.width() / 2 : std::max(L + 3 * mmmm.width(), firstColumnEnd + gapX + mmmm.width() / 2);
        if (k < 2 && m_slots[k].variable >= 0) {
            firstColumnEnd = std::max(firstColumnEnd, entryBox(p).right());
        }
    }
    {
        const QString periods = CFormat("%d Day Periods", m_nPeriodLength);
        const int y = PB + 2 * ((B - PB) / 3);
        LabelBoxes taken(2);
        for (int k = 0; k < 4; ++k) {
            if (m_slots[k].variable >= 0) {
                taken.AddText(entryBox(legend[k]), textFont);
            }
        }
        for (const QRect& box : rightBoxes) {
            taken.AddText(box, textFont);
        }
        // Centred; else centred in the room between the legend and the texts
        // at the right; else just right of the legend.
        std::optional<int> x;
        QFont font = titleFont;
        QRect centred;
        for (const QFont& tried : {titleFont, textFont}) {
            centred = TextInkRect(tried, centre, y, periods, TA_CENTER | TA_BASELINE);
            auto onRow = [&](const QRect& box) {
                return box.bottom() >= centred.top() && box.top() <= centred.bottom();
            };
            int legendEnd = L;
            for (int k = 0; k < 4; ++k) {
                if (m_slots[k].variable >= 0 && onRow(entryBox(legend[k]))) {
                    legendEnd = std::max(legendEnd, entryBox(legend[k]).right());
                }
            }
            int roomEnd = R - 2;
            for (const QRect& box : rightBoxes) {
                if (onRow(box)) {
                    roomEnd = std::min(roomEnd, box.left() - 1);
                }
            }
            const int roomCentre = (legendEnd + roomEnd) / 2;
            // The texts beside keep a space of the wider-spaced font.
            const int wider = std::max(0, TextSpace(tried) - TextSpace(textFont));
            for (int candidate : {centre, centre + roomCentre - centred.center().x(),
                                  centre + legendEnd + 1 + gapX - centred.left(),
                                  centre + legendEnd + 4 - centred.left()}) {
                const QRect box = centred.translated(candidate - centre, 0);
                if (!taken.Overlap(box.adjusted(-wider, 0, wider, 0)) && box.right() <= R - 2) {
                    x = candidate;
                    break;
                }
            }
            if (x) {
                font = tried;
                break;
            }
        }
        if (!x) {
            centred = TextInkRect(titleFont, centre, y, periods, TA_CENTER | TA_BASELINE);
            // The names are cut short below, their sample lines are not: the
            // title passes those.
            cut = true;
            LabelBoxes samples(2);
            for (int k = 0; k < 4; ++k) {
                if (m_slots[k].variable >= 0) {
                    samples.Add(sampleBox(legend[k]));
                }
            }
            x = centre + samples.ShiftRight(centred, gapX, R - 2).left() - centred.left();
        }
        write(font, *x, y, periods, TA_CENTER | TA_BASELINE);
    }
    // An entry that would still cover a text is cut short until it does not.
    auto fit = [&](LegendPlace& p) {
        const QString full = p.text;
        for (int width = textMetrics.horizontalAdvance(full); boxes.Overlap(entryBox(p)) && width > 0;) {
            width -= std::max(1, DrawnAverageWidth(textFont));
            p.text = textMetrics.elidedText(full, Qt::ElideRight, std::max(0, width));
            cut = true;
        }
    };
    for (int k = 0; k < 4; ++k) {
        if (m_slots[k].variable >= 0) {
            fit(legend[k]);
            // The sample line as its paint strokes it, round ends included.
            const LegendPlace& p = legend[k];
            const int r = p.w / 2;
            lines.push_back(QRect(QPoint(p.x - mmmm.width() / 2 - r, p.y + h / 2 - r),
                                  QPoint(p.x - 3 - (p.w + 1) / 2 + r, p.y + h / 2 + r)));
            write(textFont, legend[k].x, legend[k].y, legend[k].text, TA_LEFT | TA_TOP);
            boxes.Add(entryBox(legend[k]));
        }
    }

    for (int k = 0; k < 4; ++k) {
        const Slot& slot = m_slots[k];
        Layout::Axis& axis = lay.axes[k];
        axis.legendX = legend[k].x;
        axis.legendY = legend[k].y;
        axis.penWidth = legend[k].w;
        if (slot.variable < 0 || H <= 0) {
            continue;
        }
        const double range0 = slot.upper - slot.lower;
        const double step = GetAxisTickStep(range0 > 0 ? range0 : 0.1);
        // The first label: the largest step multiple not above the lower
        // end, at most 0; the values are placed from it too.
        double first = std::min(0.0, std::floor(slot.lower / step) * step);
        if (first > slot.lower) {
            first -= step;
        }
        const double range = slot.upper - first > 0 ? slot.upper - first : 1;
        axis.first = first;
        axis.range = range;
        axis.step = step;

        // Vertical axis.
        int labelX = 0, edge = 0, align = TA_RIGHT;
        switch (k) {
        case 0: labelX = PL - lm / 8; edge = PL; align = TA_RIGHT; break;
        case 1: labelX = PR + rm / 8; edge = PR; align = TA_LEFT; break;
        case 2: labelX = PL + lm / 8; edge = PL; align = TA_LEFT; break;
        default: labelX = PR - rm / 8; edge = PR; align = TA_RIGHT; break;
        }
        axis.labelX = labelX;
        axis.edge = edge;
        // The axis title keeps a margin from the frame: a long one is moved in
        // from the edge, and the inner ones move clear of the outer ones.
        // An inner one with no room on that row takes the row above it, by
        // the titles.
        const int margin = std::max(3, lm / 16);
        auto placeName = [&](int y) {
            QRect box = TextInkRect(textFont, labelX, y, slot.name, align | TA_BASELINE);
            if (box.left() < L + margin) {
                box.moveLeft(L + margin);
            } else if (box.right() > R - 1 - margin) {
                box.moveRight(R - 1 - margin);
            }
            if (k == 2) {
                box = boxes.ShiftRight(box, mmmm.width() / 4, R - 1 - margin);
            } else if (k == 3) {
                box = boxes.ShiftLeft(box, mmmm.width() / 4, L + margin);
            }
            return box;
        };
        int nameY = PT - (PT - T) / 3;
        QRect name = placeName(nameY);
        if (k >= 2 && boxes.Overlap(name)) {
            const int upper = nameY - h - 1;
            const QRect above = placeName(upper);
            if (!boxes.Overlap(above) && above.top() >= T + 3) {
                nameY = upper;
                name = above;
            }
        }
        // Still covering another text: cut short, keeping its outer end.
        QString nameText = slot.name;
        const QRect full = name;
        for (int width = textMetrics.horizontalAdvance(nameText); boxes.Overlap(name) && width > 0;) {
            width -= std::max(1, DrawnAverageWidth(textFont));
            nameText = textMetrics.elidedText(slot.name, Qt::ElideRight, std::max(0, width));
            cut = true;
            const QRect shorter = TextInkRect(textFont, labelX, nameY, nameText, align | TA_BASELINE);
            name = shorter.isEmpty() ? QRect()
                   : (k == 0 || k == 2) ? shorter.translated(full.left() - shorter.left(), 0)
                                        : shorter.translated(full.right() - shorter.right(), 0);
        }
        if (!nameText.isEmpty() && !name.isEmpty()) {
            const QRect at = TextInkRect(textFont, labelX, nameY, nameText, align | TA_BASELINE);
            write(textFont, labelX + name.left() - at.left(), nameY, nameText, align | TA_BASELINE);
        }
        for (int t = 0;; ++t) {
            const int y = PB - int(t * step / range * H);
            if (y < PT) {
                break;
            }
            const double value = first + t * step;
            const QString label = step < 1    ? CFormat("%.2f ", value)
                                  : step < 10 ? CFormat("%.0f ", value)
                                              : CFormat("%5.0f ", value);
            axis.ticks.push_back(y);
            lines.push_back(QRect(QPoint(std::min(labelX, edge), y), QPoint(std::max(labelX, edge), y)));
            // A label standing over its tick, over the bottom axis or inside
            // the plot keeps two clear pixels above its tick's row.
            const QRect ink = TextInkRect(textFont, labelX, y, label, align | TA_BASELINE);
            const bool overTick = ink.right() >= std::min(labelX, edge) - 2 && ink.left() <= std::max(labelX, edge) + 2;
            const bool overAxis = y >= PB - 1 && ink.right() >= PL - 3 && ink.left() <= PR + 3;
            const bool inside = k == 2 || k == 3; // where a slot's line may run along its tick
            const int labelY = overTick || overAxis || inside ? y - std::max(0, ink.bottom() - (y - (overAxis ? 4 : 3))) : y;
            write(textFont, labelX, labelY, label, align | TA_BASELINE);
            axis.labels.push_back(label);
        }
    }
    // Two clear pixels inside the frame's line.
    const QRect inside(QPoint(L + 3, T + 3), QPoint(R - 4, B - 4));
    lay.whole = !cut && H > 0 && TextsApart(lay.texts, inside, lines, 2) && LettersReadable(lay.texts);
    return lay;
}

void CMergedGraph::DrawGraph(QPainter& dc, int L, int T, int R, int B, const GraphDrawContext& context)
{
    for (auto& labels : m_axisLabels) {
        labels.clear();
    }
    if (!HasVariables()) {
        return;
    }
    const Layout lay = LayOut(L, T, R, B, context);
    const int PL = lay.PL, PR = lay.PR, PT = lay.PT, PB = lay.PB;
    const int H = PB - PT;
    dc.save();
    BeginGraphPainting(dc);
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen axisPen = MakePen(PS_SOLID, 2, RGB(0, 0, 0));

    dc.setPen(thinPen);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, lay.L, lay.T, lay.R, lay.B);
    dc.setPen(axisPen);
    dc.drawPolyline(QPolygon({QPoint(PL, PT), QPoint(PL, PB), QPoint(PR, PB), QPoint(PR, PT)}));

    // Period ticks.
    const int n = lay.periods;
    dc.setPen(thinPen);
    for (int i = 0; i < n && H > 0; ++i) {
        const int x = PL + int(i * lay.periodStep);
        const PeriodStart& p = m_periods[size_t(i)];
        const bool labelled = p.day == 1 || n < 12 || i == 0;
        dc.drawLine(x, PB, x, PB + (lay.B - PB) / (labelled ? 10 : 15));
    }

    const int h = lay.textHeight;
    for (int k = 0; k < 4; ++k) {
        const Slot& slot = m_slots[k];
        const Layout::Axis& axis = lay.axes[k];
        if (slot.variable < 0 || H <= 0) {
            continue;
        }
        const int w = context.Scaled(slot.width);
        const std::vector<int> pattern = MergedPattern(slot.style, w);
        m_drawnLower[k] = axis.first;
        m_axisLabels[k] = axis.labels;

        // The line, broken at periods without a value.
        QPainterPath path;
        CPatternLine line(path, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
        bool moved = false;
        for (int i = 0; i < n && i < int(slot.values.size()); ++i) {
            const double v = slot.values[size_t(i)];
            if (v == kNoValue) {
                moved = false;
                continue;
            }
            const int x = PL + int(i * lay.periodStep);
            const int y = int(PB - (v - axis.first) / axis.range * H);
            if (moved) {
                line.LineTo(x, y);
            } else {
                line.MoveTo(x, y);
                moved = true;
            }
        }
        StrokePathWithPen(slot.colour, dc, path, true, w);

        // The legend's sample line, two clear pixels before its text.
        QPainterPath sample;
        CPatternLine sampleLine(sample, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
        sampleLine.MoveTo(axis.legendX - lay.sampleLength / 2, axis.legendY + h / 2);
        sampleLine.LineTo(axis.legendX - 3 - (w + 1) / 2, axis.legendY + h / 2);
        StrokePathWithPen(slot.colour, dc, sample, true, w);

        dc.setPen(MakePen(PS_SOLID, 1, slot.colour));
        for (const int y : axis.ticks) {
            dc.drawLine(axis.labelX, y, axis.edge, y);
        }
    }
    dc.setPen(QColor(Qt::black));
    DrawLaidTexts(dc, lay.texts);
    dc.restore();
}
