/*
 * Turns per-day values, event flags and three logistic fits into value lists, goodness-of-fit
 * classes, test figures and two text reports. Compute comes first: it copies the fits, fills the
 * lists the constructor sized, groups the days into classes by predicted probability, tests the
 * classes and reads the station texts from the database. The report methods then format what
 * Compute left in the members. Large-fire and multiple-fire models run over fire days when the
 * analysis is conditional, otherwise over the whole set of days, and the same choice of day count
 * recurs in the classes, the tests and the report.
 */
#include "fireanalysis/CFireStats.h"

#include "climatology/ClimReportFrame.h"
#include "database/CReportOptionsSet.h"
#include "database/CRunSave.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/ValueFilter.h"
#include "fireanalysis/CLogit.h"
#include "output/ReportHeader.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// Writes text into a new temporary report file; its path, or empty after a
// message when the file could not be made or written.
QString WriteReportFile(const Database* db, const QString& text)
{
    ReportFile file;
    if (!file.Open(db))
        return QString();
    file << text;
    // The path is handed out only after a successful close, so a caller that gets a path has a
    // completely written file.
    if (!file.Close())
        return QString();
    return file.m_strPath;
}

const char* const kDashes = "----------------------------------------------------------------------------------\n";

// A variable's name in a formula: bracketed where it reads as a number
// ("1000", the 1000-hour moisture), so it is not taken for one.
QString FormulaName(const QString& name)
{
    bool number = false;
    // The text is trimmed before the test, so " 1000 " becomes "[1000]", while a name with letters
    // such as "ERC" comes back unchanged, its blanks included.
    name.trimmed().toDouble(&number);
    return number ? QLatin1Char('[') + name.trimmed() + QLatin1Char(']') : name;
}

// x ln(x / n), 0 for an empty count (so all days with or without the event
// give no NaN).
double CountLogTerm(double count, double n)
{
    // The limit of x ln(x / n) as x goes to 0 is 0, but computed directly it is 0 times minus
    // infinity, which is NaN.
    return count > 0.0 && n > 0.0 ? count * std::log(count / n) : 0.0;
}

// Three deviances over the same days: d0 uses one overall event rate, dm the mean predicted
// probability of each class, ds the observed rate of each class. R(L)-squared is (d0 - dm) / (d0 -
// ds), the part of the possible improvement that the model reaches.
struct Deviances
{
    double d0 = 0.0, dm = 0.0, ds = 0.0;
};

Deviances ClassDeviances(const std::vector<CFitClass>& classes, int count, double n, double events,
                         double nonEvents)
{
    Deviances d;
    // With 20 events in 100 days this is -2 * (20 ln 0.2 + 80 ln 0.8), about 100.1.
    d.d0 = -2.0 * (CountLogTerm(events, n) + CountLogTerm(nonEvents, n));
    double lm = 0.0, ls = 0.0;
    for (int c = 0; c < count; ++c) {
        const CFitClass& k = classes[size_t(c)];
        const int size = k.m_nObserved + k.m_nObservedNon;
        // An empty class has no rate, and dividing by its size would fail.
        if (size <= 0)
            continue;
        const double q = k.m_dExpected / size;
        // At exactly 0 or 1 one of the logarithms is infinite, so such a class adds nothing to the
        // sum.
        if (q > 0.0 && q < 1.0)
            lm += k.m_nObservedNon * std::log(1.0 - q) + k.m_nObserved * std::log(q);
        const double qs = double(k.m_nObserved) / size;
        // A class in which no day or every day had the event is matched perfectly by its own rate;
        // its true term is 0, so skipping it loses nothing.
        if (qs > 0.0 && qs < 1.0)
            ls += k.m_nObservedNon * std::log(1.0 - qs) + k.m_nObserved * std::log(qs);
    }
    // Capping both at d0 keeps the numerator and the divisor of R(L)-squared from going negative
    // when the model fits worse than the overall rate or rounding tips the difference.
    d.dm = std::min(d.d0, -2.0 * lm);
    d.ds = std::min(d.d0, -2.0 * ls);
    return d;
}

} // namespace

// Pearson's sum of (observed - expected)² / expected over the event and non-event days. Ten days
// with 4 events expected and 6 observed give 4 / 6 + 4 / 4, about 1.67.
double CFitClass::ChiSquare() const
{
    // Either count is a divisor below, so a zero makes the class count as 0 in the total.
    if (m_dExpected == 0.0 || m_dExpectedNon == 0.0)
        return 0.0;
    const double non = m_nObservedNon - m_dExpectedNon;
    const double obs = m_nObserved - m_dExpected;
    return non * non / m_dExpectedNon + obs * obs / m_dExpected;
}

double CFitClass::WriteRow(QString& out, bool wholeNumbers) const
{
    const long size = long(m_nObserved) + m_nObservedNon;
    // The same test as in ChiSquare. It lets the row tell a contribution that cannot be formed,
    // printed as NA, from a real 0.0.
    const bool na = m_dExpected == 0.0 || m_dExpectedNon == 0.0;
    const double chi = ChiSquare();
    // The flag changes just the decimals of the value range; the widths stay equal so the columns
    // line up either way.
    const char* range = wholeNumbers ? "%5.2f -%5.2f %6.0f -%6.0f " : "%5.2f -%5.2f %6.2f -%6.2f ";
    out += CFormat(range, m_dProbLow, m_dProbHigh, m_dValueLow, m_dValueHigh);
    out += CFormat("%6ld ", size) + FormatOrNoValue("%3.0f", PercentOf(m_nObserved, double(size))) +
           CFormat(" %6ld %6.0f %6ld %6.0f ", long(m_nObserved), m_dExpected, long(m_nObservedNon), m_dExpectedNon);
    if (na) {
        out += QStringLiteral("       NA\n");
        return 0.0;
    }
    out += CFormat("%9.1f\n", chi);
    return chi;
}

// The counts fix the list sizes for good: Compute writes into these lists but does not grow them,
// so they must be known before it runs.
CFireStats::CFireStats(const QString& varName, int allDays, int fireDays, int largeFireDays, int multiFireDays,
                       bool showModel, int varId)
    : m_nAllDays(allDays),
      m_nFireDays(fireDays),
      m_nLargeFireDays(largeFireDays),
      m_nMultiFireDays(multiFireDays),
      m_bShowModel(showModel)
{
    m_nVarID = varId;
    m_strVarName = varName;
    auto allocate = [](std::vector<double>& list, int count) {
        // A negative count cast to size_t would ask for an enormous list, so counts below 1 leave
        // the list empty.
        if (count >= 1)
            list.assign(size_t(count), 0.0);
    };
    allocate(m_pAllDays, allDays);
    allocate(m_pFireDays, fireDays);
    allocate(m_pLargeFireDays, largeFireDays);
    allocate(m_pMultiFireDays, multiFireDays);
}

// The order matters: coefficients and status must be stored before BuildClasses uses them, and the
// classes must exist before GoodnessOfFit sums them. ReadStations needs the database pointer set
// at the top.
void CFireStats::Compute(CVantrelSet* workingSet, bool logistic, bool conditional, int allDays, int seriesDays,
                         const double* fireFlags, const double* fireValues, const double* largeFlags,
                         const double* largeValues, const double* multiFlags, const double* multiValues,
                         const CLogit* fireFit, const CLogit* largeFit, const CLogit* multiFit)
{
    m_pWorkingSet = workingSet;
    m_pDatabase = workingSet ? workingSet->m_pDatabase : nullptr;
    m_bConditional = conditional;

    // Without logistic models the fit status keeps its initial -1, which FitFailed and the report
    // treat as no fit made.
    if (logistic) {
        const CLogit* fits[3] = {fireFit, largeFit, multiFit};
        for (int m = 0; m < 3; ++m) {
            if (!fits[m]) {
                m_nFitStatus[m] = -1;
                continue;
            }
            m_nFitStatus[m] = fits[m]->m_nStatus;
            // Coefficients are taken from a successful fit alone; after a failure the members keep
            // their former values and the status tells readers not to use them.
            if (fits[m]->m_nStatus == 0 && fits[m]->m_pCoef) {
                m_dCoef[m][0] = fits[m]->m_pCoef[0];
                m_dCoef[m][1] = fits[m]->m_pCoef[1];
                m_dDeviance[m] = fits[m]->m_dDeviance;
                m_dDevianceP[m] = fits[m]->m_dDevianceP;
            }
        }
    }

    // Value lists; never beyond the counts given to the constructor.
    auto fill = [](std::vector<double>& list, int n, const double* flags, const double* values) {
        // Next counts the matches, so flagged values are packed at the front of the list. Flags 0,
        // 1, 1 with values 5, 7, 9 give 7, 9. Matches beyond the list's size are dropped.
        size_t next = 0;
        for (int i = 0; i < n && flags && values; ++i) {
            if (flags[i] == 1.0 && next < list.size())
                list[next++] = values[i];
        }
    };
    // This list takes the value of each day, whatever its flag.
    for (int i = 0; i < allDays && fireValues && size_t(i) < m_pAllDays.size(); ++i)
        m_pAllDays[size_t(i)] = fireValues[i];
    fill(m_pFireDays, allDays, fireFlags, fireValues);
    fill(m_pLargeFireDays, seriesDays, largeFlags, largeValues);
    fill(m_pMultiFireDays, seriesDays, multiFlags, multiValues);

    if (logistic) {
        // The number of days the second and third models were built on. The min calls below keep
        // the class building within both the caller's arrays and the stored counts.
        const int n = conditional ? m_nFireDays : m_nAllDays;
        // The caller's arrays are passed rather than the member lists, because a value and its
        // flag are paired by index there.
        BuildClasses(0, std::min(allDays, m_nAllDays), fireValues, fireFlags);
        BuildClasses(1, std::min(seriesDays, n), largeValues, largeFlags);
        BuildClasses(2, std::min(seriesDays, n), multiValues, multiFlags);
    }

    // Sorting touches the copies alone, so the pairing of values and flags in the caller's arrays
    // is not disturbed.
    for (auto* list : {&m_pAllDays, &m_pFireDays, &m_pLargeFireDays, &m_pMultiFireDays}) {
        if (list->size() > 1)
            std::sort(list->begin(), list->end());
    }
    if (logistic) {
        for (int m = 0; m < 3; ++m)
            GoodnessOfFit(m);
    }
    // Stations are read for non-logistic runs too, since the site and model texts belong to both
    // kinds.
    ReadStations(workingSet);
    m_runTime = DateTime::GetCurrentTime();
}

// Sorts the days by predicted probability and cuts them into at most ten neighbouring groups of
// about a tenth each. A group is widened until its expected events reach 1 and equal probabilities
// stay together, so there may be fewer than ten.
void CFireStats::BuildClasses(int model, int n, const double* values, const double* flags)
{
    // Cleared before the checks, so a failed fit leaves no classes from an earlier run.
    m_nClasses[model] = 0;
    m_pClasses[model].clear();
    // A failed fit has no model to test.
    if (m_nFitStatus[model] != 0 || n < 0 || (n > 0 && (!values || !flags)))
        return;
    const double a = m_dCoef[model][0], b = m_dCoef[model][1];
    struct Triple
    {
        double p, x;
        bool event;
    };
    std::vector<Triple> t(static_cast<size_t>(n));
    // The logistic curve 1 / (1 + exp(-a - b x)). With a = -3 and b = 0.1, a value of 30 gives
    // exp(0) = 1 and a probability of 0.5.
    for (int i = 0; i < n; ++i)
        t[size_t(i)] = {1.0 / (std::exp(-1.0 * a - values[i] * b) + 1.0), values[i], flags[i] == 1.0};
    // A stable sort keeps days of equal probability in their input order, so the result is
    // repeatable.
    std::stable_sort(t.begin(), t.end(), [](const Triple& l, const Triple& r) { return l.p < r.p; });

    int s[11] = {};
    // Planned starts use whole-number division, and the last class takes the remainder. For 57
    // days the starts are 0, 5, 10 up to 45, and the tenth class would hold the 12 days from 45
    // on.
    for (int j = 1; j < 10; ++j)
        s[j] = j * (n / 10);
    int ends[10] = {};
    double sums[10] = {};
    int count = 0;
    for (int j = 0; j < 10; ++j) {
        // The planned end is the next start, but not before this class's own start, which an
        // earlier, widened class may have pushed along.
        int e = j < 9 ? std::max(s[j + 1], s[j]) : n;
        e = std::min(e, n);
        double sum = 0.0;
        for (int i = s[j]; i < e; ++i)
            sum += t[size_t(i)].p;
        // Very small expected counts would inflate the chi-square, so days are added until the
        // expected events reach 1. With probabilities near 0.05, a planned class of ten days grows
        // to about twenty.
        while (sum < 1.0 && e < n)
            sum += t[size_t(e++)].p;
        // Days with the same probability as the last one join this class, so a tie is not split by
        // input order. Their probabilities are not added to sum, which has already reached 1 here.
        if (e < n && e > s[j]) {
            const double last = t[size_t(e - 1)].p;
            while (e < n && t[size_t(e)].p == last)
                ++e;
        }
        ends[j] = e;
        sums[j] = sum;
        count = j + 1;
        // The next class starts exactly where this one ended, so the classes cover the days
        // without gap or overlap.
        if (j < 9)
            s[j + 1] = e;
        // Moves the end planned for the next class past its new start, so that it gets at least
        // one day while days remain.
        if (j < 8)
            s[j + 2] = std::max(s[j + 2], e + 1);
        // The days are used up; the remaining planned classes are not made.
        if (e >= n)
            break;
    }
    // A last class that ran out of days before expecting one event is merged into the one before
    // it by moving that one's end to n. A single class has no neighbour and stays as it is.
    if (count > 1 && sums[count - 1] < 1.0) {
        --count;
        ends[count - 1] = n;
    }

    m_pClasses[model].assign(size_t(count), CFitClass());
    for (int c = 0; c < count; ++c) {
        const int from = s[c], to = ends[c];
        CFitClass& k = m_pClasses[model][size_t(c)];
        // The counts and the expected sum are taken afresh from the final bounds, so days added by
        // ties or by the merge are included.
        std::vector<double> xs;
        for (int i = from; i < to; ++i) {
            (t[size_t(i)].event ? k.m_nObserved : k.m_nObservedNon)++;
            k.m_dExpected += t[size_t(i)].p;
            xs.push_back(t[size_t(i)].x);
        }
        const int size = to - from;
        // The non-event probabilities are 1 - p, so their sum is the size less the expected
        // events.
        k.m_dExpectedNon = size - k.m_dExpected;
        // With no days there is still one class, and its means and ranges stay 0 instead of
        // dividing by zero or indexing an empty list.
        if (size >= 1) {
            k.m_dProbMean = k.m_dExpected / size;
            std::sort(xs.begin(), xs.end());
            // The lower middle value for an even size: 4 days take the second value, 5 days the
            // third.
            k.m_dMedian = xs[size_t((size + 1) / 2 - 1)];
            k.m_dProbLow = t[size_t(from)].p;
            k.m_dProbHigh = t[size_t(to - 1)].p;
            // These are the values at the lowest and highest probability, not the smallest and
            // largest: with a negative slope m_dValueLow is the greater of the two.
            k.m_dValueLow = t[size_t(from)].x;
            k.m_dValueHigh = t[size_t(to - 1)].x;
        }
    }
    m_nClasses[model] = count;
}

void CFireStats::GoodnessOfFit(int model)
{
    const int events[3] = {m_nFireDays, m_nLargeFireDays, m_nMultiFireDays};
    // Without events or classes the stored figures stay untouched and m_bRLSquared is not set.
    if (events[model] <= 0 || m_nClasses[model] == 0)
        return;
    const double n = model == 0 ? m_nAllDays : (m_bConditional ? m_nFireDays : m_nAllDays);
    // The minimum starts at 1 and the maximum at 0, the far ends for a probability, so the first
    // class replaces them.
    double chi = 0.0, probMin = 1.0, probMax = 0.0, e = 0.0, ne = 0.0;
    const int c = m_nClasses[model];
    for (int i = 0; i < c; ++i) {
        const CFitClass& k = m_pClasses[model][size_t(i)];
        chi += k.ChiSquare();
        probMin = std::min(probMin, k.m_dProbLow);
        probMax = std::max(probMax, k.m_dProbHigh);
        e += k.m_nObserved;
        ne += k.m_nObservedNon;
    }
    m_dChiSquare[model] = chi;
    m_dProbMin[model] = probMin;
    m_dProbMax[model] = probMax;
    // The degrees of freedom are the classes less 2, so ten classes give Q(8 / 2, chi / 2). With
    // two classes or fewer there are none, and the P-value is set to 0.
    m_dChiSquareP[model] = c > 2 ? IncompleteGammaQ((c - 2) / 2.0, chi / 2.0) : 0.0;
    const Deviances d = ClassDeviances(m_pClasses[model], c, n, e, ne);
    // If the classes' own rates explain no more than the overall rate, the divisor is 0 and no
    // ratio is formed.
    m_bRLSquared[model] = d.d0 - d.ds != 0.0;
    if (m_bRLSquared[model])
        m_dRLSquared[model] = (d.d0 - d.dm) / (d.d0 - d.ds);
}

// Builds a compact code from the station's fields. Fuel model Y with slope class 2, annual herbs
// and climate class 3 gives "Y2A3"; model G with the same fields, evergreen and without the 88
// option, gives "7G2AE3".
QString CFireStats::GetModelString(const CSIGStationSet& station) const
{
    if (!m_bShowModel)
        return QString();
    const QString fm = station.m_NFDRSFM;
    const QChar first = fm.isEmpty() ? QChar() : fm.at(0).toUpper();
    const char herb = station.m_HerbAnnual ? 'A' : 'P';
    // Models V to Z, in either letter case, carry no leading 7 or 8 and no D or E. An empty fuel
    // model falls through to the longer form.
    if (first >= QLatin1Char('V') && first <= QLatin1Char('Z'))
        return CFormat("%s%d%c%d", U8(fm).constData(), int(station.m_SlopeCls), herb,
                                 int(station.m_ClimateCls));
    return CFormat("%d%s%d%c%c%d", station.m_Use88 ? 8 : 7, U8(fm).constData(), int(station.m_SlopeCls),
                             herb, station.m_Deciduous ? 'D' : 'E', int(station.m_ClimateCls));
}

void CFireStats::ReadStations(CVantrelSet* workingSet)
{
    m_pStationLines.clear();
    m_nStationLines = 0;
    if (!workingSet || !m_pDatabase)
        return;
    const QString key = workingSet->m_SIGStation;
    auto openStation = [](CSIGStationSet& station, const QString& id) {
        station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
        station.Open();
    };
    // A SIG key is "SIG - " and a name, so at least 7 characters; anything shorter is looked up as
    // a station ID.
    if (key.size() < 7) {
        CSIGStationSet station(m_pDatabase);
        openStation(station, key.trimmed());
        const bool found = !station.IsEOF();
        const QString name = found ? station.m_Name : QString();
        const QString model = found ? GetModelString(station) : QString();
        // A station missing from the catalogue still gets its line, with blank name and model, so
        // the report has a line to print.
        m_pStationLines.push_back(CFormat("%-20.20s Model: %s\n", U8(name).constData(),
                                                    U8(model).constData()));
        m_strModel = model;
        m_strSite = (found ? station.m_StationID : key.trimmed()) + QStringLiteral("-") + name;
        station.Close();
    } else {
        CStationInSIGSet members(m_pDatabase);
        // Skips the 6 characters of "SIG - ", as members are stored under the bare name.
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(key.mid(6).trimmed());
        members.Open();
        bool first = true;
        for (; !members.IsEOF(); members.MoveNext()) {
            CSIGStationSet station(m_pDatabase);
            openStation(station, members.m_StationID);
            const bool found = !station.IsEOF();
            const QString model = found ? GetModelString(station) : QString();
            m_pStationLines.push_back(CFormat(
                "%6.6s - %-20.20s Model: %s      Weight: %.2f\n", U8(members.m_StationID).constData(),
                U8(found ? station.m_Name : QString()).constData(), U8(model).constData(),
                members.m_WeightFactor));
            // The first member stands for the whole SIG, cut to the first two characters of its
            // code: "7G2AE3" becomes "7G". Codes under 3 characters, including the empty one when
            // models are not shown, give an empty text.
            if (first)
                m_strModel = model.size() < 3 ? QString() : model.left(2);
            first = false;
            station.Close();
        }
        members.Close();
        // The key keeps its "SIG" prefix, by which AnalysisReportText recognises a group and lists
        // its members.
        m_strSite = key;
    }
    m_nStationLines = int(m_pStationLines.size());
}

// Prints one row per whole value with the cumulative percentage of days in each series. The
// columns run all days, fire days, multiple, large, so the list order below must match the
// headings.
QString CFireStats::PercentilesTable(long delimiter) const
{
    const char* head = nullptr;
    QString between; // between the row's fields
    switch (delimiter) {
    case 0:
        head = "          Percentiles\n%6.6s     All Days Fire-Day   Multi     Large\n";
        between = QStringLiteral("    ");
        break;
    case 1:
        head = "          Percentiles\n%6.6s\tAll Days\tFire-Day\tMulti\tLarge\n";
        between = QStringLiteral("\t");
        break;
    case 2:
        head = "          Percentiles\n%6.6s,All Days,Fire-Day,Multi,Large\n";
        between = QStringLiteral(",");
        break;
    case 3:
    case 4:
        head = "          Percentiles\n%6.6s|All Days|Fire-Day|Multi|Large\n";
        between = QStringLiteral("|");
        break;
    default:
        return QString();
    }
    QString out = CFormat(head, U8(m_strVarName).constData());
    // The values the window's graphs draw: those the filter keeps.
    const ValueFilter filter = Filter();
    const std::vector<double> kept[4] = {filter.Kept(m_pAllDays), filter.Kept(m_pFireDays),
                                         filter.Kept(m_pMultiFireDays), filter.Kept(m_pLargeFireDays)};
    int lo = 0, hi = 0;
    if (!kept[0].empty()) {
        const auto [mn, mx] = std::minmax_element(kept[0].begin(), kept[0].end());
        // The rows span the kept all-day values: 3.7 to 12.9 gives rows 3 to 12. With nothing
        // kept, both bounds stay 0 and a single row is printed.
        lo = int(std::floor(*mn));
        hi = int(std::trunc(*mx));
    }
    hi = std::max(hi, lo);
    const size_t rows = size_t(hi - lo + 1);
    const std::vector<double>* lists[4] = {&kept[0], &kept[1], &kept[2], &kept[3]};
    std::vector<long> bins[4];
    for (int l = 0; l < 4; ++l) {
        bins[l].assign(rows, 0);
        for (double v : *lists[l]) {
            const double f = std::floor(v);
            // The bins are sized from the all-day range, so this check keeps a value from another
            // series from indexing outside them.
            if (f >= lo && f <= hi)
                ++bins[l][size_t(f - lo)];
        }
    }
    long cumulative[4] = {};
    for (size_t r = 0; r < rows; ++r) {
        // A series without days has no share at any value: NA, not 0.
        out += CFormat(" %5d", lo + int(r));
        for (int l = 0; l < 4; ++l) {
            // Running totals make the shares cumulative. Values 1.2, 1.9, 2.5 and 4.0 give 50 at
            // row 1, 75 at rows 2 and 3, and 100 at row 4.
            cumulative[l] += bins[l][r];
            out += between + FormatOrNoValue("%6.2f", PercentOf(double(cumulative[l]), double(lists[l]->size())));
        }
        out += QLatin1Char('\n');
    }
    return out;
}

QString CFireStats::PercentilesReportText()
{
    QString text = QStringLiteral("Vantrel Fire-Day Percentiles Report\n");
    CReportOptionsSet options(m_pDatabase);
    long delimiter = 0;
    if (m_pDatabase)
        options.Open();
    // Without a database or an options row the delimiter stays 0, which is the space-aligned
    // layout, and a blank line takes the place of the header.
    const bool haveRow = options.IsOpen() && !options.IsEOF();
    if (haveRow)
        delimiter = options.m_Delimiter;
    const QString dbName = m_pDatabase ? m_pDatabase->GetDatabaseName() : QString();
    text += ReportPrintedOnLine(ReportPrintedOnTime());
    text += CFormat("   using database: %s\n", U8(dbName).constData()) + QStringLiteral("\n");
    if (haveRow && m_pWorkingSet)
        AppendReportHeader(options, &text, m_pWorkingSet);
    else
        text += QStringLiteral("\n");
    if (options.IsOpen())
        options.Close();
    text += CFormat("Variable: %s\n", U8(m_strVarName).constData());
    text += CFormat("Large Fire Day = %d acres\nMultiple Fire Day = %d fires\n", m_nLFAcres, m_nMFDFires);
    // The table below counts filtered values alone, so the report states how many days were left
    // out. The extra message is for a filter that removed everything, not for a list that was
    // empty to begin with.
    if (const ValueFilter filter = Filter(); filter.IsSet()) {
        const size_t kept = filter.Kept(m_pAllDays).size();
        text += filter.LeftOutText(int(m_pAllDays.size() - kept)) + QLatin1Char('\n');
        if (kept == 0 && !m_pAllDays.empty())
            text += QLatin1String(kEveryValueFilteredText) + QLatin1Char('\n');
    }
    text += PercentilesTable(delimiter);
    return text;
}

QString CFireStats::WritePercentilesReport()
{
    return WriteReportFile(m_pDatabase, PercentilesReportText());
}

// Writes the formula, the class table and the test line for one model. It ends early, after the
// day counts, when there are no events or no fit, since the classes would then mean nothing.
void CFireStats::WriteLogisticReport(QString& out, int model, bool conditional, bool wholeNumbers) const
{
    static const char* const names[] = {"Fire-Day", "Large-Fire-Day", "Multiple-Fire-Day"};
    static const char* const eventHeads[] = {" FD", "LFD", "MFD"};
    static const char* const nonHeads[] = {" No-FD", "No-LFD", "No-MFD"};
    if (model < 1 || model > 3)
        return;
    // Callers number the models from 1, the member arrays from 0.
    const int m = model - 1;
    const long events = m == 0 ? m_nFireDays : (m == 1 ? m_nLargeFireDays : m_nMultiFireDays);
    // The fire-day model cannot be conditional on fire days, so the flag is ignored for it.
    const bool onFireDays = conditional && m > 0;
    const long n = onFireDays ? m_nFireDays : m_nAllDays;
    const char* label = onFireDays ? "Fire-Days" : "Weather-Days";
    const char* suffix = onFireDays ? " (Conditional on Fire-Day)" : "";
    const QByteArray var = U8(m_strVarShortName);

    out += CFormat("\n%s:%s\n", names[m], suffix);
    const bool failed = m_nFitStatus[m] != 0;
    if (failed) {
        // A positive status is a solver failure with a text of its own; -1 means that no fit was
        // attempted.
        if (m_nFitStatus[m] > 0)
            out += CFormat("    The logistic model could not be fitted (status %d: %s).\n", m_nFitStatus[m],
                                     CLogit::StatusText(m_nFitStatus[m]));
        else
            out += QStringLiteral("    No logistic model was fitted.\n");
    } else {
        // The signs are written out as -1 factors, giving the same curve as BuildClasses: 1 / (1 +
        // exp(-a - b x)).
        out += CFormat("    P(%s) = 1 / (1 + exp(-1 * %.4f + (-1 * %.4f) * %s))\n", names[m], m_dCoef[m][0],
                                 m_dCoef[m][1], U8(FormulaName(m_strVarShortName)).constData());
    }
    out += CFormat("      Number of %s: %ld\n      Number of %ss: %ld\n", label, n, names[m], events);
    if (events == 0) {
        out += CFormat("Error: Zero observed %ss.\nModel for %s is invalid\n\n", names[m], names[m]);
        return;
    }
    if (failed) {
        out += CFormat("Model for %s is invalid\n\n", names[m]);
        return;
    }
    out += CFormat("Chi-Squared Goodness of Fit Tests for %s\n", names[m]);
    out += CFormat("                                   %s      %s          %s\n Prob. Range     %s Range   "
                             "Days  Pct   Obs    Exp    Obs    Exp   Chi-Square\n",
                             eventHeads[m], eventHeads[m], nonHeads[m], var.constData());
    out += QString::fromLatin1(kDashes);
    double chi = 0.0, obs = 0.0, expected = 0.0, obsNon = 0.0, expectedNon = 0.0;
    const int classes = m_nClasses[m];
    for (int c = 0; c < classes; ++c) {
        const CFitClass& k = m_pClasses[m][size_t(c)];
        // WriteRow returns 0 for an NA row, so the total is the sum of the contributions that
        // could be formed.
        chi += k.WriteRow(out, wholeNumbers);
        obs += k.m_nObserved;
        expected += k.m_dExpected;
        obsNon += k.m_nObservedNon;
        expectedNon += k.m_dExpectedNon;
    }
    out += QString::fromLatin1(kDashes);
    out += CFormat("                            %6ld ", n) + FormatOrNoValue("%3.0f", PercentOf(obs, obs + obsNon)) +
           CFormat(" %6ld %6.0f %6ld %6.0f %9.1f\n", long(obs), expected, long(obsNon), expectedNon, chi);
    out += QString::fromLatin1(kDashes);
    out += QStringLiteral("Chi Square    DF   P-Value     R(L)-Sq.\n");
    // The figures are worked out again from the classes just printed, by the same formulas as
    // GoodnessOfFit, so the test line agrees with the table above it.
    const Deviances d = ClassDeviances(m_pClasses[m], classes, double(n), obs, obsNon);
    const bool noR = d.d0 - d.ds == 0.0;
    const double r = noR ? 0.0 : (d.d0 - d.dm) / (d.d0 - d.ds);
    // Fewer than three classes leave no degree of freedom, so chi-square, DF and P-value are NA
    // while R(L)-squared may still be printed.
    if (classes < 3) {
        out += noR ? QStringLiteral("     NA       NA       NA  NA\n")
                   : CFormat("     NA       NA       NA  %.2f\n", r);
    } else {
        const int df = classes - 2;
        const double p = IncompleteGammaQ(df / 2.0, chi / 2.0);
        // A failed gamma evaluation comes back as a marker value, which must not be printed as a
        // probability.
        const QString pText = IsGammaFailure(p) ? QStringLiteral("     NA") : CFormat("%7.4f", p);
        out += CFormat("%9.1f %6.0f   ", chi, double(df)) + pText;
        out += noR ? QStringLiteral("     NA\n") : CFormat("     %.2f\n", r);
    }
    out += QStringLiteral("\n\n");
}

QString CFireStats::AnalysisReportText(bool nelson, bool halfNelson) const
{
    QString out = QStringLiteral("Vantrel Fires Analysis\n");
    out += CFormat("%s\nVariable: %s\n", U8(m_strSite).constData(), U8(m_strVarName).constData());
    // The half option is tested first and wins when both flags are set.
    if (halfNelson)
        out += QStringLiteral("\tUsing 1hr and 10hr Nelson Moistures\n");
    else if (nelson)
        out += QStringLiteral("\tUsing 1hr, 10hr, 100hr and 1000hr Nelson Moistures\n");
    out += CFormat("\nModel: %s\n", U8(m_strModel).constData());
    out += CFormat(" Time Frame: %d/%d - %d/%d\n", m_startDate.GetMonth(), m_startDate.GetDay(),
                             m_endDate.GetMonth(), m_endDate.GetDay());
    out += CFormat(" Data Years: %d - %d\n", m_startDate.GetYear(), m_endDate.GetYear());
    if (m_nCauseType >= 0 && m_nCauseType <= 2)
        out += QStringLiteral(" ") + CauseText() + QStringLiteral("\n");
    out += CFormat(" Large Fire Day (LFD)= %d acres\n Multiple Fire Day (MFD)= %d fires\n\n", m_nLFAcres,
                             m_nMFDFires);
    if (m_strSite.startsWith(QLatin1String("SIG"))) {
        out += CFormat(" Stations in %s:\n", U8(m_strSite).constData());
        for (const QString& line : m_pStationLines)
            out += QStringLiteral(" ") + line;
    } else {
        // The stored station line already ends in a newline; the fallback supplies one when no
        // station was read.
        const QString line = m_pStationLines.empty() ? QStringLiteral("\n") : m_pStationLines.front();
        out += QStringLiteral(" ") + m_strSite + QStringLiteral(" - ") + line;
    }
    out += CFormat("\n**** Created data for %ld records with missing values. ****\n  (Maximum of %d "
                             "consecutive missing days for replacement)\n",
                             long(m_nMissingCreated), theApp.m_nMaxMissWx);
    out += CFormat("%ld fires discarded due to no/missing weather. \n", long(m_nDiscardedFires));
    // The variable with ID 9 gets two decimals in its value ranges; the others are shown as whole
    // numbers.
    const bool whole = m_nVarID != 9;
    // The stored flag is passed on, so the report counts the same days as the classes Compute
    // built.
    for (int model = 1; model <= 3; ++model)
        WriteLogisticReport(out, model, m_bConditional, whole);
    out += QStringLiteral("\n") + BuildVersionStamp() + QStringLiteral("\n");
    return out;
}

QString CFireStats::WriteAnalysisHeader(QString& path, bool nelson, bool halfNelson)
{
    path = WriteReportFile(m_pDatabase, AnalysisReportText(nelson, halfNelson));
    return path;
}
