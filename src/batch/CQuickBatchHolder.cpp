/*
 * Turns the stored weather of one station, or of the member stations of a SIG, into a grid of one
 * float per variable, year and day, and tallies fires on the same days. CompileStation drives it
 * in a fixed order: the option rows give each variable its position, the station or SIG compile
 * sizes and fills the grid, the working-set row takes its years from the grid, and the fires are
 * opened through that row. A SIG compiles a temporary holder for each member and averages their
 * grids. The calculators in theApp are shared, so stations are compiled one after another.
 */
#include "batch/CQuickBatchHolder.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CompileRow.h"
#include "climatology/CustomYearInits.h"
#include "database/CClimateSet.h"
#include "database/CCustomInitSet.h"
#include "database/CFiresSet.h"
#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/FireCauses.h"
#include "database/QuickBatchRows.h"
#include "database/common/DateWeatherHelpers.h"
#include "fireanalysis/FireOptions.h"
#include "models/Canadian.h"
#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"
#include "shell/CVantrelApp.h"
#include "stations/StationRating.h"
#include "stations/WeatherRow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

constexpr double kNoValue = -999.0;
constexpr int kBuiltIn = 45;

short S(double v)
{
    return static_cast<short>(v);
}

// Begins with AND, so it has to follow another condition; a row lacking one of these columns drops
// out of the query before the model sees it.
const QString kMissingDataClause = QStringLiteral(
    " AND NOT([SolarRadiation]) IS NULL AND NOT([ObsDate]) IS NULL AND NOT([Temp]) IS NULL AND "
    "NOT([RH]) IS NULL AND NOT([PPTAMT]) IS NULL AND NOT([WS]) IS NULL AND NOT([TmpMax]) IS NULL AND "
    "NOT([TmpMin]) IS NULL AND NOT([RHMin]) IS NULL AND NOT([HourlyPrecip]) IS NULL");

bool Cancelled(const ProgressSink* progress)
{
    return progress && progress->IsCancelled();
}

void Send(ProgressSink* progress, const QString& text)
{
    if (progress && !progress->IsCancelled())
        progress->SetText(text);
}

} // namespace

CQuickBatchHolder::CQuickBatchHolder(Database* db, const QString& id) : m_pDatabase(db)
{
    m_raw.m_strID = id;
    m_position.fill(-1);
}

CQuickBatchHolder::~CQuickBatchHolder()
{
    try {
        FreeData();
    } catch (const DbException&) {
        // the row goes with the next clean-up
    }
}

int CQuickBatchHolder::PositionOf(int varIndex) const
{
    // Index 0 is VarID 1, so the lookup is one place further on: varIndex 8 reads m_position[9].
    // The bound is tested on the shifted index, which makes 102 the largest one accepted in an
    // array of 104.
    return varIndex >= 0 && varIndex + 1 < int(m_position.size()) ? m_position[size_t(varIndex + 1)] : -1;
}

void CQuickBatchHolder::FreeData()
{
    // m_raw borrows both sets, so its pointers are cleared before the owners let go.
    m_raw.m_pClimateSet = nullptr;
    m_raw.m_pWorkingSet = nullptr;
    m_pClimateSet.reset();
    if (m_pWorkingSet) {
        try {
            if (m_pWorkingSet->IsOpen() && !m_pWorkingSet->IsEOF() && !m_pWorkingSet->IsBOF())
                m_pWorkingSet->Delete();
        } catch (const DbException&) {
            // a row that cannot be deleted now is removed at the next start
        }
        m_pWorkingSet.reset();
    }
    m_raw.m_pValues.clear();
    m_raw.m_pFireDays.clear();
    m_raw.m_nVarIDs.clear();
    m_raw.m_nYears = 0;
    m_raw.m_nFirstYear = 0;
}

// Gives each option row the next position in VarID order. With VarIDs 1, 2 and 5, m_position[5]
// becomes 2 and the grid has three variables. An id outside the array still takes a place in
// m_nVarIDs, so the ones after it stay aligned, but PositionOf cannot find it.
void CQuickBatchHolder::ReadVariables()
{
    m_pClimateSet = std::make_unique<CClimateSet>(m_pDatabase);
    m_pClimateSet->m_strSort = QStringLiteral("[VarID]");
    m_pClimateSet->Open();
    m_position.fill(-1);
    m_bHigh.fill(0);
    m_raw.m_nVarIDs.clear();
    for (; !m_pClimateSet->IsEOF(); m_pClimateSet->MoveNext()) {
        const int varID = int(m_pClimateSet->m_VarID);
        // Values land on their VarID whatever gaps the option rows have.
        if (varID >= 1 && varID < int(m_position.size())) {
            m_position[size_t(varID)] = int(m_raw.m_nVarIDs.size());
            // A second percentile at or above the first marks high values as the critical ones: 90
            // and 97 keep the day's maximum, 10 and 3 its minimum.
            m_bHigh[size_t(varID)] = m_pClimateSet->m_CriticalPercentile2 >= m_pClimateSet->m_CriticalPercentile;
        }
        m_raw.m_nVarIDs.push_back(varID);
    }
    if (!m_pClimateSet->IsBOF() || m_pClimateSet->GetRecordCount() > 0)
        m_pClimateSet->MoveFirst();
    m_raw.m_pClimateSet = m_pClimateSet.get();
}

void CQuickBatchHolder::AllocateValues(int firstYear, int years)
{
    m_raw.Allocate(int(m_raw.m_nVarIDs.size()), firstYear, std::max(years, 0));
}

// Needs the grid's years: a first year of 1990 with 30 years gives 1990 to 2019, and a holder
// without data gets 0 to -1.
void CQuickBatchHolder::AppendWorkingSetRow()
{
    m_pWorkingSet = std::make_unique<CVantrelSet>(m_pDatabase);
    m_pWorkingSet->Open();
    m_pWorkingSet->AddNew();
    m_pWorkingSet->m_Description = kQuickBatchDescription;
    m_pWorkingSet->m_SIGStation = m_raw.m_strID;
    m_pWorkingSet->m_StartYear = m_raw.m_nFirstYear;
    m_pWorkingSet->m_EndYear = m_raw.m_nFirstYear + m_raw.m_nYears - 1;
    m_pWorkingSet->m_StartMonth = QStringLiteral("January");
    m_pWorkingSet->m_StartDay = 1;
    m_pWorkingSet->m_EndMonth = QStringLiteral("December");
    m_pWorkingSet->m_EndDay = 31;
    m_pWorkingSet->m_PeriodLength = QStringLiteral("1");
    m_pWorkingSet->m_Use78 = 1;
    m_pWorkingSet->m_Use88 = 1;
    m_pWorkingSet->m_UseCanadian = 1;
    m_pWorkingSet->Update();
    // Later Edit and Delete calls work on the current row, so the set is left on the last one.
    m_pWorkingSet->MoveLast();
    m_raw.m_pWorkingSet = m_pWorkingSet.get();
}

bool CQuickBatchHolder::CompileStation(ProgressSink* progress)
{
    Send(progress, QStringLiteral("Reading: ") + m_raw.m_strID);
    try {
        FreeData();
        // One transaction for the holder: the rows its members add and
        // remove and the moistures written back land together.
        Transaction trans(*m_pDatabase);
        ReadVariables();
        m_nRecords = 0;
        if (IsSIG())
            CompileSIG(progress);
        else
            CompileOneStation(progress);
        AppendWorkingSetRow();
        CompileFires();
        trans.Commit();
    } catch (const DbException& e) {
        ReportDBException(e);
        // The transaction object is already destroyed when the handler runs, so this clean-up
        // happens outside it.
        FreeData();
        return false;
    }
    return true;
}

namespace {

// The rows a station's compile reads, and whether the 2016 model
// recomputes their moistures.
struct StationRows
{
    QString filter;
    bool recompute = false;
};

// The window of complete hourly records; without one a V to Z station reads
// its daily rows and keeps their stored moistures.
StationRows ChooseRows(Database* db, const QString& stationID, bool vz, bool extremes)
{
    DateTime first, last;
    CVantrelSet probe(db);
    const bool window = probe.GetHourlyRadiationRange(stationID, first, last) &&
                        first.GetStatus() == DateTime::valid && last.GetStatus() == DateTime::valid;
    StationRows rows;
    // Even a forced recompute needs the window: without one there are no complete hourly records
    // to run the model over.
    rows.recompute = vz && theApp.m_bForceNFDRS4Recompute != 0 && window;
    const QString idClause = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    const QString dateClause = window ? QStringLiteral(" AND [ObsDate] >= ") + SqlDate(first) +
                                            QStringLiteral(" AND [ObsDate] <= ") + SqlDate(last)
                                      : QString();
    // A V to Z station that is not forced is tested on its daily rows in the window; when their
    // stored moistures cannot be used, it recomputes all the same.
    if (vz && window && !rows.recompute) {
        CWxSet ends(db);
        ends.m_strFilter = idClause + QStringLiteral(" AND [DailyObs] = 1") + dateClause;
        ends.m_strSort = QStringLiteral("[ObsDate]");
        ends.Open();
        rows.recompute = !StoredMoisturesUsableAtEnds(ends);
    }
    // Other fuel models read their daily rows over the whole record, window or not. Inside the
    // window, recomputing or daily extremes need the complete hourly rows as well; otherwise the
    // complete daily rows are enough.
    if (!vz || !window)
        rows.filter = idClause + QStringLiteral(" AND [DailyObs] = 1");
    else if (rows.recompute || extremes)
        rows.filter = idClause + dateClause + kMissingDataClause;
    else
        rows.filter = idClause + QStringLiteral(" AND [DailyObs] = 1") + dateClause + kMissingDataClause;
    return rows;
}

// The first year and the count of years of the rows, from the index, so the
// rows are walked once.
void DataYears(Database* db, const QString& filter, int& firstYear, int& years)
{
    firstYear = years = 0;
    const QString where = QStringLiteral(" FROM [WXObs] WHERE ") + filter;
    const QVariant lo = db->QueryValue(QStringLiteral("SELECT MIN([ObsDate])") + where, {});
    const QVariant hi = db->QueryValue(QStringLiteral("SELECT MAX([ObsDate])") + where, {});
    if (!lo.isNull() && !hi.isNull()) {
        // The date text must begin with a four-digit year: 1990 and 2019 give 30 years, both ends
        // counted.
        firstYear = lo.toString().left(4).toInt();
        years = hi.toString().left(4).toInt() - firstYear + 1;
    }
}

} // namespace

// One station's compile: what was decided before its rows are walked.
struct CQuickBatchHolder::StationRun
{
    CSIGStationSet& st;
    CTarvex& tarvex;
    NFDRS2016Model& model;
    bool vz = false, recompute = false, extremes = false, useStick = false;
    int slope = 1, firstYear = 0, years = 0;
    short startKBDI = 0;
};

void CQuickBatchHolder::CompileOneStation(ProgressSink* progress)
{
    const QString stationID = m_raw.m_strID.left(6).trimmed();
    m_raw.m_bUseDailyExtremes = theApp.m_bUseDailyExtremes;
    const bool extremes = m_raw.m_bUseDailyExtremes != 0;

    CSIGStationSet st(m_pDatabase);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    st.Open();
    if (st.IsEOF()) {
        AllocateValues(0, 0);
        return;
    }
    m_raw.m_strName = st.m_Name;
    const QString fmText = st.m_NFDRSFM.trimmed().toUpper();
    const char fm = fmText.isEmpty() ? 'G' : fmText[0].toLatin1();
    const bool vz = IsNfdrs2016FuelModel(fmText);
    const StationRows rows = ChooseRows(m_pDatabase, stationID, vz, extremes);
    CWxSet wx(m_pDatabase);
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.m_strFilter = rows.filter;
    int firstYear = 0, years = 0;
    DataYears(m_pDatabase, wx.m_strFilter, firstYear, years);
    AllocateValues(firstYear, years);
    if (years <= 0)
        return;

    StationRun run{st, theApp.m_tarvex, theApp.m_nfdrs2016};
    run.vz = vz;
    run.recompute = rows.recompute;
    run.extremes = extremes;
    run.useStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;
    run.slope = std::clamp<long>(st.m_SlopeCls, 1, 5);
    run.firstYear = firstYear;
    run.years = years;
    run.startKBDI = StationStartKBDI(st);
    StationRatingOptions o;
    o.fuelModel = fm;
    o.rating78 = {fm, short(st.m_Use88 ? 88 : 78), run.startKBDI};
    o.set2016 = true; // for every fuel model
    o.set78 = !vz;
    o.gsiKey = o.liveKey = stationID;
    // Sets the shared calculators up for this station. It must come before the walk, because they
    // may still hold the setup of the station compiled before.
    SetUpStationRating(m_pDatabase, st, o, run.tarvex, run.model);

    const std::map<int, CustomInit> inits = ReadCustomInits(m_pDatabase, stationID);
    // The moistures recomputed go back into the rows in one transaction;
    // an error rolls them back and stops the compile.
    std::optional<Transaction> writeBack;
    if (run.recompute)
        writeBack.emplace(*m_pDatabase);
    wx.Open();
    if (!wx.IsEOF())
        wx.EnsureSowOptions(); // one station: its options once
    // A cancelled walk returns normally, so the moistures written up to then are still committed.
    m_nRecords = CompileRows(run, wx, inits, progress);
    if (writeBack)
        writeBack->Commit();
}

// Walks the rows once in date order, carrying the models' state from row to row. Without daily
// extremes a value goes straight into the slot of its year and day, and a later row of the same
// day replaces it. With them, values gather in pending until the day changes, then flush writes
// the day's maximum or minimum. Rows that fail the checks are not counted.
int CQuickBatchHolder::CompileRows(StationRun& run, CWxSet& wx, const std::map<int, CustomInit>& inits,
                                   ProgressSink* progress)
{
    const bool extremes = run.extremes;
    const int years = run.years;
    Canadian canadian;
    canadian.m_dStartFFMC = 85.0;
    canadian.m_dStartDMC = 6.0;
    canadian.m_dStartDC = 15.0;
    const short greenDay = S(GetDayOfYear(run.st.m_GreenJulian));

    double pending[100];
    std::fill(std::begin(pending), std::end(pending), kNoValue);
    int dayYearSlot = -1, daySlot = -1;
    // Drops a value whose variable has no option row or whose year or day lies outside the grid,
    // so callers need no checks of their own.
    const auto store = [&](int var, int yearSlot, int slot, double value) {
        const int pos = PositionOf(var);
        if (pos >= 0 && yearSlot >= 0 && yearSlot < years && slot >= 0 && slot < CRawClim::kDays)
            m_raw.m_pValues[size_t(pos)][size_t(yearSlot)][size_t(slot)] = static_cast<float>(value);
    };
    const auto flush = [&] {
        for (int v = 0; v < 100; ++v) {
            if (pending[v] != kNoValue)
                store(v, dayYearSlot, daySlot, pending[v]);
            pending[v] = kNoValue;
        }
    };

    // Lives outside the loop, so an hourly row still carries the Canadian results of the latest
    // daily row.
    RatedRow out;
    out.haveCanadian = false; // until the first daily row
    bool firstRecord = true;
    DateTime previous;
    int previousYear = 0, currentDoy = -1, currentYear = -1;
    int counter = 0;
    for (; !wx.IsEOF() && !Cancelled(progress); wx.MoveNext()) {
        if (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH) || wx.IsFieldNull(&wx.m_ObsDate) ||
            wx.m_ObsDate.GetStatus() != DateTime::valid)
            continue;
        const DateTime t = wx.m_ObsDate;
        // The models step forward in time, so a row earlier than the last accepted one, or within
        // half a second of it, is dropped as out of order or duplicate.
        if (!firstRecord && (previous.m_dt > t.m_dt || std::fabs(t.m_dt - previous.m_dt) < kHalfSecond))
            continue;
        if (counter % 100 == 0)
            Send(progress, CFormat("Processing Record: %d", counter));
        const RowDate date{t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetDayOfYear()};
        const int year = date.year;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        // Gives a date the same slot in every year by keeping room for 29 February: 1 March is day
        // 60 in an ordinary year and becomes 61, as it is in a leap year.
        const int fixedDoy = date.dayOfYear + (!leap && date.month >= 3 ? 1 : 0); // GetDayOfYear, once decomposed
        if (firstRecord || year != previousYear)
            ApplyYearStart(inits, year, run.tarvex, &canadian, greenDay, run.st.m_Start1000, run.startKBDI);
        // flush writes with the old day's slots, so it must run before they move on.
        if (fixedDoy != currentDoy || year != currentYear) {
            if (extremes && currentYear >= 0)
                flush();
            currentDoy = fixedDoy;
            currentYear = year;
            dayYearSlot = year - run.firstYear;
            daySlot = fixedDoy - 1;
        }
        previous = t;
        previousYear = year;

        const WeatherRow r = ReadWeatherRow(wx, run.useStick);
        out.sow = wx.ChooseSOW();
        const long wetFlag = wx.ChooseWetFlag();
        // The 2016 model, for every fuel model.
        Step2016(run.model, wx, r, date, run.slope, run.recompute, extremes);
        out.Take2016(run.model);
        if (run.recompute) {
            WriteMoistures(wx, ModelMoistures::Of(run.model));
            // Hours other than the scheduled one serve to step the model and to get their
            // moistures written back; their values stay out of the grid. The counter and
            // firstRecord are updated here because continue passes over the end of the loop.
            if (!extremes && date.hour != run.st.m_RegSchedObs) {
                ++counter;
                firstRecord = false;
                continue;
            }
        }
        if (!run.vz && r.dailyObs)
            out.Take78(RateDay78(run.tarvex, r, firstRecord, out.sow, wetFlag, fixedDoy, year, run.slope));
        // Each Canadian code builds on the one from the day before, so CalcDay is kept to daily
        // rows; calling it hourly would advance the codes several times a day.
        if (r.dailyObs) {
            double* c = out.canadian;
            canadian.CalcDay(fixedDoy, date.month, year, r.temp, r.rh, r.ws * 1.15, r.pptamt, &c[0], &c[1], &c[2],
                             &c[3], &c[4], &c[5], &c[6]);
            out.haveCanadian = true;
        }

        const int ys = year - run.firstYear, slot = fixedDoy - 1;
        for (int v = 0; v < kBuiltIn; ++v) {
            const std::optional<double> value = BuiltInValue(v, r, wx, out, run.tarvex);
            if (!value)
                continue;
            // With hourly values 12, 20 and 15, a high variable ends at 20 and a low one at 12.
            // The maximum can start from kNoValue, which loses to ordinary values; the minimum
            // needs the test, or it would stay at -999.
            if (!extremes)
                store(v, ys, slot, *value);
            else if (m_bHigh[size_t(v + 1)])
                pending[v] = std::max(pending[v], *value);
            else
                pending[v] = pending[v] == kNoValue ? *value : std::min(pending[v], *value);
        }
        ++counter;
        firstRecord = false;
    }
    // No later row changes the day after the last one, so it is written here.
    if (extremes && currentYear >= 0)
        flush();
    return counter;
}

// Compiles each member in a holder of its own and averages the grids over the span of all members.
// Weights 1 and 3 with values 10 and 20 give 70 / 4 = 17.5; if the second value is missing, the
// day gets 10 / 1 = 10.
void CQuickBatchHolder::CompileSIG(ProgressSink* progress)
{
    const QString sig = m_raw.m_strID.mid(6);
    std::vector<std::unique_ptr<CQuickBatchHolder>> members;
    std::vector<double> weights;
    {
        CStationInSIGSet in(m_pDatabase);
        in.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sig);
        in.Open();
        for (; !in.IsEOF(); in.MoveNext()) {
            auto member = std::make_unique<CQuickBatchHolder>(m_pDatabase, in.m_StationID);
            // The throw reaches the SIG's own CompileStation, which gives up the whole SIG rather
            // than average without a member.
            if (!member->CompileStation(progress))
                throw DbException(QStringLiteral("The member ") + in.m_StationID + QStringLiteral(" of ") + sig +
                                  QStringLiteral(" could not be compiled."));
            // A null weight counts as 0, so the member adds no values, though its years still
            // widen the span.
            weights.push_back(in.IsFieldNull(&in.m_WeightFactor) ? 0.0 : double(in.m_WeightFactor));
            members.push_back(std::move(member));
        }
    }
    int firstYear = 0, lastYear = -1;
    bool any = false;
    for (const auto& m : members) {
        const CRawClim& r = m->Raw();
        if (r.m_nYears <= 0)
            continue;
        const int last = r.m_nFirstYear + r.m_nYears - 1;
        firstYear = any ? std::min(firstYear, r.m_nFirstYear) : r.m_nFirstYear;
        lastYear = any ? std::max(lastYear, last) : last;
        any = true;
    }
    const int years = any ? lastYear - firstYear + 1 : 0;
    AllocateValues(firstYear, years);
    // Weighted over the members that have a value that day: sums and
    // weights gathered member by member over whole years.
    std::vector<double> sum(static_cast<size_t>(CRawClim::kDays)), weight(static_cast<size_t>(CRawClim::kDays));
    for (size_t pos = 0; pos < m_raw.m_nVarIDs.size(); ++pos) {
        const int var = m_raw.m_nVarIDs[pos] - 1;
        for (int y = 0; y < years; ++y) {
            std::fill(sum.begin(), sum.end(), 0.0);
            std::fill(weight.begin(), weight.end(), 0.0);
            for (size_t k = 0; k < members.size(); ++k) {
                const CRawClim& r = members[k]->Raw();
                // Translates the SIG's year into the member's own: 1995 is -5 for a member that
                // starts in 2000, and is skipped.
                const int ys = firstYear + y - r.m_nFirstYear;
                const int mp = members[k]->PositionOf(var);
                if (mp < 0 || ys < 0 || ys >= r.m_nYears || weights[k] == 0.0)
                    continue;
                const CRawClim::YearValues& values = r.m_pValues[size_t(mp)][size_t(ys)];
                for (int d = 0; d < CRawClim::kDays; ++d) {
                    if (values[size_t(d)] == CRawClim::kMissing)
                        continue;
                    sum[size_t(d)] += weights[k] * values[size_t(d)];
                    weight[size_t(d)] += weights[k];
                }
            }
            CRawClim::YearValues& out = m_raw.m_pValues[pos][size_t(y)];
            for (int d = 0; d < CRawClim::kDays; ++d)
                if (weight[size_t(d)] > 0.0)
                    out[size_t(d)] = static_cast<float>(sum[size_t(d)] / weight[size_t(d)]);
        }
    }
    // The members' grids are no longer needed, and their rows are gone before the SIG appends its
    // own.
    members.clear(); // frees each member and its working-set row
    CSIGSet sigs(m_pDatabase);
    sigs.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sig);
    sigs.Open();
    if (!sigs.IsEOF())
        m_raw.m_strName = sigs.m_DESCRIPTION;
    m_raw.m_bUseDailyExtremes = theApp.m_bUseDailyExtremes;
}

void CQuickBatchHolder::CompileFires()
{
    const int years = m_raw.m_nYears;
    // Starts from empty days, so a second call does not count the fires twice.
    m_raw.m_pFireDays.assign(size_t(std::max(years, 0)), CRawClim::YearFires{});
    if (!m_pWorkingSet || years <= 0)
        return;
    // Every fire is read; the fire options of the SIG or station say which
    // go to the human tally, as the compile's tally for a fire analysis.
    const FireCauseChoice causes = StoredFireCauses(m_pDatabase, m_pWorkingSet->m_SIGStation);
    CFiresSet fires(m_pDatabase);
    if (!fires.OpenForWorkingSet(m_pWorkingSet.get(), FireCauseChoice::All()))
        return;
    for (; !fires.IsEOF(); fires.MoveNext()) {
        if (fires.IsFieldNull(&fires.m_Discovery) || fires.m_Discovery.GetStatus() != DateTime::valid)
            continue;
        // Uses the same fixed calendar as the weather, so a fire shares the slot of its day's
        // values.
        const int slot = GetDayOfYear(fires.m_Discovery) - 1;
        const int ys = fires.m_Discovery.GetYear() - m_raw.m_nFirstYear;
        if (slot < 0 || slot >= CRawClim::kDays || ys < 0 || ys >= years)
            continue;
        CFireDay& day = m_raw.m_pFireDays[size_t(ys)][size_t(slot)];
        // A fire without a recorded size still counts, with 0 acres.
        const double acres = fires.IsFieldNull(&fires.m_TotalAcres) ? 0.0 : fires.m_TotalAcres;
        day.Add(causes.Tally(FireCause(fires)), acres);
    }
}

QString QuickBatchTitle(const QStringList& ids)
{
    return QStringLiteral("Interactive Batch - ") + ids.join(QLatin1Char(','));
}

// The day range is copied as it is, but a year is taken only when it falls inside the holder's. A
// holder of 1990 to 2019 under a project of 2000 to 2010 becomes 2000 to 2010; under 1960 to 1980
// it keeps its years.
void NarrowHolderRow(CVantrelSet& holderRow, const CVantrelSet& projectRow)
{
    holderRow.Edit();
    holderRow.m_StartMonth = projectRow.m_StartMonth;
    holderRow.m_StartDay = projectRow.m_StartDay;
    holderRow.m_EndMonth = projectRow.m_EndMonth;
    holderRow.m_EndDay = projectRow.m_EndDay;
    if (projectRow.m_StartYear > holderRow.m_StartYear && projectRow.m_StartYear <= holderRow.m_EndYear)
        holderRow.m_StartYear = projectRow.m_StartYear;
    // Compared with the start year as just set, so the end cannot land before it.
    if (projectRow.m_EndYear < holderRow.m_EndYear && projectRow.m_EndYear >= holderRow.m_StartYear)
        holderRow.m_EndYear = projectRow.m_EndYear;
    holderRow.Update();
    holderRow.MoveLast();
}
