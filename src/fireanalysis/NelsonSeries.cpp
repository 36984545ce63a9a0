// The daily series of a fire analysis with Nelson moistures: a value grid of
// data years by days of the annual window, the fire tallies of the same
// days, and the walk both take through it.
#include "fireanalysis/CNelsonDFM.h"

#include "climatology/CFireDay.h"
#include "climatology/DiscardsFile.h"

#include "database/CClimateSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CFiresSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The grid spans the fixed 366-day calendar, so a window over the new year
// still gives 31 December and 1 January days of their own.
constexpr int kCalendarDays = 366;
// January takes 0 to 30 and February starts at 31, so its 29th day is 31 + 28 = 59.
constexpr int kFebruary29 = 59; // 0-based on the fixed calendar

// What one grid day counts as under the chosen causes and limits; all false stands for a day
// without fires.
struct DayKinds
{
    bool fire = false, large = false, multiple = false;
};

// The cell holds the day's fires of all tallied causes, so it is first narrowed to the chosen
// ones. The large and multiple limits then apply to those alone.
DayKinds Classify(const CFireDay& cell, const CFireOptionsSet& options, const FireCauseChoice& causes)
{
    const ChosenFires fires = cell.For(causes);
    return {fires.IsFireDay(), fires.IsLargeFireDay(double(options.m_LFAcres)),
            fires.IsMultipleFireDay(options.m_MFDFires)};
}

} // namespace

// Sizes the grid from the working set's years and annual window, then fills it on a worker.
// Returns 0 when the worker finished, -1 without a working set or when the preparation fails, and
// otherwise the worker's own result. WriteDiscards and BuildFireAnalysisSeries read this grid, so
// it must run before them.
int CNelsonDFM::RunForFireAnalysis(QObject*, int varID, bool halfNelson)
{
    WaitCursor wait;
    m_bHalfNelson = halfNelson;
    m_nVarID = varID;
    if (!m_pWorkingSet)
        return -1;
    const CVantrelSet& ws = *m_pWorkingSet;
    const int startMonth = MonthNameToNumber(ws.m_StartMonth);
    const int endMonth = MonthNameToNumber(ws.m_EndMonth);
    // The window dates are built in 2009, a common year, where 29 February does not exist; a limit
    // on that day is moved to the 28th.
    const int startDay = startMonth == 2 ? std::min<int>(int(ws.m_StartDay), 28) : int(ws.m_StartDay);
    const int endDay = endMonth == 2 ? std::min<int>(int(ws.m_EndDay), 28) : int(ws.m_EndDay);
    m_nStartYear = int(ws.m_StartYear);
    m_nYears = std::max(0, int(ws.m_EndYear) - m_nStartYear + 1);
    m_windowStart = DateTime(2009, startMonth, startDay, 0, 0, 0);
    m_windowEnd = DateTime(2009, endMonth, endDay, 0, 0, 0);
    // Both ends count: 1 May is day 122 and 31 October day 305, giving 184 days. A window from 1
    // December (336) to 31 January (31) gives -304, and adding 366 makes it 62.
    m_nDays = GetDayOfYear(m_windowEnd) - GetDayOfYear(m_windowStart) + 1;
    if (m_nDays <= 0)
        m_nDays += kCalendarDays;
    // -1 marks a day without a value. The walk takes 0 and above as valued, so a true 0 is kept.
    m_ppValues.assign(size_t(m_nYears), std::vector<float>(size_t(std::max(m_nDays, 0)), -1.0f));

    if (!PrepareRun(RunKind::Series))
        return -1;
    const int result = RunWorker([this] { ComputeFireSeries(); });
    return result == kProgressDone ? 0 : result;
}

// Stores one value per daily row, picked by the variable chosen for the run. KBDI is the one case
// read from the NFDRS side; the others come from the stick results. An unlisted variable leaves
// the grid at -1, and a second row for the same day replaces the first.
void CNelsonDFM::ComputeFireSeries()
{
    WalkDailyAndHourly([this](const DailyRow& d) {
        double value = 0.0;
        switch (m_nVarID) {
        case 12: value = d.nelsonIndexes.sc; break;
        case 13: value = d.nelsonIndexes.erc; break;
        case 14: value = d.nelsonIndexes.bi; break;
        case 15: value = d.nfdrs.kbdi; break;
        case 16: value = d.nelsonIC; break;
        case 17: value = d.nelson[0]; break;
        case 18: value = d.nelson[1]; break;
        case 19: value = d.nelson[2]; break;
        case 20: value = d.nelson[3]; break;
        default: return;
        }
        int row = 0, day = 0;
        if (GridPosition(d.obs, &row, &day))
            m_ppValues[size_t(row)][size_t(day)] = float(value);
    });
}

// The row is the date's own calendar year, even when the window crosses the new year. With a
// window from 1 December, 5 January gives 5 - 336 = -331, plus 366 is column 35. On false the
// outputs are left untouched.
bool CNelsonDFM::GridPosition(const DateTime& date, int* row, int* day) const
{
    if (date.GetStatus() != DateTime::valid)
        return false;
    const int r = date.GetYear() - m_nStartYear;
    int d = GetDayOfYear(date) - GetDayOfYear(m_windowStart);
    if (d < 0)
        d += kCalendarDays;
    if (r < 0 || r >= m_nYears || d < 0 || d >= m_nDays)
        return false;
    *row = r;
    *day = d;
    return true;
}

// The reverse of GridPosition. Column 35 of a window from 1 December gives (335 + 35) % 366 = 4,
// which is 5 January counted from 0. Callers must expect an invalid date for 29 February of a
// common year.
DateTime CNelsonDFM::GridDate(int row, int day) const
{
    const int index = (GetDayOfYear(m_windowStart) - 1 + day) % kCalendarDays;
    const int year = m_nStartYear + row;
    if (index == kFebruary29 && !IsLeapYear(year)) {
        DateTime none;
        none.SetStatus(DateTime::invalid);
        return none;
    }
    return DateFromDayOfYear(year, index);
}

// Reports the row's days in order, with or without a value, and fills short gaps between valued
// days on a straight line. The tally and the series builder both go through here, which keeps
// their day counts equal.
void CNelsonDFM::WalkRow(int row, const std::function<void(const SeriesDay&)>& onDay) const
{
    if (row < 0 || row >= int(m_ppValues.size()))
        return;
    const std::vector<float>& values = m_ppValues[size_t(row)];
    const int first = GetDayOfYear(m_windowStart) - 1;
    const bool leap = IsLeapYear(m_nStartYear + row);
    // The row's days in order, without the 29 February of a common year;
    // the part after a new year is a second run that no gap crosses.
    struct Slot
    {
        int day, part;
        double value;
    };
    std::vector<Slot> cells;
    for (int j = 0; j < int(values.size()); ++j) {
        const int index = first + j;
        // Left out altogether, so 28 February and 1 March become neighbours and the missing date
        // does not lengthen a gap.
        if (index % kCalendarDays == kFebruary29 && !leap)
            continue;
        // A row belongs to one calendar year, so in a window from December to January its later
        // columns are the January before its December, eleven months away. The part number keeps
        // the two from being joined.
        cells.push_back({j, index >= kCalendarDays ? 1 : 0, double(values[size_t(j)])});
    }
    const int n = int(cells.size());
    // Built from the end backwards; the extra last entry stays -1, so looking one past the final
    // slot is valid and means no value follows.
    std::vector<int> next(size_t(n) + 1, -1); // next valued slot from p on
    for (int p = n - 1; p >= 0; --p)
        next[size_t(p)] = cells[size_t(p)].value >= 0 ? p : next[size_t(p) + 1];

    const int maxMiss = theApp.m_nMaxMissWx;
    int last = -1;
    for (int p = 0; p < n; ++p) {
        const Slot& s = cells[size_t(p)];
        SeriesDay day{s.day, false, false, -1.0};
        if (s.value >= 0) {
            day.processed = true;
            day.value = s.value;
            // Only measured days move this mark, so a gap is drawn between its two real ends and
            // not from filled values.
            last = p;
        } else if (last >= 0 && cells[size_t(last)].part == s.part) {
            const int k = next[size_t(p)];
            // The whole gap is measured, so it is filled entirely or not at all. Values 10 at slot
            // 3 and 16 at slot 6 leave two days missing: with a limit of 2 they become 12 and 14,
            // with a limit of 1 both stay unprocessed. Gaps at the start or end of a part lack one
            // neighbour and stay open.
            if (k >= 0 && cells[size_t(k)].part == s.part && k - last - 1 <= maxMiss) {
                const double v = cells[size_t(last)].value;
                const double vk = cells[size_t(k)].value;
                day.processed = day.filled = true;
                day.value = v + (vk - v) / (k - last) * (p - last);
            }
        }
        onDay(day);
    }
}

// Tallies the fires into a grid matching the value grid, then walks each row to count the days
// with weather and list the fires on days without. The tally is kept for BuildFireAnalysisSeries,
// which should follow. The six counts are set even when the listing cannot be written and false is
// returned.
bool CNelsonDFM::WriteDiscards(CFiresSet* fires, CFireOptionsSet* options, int, int* days,
                               int* fireDays, int* largeFireDays, int* multiFireDays,
                               int* discardedFires, int* filledDays, QByteArray* listing)
{
    m_ppFireDays.assign(size_t(m_nYears), std::vector<CFireDay>(size_t(std::max(m_nDays, 0))));
    // The fires tallied as the climatology tally takes them.
    const FireCauseChoice causes = options ? FireCauseChoice::Of(*options) : FireCauseChoice::All();
    if (fires && fires->IsOpen()) {
        fires->MoveFirst();
        for (; !fires->IsEOF(); fires->MoveNext()) {
            int row = 0, day = 0;
            // Fires without a discovery date or outside the window are passed over here and do not
            // count as discarded either.
            if (fires->IsFieldNull(&fires->m_Discovery) ||
                !GridPosition(fires->m_Discovery, &row, &day))
                continue;
            CFireDay& cell = m_ppFireDays[size_t(row)][size_t(day)];
            // A fire of unknown size still counts as a fire, with 0 acres.
            const double acres = fires->IsFieldNull(&fires->m_TotalAcres) ? 0.0 : fires->m_TotalAcres;
            cell.Add(causes.Tally(FireCause(*fires)), acres);
        }
    }

    QString shortName;
    if (options && m_pWorkingSet) {
        try {
            CClimateSet climate(m_pWorkingSet->m_pDatabase);
            climate.m_strFilter = CFormat("[VarID] = %d", int(options->m_VarID));
            climate.Open();
            if (!climate.IsEOF())
                shortName = climate.m_ShortName.trimmed();
        } catch (const DbException&) {
            // The listing goes without the name.
        }
    }

    DiscardsFile file(m_pWorkingSet, shortName);

    int counts[6] = {}; // days, fire, large, multiple, discarded fires, filled
    // Without options neither kind is listed and no day counts as a fire day, though the days with
    // weather are still counted.
    const bool human = options && causes.TakesHuman();
    const bool lightning = options && causes.TakesLightning();
    for (int r = 0; r < m_nYears; ++r) {
        WalkRow(r, [&](const SeriesDay& d) {
            const CFireDay& cell = m_ppFireDays[size_t(r)][size_t(d.day)];
            if (!d.processed) {
                // No weather: the day's fires are listed, up to the row's end.
                const DateTime date = GridDate(r, d.day);
                const auto list = [&](int count, const char* kind) {
                    file.AddFires(date.GetMonth(), date.GetDay(), date.GetYear(), long(count), kind);
                    counts[4] += count;
                };
                if (cell.m_nHumanFires > 0 && human)
                    list(cell.m_nHumanFires, "human");
                if (cell.m_nLightningFires > 0 && lightning)
                    list(cell.m_nLightningFires, "lightning");
                return;
            }
            // A filled day counts among the analysis days as well, so this number is a part of the
            // total and not added to it.
            if (d.filled)
                ++counts[5];
            const DayKinds kinds = options ? Classify(cell, *options, causes) : DayKinds{};
            ++counts[0];
            counts[1] += kinds.fire;
            counts[2] += kinds.large;
            counts[3] += kinds.multiple;
        });
    }
    *days = counts[0];
    *fireDays = counts[1];
    *largeFireDays = counts[2];
    *multiFireDays = counts[3];
    *discardedFires = counts[4];
    *filledDays = counts[5];

    if (!file.Write(theApp.m_strDataDir))
        return false;
    if (listing)
        *listing = file.Text();
    return true;
}

// Writes the arrays in the order WriteDiscards counted the days, so it needs the same options and
// an unchanged grid. The caller must supply room: the first two arrays take one entry per
// processed day, the other four one per fire day when the analysis is conditional, else also one
// per processed day.
void CNelsonDFM::BuildFireAnalysisSeries(CFireOptionsSet* options, int, double* fireFlags,
                                         double* values, double* largeFlags, double* largeValues,
                                         double* multiFlags, double* multiValues)
{
    if (!options)
        return;
    const FireCauseChoice causes = FireCauseChoice::Of(*options);
    int i = 0, j = 0;
    for (int r = 0; r < m_nYears; ++r) {
        WalkRow(r, [&](const SeriesDay& d) {
            if (!d.processed)
                return;
            const CFireDay none;
            // Rows without a tally are read as days without fires, so the values still come out.
            const CFireDay& cell = r < int(m_ppFireDays.size()) ? m_ppFireDays[size_t(r)][size_t(d.day)]
                                                                : none;
            const DayKinds kinds = Classify(cell, *options, causes);
            fireFlags[i] = kinds.fire ? 1.0 : 0.0;
            values[i] = d.value;
            ++i;
            // With five processed days and fires on the second and fourth, a conditional analysis
            // moves i to 5 but j only to 2; otherwise both reach 5.
            if (!options->m_Conditional || kinds.fire) {
                largeFlags[j] = kinds.large ? 1.0 : 0.0;
                largeValues[j] = d.value;
                multiFlags[j] = kinds.multiple ? 1.0 : 0.0;
                multiValues[j] = d.value;
                ++j;
            }
        });
    }
}
