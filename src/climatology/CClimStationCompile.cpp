/*
 * Runs one station's weather rows in date order through the fire danger models and adds the
 * requested values to the period statistics. CompileStation chooses and sets up the models, steps
 * them row by row and passes each result to BuiltInStats, which adds it directly or keeps the
 * day's extreme. FinishStation then adds the user variables, computes the statistics and keeps the
 * end states. The caller must have opened m_pWxSet with at least one row and prepared m_pStats and
 * the periods. With m_pDeferredWrites set, computed moistures are collected there instead of being
 * written.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/CompileRow.h"
#include "climatology/CustomYearInits.h"

#include "database/CLFISet.h"
#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/time/FixedCalendar.h"
#include "rating/CTarvex.h"
#include "rating/StateFilePath.h"
#include "shell/CVantrelApp.h"
#include "stations/StationRating.h"
#include "stations/WeatherRow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// Marks a variable without a value for the day. It is compared exactly, so a real value equal to
// it would count as absent.
constexpr double kNoValue = -999.0;

// The station id of a title "id - name" (or of a bare id).
QString StationIdOf(const QString& title)
{
    const int dash = title.indexOf(QStringLiteral(" - "));
    // "012345 - Ridge" gives "012345"; a bare id is also cut to six characters.
    return (dash >= 0 ? title.left(dash) : title).left(6).trimmed();
}

// The period of each month and day, as GetPeriodIndex finds it, in a table.
class PeriodLookup
{
public:
    PeriodLookup(const std::vector<DateTime>& starts, const std::vector<DateTime>& ends, int n)
    {
        for (auto& month : m_index)
            std::fill(std::begin(month), std::end(month), -1);
        // Runs from the last period to the first, so where two periods share a day the earlier one
        // overwrites the later and wins.
        for (int i = n - 1; i >= 0; --i) {
            const int m = starts[static_cast<size_t>(i)].GetMonth();
            const int first = starts[static_cast<size_t>(i)].GetDay();
            const int last = ends[static_cast<size_t>(i)].GetDay();
            // A month outside 1 to 12 would index past the table.
            if (m < 1 || m > 12)
                continue;
            for (int d = std::max(first, 1); d <= std::min(last, 31); ++d)
                m_index[m][d] = i;
        }
    }
    // Gives -1 for an invalid date or a day in no period. February 29 is looked up as the 28th, so
    // a leap day joins the period that holds the 28th.
    int operator()(const DateTime& date) const
    {
        if (date.GetStatus() != DateTime::valid)
            return -1;
        const int m = date.GetMonth();
        int d = date.GetDay();
        if (m == 2 && d == 29)
            d = 28;
        return m_index[m][d];
    }

private:
    // Indexed directly by month 1 to 12 and day 1 to 31; row 0 and column 0 stay at -1.
    int m_index[13][32];
};

// The station's values of the requested built-in variables into their
// period's statistics: each row's, or with daily extremes the day's highest
// or lowest, added when a row of another day comes.
class BuiltInStats
{
public:
    BuiltInStats(CStatsTable* stats, const std::vector<DateTime>& starts, const std::vector<DateTime>& ends,
                 int periods, bool extremes, const BYTE* highIsCritical)
        : m_stats(stats), m_periodOf(starts, ends, periods), m_periods(periods), m_extremes(extremes),
          m_high(highIsCritical)
    {
        // Indexes 0 to 44 are the built-in variables, which is why m_dayValues has 45 places; user
        // variables come in through FinishStation.
        for (int v = 0; v <= 44; ++v)
            if (stats && stats->Has(v))
                m_builtIn.push_back(v);
        std::fill(std::begin(m_dayValues), std::end(m_dayValues), kNoValue);
    }
    bool Wants(int v) const { return std::find(m_builtIn.begin(), m_builtIn.end(), v) != m_builtIn.end(); }
    // Has to be called for a row before Add. On a new day it first stores the finished day,
    // because FlushDay dates its values by m_day. The first call finds no values and adds nothing.
    void StartDay(const DateTime& obs, int dayOfYear, int year)
    {
        if (dayOfYear == m_dayOfYear && year == m_year)
            return;
        FlushDay();
        // The day's extreme is dated by the first row of that day, not by the row in which it
        // occurred.
        m_day = obs;
        m_dayOfYear = dayOfYear;
        m_year = year;
    }
    // valueOf(v) gives the row's value of variable v, or none.
    template <class ValueOf>
    void Add(const DateTime& obs, const ValueOf& valueOf)
    {
        const int p = m_periodOf(obs);
        if (p < 0 || p >= m_periods)
            return;
        for (int v : m_builtIn) {
            const std::optional<double> value = valueOf(v);
            if (!value)
                continue;
            double& kept = m_dayValues[v];
            if (!m_extremes)
                (*m_stats)[v][static_cast<size_t>(p)].Add(*value, obs);
            else if (m_high[v])
                kept = std::max(kept, *value);
            else
                kept = kept == kNoValue ? *value : std::min(kept, *value);
        }
    }
    // No later row arrives to push out the last day, so without this call its extremes would be
    // lost.
    void Finish()
    {
        if (m_extremes)
            FlushDay();
    }

private:
    void FlushDay()
    {
        const int p = m_periodOf(m_day);
        for (int v : m_builtIn) {
            if (m_dayValues[v] != kNoValue && p >= 0 && p < m_periods)
                (*m_stats)[v][static_cast<size_t>(p)].Add(m_dayValues[v], m_day);
            // Cleared even when the day lies in no period, so its values cannot leak into the next
            // day.
            m_dayValues[v] = kNoValue;
        }
    }

    CStatsTable* m_stats;
    const PeriodLookup m_periodOf;
    const int m_periods;
    const bool m_extremes;
    const BYTE* m_high;
    std::vector<int> m_builtIn;
    double m_dayValues[45];
    DateTime m_day{0.0};
    int m_dayOfYear = 0, m_year = 0;
};

// The key of the station's live fuel rows: the SIG's where the SIG has one.
QString LiveFuelKey(Database* db, const QString& stationID, const QString& sigName)
{
    if (sigName.size() > 1) {
        CLFISet lfi(db);
        lfi.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(sigName);
        lfi.Open();
        if (!lfi.IsEOF())
            return sigName;
    }
    return stationID;
}

} // namespace

// Returns 0 when all rows were processed and -1 when cancelled. A cancel returns before
// FinishStation and before the commit, so no statistics are computed for the station.
int CClimAnalysis::CompileStation(const QString& stationText, BYTE forceModelG78,
                                  const QString& sigName)
{
    if (Cancelled())
        return -1;
    m_bCustomInitUsed = 0;
    const QString stationID = StationIdOf(stationText);

    CSIGStationSet st(m_pDatabase);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    st.Open();

    const QString fmText = st.m_NFDRSFM.trimmed().toUpper();
    const char fm = fmText.isEmpty() ? '\0' : fmText[0].toLatin1();
    const bool vz = IsNfdrs2016FuelModel(fmText);
    const short startKBDI = StationStartKBDI(st);
    const int slope = std::clamp<long>(st.m_SlopeCls, 1, 5);
    // A worker supplies its own rating objects; otherwise the application's shared ones are used
    // and changed.
    CTarvex& tarvex = m_pTarvex ? *m_pTarvex : theApp.m_tarvex;
    NFDRS2016Model& model = m_pModel ? *m_pModel : theApp.m_nfdrs2016;
    const bool needModels = m_bNFDRS || m_bLiveFuel;
    // Both models can run for one station: with live fuel requested and a fuel model that is not a
    // 2016 one, run2016 and run78 are both true.
    const bool run2016 = needModels && (vz || m_bLiveFuel);
    const bool run78 = needModels && !vz;
    {
        StationRatingOptions o;
        o.fuelModel = fm;
        // forceModelG78 replaces the station's fuel model by G and also overrides its choice of
        // 88.
        o.rating78 = {forceModelG78 ? 'G' : fm, short(st.m_Use88 && !forceModelG78 ? 88 : 78), startKBDI};
        o.set2016 = run2016;
        o.set78 = run78;
        o.gsiKey = o.liveKey = LiveFuelKey(m_pDatabase, stationID, sigName);
        o.readLiveRowsAlways = true;
        SetUpStationRating(m_pDatabase, st, o, tarvex, model);
    }
    CWxSet& wx = *m_pWxSet;

    // The set was opened just before; going back to its first row is what
    // a new query would give, without running it again.
    bool recompute = theApp.m_bForceNFDRS4Recompute != 0;
    // Unless forced, moistures are recomputed only for a 2016 fuel model whose stored values fail
    // the check. That check starts at the first row and may leave the set elsewhere, hence the
    // second MoveFirst below.
    if (!recompute && vz) {
        wx.MoveFirst();
        recompute = !StoredMoisturesUsableAtEnds(wx);
    }
    wx.MoveFirst();
    // A null field counts as yes.
    const bool useStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;
    const short greenDay = static_cast<short>(GetDayOfYear(st.m_GreenJulian));

    Canadian canadian;
    canadian.m_dStartFFMC = 85.0;
    canadian.m_dStartDMC = 6.0;
    canadian.m_dStartDC = 15.0;

    BuiltInStats stats(m_pStats.get(), m_pPeriodStart, m_pPeriodEnd, m_nPeriods, m_bDailyExtremes != 0,
                       m_bHighIsCritical);

    // The moistures computed from hourly records go back into the rows, in
    // one transaction for the station.
    std::optional<Transaction> writeBack;
    // Opened only when this object writes the rows itself; a worker leaves it empty and collects
    // the moistures instead.
    if (run2016 && recompute && !m_pDeferredWrites)
        writeBack.emplace(*m_pDatabase);

    const bool needSow = run78 || stats.Wants(24);
    // The station's enabled custom yearly initialisations, the first row of
    // each year, read once.
    const std::map<int, CustomInit> customInits = ReadCustomInits(m_pDatabase, stationID);

    // Lives outside the loop, so a row that skips one of the calculations still finds the results
    // of the last row that ran it.
    RatedRow out;
    bool firstRecord = true;
    bool havePrevious = false;
    DateTime previous;
    int previousYear = 0;

    for (; !wx.IsEOF(); wx.MoveNext()) {
        if (Cancelled())
            break;
        const DateTime obs = wx.m_ObsDate;
        const bool obsNull = wx.IsFieldNull(&wx.m_ObsDate) || obs.GetStatus() != DateTime::valid;
        // Missing temperature or humidity drops a row only when the NFDRS or Canadian values are
        // wanted; other variables can do without them.
        if (obsNull || ((m_bNFDRS || m_bCanadian) &&
                        (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH))))
            continue;
        // Of rows with the same time only the first is used. previous is not moved on by a skipped
        // row, so further repeats are caught too.
        if (havePrevious && std::fabs(obs.m_dt - previous.m_dt) < kHalfSecond)
            continue;
        const RowDate date{obs.GetYear(), obs.GetMonth(), obs.GetDay(), obs.GetHour(), obs.GetDayOfYear()};
        // Two day numbers are in use: StartDay gets the one in date, while the 78 and Canadian
        // calculations get fixedDoy.
        const int fixedDoy = GetDayOfYear(obs);
        // Runs at the first accepted row and at each change of year, before any model is stepped
        // with that year's weather.
        if ((!havePrevious || date.year != previousYear) &&
            ApplyYearStart(customInits, date.year, tarvex, m_bCanadian ? &canadian : nullptr, greenDay,
                           st.m_Start1000, startKBDI))
            m_bCustomInitUsed = 1;
        previous = obs;
        previousYear = date.year;
        havePrevious = true;
        stats.StartDay(obs, date.dayOfYear, date.year);

        const WeatherRow r = ReadWeatherRow(wx, useStick);
        long wetFlag = 0;
        if (needSow) {
            wx.EnsureSowOptions();
            out.sow = wx.ChooseSOW();
            wetFlag = wx.ChooseWetFlag();
        }
        if (run2016) {
            if (!Step2016(model, wx, r, date, slope, recompute, m_bDailyExtremes))
                continue; // an hourly row without recomputing adds nothing
            out.Take2016(model);
            if (recompute) {
                const ModelMoistures moistures = ModelMoistures::Of(model);
                if (m_pDeferredWrites)
                    m_pDeferredWrites->push_back({wx.GetRowKeyForWrite(), moistures});
                else
                    WriteMoistures(wx, moistures);
                // The models need each hour, the statistics only the scheduled one. With a
                // scheduled hour of 13, the 14:00 row steps the model, has its moistures kept and
                // is counted, but adds no value. With daily extremes all hours go on to the
                // statistics.
                if (!m_bDailyExtremes && date.hour != st.m_RegSchedObs) {
                    ++m_nRecordsProcessed;
                    firstRecord = false;
                    ReportRecords(false);
                    continue;
                }
            }
        }
        if (run78 && r.dailyObs)
            out.Take78(RateDay78(tarvex, r, firstRecord, out.sow, wetFlag, fixedDoy, date.year, slope));
        if (m_bCanadian && r.dailyObs) {
            double* c = out.canadian;
            // The wind speed is passed 15 percent higher: 10 goes in as 11.5.
            canadian.CalcDay(fixedDoy, date.month, date.year, r.temp, r.rh, r.ws * 1.15, r.pptamt, &c[0],
                             &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]);
        }

        // The lambda is called only for requested built-in variables, and only when the row falls
        // in a period.
        stats.Add(obs, [&](int v) { return BuiltInValue(v, r, wx, out, tarvex); });
        ++m_nRecordsProcessed;
        firstRecord = false;
        ReportRecords(false);
    }

    // Must come before FinishStation, whose Compute needs the last day's extremes already in the
    // table.
    stats.Finish();
    st.Close();
    if (Cancelled())
        return -1;
    // The rating state is saved only when the 78 model ran for NFDRS, not when it ran for live
    // fuel alone.
    FinishStation(stationID, m_bNFDRS && !vz, tarvex, canadian);
    if (writeBack)
        writeBack->Commit();
    return 0;
}

void CClimAnalysis::FinishStation(const QString& stationID, bool saveRatingState, CTarvex& tarvex,
                                  const Canadian& canadian)
{
    // Goes before the Compute loop so that the user variables are included in it.
    if (CountUserVariables() > 0)
        m_nUserVarRecords += AddUserVariableValues(stationID);
    for (int v = 0; v < CStatsTable::kVariables; ++v)
        if (m_pStats && m_pStats->Has(v))
            for (CPeriodStats& s : (*m_pStats)[v])
                s.Compute();

    if (saveRatingState) {
        // The fixed name is for readers outside the program; the projections
        // of this process read back the very file saved here.
        char path[1024];
        const QByteArray folder = theApp.m_strDataDir.toUtf8();
        const QByteArray id = stationID.toUtf8();
        // When no path can be made in the buffer, the state is not saved and the compile goes on.
        if (MakeStateFilePath(folder.constData(), id.constData(), path, sizeof path))
            tarvex.SaveState(path);
    }
    // Keeps the last day's codes after the local Canadian object is gone; CompileMembersInParallel
    // copies them from the worker's engine to the SIG's.
    if (m_bCanadian) {
        m_canadianEnd.m_nLastJulian = canadian.m_nLastJulian;
        m_canadianEnd.m_nLastYear = canadian.m_nLastYear;
        m_canadianEnd.m_dFFMC = canadian.m_dFFMC;
        m_canadianEnd.m_dDMC = canadian.m_dDMC;
        m_canadianEnd.m_dDC = canadian.m_dDC;
    }
}
