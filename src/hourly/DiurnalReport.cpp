/*
 * Turns the hourly statistics of one variable into a text table by day and hour, and into a
 * 24-hour graph. The table reads the analysis day by day, while the graph first condenses the days
 * to one value per hour. LayOutDiurnalGraph then works out lines and texts without a painter, and
 * DrawDiurnalGraph paints the result. The Lay functions share the layout's boxes, texts and whole
 * flag, and their order counts because later texts give way to earlier ones. DiurnalGraphLeastSize
 * runs the same layout on trial sizes, so the size search and the drawing agree.
 */
#include "hourly/DiurnalReport.h"

#include "climatology/VariableTables.h"
#include "output/GraphHelpers.h"
#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPoint>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>
#include <vector>

#include <algorithm>

bool DiurnalShowsModel(int v)
{
    return (v >= 11 && v <= 21) || v == 39 || v == 42 || v == 43;
}

std::vector<int> DiurnalReportDays(int startMonth, int startDay, int endMonth, int endDay)
{
    // Month and day are clamped before use, so a day the month lacks becomes its last: 2/31 is
    // read as 2/29, which gives 32 + 29 - 1 = 60. The year 2000 is a leap year, so 29 February has
    // a number of its own and 3/1 is 61 whatever years the data cover.
    const auto dayOf = [](int m, int d) {
        const QDate date(2000, std::clamp(m, 1, 12), 1);
        return date.dayOfYear() + std::clamp(d, 1, date.daysInMonth()) - 1;
    };
    const int s = dayOf(startMonth, startDay), e = dayOf(endMonth, endDay);
    std::vector<int> days;
    if (s <= e) {
        for (int d = s; d <= e; ++d)
            days.push_back(d);
    } else {
        // Over the new year the list runs to 366 and starts again at 1: 12/30 to 1/2 gives 365,
        // 366, 1, 2.
        for (int d = s; d <= 366; ++d)
            days.push_back(d);
        for (int d = 1; d <= e; ++d)
            days.push_back(d);
    }
    return days;
}

QString DiurnalReportText(const CDiurnalAnalysis& a, int v, const QString& varName, const DiurnalRunInfo& info)
{
    QString t = QStringLiteral("Vantrel Diurnal Report\r\n") + varName + QStringLiteral("\r\n");
    if (DiurnalShowsModel(v) && !info.model.isEmpty())
        t += QStringLiteral("Station: ") + info.station + QStringLiteral("   Model:") + info.model +
             QStringLiteral("\r\n\r\n");
    else
        t += QStringLiteral("Station: ") + info.station + QStringLiteral("\r\n\r\n");
    t += CFormat(" Time Frame: %d/%d - %d/%d\r\n", info.startMonth, info.startDay,
                           info.endMonth, info.endDay);
    t += CFormat(" Data Years: %d - %d\r\n\r\n", info.startYear, info.endYear);
    // Variable 23 holds direction codes, so it is reported by its mode. A mean of N (8) and NE (1)
    // would be 4.5, a point between S and SW.
    t += v == 23 ? QStringLiteral("               Mode Values by Hour of Day by Date\r\n")
                 : QStringLiteral("                Avg Values by Hour of Day by Date\r\n");
    t += QStringLiteral("                           Hour\r\n");
    // Each hour column is a five-character number and a blank, as in the rows.
    QString header = QStringLiteral("Date ");
    for (int h = 0; h < 24; ++h)
        header += CFormat("%5d ", h);
    // The rule is as long as the header: 5 characters for the date and 24 times 6 for the hours,
    // 149 in all.
    t += header + QStringLiteral("\r\n") + QString(header.size(), QLatin1Char('-')) + QStringLiteral("\r\n");

    // Null when the analysis has no days for this variable. The rows are still written then, with
    // blank cells.
    const CDiurnalAnalysis::DayArray* days = a.Days(v);
    // Builds "%", the variable's own format and a blank. An index outside 0 to 99 or an empty
    // format leaves just "% ", two characters, which the size test below turns into blank cells so
    // that CFormat never gets an incomplete format.
    const QByteArray format = QByteArray("%") + (v >= 0 && v < 100 ? kVariableFormats[v] : "") + ' ';
    for (int doy : DiurnalReportDays(info.startMonth, info.startDay, info.endMonth, info.endDay)) {
        // The way back from day number to date must use the year 2000 as well, or the days after
        // 28 February would be off by one: 60 gives 2/29 here.
        const QDate date = QDate(2000, 1, 1).addDays(doy - 1);
        QString row = CFormat("%2d/%2d", date.month(), date.day());
        for (int h = 0; h < 24; ++h) {
            const CStatBucket* b = days ? &(*days)[static_cast<size_t>(doy - 1)].m_hours[static_cast<size_t>(h)]
                                        : nullptr;
            // Six blanks are as wide as a number and its blank, so an hour without observations
            // keeps the later columns under their headings.
            if (!b || b->m_nCount < 1 || format.size() < 3)
                row += QStringLiteral("      ");
            else
                row += CFormat(format.constData(), v == 23 ? b->m_dMode : b->m_dMean);
        }
        t += row + QStringLiteral("\r\n");
    }
    t += CFormat("\r\n%ld weather observations used.\r\n", info.observations) + info.stamp +
         QStringLiteral("\r\n");
    return t;
}

DiurnalGraphData DiurnalGraphValues(const CDiurnalAnalysis& a, int v)
{
    DiurnalGraphData g;
    // Without days the defaults are returned: no hour has a value, and max and step stay above
    // zero, so YOf can still divide by max.
    const CDiurnalAnalysis::DayArray* days = a.Days(v);
    if (!days)
        return g;
    std::array<CStatBucket, 24> hours;
    for (const Day& day : *days)
        for (int h = 0; h < 24; ++h) {
            const CStatBucket& b = day.m_hours[static_cast<size_t>(h)];
            if (b.m_nCount < 1)
                continue;
            // The axis top is the highest day mean, not the highest hourly result. A mean of day
            // means can't exceed it, so the curve stays at or below the plot's top. The start
            // value of 0.1 keeps max above zero.
            g.max = std::max(g.max, b.m_dMean);
            // For directions the day's single values are pooled, so the result is the mode of all
            // observations in that hour and not a mode of daily modes. Other variables add one
            // mean per day, which gives a day with few observations the same weight as a day with
            // many.
            if (v == 23)
                for (double value : b.m_pValues)
                    hours[static_cast<size_t>(h)].Add(value);
            else
                hours[static_cast<size_t>(h)].Add(b.m_dMean);
        }
    if (v == 23) {
        // The codes run from 0 (Calm) to 8 (N). A top of 9 leaves a free step above N and replaces
        // the maximum gathered above.
        g.max = 9;
        g.step = 1;
    } else {
        g.step = GetAxisTickStep(g.max);
    }
    for (int h = 0; h < 24; ++h) {
        CStatBucket& b = hours[static_cast<size_t>(h)];
        // The bucket is finalized after the last Add and before its mean or mode is read. An hour
        // that got no value keeps an empty optional, which breaks the curve there.
        b.Finalize();
        if (b.m_nCount >= 1)
            g.value[static_cast<size_t>(h)] = v == 23 ? b.m_dMode : b.m_dMean;
    }
    return g;
}

namespace {

// Clear pixels a text of the diurnal graph keeps off the lines and the
// other texts.
constexpr int kDiurnalTextGap = 2;

// Where the diurnal graph puts its plot, its ticks and every text.
struct DiurnalLayout
{
    // The outer frame as given by the caller. The other positions are derived from it.
    int left = 0, top = 0, right = 0, bottom = 0;
    int L = 0, R = 0, T = 0, B = 0; // the plot
    // Ticks of both axes. They are also entered in boxes, so that texts keep off them.
    std::vector<QLine> ticks;
    // The curve's pieces: runs of hours with values (an hour alone is a
    // dot).
    std::vector<std::vector<QPoint>> curve;
    // The texts accepted so far, in the order they were placed. A text in here has its ink in
    // boxes too.
    std::vector<LaidText> texts;
    // Where a text may go, and what is placed so far.
    QRect inside;
    LabelBoxes boxes{kDiurnalTextGap};
    // Every text there and whole.
    bool whole = true;
    QFont title, small;
    // The lowest pixel of the hour labels.
    int labelsBottom = 0;

    int CentreX() const { return L + (R - L) / 2; }
    int XOf(int hour) const
    {
        // The width is cut into 25 slices for 24 hours, and an hour sits in the middle of its
        // slice. With a plot 500 wide a slice is 20, so hour 0 is at L + 10 and hour 23 at L +
        // 470.
        const int xstep = (R - L) / 25;
        return L + xstep / 2 + hour * xstep;
    }
    // Pixels count downwards, so the height is taken off the bottom. With max 8 and a plot 200
    // high, the value 2 lies at B - 50. max must not be zero.
    int YOf(const DiurnalGraphData& g, double value) const { return B - int(value / g.max * (B - T)); }

    // Places a text only inside the frame, clear of what is placed and a
    // space off a text on its row; false when it is left out.
    bool WriteIfClear(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
    {
        // The text is measured first and entered in boxes and texts only when it passes all tests,
        // so a refused text leaves the layout as it was and the caller may try another place or
        // font.
        const LaidText laid = LayText(font, x, y, text, align, escapement);
        if (laid.ink.isEmpty() || !inside.contains(laid.ink) || boxes.Overlap(laid.ink) ||
            std::any_of(texts.begin(), texts.end(), [&](const LaidText& t) { return TextsNear(t, laid); })) {
            return false;
        }
        boxes.AddText(laid.ink, font);
        texts.push_back(laid);
        return true;
    }
    // As above for a text the graph must show.
    void WriteNeeded(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
    {
        // The old flag is tested last on purpose: with whole in front, one missing text would stop
        // all later ones from being placed. A blank text counts as shown, and whole never returns
        // to true here.
        whole = (text.trimmed().isEmpty() || WriteIfClear(font, x, y, text, align, escapement)) && whole;
    }
};

// The plot's rectangle, the fonts and where a text may go.
DiurnalLayout LayDiurnalFrame(int left, int top, int right, int bottom)
{
    DiurnalLayout l;
    const int gap = kDiurnalTextGap;
    l.left = left, l.top = top, l.right = right, l.bottom = bottom;
    // The margins are shares of the frame. At 800 by 600 from the origin, L is 100, R is 790, T is
    // 60 and B is 480, which leaves twice as much room below the plot as above it.
    l.L = left + (right - left) / 8;
    l.R = right - (l.L - left) / 10;
    l.T = top + (bottom - top) / 10;
    l.B = bottom - 2 * ((bottom - top) / 10);
    // A frame too small to hold a plot is marked as not whole from the start.
    l.whole = l.R > l.L && l.B > l.T;
    l.title = MakeGraphFont((l.T - top) / 2, (l.L - left) / 6, 700);
    l.small = MakeGraphFont((l.T - top) / 3, (l.L - left) / 10, 400);
    // One pixel is left for the frame line and then the gap. QRect includes both corner points, so
    // at 800 by 600 a text may cover columns 3 to 796 and rows 3 to 596.
    l.inside = QRect(QPoint(left + 1 + gap, top + 1 + gap), QPoint(right - 2 - gap, bottom - 2 - gap));
    return l;
}

// The three title lines between the window's top edge and the plot, which
// a curve may reach, a line's gap apart (at least four pixels).
void LayTitleLines(DiurnalLayout& l, const DiurnalRunInfo& info)
{
    const int y1 = info.startYear, y2 = info.endYear;
    // A copy goes through the fitting, so l.title keeps its size for LayHoursTitle.
    QFont titleFont = l.title;
    // The band begins clear of the thick value axis and ends above the highest point of the curve:
    // with T at 60 the last row is 57, and rows 58 and 59 stay clear.
    const QRect band(QPoint(l.L + 2 + kDiurnalTextGap, l.inside.top()), QPoint(l.inside.right(), l.T - 1 - kDiurnalTextGap));
    const std::vector<QString> titleLines = {
        info.station, y1 == y2 ? QString::number(y1) : CFormat("%d - %d", y1, y2),
        CFormat("%d/%d - %d/%d", info.startMonth, info.startDay, info.endMonth, info.endDay)};
    const std::vector<PlacedText> lines =
        FitTitleLines(titleFont, titleLines, l.CentreX(), band, TA_BASELINE | TA_CENTER, 4);
    if (lines.size() != titleLines.size()) {
        l.whole = false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // A title that came back changed is still written, but the layout no longer counts as
        // whole.
        l.whole = l.whole && lines[i].text == titleLines[i];
        l.WriteNeeded(titleFont, lines[i].anchor.x(), lines[i].anchor.y(), lines[i].text, TA_BASELINE | TA_CENTER);
    }
}

// The variable upwards, no longer than the plot is high.
void LayVariableName(DiurnalLayout& l, int v, const QString& varName)
{
    // The 900 is an angle in tenths of a degree, a quarter turn, and must match the escapement
    // given to WriteNeeded below.
    QFont vertical = MakeGraphFont((l.L - l.left) / 4, (l.T - l.top) / 4, 700, 900);
    const QString fullName = (v == 23 ? QStringLiteral("Mode ") : QStringLiteral("Avg ")) + varName;
    const int x = l.left + (l.L - l.left) / 3, y = (l.B + l.T) / 2;
    const QString name = FitUpwardText(vertical, fullName, x, y, l.B - l.T);
    // A shortened name is drawn as it is but makes the layout not whole. That covers an empty
    // result too, since the full name always has its "Mode " or "Avg " in front.
    l.whole = l.whole && name == fullName;
    if (!name.isEmpty()) {
        l.WriteNeeded(vertical, x, y, name, TA_BASELINE | TA_CENTER, 900);
    }
}

// The value axis: each tick with its label two clear pixels left of it.
void LayValueAxis(DiurnalLayout& l, const DiurnalGraphData& g, int v)
{
    const int tickLeft = l.L - (l.L - l.left) / 10;
    const int space = QFontMetrics(l.small).horizontalAdvance(QLatin1Char(' '));
    auto valueTick = [&](int y, const QString& label) {
        l.ticks.push_back(QLine(tickLeft, y, l.L, y));
        // The tick is entered before its label is tried, so the label is tested against it.
        l.boxes.Add(QRect(QPoint(tickLeft, y), QPoint(l.L, y)));
        const int at = tickLeft - space;
        // How far the label's ink passes the last column it may use. With tickLeft at 90 that
        // column is 87, so ink ending at 89 moves the label 2 to the left. A label that already
        // ends further left stays put.
        const int over =
            TextInkRect(l.small, at, y, label, TA_BASELINE | TA_RIGHT).right() - (tickLeft - 1 - kDiurnalTextGap);
        l.WriteNeeded(l.small, at - std::max(0, over), y, label, TA_BASELINE | TA_RIGHT);
    };
    if (v == 23) {
        // The position in the list is the direction code, so the order must stay as it is.
        static const char* const labels[] = {"Calm", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
        for (int i = 0; i < 9; ++i) {
            valueTick(l.YOf(g, i), QString::fromLatin1(labels[i]));
        }
    } else if (l.B > l.T && g.max > 0 && g.step > 0) {
        for (int i = 0;; ++i) {
            // Multiplying instead of adding up the step keeps rounding errors from growing along
            // the axis. With max 8 and step 2 the ticks are 0, 2, 4, 6 and 8; the last falls on T
            // and is kept, and 10 ends the loop.
            const double value = i * g.step;
            const int y = l.YOf(g, value);
            if (y < l.T)
                break;
            valueTick(y, g.step < 1    ? CFormat("%.1f ", value)
                         : g.step < 10 ? CFormat("%.0f ", value)
                                       : CFormat("%5.0f ", value));
        }
    }
}

// The hours, labelled two clear pixels below the even hours' ticks.
void LayHourAxis(DiurnalLayout& l)
{
    const int tickEnd = l.B + (l.bottom - l.B) / 10;
    // The start value keeps the texts below clear of ticks and axis even when no hour label finds
    // room.
    l.labelsBottom = std::max(tickEnd, l.B + 1);
    for (int h = 0; h < 24; ++h) {
        const int x = l.XOf(h);
        l.ticks.push_back(QLine(x, l.B, x, tickEnd));
        l.boxes.Add(QRect(QPoint(x, l.B), QPoint(x, tickEnd)));
        if (h % 2 == 0) {
            const QString label = QString::number(h);
            const int inkTop = TextInkRect(l.small, x, tickEnd, label, TA_TOP | TA_CENTER).top();
            // Font metrics may leave the ink higher or lower than the anchor, so the ink decides:
            // with tickEnd at 492 the first free row is 495, and ink starting at 493 moves the
            // label down by 2.
            const int y = tickEnd + std::max(0, tickEnd + 1 + kDiurnalTextGap - inkTop);
            // WriteIfClear is called directly because its result is needed: texts.back() is this
            // label only when it was accepted.
            if (l.WriteIfClear(l.small, x, y, label, TA_TOP | TA_CENTER)) {
                l.labelsBottom = std::max(l.labelsBottom, l.texts.back().ink.bottom());
            } else {
                l.whole = false;
            }
        }
    }
}

// The curve through the hours with values.
void LayCurve(DiurnalLayout& l, const DiurnalGraphData& g)
{
    for (int h = 0; h < 24; ++h) {
        const std::optional<double>& value = g.value[static_cast<size_t>(h)];
        if (!value) {
            continue;
        }
        // A new run starts at hour 0 or after an hour without a value, so values at 5, 6 and 9
        // give the runs 5-6 and 9. The first value found always opens a run, which makes
        // curve.back() valid below.
        if (h == 0 || !g.value[static_cast<size_t>(h - 1)]) {
            l.curve.emplace_back();
        }
        l.curve.back().push_back(QPoint(l.XOf(h), l.YOf(g, *value)));
    }
}

// "Hour of Day" under the hour labels, where it stands or moved sideways,
// and then smaller.
void LayHoursTitle(DiurnalLayout& l)
{
    // The first row the ink may use, two clear rows under the hour labels. This is why LayHourAxis
    // has to run before.
    const int highest = l.labelsBottom + 1 + kDiurnalTextGap;
    const QString hours = QStringLiteral("Hour of Day");
    const int hoursY = l.B + 2 * ((l.bottom - l.B) / 3);
    bool hoursPlaced = false;
    for (const QFont& font : {l.title, l.small}) {
        const LabelBoxes::Placed placed =
            l.boxes.Place({font}, l.CentreX(), hoursY, hours, TA_BASELINE | TA_CENTER, l.inside.left(), l.inside.right());
        // Place may return a spot that is not clear or a changed text, so both are checked, as is
        // the height. The first font that passes ends the search.
        if (placed.clear && placed.text == hours && placed.box.top() >= highest &&
            placed.box.bottom() <= l.inside.bottom()) {
            hoursPlaced = l.WriteIfClear(font, placed.x, hoursY, hours, TA_BASELINE | TA_CENTER);
            break;
        }
    }
    l.whole = l.whole && hoursPlaced;
}

// At the right under the hour labels: the observations, the model line
// above them and the stamp under them, each a text height apart, as low as
// the frame lets them. Without a row for each the stamp is left out first,
// then the model line.
void LayCornerTexts(DiurnalLayout& l, int v, const DiurnalRunInfo& info, const QString& buildId)
{
    const QString model = DiurnalShowsModel(v) && !info.model.isEmpty() ? QStringLiteral("Model: ") + info.model : QString();
    const QString observations = CFormat("%ld Wx Observations", info.observations);
    // Without a valid creation time the QDateTime stays invalid and its text is empty, so the
    // stamp ends after the build id.
    const QDateTime created = info.created.GetStatus() == DateTime::valid
                                  ? QDateTime(QDate(info.created.GetYear(), info.created.GetMonth(), info.created.GetDay()),
                                              QTime(info.created.GetHour(), info.created.GetMinute()))
                                  : QDateTime();
    const QString stamp = QStringLiteral("VT+5.0 build ") + buildId + QLatin1Char(' ') +
                          created.toString(QStringLiteral("MM/dd/yyyy-HH:mm"));
    const QFontMetrics metrics(l.small);
    // The three texts are measured as one at the origin, so the top and bottom found hold for
    // whichever of them lands in a row.
    const QRect ink = TextInkRect(l.small, 0, 0, model + observations + stamp, TA_BOTTOM | TA_LEFT);
    const int e = metrics.height();
    // The font's height, or more when the ink needs it: with height 14 and ink 13 the rows are 16
    // apart, so that two pixels stay clear between them.
    const int step = std::max(e, ink.height() + kDiurnalTextGap + 1);
    const int highest = l.labelsBottom + 1 + kDiurnalTextGap;
    // The lowest row's anchor: the stamp's place, lifted clear of the frame.
    const int lowest = std::min(l.B + 6 * e, l.inside.bottom() - ink.bottom());
    // Counts the steps that fit above the lowest row and adds that row. With lowest 590, ink top
    // -12, highest 513 and step 16, it is 65 / 16 + 1 = 5.
    const int rows = ink.isEmpty() ? 0 : std::max(0, (lowest + ink.top() - highest) / step + 1);
    std::vector<QString> corner = {observations, stamp};
    if (!model.isEmpty()) {
        corner.insert(corner.begin(), model);
    }
    const size_t wanted = corner.size();
    if (size_t(rows) < corner.size()) {
        corner.pop_back();
    }
    if (size_t(rows) < corner.size() && !model.isEmpty()) {
        corner.erase(corner.begin());
    }
    // With one row, the two cuts above have left the observations alone. With no row, this removes
    // them as well.
    corner.resize(std::min(corner.size(), size_t(rows)));
    l.whole = l.whole && corner.size() == wanted;
    for (size_t i = 0; i < corner.size(); ++i) {
        // The last text stands on the lowest row and the others count upwards from it, so rows
        // freed by dropped texts stay empty at the top.
        const int y = lowest - int(corner.size() - 1 - i) * step;
        l.WriteNeeded(l.small, l.R - metrics.horizontalAdvance(corner[i]), y, corner[i], TA_BOTTOM | TA_LEFT);
    }
}

DiurnalLayout LayOutDiurnalGraph(int left, int top, int right, int bottom, const DiurnalGraphData& g, int v,
                                 const QString& varName, const DiurnalRunInfo& info, const QString& buildId)
{
    // The frame comes first because the rest measures from it. LayHourAxis must come before
    // LayHoursTitle and LayCornerTexts, which start below labelsBottom, and the legibility test
    // comes last because it needs the full list of texts.
    DiurnalLayout l = LayDiurnalFrame(left, top, right, bottom);
    LayTitleLines(l, info);
    LayVariableName(l, v, varName);
    LayValueAxis(l, g, v);
    LayHourAxis(l);
    LayCurve(l, g);
    LayHoursTitle(l);
    LayCornerTexts(l, v, info, buildId);
    l.whole = l.whole && LettersReadable(l.texts);
    return l;
}

} // namespace

QSize DiurnalGraphLeastSize(QSize shown, const DiurnalGraphData& data, int varIndex, const QString& varName,
                            const DiurnalRunInfo& info, const QString& buildId, const LeastSizeGuess& guess)
{
    return LeastWholeSize(shown, kMadeForShape, [&](QSize size) {
        // The trial frame starts at the origin and nothing is painted. A size passes when no
        // needed text was left out, shortened or unreadable.
        return LayOutDiurnalGraph(0, 0, size.width(), size.height(), data, varIndex, varName, info, buildId).whole;
    }, guess);
}

void DrawDiurnalGraph(QPainter& dc, int left, int top, int right, int bottom, const DiurnalGraphData& g, int v,
                      const QString& varName, const DiurnalRunInfo& info, const QString& buildId)
{
    const DiurnalLayout lay = LayOutDiurnalGraph(left, top, right, bottom, g, v, varName, info, buildId);
    BeginGraphPainting(dc);
    const QPen thick = MakePen(PS_SOLID, 2, 0), thin = MakePen(PS_SOLID, 1, 0);
    dc.save();
    dc.setPen(thin);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    // The white rectangle goes first, as its fill would cover anything drawn before it.
    DrawRectangle(dc, left, top, right, bottom);

    dc.setPen(thick);
    dc.drawLine(lay.R, lay.B, lay.L, lay.B);
    dc.drawLine(lay.L, lay.B, lay.L, lay.T);

    dc.setPen(thin);
    for (const QLine& tick : lay.ticks) {
        dc.drawLine(tick);
    }
    for (const std::vector<QPoint>& run : lay.curve) {
        // A run of one hour has no line to draw, so it gets a dot, and the loop below does nothing
        // for it.
        if (run.size() == 1) {
            dc.drawPoint(run.front());
        }
        for (size_t h = 1; h < run.size(); ++h) {
            dc.drawLine(run[h - 1], run[h]);
        }
    }
    DrawLaidTexts(dc, lay.texts);
    dc.restore();
}
