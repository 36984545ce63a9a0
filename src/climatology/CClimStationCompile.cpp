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

constexpr double kNoValue = -999.0;
constexpr double kHalfSecond = 5.787037e-6; // days

// The station id of a title "id - name" (or of a bare id).
QString StationIdOf(const QString& title)
{
    const int dash = title.indexOf(QStringLiteral(" - "));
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
        for (int i = n - 1; i >= 0; --i) {
            const int m = starts[static_cast<size_t>(i)].GetMonth();
            const int first = starts[static_cast<size_t>(i)].GetDay();
            const int last = ends[static_cast<size_t>(i)].GetDay();
            if (m < 1 || m > 12)
                continue;
            for (int d = std::max(first, 1); d <= std::min(last, 31); ++d)
                m_index[m][d] = i;
        }
    }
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
    int m_index[13][32];
};

// The day's extremes of the built-in variables, added to their period's
// statistics when a row of another day comes.
class DayExtremes
{
public:
    DayExtremes(const std::vector<int>& builtIn, const PeriodLookup& periodOf, int periods, CStatsTable* stats)
        : m_builtIn(builtIn), m_periodOf(periodOf), m_periods(periods), m_stats(stats)
    {
        std::fill(std::begin(m_values), std::end(m_values), kNoValue);
    }
    void StartDay(const DateTime& obs, int dayOfYear, int year)
    {
        if (dayOfYear == m_dayOfYear && year == m_year)
            return;
        Flush();
        m_day = obs;
        m_dayOfYear = dayOfYear;
        m_year = year;
    }
    void Keep(int v, double value, bool highIsCritical)
    {
        double& kept = m_values[v];
        if (highIsCritical)
            kept = std::max(kept, value);
        else
            kept = kept == kNoValue ? value : std::min(kept, value);
    }
    void Flush()
    {
        const int p = m_periodOf(m_day);
        for (int v : m_builtIn) {
            if (m_values[v] != kNoValue && p >= 0 && p < m_periods)
                (*m_stats)[v][static_cast<size_t>(p)].Add(m_values[v], m_day);
            m_values[v] = kNoValue;
        }
    }

private:
    const std::vector<int>& m_builtIn;
    const PeriodLookup& m_periodOf;
    int m_periods;
    CStatsTable* m_stats;
    double m_values[45];
    DateTime m_day{0.0};
    int m_dayOfYear = 0, m_year = 0;
};

} // namespace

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

    QString lfiKey = stationID;
    if (sigName.size() > 1) {
        CLFISet lfi(m_pDatabase);
        lfi.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(sigName);
        lfi.Open();
        if (!lfi.IsEOF())
            lfiKey = sigName;
    }
    const QString fmText = st.m_NFDRSFM.trimmed().toUpper();
    const char fm = fmText.isEmpty() ? '\0' : fmText[0].toLatin1();
    const bool vz = IsNfdrs2016FuelModel(fmText);
    const short startKBDI = StationStartKBDI(st);
    const int slope = std::clamp<long>(st.m_SlopeCls, 1, 5);
    CTarvex& tarvex = m_pTarvex ? *m_pTarvex : theApp.m_tarvex;
    NFDRS2016Model& model = m_pModel ? *m_pModel : theApp.m_nfdrs2016;
    const bool needModels = m_bNFDRS || m_bLiveFuel;
    const bool run2016 = needModels && (vz || m_bLiveFuel);
    const bool run78 = needModels && !vz;
    {
        StationRatingOptions o;
        o.fuelModel = fm;
        o.rating78 = {forceModelG78 ? 'G' : fm, short(st.m_Use88 && !forceModelG78 ? 88 : 78), startKBDI};
        o.set2016 = run2016;
        o.set78 = run78;
        o.gsiKey = o.liveKey = lfiKey;
        o.readLiveRowsAlways = true;
        SetUpStationRating(m_pDatabase, st, o, tarvex, model);
    }
    CWxSet& wx = *m_pWxSet;

    // The set was opened just before; going back to its first row is what
    // a new query would give, without running it again.
    bool recompute = theApp.m_bForceNFDRS4Recompute != 0;
    if (!recompute && vz) {
        wx.MoveFirst();
        recompute = !StoredMoisturesUsableAtEnds(wx);
    }
    wx.MoveFirst();
    const bool useStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;
    const short greenDay = static_cast<short>(GetDayOfYear(st.m_GreenJulian));

    Canadian canadian;
    canadian.m_dStartFFMC = 85.0;
    canadian.m_dStartDMC = 6.0;
    canadian.m_dStartDC = 15.0;

    // The requested built-in variables, and the day buffer of daily extremes.
    std::vector<int> builtIn;
    for (int v = 0; v <= 44; ++v)
        if (m_pStats && m_pStats->Has(v))
            builtIn.push_back(v);
    const PeriodLookup periodOf(m_pPeriodStart, m_pPeriodEnd, m_nPeriods);
    DayExtremes dayExtremes(builtIn, periodOf, m_nPeriods, m_pStats.get());

    // The moistures computed from hourly records go back into the rows, in
    // one transaction for the station.
    std::optional<Transaction> writeBack;
    if (run2016 && recompute && !m_pDeferredWrites)
        writeBack.emplace(*m_pDatabase);

    const bool needSow =
        run78 || std::find(builtIn.begin(), builtIn.end(), 24) != builtIn.end();
    // The station's enabled custom yearly initialisations, the first row of
    // each year, read once.
    const std::map<int, CustomInit> customInits = ReadCustomInits(m_pDatabase, stationID);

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
        if (obsNull || ((m_bNFDRS || m_bCanadian) &&
                        (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH))))
            continue;
        if (havePrevious && std::fabs(obs.m_dt - previous.m_dt) < kHalfSecond)
            continue;
        const RowDate date{obs.GetYear(), obs.GetMonth(), obs.GetDay(), obs.GetHour(), obs.GetDayOfYear()};
        const int fixedDoy = GetDayOfYear(obs);
        if ((!havePrevious || date.year != previousYear) &&
            ApplyYearStart(customInits, date.year, tarvex, m_bCanadian ? &canadian : nullptr, greenDay,
                           st.m_Start1000, startKBDI))
            m_bCustomInitUsed = 1;
        previous = obs;
        previousYear = date.year;
        havePrevious = true;
        dayExtremes.StartDay(obs, date.dayOfYear, date.year);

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
            canadian.CalcDay(fixedDoy, date.month, date.year, r.temp, r.rh, r.ws * 1.15, r.pptamt, &c[0],
                             &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]);
        }

        const int p = periodOf(obs);
        if (p >= 0 && p < m_nPeriods) {
            for (int v : builtIn) {
                const std::optional<double> value = BuiltInValue(v, r, wx, out, tarvex);
                if (!value)
                    continue;
                if (!m_bDailyExtremes)
                    (*m_pStats)[v][static_cast<size_t>(p)].Add(*value, obs);
                else
                    dayExtremes.Keep(v, *value, m_bHighIsCritical[v]);
            }
        }
        ++m_nRecordsProcessed;
        firstRecord = false;
        ReportRecords(false);
    }

    if (m_bDailyExtremes)
        dayExtremes.Flush();
    st.Close();
    if (Cancelled())
        return -1;
    FinishStation(stationID, m_bNFDRS && !vz, tarvex, canadian);
    if (writeBack)
        writeBack->Commit();
    return 0;
}

void CClimAnalysis::FinishStation(const QString& stationID, bool saveRatingState, CTarvex& tarvex,
                                  const Canadian& canadian)
{
    if (CountUserVariables() > 0)
        m_nUserVarRecords += AddUserVariableValues(stationID);
    for (int v = 0; v < CStatsTable::kVariables; ++v)
        if (m_pStats && m_pStats->Has(v))
            for (CPeriodStats& s : (*m_pStats)[v])
                s.Compute();

    if (saveRatingState) {
        char path[1024];
        const QByteArray folder = theApp.m_strDataDir.toUtf8();
        const QByteArray id = stationID.toUtf8();
        if (MakeStateFilePath(folder.constData(), id.constData(), path, sizeof path))
            tarvex.SaveState(path);
    }
    if (m_bCanadian) {
        m_canadianEnd.m_nLastJulian = canadian.m_nLastJulian;
        m_canadianEnd.m_nLastYear = canadian.m_nLastYear;
        m_canadianEnd.m_dFFMC = canadian.m_dFFMC;
        m_canadianEnd.m_dDMC = canadian.m_dDMC;
        m_canadianEnd.m_dDC = canadian.m_dDC;
    }
}
