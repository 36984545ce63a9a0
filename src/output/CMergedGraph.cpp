#include "output/CMergedGraph.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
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

void CMergedGraph::DrawGraph(QPainter& dc, int L, int T, int R, int B, const GraphDrawContext& context)
{
    for (auto& labels : m_axisLabels) {
        labels.clear();
    }
    if (context.bPrinting) {
        L = 0;
        T = 0;
        R = context.page.width();
        B = context.page.height();
    }
    if (!HasVariables()) {
        return;
    }
    dc.save();
    BeginGraphPainting(dc);
    const int lm = (R - L) / 10;
    const int PL = L + lm;
    const int PR = R - (R - L) / 10;
    const int PT = T + (B - T) / 10;
    const int PB = B - 2 * ((B - T) / 10);
    const int W = PR - PL;
    const int H = PB - PT;
    const int rm = R - PR;

    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen axisPen = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QFont titleFont = MakeGraphFont((PT - T) / 2, lm / 6, 700, 0);
    const QFont textFont = MakeGraphFont((PT - T) / 3, lm / 10, 400, 0);

    dc.setPen(thinPen);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, L, T, R, B);
    dc.setPen(axisPen);
    dc.drawPolyline(QPolygon({QPoint(PL, PT), QPoint(PL, PB), QPoint(PR, PB), QPoint(PR, PT)}));

    // Every text goes through write, which keeps its box so that the texts
    // placed later can keep clear of it.
    LabelBoxes boxes(2);
    auto write = [&](int x, int y, const QString& text, int align) {
        DrawAnchoredText(dc, x, y, text, align);
        boxes.Add(TextInkRect(dc.font(), x, y, text, align));
    };

    dc.setPen(QColor(Qt::black));
    dc.setFont(titleFont);
    const int centre = PL + W / 2;
    write(centre, T + (PT - T) / 2, m_strTitle, TA_CENTER | TA_BASELINE);
    write(centre, T + 5 * ((PT - T) / 6) + 4, m_strYear, TA_CENTER | TA_BASELINE);
    dc.setFont(textFont);
    const int h = TextExtent(dc, "M").height();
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
            write(textRight, PB + row * h - lift, text, TA_RIGHT | TA_BOTTOM);
            rightBoxes.push_back(TextInkRect(textFont, textRight, PB + row * h - lift, text, TA_RIGHT | TA_BOTTOM));
        }
    }

    // Period axis.
    const int n = int(m_periods.size());
    const double d = n > 1 ? double(W) / (n - 1) : W / 2.0;
    int labels = 0;
    for (int i = 0; i < n && H > 0; ++i) {
        const int x = PL + int(i * d);
        const PeriodStart& p = m_periods[size_t(i)];
        dc.setPen(thinPen);
        if (p.day == 1 || n < 12 || i == 0) {
            dc.drawLine(x, PB, x, PB + (B - PB) / 10);
            const int y = PB + (B - PB) / 10 + (labels % 2 == 1 ? h : 0);
            ++labels;
            dc.setPen(QColor(Qt::black));
            // A label at either end of the axis is moved in to stay whole.
            const QString label = CFormat("%d/%d", p.month, p.day);
            const QRect box = TextInkRect(textFont, x, y, label, TA_CENTER | TA_TOP);
            int dx = std::min(0, R - 2 - box.right());
            dx = std::max(dx, L + 1 - box.left());
            write(x + dx, y, label, TA_CENTER | TA_TOP);
        } else {
            dc.drawLine(x, PB, x, PB + (B - PB) / 15);
        }
    }

    // The legend and the period title share the room below the plot. The
    // legend's second column starts past the first; the title takes the
    // first free place of: centred, centred in the room right of the legend,
    // just right of the legend. When none is free it stays centred and the
    // legend's names are cut short to leave it its place.
    const QSize mmmm = TextExtent(dc, "MMMM");
    const QFontMetrics textMetrics(textFont);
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
    for (int k = 0; k < 4; ++k) {
        LegendPlace& p = legend[k];
        p.text = m_slots[k].name;
        p.w = std::max(1, context.Scaled(m_slots[k].width));
        p.y = PB + (k % 2 == 0 ? 3 * mmmm.height() : 9 * mmmm.height() / 2);
        p.x = k < 2 ? L + 3 * mmmm.width() / 2 : std::max(L + 3 * mmmm.width(), firstColumnEnd + gapX + mmmm.width() / 2);
        if (k < 2 && m_slots[k].variable >= 0) {
            firstColumnEnd = std::max(firstColumnEnd, entryBox(p).right());
        }
    }
    {
        const QString periods = CFormat("%d Day Periods", m_nPeriodLength);
        const int y = PB + 2 * ((B - PB) / 3);
        const QRect centred = TextInkRect(titleFont, centre, y, periods, TA_CENTER | TA_BASELINE);
        LabelBoxes taken(2);
        int legendEnd = L;
        for (int k = 0; k < 4; ++k) {
            if (m_slots[k].variable >= 0) {
                const QRect box = entryBox(legend[k]);
                taken.Add(box);
                if (box.bottom() >= centred.top() && box.top() <= centred.bottom()) {
                    legendEnd = std::max(legendEnd, box.right());
                }
            }
        }
        for (const QRect& box : rightBoxes) {
            taken.Add(box);
        }
        // Centred; else centred in the room between the legend and the texts
        // at the right; else just right of the legend.
        int roomEnd = R - 2;
        for (const QRect& box : rightBoxes) {
            if (box.bottom() >= centred.top() && box.top() <= centred.bottom()) {
                roomEnd = std::min(roomEnd, box.left() - 1);
            }
        }
        const int roomCentre = (legendEnd + roomEnd) / 2;
        std::optional<int> x;
        for (int candidate : {centre, centre + roomCentre - centred.center().x(),
                              centre + legendEnd + 1 + gapX - centred.left(), centre + legendEnd + 4 - centred.left()}) {
            const QRect box = centred.translated(candidate - centre, 0);
            if (!taken.Overlap(box) && box.right() <= R - 2) {
                x = candidate;
                break;
            }
        }
        if (!x) {
            // The names are cut short below, their sample lines are not: the
            // title passes those.
            LabelBoxes lines(2);
            for (int k = 0; k < 4; ++k) {
                if (m_slots[k].variable >= 0) {
                    lines.Add(sampleBox(legend[k]));
                }
            }
            x = centre + lines.ShiftRight(centred, gapX, R - 2).left() - centred.left();
        }
        dc.setFont(titleFont);
        write(*x, y, periods, TA_CENTER | TA_BASELINE);
        dc.setFont(textFont);
    }
    // An entry that would still cover a text is cut short until it does not.
    auto fit = [&](LegendPlace& p) {
        const QString full = p.text;
        for (int width = textMetrics.horizontalAdvance(full); boxes.Overlap(entryBox(p)) && width > 0;) {
            width -= std::max(1, textMetrics.averageCharWidth());
            p.text = textMetrics.elidedText(full, Qt::ElideRight, std::max(0, width));
        }
    };
    for (int k = 0; k < 4; ++k) {
        if (m_slots[k].variable >= 0) {
            fit(legend[k]);
            boxes.Add(entryBox(legend[k]));
        }
    }

    for (int k = 0; k < 4; ++k) {
        const Slot& slot = m_slots[k];
        if (slot.variable < 0 || H <= 0) {
            continue;
        }
        const int w = context.Scaled(slot.width);
        const std::vector<int> pattern = MergedPattern(slot.style, w);
        const double range0 = slot.upper - slot.lower;
        const double step = GetAxisTickStep(range0 > 0 ? range0 : 0.1);
        // The first label: the largest step multiple not above the lower
        // end, at most 0; the values are placed from it too.
        double first = std::min(0.0, std::floor(slot.lower / step) * step);
        if (first > slot.lower) {
            first -= step;
        }
        const double lower = first;
        const double range = slot.upper - lower > 0 ? slot.upper - lower : 1;
        m_drawnLower[k] = lower;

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
            const int x = PL + int(i * d);
            const int y = int(PB - (v - lower) / range * H);
            if (moved) {
                line.LineTo(x, y);
            } else {
                line.MoveTo(x, y);
                moved = true;
            }
        }
        StrokePathWithPen(slot.colour, dc, path, true, w);

        // Legend entry, placed above.
        const int lx = legend[k].x;
        const int ly = legend[k].y;
        QPainterPath sample;
        CPatternLine sampleLine(sample, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
        sampleLine.MoveTo(lx - mmmm.width() / 2, ly + h / 2);
        sampleLine.LineTo(lx - 3 - (w + 1) / 2, ly + h / 2); // two clear pixels before the text
        StrokePathWithPen(slot.colour, dc, sample, true, w);
        dc.setPen(QColor(Qt::black));
        DrawAnchoredText(dc, lx, ly, legend[k].text, TA_LEFT | TA_TOP); // its box is kept above

        // Vertical axis.
        int labelX = 0, edge = 0, align = TA_RIGHT;
        switch (k) {
        case 0: labelX = PL - lm / 8; edge = PL; align = TA_RIGHT; break;
        case 1: labelX = PR + rm / 8; edge = PR; align = TA_LEFT; break;
        case 2: labelX = PL + lm / 8; edge = PL; align = TA_LEFT; break;
        default: labelX = PR - rm / 8; edge = PR; align = TA_RIGHT; break;
        }
        // The axis title keeps a margin from the frame: a long one is moved in
        // from the edge, and the inner ones move clear of the outer ones.
        const int nameY = PT - (PT - T) / 3;
        const int margin = std::max(3, lm / 16);
        QRect name = TextInkRect(textFont, labelX, nameY, slot.name, align | TA_BASELINE);
        if (name.left() < L + margin) {
            name.moveLeft(L + margin);
        } else if (name.right() > R - 1 - margin) {
            name.moveRight(R - 1 - margin);
        }
        if (k == 2) {
            name = boxes.ShiftRight(name, mmmm.width() / 4, R - 1 - margin);
        } else if (k == 3) {
            name = boxes.ShiftLeft(name, mmmm.width() / 4, L + margin);
        }
        // Still covering another text: cut short, keeping its outer end.
        QString nameText = slot.name;
        const QRect full = name;
        for (int width = textMetrics.horizontalAdvance(nameText); boxes.Overlap(name) && width > 0;) {
            width -= std::max(1, textMetrics.averageCharWidth());
            nameText = textMetrics.elidedText(slot.name, Qt::ElideRight, std::max(0, width));
            const QRect cut = TextInkRect(textFont, labelX, nameY, nameText, align | TA_BASELINE);
            name = cut.isEmpty() ? QRect() : (k == 0 || k == 2) ? cut.translated(full.left() - cut.left(), 0)
                                                                  : cut.translated(full.right() - cut.right(), 0);
        }
        if (!nameText.isEmpty() && !name.isEmpty()) {
            const QRect at = TextInkRect(textFont, labelX, nameY, nameText, align | TA_BASELINE);
            write(labelX + name.left() - at.left(), nameY, nameText, align | TA_BASELINE);
        }
        const QPen tickPen = MakePen(PS_SOLID, 1, slot.colour);
        for (int t = 0;; ++t) {
            const int y = PB - int(t * step / range * H);
            if (y < PT) {
                break;
            }
            const double value = first + t * step;
            const QString label = step < 1    ? CFormat("%.2f ", value)
                                  : step < 10 ? CFormat("%.0f ", value)
                                              : CFormat("%5.0f ", value);
            dc.setPen(tickPen);
            dc.drawLine(labelX, y, edge, y);
            dc.setPen(QColor(Qt::black));
            // A label standing over its tick, over the bottom axis or inside
            // the plot keeps two clear pixels above its tick's row.
            const QRect ink = TextInkRect(textFont, labelX, y, label, align | TA_BASELINE);
            const bool overTick = ink.right() >= std::min(labelX, edge) - 2 && ink.left() <= std::max(labelX, edge) + 2;
            const bool overAxis = y >= PB - 1 && ink.right() >= PL - 3 && ink.left() <= PR + 3;
            const bool inside = k == 2 || k == 3; // where a slot's line may run along its tick
            const int labelY = overTick || overAxis || inside ? y - std::max(0, ink.bottom() - (y - (overAxis ? 4 : 3))) : y;
            write(labelX, labelY, label, align | TA_BASELINE);
            m_axisLabels[k].push_back(label);
        }
    }
    dc.restore();
}
