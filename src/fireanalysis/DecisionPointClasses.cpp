/*
 * Sorts the days of four series into classes by a list of limits and writes the result as a
 * fixed-width text report. SetDefaultClasses or SetClassValues fills the limits and then calls
 * CountClasses; DPReportBody reads limits, counts and totals as they stand, so code that changes a
 * limit directly has to count again before reporting. SetClassValues does not test its input, so
 * CheckClassValues belongs before it. The direction flag, set here by SetDefaultClasses, decides
 * how limits are compared, checked and printed. The all-days values must be sorted upward, since
 * percentiles and the maximum are read by position.
 */
#include "fireanalysis/DecisionPointClasses.h"

#include "database/CUserVarSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "fireanalysis/CFireStats.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The numbering has to match the order of the totals and counts arrays in CountClasses; a number
// other than 0 to 2 gives the multi-fire days.
const std::vector<double>* SeriesOf(const CFireStats& s, int series)
{
    switch (series) {
    case 0:
        return &s.m_pAllDays;
    case 1:
        return &s.m_pFireDays;
    case 2:
        return &s.m_pLargeFireDays;
    default:
        return &s.m_pMultiFireDays;
    }
}

double Probability(const CFireStats& s, int model, double x)
{
    // The logistic model scaled to percent: coefficients -3 and 0.05 give 50 at x = 60.
    return 100.0 / (1.0 + std::exp(-s.m_dCoef[model][0] - s.m_dCoef[model][1] * x));
}

} // namespace

bool DecisionPointClasses::IsDescendingVariable(int varId)
{
    return (varId >= 5 && varId <= 8) || (varId >= 17 && varId <= 23);
}

bool DecisionPointClasses::HoldsNoValue(int c) const
{
    // The count is a public field, so it is clamped before it bounds an index into the limits.
    const int m = std::clamp(m_nClassCount, 0, kMaxClasses);
    // The last class has no next limit to close it, so it can hold values whatever its own limit
    // is.
    if (c < 0 || c >= m - 1)
        return false;
    // Equal limits already leave nothing: upward, limits 10 and 10 would need a value both at
    // least 10 and below 10.
    return m_bDescending ? m_dClassLimit[c + 1] >= m_dClassLimit[c] : m_dClassLimit[c + 1] <= m_dClassLimit[c];
}

void DecisionPointClasses::SetDefaultClasses()
{
    if (!m_pStats)
        return;
    const std::vector<double>& v = m_pStats->m_pAllDays;
    const int n = int(v.size());
    if (n < 5)
        return;
    // Takes the value at rank n * p, less one for the zero-based index: 200 days at 0.90 give
    // index 179. Small samples would fall below the start, as 5 days at 0.03 give -0.85, and are
    // held at index 0.
    const auto percentile = [&](double p) {
        double k = n * p - 1.0;
        if (k < 0.0)
            k = 0.0;
        return v[size_t(std::min(int(k), n - 1))];
    };
    m_bDescending = IsDescendingVariable(m_pStats->m_nVarID);
    // Upward classes start at 0. Downward ones start at the largest value and use the mirrored
    // percentiles, 0.40 becoming 0.60 and 0.97 becoming 0.03, so in both directions the last class
    // is the extreme few percent.
    const double up[5] = {0.0, percentile(0.40), percentile(0.60), percentile(0.90), percentile(0.97)};
    const double down[5] = {v[size_t(n - 1)], percentile(0.60), percentile(0.40), percentile(0.10), percentile(0.03)};
    for (int i = 0; i < 5; ++i)
        m_dClassLimit[i] = m_bDescending ? down[i] : up[i];
    m_nClassCount = 5;
    CountClasses();
}

void DecisionPointClasses::CountClasses()
{
    // Cleared before the early return below, so that without classes or statistics the results
    // read zero instead of keeping the previous counts.
    m_nAllTotal = m_nFireTotal = m_nLargeTotal = m_nMultiTotal = 0;
    int* totals[4] = {&m_nAllTotal, &m_nFireTotal, &m_nLargeTotal, &m_nMultiTotal};
    int* counts[4] = {m_nAllCount, m_nFireCount, m_nLargeCount, m_nMultiCount};
    // Clears all nine slots, not just those in use, so nothing remains from an earlier, longer
    // list of classes.
    for (int* c : counts)
        std::fill(c, c + kMaxClasses, 0);
    const int m = std::clamp(m_nClassCount, 0, kMaxClasses);
    if (m == 0 || !m_pStats)
        return;
    const double* L = m_dClassLimit;
    for (int series = 0; series < 4; ++series) {
        for (double value : *SeriesOf(*m_pStats, series)) {
            int cls = -1;
            if (!m_bDescending) {
                if (value < L[0])
                    continue;
                // The last class is open-ended, so it is the answer unless a closed range matches.
                // With limits 0, 20 and 50, a value of 20 falls in the second class and 75 stays
                // in the last.
                cls = m - 1;
                for (int h = 0; h < m - 1; ++h) {
                    if (value >= L[h] && value < L[h + 1]) {
                        cls = h;
                        break;
                    }
                }
                if (cls == m - 1 && value < L[m - 1])
                    continue; // between limits out of order: in no class
            } else {
                // The mirror of the upward case, with the upper limit belonging to the class: for
                // limits 100, 40 and 20, a value of 40 falls in the second class and 5 in the
                // last.
                if (value > L[0])
                    continue;
                cls = m - 1;
                for (int h = 0; h < m - 1; ++h) {
                    if (value <= L[h] && value > L[h + 1]) {
                        cls = h;
                        break;
                    }
                }
                if (cls == m - 1 && value > L[m - 1])
                    continue;
            }
            ++counts[series][cls];
            // Totals take in only days that landed in a class. Raising the first upward limit to
            // 10 drops the days below 10 from the report's denominators too.
            ++*totals[series];
        }
    }
}

// Judges the proposed values against the current direction and leaves the stored limits alone, so
// a refused list changes nothing. Checking stops at the first problem.
QString DecisionPointClasses::CheckClassValues(const std::vector<double>& c) const
{
    const bool haveValues = m_pStats && !m_pStats->m_pAllDays.empty();
    // The last element is the maximum because the values are sorted upward; without any values the
    // comparisons with the maximum are skipped.
    const double top = haveValues ? m_pStats->m_pAllDays.back() : 0.0;
    if (c.empty())
        return QString();
    if (!m_bDescending && haveValues && c[0] > top)
        return CFormat("ERROR: Class 1 value %.2f is greater than\n maximum observed value of %.2f.\n", c[0],
                                 top);
    for (size_t i = 1; i < c.size(); ++i) {
        const double p = c[i - 1];
        // Messages number classes from 1, so index 1 is reported as class 2 and compared with
        // class 1.
        const int cls = int(i) + 1;
        if (!m_bDescending) {
            // Equal neighbours are refused as well, since the lower of the two classes could hold
            // no value.
            if (c[i] <= p)
                return CFormat("ERROR: Class %d value must be greater than Class %d value.\nClass values are "
                                         "lower limits for the class.\nClass values should increase sequentially.",
                                         cls, cls - 1);
            if (haveValues && c[i] > top)
                return CFormat("ERROR: Class %d value %.2f is greater than\n maximum observed value of %.2f.\n",
                                         cls, c[i], top);
        } else if (c[i] >= p) {
            return CFormat("ERROR: Class %d value must be less than Class %d value.\nClass values are upper "
                                     "limits for the class.\nClass values should decrease sequentially.",
                                     cls, cls - 1);
        }
    }
    return QString();
}

void DecisionPointClasses::SetClassValues(const std::vector<double>& values)
{
    // Values past the ninth are dropped. Slots beyond the new count keep their old limits, which
    // does no harm as readers stop at the count; an empty list leaves no classes and zero counts.
    m_nClassCount = int(std::min(values.size(), size_t(kMaxClasses)));
    for (int i = 0; i < m_nClassCount; ++i)
        m_dClassLimit[i] = values[size_t(i)];
    CountClasses();
}

QString DPReportHeader(const CFireStats& s)
{
    QString h = QStringLiteral("Vantrel Decision Points\r\n");
    h += QStringLiteral("%1\r\nVariable: %2\r\n\r\n").arg(s.m_strSite, s.m_strVarName);
    h += CFormat(" Time Frame: %d/%d - %d/%d\r\n", s.m_startDate.GetMonth(), s.m_startDate.GetDay(),
                           s.m_endDate.GetMonth(), s.m_endDate.GetDay());
    h += CFormat(" Data Years: %d - %d\r\n", s.m_startDate.GetYear(), s.m_endDate.GetYear());
    // A cause type outside 0 to 2 gets no line at all.
    if (s.m_nCauseType >= 0 && s.m_nCauseType <= 2)
        h += QStringLiteral(" ") + s.CauseText() + QStringLiteral("\r\n");
    h += CFormat(" Large Fire Day = %d acres\r\n Multiple Fire Day = %d fires\r\n\r\n", s.m_nLFAcres,
                           s.m_nMFDFires);
    if (s.m_strSite.startsWith(QLatin1String("SIG"))) {
        h += QStringLiteral(" Stations in %1:\r\n").arg(s.m_strSite);
        for (const QString& line : s.m_pStationLines)
            h += QStringLiteral(" ") + line;
    } else {
        // Any other site shows just its first station line, or nothing after the dash when there
        // is none.
        h += QStringLiteral(" %1 - %2").arg(s.m_strSite, s.m_pStationLines.empty() ? QString() : s.m_pStationLines.front());
    }
    h += QStringLiteral("\r\n");
    // These headings are spaced by hand to stand over the field widths printed by DPReportBody; a
    // change to one needs the same change in the other.
    h += QStringLiteral("                    Percentages Based On Current Class Definitions             |   Model "
                        "Probabilities (%)\r\n");
    h += QStringLiteral("Cls     Index    All-Days     Fire-Days     Large Fire-Days    Multi-Fire-Days |  Fire      "
                        "Large    Multi\r\n");
    h += QStringLiteral(" #      Range      #   %      # %FD %AD      # %LFD %FD %AD     # %MFD %FD %AD |  Day       "
                        "F-Day    F-Day\r\n");
    h += QStringLiteral("-----------------------*----------*--------------*------------------*----------   "
                        "------------------------\r\n");
    return h;
}

QString DPReportBody(const DecisionPointClasses& d, bool whole)
{
    QString out;
    if (!d.m_pStats)
        return out;
    const CFireStats& s = *d.m_pStats;
    // The far end of the last class: 0 when descending, otherwise the largest observed value, or
    // 1000 when there are no values.
    const double top = s.m_pAllDays.empty() ? 1000.0 : (d.m_bDescending ? 0.0 : s.m_pAllDays.back());
    const int m = std::clamp(d.m_nClassCount, 0, DecisionPointClasses::kMaxClasses);
    for (int h = 0; h < m; ++h) {
        // Kept unrounded for the model: a limit of 19.6 is printed as 20 in whole numbers, but its
        // probability is worked out at 19.6.
        const double lo = d.m_dClassLimit[h];
        const double next = h < m - 1 ? d.m_dClassLimit[h + 1] : top;
        const double shownLow = whole ? RoundHalfUp(lo) : lo;
        // A class stops one step short of the next limit, which belongs to
        // the next class (above it when descending); the last class holds
        // the end value itself, as the graph's ranges show.
        double step = h < m - 1 ? (whole ? 1.0 : 0.01) : 0.0;
        if (d.m_bDescending)
            step = -step;
        // For whole limits 10 and 20 the first class prints 10-19. Descending from 40 to 20 the
        // step is -1, so subtracting it gives 21 and the range reads 40-21.
        const double u = whole ? RoundHalfUp(next) - step : next - step;
        const double A = d.m_nAllCount[h], F = d.m_nFireCount[h], G = d.m_nLargeCount[h], M = d.m_nMultiCount[h];
        // 0 of 0 is no percent: a class without days, or a series without
        // days in any class, prints NA there.
        const auto percent = [](double part, double of) {
            return FormatOrNoValue("%3.0f", PercentOf(part, of));
        };
        const QChar gap = QLatin1Char(' ');
        // A class with no room for a value has no range, nor a probability
        // at its ends.
        const bool none = d.HoldsNoValue(h);
        const char* end = whole ? "%3.0f" : "%5.2f";
        out += CFormat(whole ? " %d    " : " %d", h + 1);
        out += none ? FormatOrNoValue(end, std::nullopt) + QLatin1Char('-') + FormatOrNoValue(end, std::nullopt)
                    : CFormat(whole ? "%3.0f-%3.0f" : "%5.2f-%5.2f", shownLow, u);
        out += CFormat("  %5ld ", long(A)) + percent(A, d.m_nAllTotal);
        // First the share of the series' own total, then the share of this class's days: 6 fire
        // days out of 24 in total, in a class of 30 days, print 25 and 20. The next two columns
        // add their share of the class's fire days between these.
        out += CFormat("  %5ld ", long(F)) + percent(F, d.m_nFireTotal) + gap + percent(F, A);
        out += CFormat("  %5ld ", long(G)) + percent(G, d.m_nLargeTotal) + gap + percent(G, F) +
               gap + percent(G, A);
        out += CFormat("  %5ld ", long(M)) + percent(M, d.m_nMultiTotal) + gap + percent(M, F) +
               gap + percent(M, A) + QStringLiteral("  ");
        // A model that could not be fitted has no probabilities.
        for (int model = 0; model < 3; ++model)
            out += s.FitFailed(model) || none ? QStringLiteral("   NA- NA")
                                      : CFormat("  %3.0f-%3.0f", Probability(s, model, lo),
                                                          Probability(s, model, u));
        out += QStringLiteral("\r\n");
    }
    out += QStringLiteral("-----------------------*----------*--------------*------------------*----------   "
                          "------------------------\r\n");
    // The totals of the days counted into classes, set under the count columns.
    out += CFormat("              %6ld     %6ld         %6ld             %6ld\r\n", long(d.m_nAllTotal),
                             long(d.m_nFireTotal), long(d.m_nLargeTotal), long(d.m_nMultiTotal));
    out += QStringLiteral("Values in columns denoted by an * are displayed in the bar charts.\r\n");
    return out;
}

bool DPWholeNumbers(const CFireStats& s, bool positiveOnly)
{
    if (s.m_nVarID == 9)
        return false;
    // Without a database the definition cannot be looked up, and the variable is treated as whole.
    if (s.m_nVarID > 45 && s.m_pDatabase) {
        CUserVarSet userVar(s.m_pDatabase);
        // The filter is set before Open so that the record set holds just this variable's
        // definition.
        userVar.m_strFilter = CFormat("[VarID] = %d", s.m_nVarID);
        userVar.Open();
        // IsEOF is tested first, as there is no record to read otherwise; a variable without a
        // definition shows whole numbers. Decimals of -1 count as decimals unless positiveOnly is
        // set.
        const bool decimals = !userVar.IsEOF() && (positiveOnly ? userVar.m_Decimals > 0 : userVar.m_Decimals != 0);
        userVar.Close();
        return !decimals;
    }
    return true;
}
