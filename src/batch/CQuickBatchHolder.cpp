#include "batch/CQuickBatchHolder.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CustomYearInits.h"
#include "database/CClimateSet.h"
#include "database/CCustomInitSet.h"
#include "database/CFiresSet.h"
#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"
#include "shell/CVantrelApp.h"
#include "stations/CLFIengine.h"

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

const QString kMissingDataClause = QStringLiteral(
    " AND NOT([SolarRadiation]) IS NULL AND NOT([ObsDate]) IS NULL AND NOT([Temp]) IS NULL AND "
    "NOT([RH]) IS NULL AND NOT([PPTAMT]) IS NULL AND NOT([WS]) IS NULL AND NOT([TmpMax]) IS NULL AND "
    "NOT([TmpMin]) IS NULL AND NOT([RHMin]) IS NULL AND NOT([HourlyPrecip]) IS NULL");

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

bool CQuickBatchHolder::Cancelled() const
{
    return m_pProgress && m_pProgress->IsCancelled();
}

void CQuickBatchHolder::Send(const QString& text) const
{
    if (m_pProgress && !m_pProgress->IsCancelled())
        m_pProgress->SetText(text);
}

int CQuickBatchHolder::PositionOf(int varIndex) const
{
    return varIndex >= 0 && varIndex + 1 < int(m_position.size()) ? m_position[size_t(varIndex + 1)] : -1;
}

void CQuickBatchHolder::FreeData()
{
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

void CQuickBatchHolder::AppendWorkingSetRow()
{
    m_pWorkingSet = std::make_unique<CVantrelSet>(m_pDatabase);
    m_pWorkingSet->Open();
    m_pWorkingSet->AddNew();
    m_pWorkingSet->m_Description = QStringLiteral("Quick Batch");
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
    m_pWorkingSet->MoveLast();
    m_raw.m_pWorkingSet = m_pWorkingSet.get();
}

bool CQuickBatchHolder::CompileStation()
{
    Send(QStringLiteral("Reading: ") + m_raw.m_strID);
    try {
        FreeData();
        // One transaction for the holder: the rows its members add and
        // remove and the moistures written back land together.
        Transaction trans(*m_pDatabase);
        ReadVariables();
        m_nRecords = 0;
        if (IsSIG())
            CompileSIG();
        else
            CompileOneStation();
        AppendWorkingSetRow();
        CompileFires();
        trans.Commit();
    } catch (const DbException& e) {
        ReportDBException(e);
        FreeData();
        return false;
    }
    return true;
}

void CQuickBatchHolder::CompileOneStation()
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

    // The window of complete hourly records; without one a V to Z station
    // reads its daily rows and keeps their stored moistures.
    DateTime first, last;
    CVantrelSet probe(m_pDatabase);
    const bool window = probe.GetHourlyRadiationRange(stationID, first, last) &&
                        first.GetStatus() == DateTime::valid && last.GetStatus() == DateTime::valid;
    bool recompute = vz && theApp.m_bForceNFDRS4Recompute != 0 && window;
    const QString idClause = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    const QString dateClause = window ? QStringLiteral(" AND [ObsDate] >= ") + SqlDate(first) +
                                            QStringLiteral(" AND [ObsDate] <= ") + SqlDate(last)
                                      : QString();
    if (vz && window && !recompute) {
        CWxSet ends(m_pDatabase);
        ends.m_strFilter = idClause + QStringLiteral(" AND [DailyObs] = 1") + dateClause;
        ends.m_strSort = QStringLiteral("[ObsDate]");
        ends.Open();
        recompute = !StoredMoisturesUsableAtEnds(ends);
    }

    CWxSet wx(m_pDatabase);
    wx.m_strSort = QStringLiteral("[ObsDate]");
    if (!vz || !window)
        wx.m_strFilter = idClause + QStringLiteral(" AND [DailyObs] = 1");
    else if (recompute || extremes)
        wx.m_strFilter = idClause + dateClause + kMissingDataClause;
    else
        wx.m_strFilter = idClause + QStringLiteral(" AND [DailyObs] = 1") + dateClause + kMissingDataClause;
    // The years from the index, so the rows are walked once.
    int firstYear = 0, years = 0;
    {
        const QString where = QStringLiteral(" FROM [WXObs] WHERE ") + wx.m_strFilter;
        const QVariant lo = m_pDatabase->QueryValue(QStringLiteral("SELECT MIN([ObsDate])") + where, {});
        const QVariant hi = m_pDatabase->QueryValue(QStringLiteral("SELECT MAX([ObsDate])") + where, {});
        if (!lo.isNull() && !hi.isNull()) {
            firstYear = lo.toString().left(4).toInt();
            years = hi.toString().left(4).toInt() - firstYear + 1;
        }
    }
    AllocateValues(firstYear, years);
    if (years <= 0)
        return;

    const CLFIengine lfiGsi(m_pDatabase, 0, stationID, false);
    const CLFIengine lfiHerb(m_pDatabase, 1, stationID, st.m_HerbAnnual != 0);
    const CLFIengine lfiWoody(m_pDatabase, 2, stationID, false);
    const short startKBDI = st.IsFieldNull(&st.m_StartKBDI) ? 0 : S(st.m_StartKBDI);
    const int slope = std::clamp<long>(st.m_SlopeCls, 1, 5);
    CTarvex& tarvex = theApp.m_tarvex;
    NFDRS2016Model& model = theApp.m_nfdrs2016;

    model.Init(fm, int(st.m_SlopeCls), true, true, st.m_HerbAnnual != 0, st.m_KBDIThreshold, 0, st.m_LatDegrees,
               st.m_AvgPrecip);
    model.SetFuelModel(fm);
    ApplyLFIParams(model, lfiGsi, lfiHerb, lfiWoody);
    model.m_nKBDI = model.m_nPrevKBDI = model.m_nStartKBDI = startKBDI;
    model.SetSCM(int(st.GetSCM(fm)));
    model.SetHumidMXD(st.GetMXHumid(fm) != 0);
    if (!vz) {
        tarvex.iInitialize(st.m_Use88 ? 88 : 78, S(st.m_ClimateCls), S(GetDayOfYear(st.m_FreezeJulian)),
                           S(GetDayOfYear(st.m_GreenJulian)), S(std::trunc(st.m_LatDegrees)), S(st.m_HerbAnnual),
                           S(st.m_Deciduous), S(st.m_FM1Eq10), st.m_Start1000 - 5.0, st.m_Start1000, startKBDI,
                           st.m_AvgPrecip);
        tarvex.iSetFuelModel(fm, 0);
        theApp.ApplyStationMXD(&st);
        if (!st.IsFieldNull(&st.m_UseDormant) && !st.IsFieldNull(&st.m_DormantJulian) && st.m_UseDormant &&
            st.m_DormantJulian.GetStatus() == DateTime::valid)
            tarvex.iSetJulianShrubDormant(S(GetDayOfYear(st.m_DormantJulian)));
    }
    const bool useStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;
    Canadian canadian;
    canadian.m_dStartFFMC = 85.0;
    canadian.m_dStartDMC = 6.0;
    canadian.m_dStartDC = 15.0;
    const std::map<int, CustomInit> inits = ReadCustomInits(m_pDatabase, stationID);

    // The moistures recomputed go back into the rows in one transaction;
    // an error rolls them back and stops the compile.
    std::optional<Transaction> writeBack;
    if (recompute)
        writeBack.emplace(*m_pDatabase);

    double pending[100];
    std::fill(std::begin(pending), std::end(pending), kNoValue);
    int dayYearSlot = -1, daySlot = -1;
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

    bool firstRecord = true, haveCanadian = false;
    DateTime previous;
    int previousYear = 0, currentDoy = -1, currentYear = -1;
    wx.Open();
    if (!wx.IsEOF())
        wx.EnsureSowOptions(); // one station: its options once
    double nfdrs[11] = {};
    double cfw[7] = {};
    int counter = 0;
    for (; !wx.IsEOF() && !Cancelled(); wx.MoveNext()) {
        if (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH) || wx.IsFieldNull(&wx.m_ObsDate) ||
            wx.m_ObsDate.GetStatus() != DateTime::valid)
            continue;
        const DateTime t = wx.m_ObsDate;
        if (!firstRecord && (previous.m_dt > t.m_dt || std::fabs(t.m_dt - previous.m_dt) < kHalfSecond))
            continue;
        if (counter % 100 == 0)
            Send(CFormat("Processing Record: %d", counter));
        const int year = t.GetYear(), month = t.GetMonth(), day = t.GetDay(), hour = t.GetHour();
        const int trueDoy = t.GetDayOfYear();
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int fixedDoy = trueDoy + (!leap && month >= 3 ? 1 : 0); // GetDayOfYear, once decomposed
        if (firstRecord || year != previousYear) {
            const auto found = inits.find(year);
            bool applied = false;
            if (found != inits.end()) {
                if (found->second.nfdrs) {
                    tarvex.iSetAnnualInit(found->second.greenDay, found->second.start1000, found->second.startKBDI);
                    applied = true;
                }
                if (found->second.canadian) {
                    canadian.m_nStartJulian = found->second.startUpDay;
                    canadian.m_nStartYear = year;
                    canadian.m_dStartFFMC = found->second.ffmc;
                    canadian.m_dStartDMC = found->second.dmc;
                    canadian.m_dStartDC = found->second.dc;
                }
            }
            if (!applied)
                tarvex.iSetAnnualInit(S(GetDayOfYear(st.m_GreenJulian)), st.m_Start1000, startKBDI);
        }
        if (fixedDoy != currentDoy || year != currentYear) {
            if (extremes && currentYear >= 0)
                flush();
            currentDoy = fixedDoy;
            currentYear = year;
            dayYearSlot = year - firstYear;
            daySlot = fixedDoy - 1;
        }
        previous = t;
        previousYear = year;

        const auto isNull = [&wx](const void* f) { return wx.IsFieldNull(f); };
        const bool tmaxNull = isNull(&wx.m_TmpMax), tminNull = isNull(&wx.m_TmpMin);
        const bool rhmaxNull = isNull(&wx.m_RHMax), rhminNull = isNull(&wx.m_RHMin);
        const double temp = wx.m_Temp;
        const double rh = std::max<long>(wx.m_RH, 1);
        const double tmax = tmaxNull ? -10000.0 : wx.m_TmpMax;
        const double tmin = tminNull ? -10000.0 : wx.m_TmpMin;
        const double rhmax = rhmaxNull ? -10000.0 : wx.m_RHMax;
        const double rhmin = rhminNull ? -10000.0 : std::max<long>(wx.m_RHMin, 1);
        const double solar = isNull(&wx.m_SolarRadiation) ? 0.0 : wx.m_SolarRadiation;
        const double hourlyPrecip = isNull(&wx.m_HourlyPrecip) ? 0.0 : wx.m_HourlyPrecip;
        const double ppt = isNull(&wx.m_PPTAMT) ? 0.0 : wx.m_PPTAMT;
        const long pptdur = isNull(&wx.m_PPTDUR) ? 0 : wx.m_PPTDUR;
        const double ws = isNull(&wx.m_WS) ? 0.0 : wx.m_WS;
        const double wdir = isNull(&wx.m_WDir) ? 0.0 : wx.m_WDir;
        const long snowFlag = isNull(&wx.m_SnowFlag) ? 0 : wx.m_SnowFlag;
        const long dailyObs = isNull(&wx.m_DailyObs) ? 0 : wx.m_DailyObs;
        const double stick = useStick && !isNull(&wx.m_OMC10) ? wx.m_OMC10 : -1000.0;
        const long sow = wx.ChooseSOW();
        const long wetFlag = wx.ChooseWetFlag();

        // The 2016 model, for every fuel model.
        const bool snow = snowFlag != 0;
        if (recompute) {
            model.UpdateHourly(year, month, day, hour, trueDoy, temp, tmin, tmax, rh, rhmin, hourlyPrecip, ppt,
                               solar, ws, snow, dailyObs ? hour : -1);
        } else {
            if (dailyObs)
                model.UpdateDaily(year, month, day, trueDoy, temp, tmin, tmax, rh, rhmin, ppt, ws, wx.m_FM_1,
                                  wx.m_FM_10, wx.m_FM_100, wx.m_FM_1000, wx.m_FuelTemperature, snow);
            if (extremes) {
                model.SetMoistures(wx.m_FM_1, wx.m_FM_10, wx.m_FM_100, wx.m_FM_1000, wx.m_MCWood, wx.m_MCHerb,
                                   wx.m_FuelTemperature);
                double sc, erc, bi, ic;
                model.CalcIndexes(int(ws), slope, &sc, &erc, &bi, &ic, kNoValue, kNoValue);
            }
        }
        const double modelValues[11] = {std::max(model.m_dSC, 0.0), std::max(model.m_dERC, 0.0),
                                        std::max(model.m_dBI, 0.0), double(model.m_nKBDI),
                                        model.m_dIC,                model.m_dMC1,
                                        model.m_dMC10,              model.m_dMC100,
                                        model.m_dMC1000,            model.m_dMCHerb,
                                        model.m_dMCWood};
        std::copy(std::begin(modelValues), std::end(modelValues), nfdrs);
        const double gsi = model.m_dGSI, liveHerb = model.m_dMCHerb, liveWood = model.m_dMCWood;
        if (recompute) {
            wx.Edit();
            wx.m_FM_1 = model.m_dMC1;
            wx.m_FM_10 = model.m_dMC10;
            wx.m_FM_100 = model.m_dMC100;
            wx.m_FM_1000 = model.m_dMC1000;
            wx.m_FuelTemperature = model.m_dFuelTemp;
            wx.m_MCHerb = static_cast<float>(model.m_dMCHerb);
            wx.m_MCWood = static_cast<float>(model.m_dMCWood);
            wx.Update();
            if (!extremes && hour != st.m_RegSchedObs) {
                ++counter;
                firstRecord = false;
                continue;
            }
        }
        if (!vz && dailyObs) {
            double mc1, mc10, mc100, mc1000, mcHerb, mcWood, greenPct, x1000;
            int stage, wetOut, kbdi;
            tarvex.iCalcMoistWetFlagSnowFlag(firstRecord ? 1 : 0, S(temp), S(rh), S(tmax), S(rhmax), S(tmin),
                                             S(rhmin), S(pptdur), ppt, S(sow), stick, S(fixedDoy), S(year), 0, 0,
                                             S(isNull(&wx.m_GreenHerb) ? 0 : wx.m_GreenHerb),
                                             S(isNull(&wx.m_GreenShrub) ? 0 : wx.m_GreenShrub),
                                             S(isNull(&wx.m_Season) ? 0 : wx.m_Season), int(wetFlag), int(snowFlag),
                                             &mc1, &mc10, &mc100, &mc1000, &mcHerb, &mcWood, &stage, &greenPct,
                                             &x1000, &wetOut, &kbdi);
            double ros, erc, flame;
            int sc, fireClass, bi, ic;
            tarvex.iCalcIndexes(S(ws), S(slope), &ros, &sc, &erc, &flame, &fireClass, &bi);
            tarvex.iCalcIC(S(temp), S(sow), mc1, sc, &ic);
            const double values[11] = {double(sc), erc,  double(bi), double(kbdi), double(ic), mc1,
                                       mc10,       mc100, mc1000,    mcHerb,       mcWood};
            std::copy(std::begin(values), std::end(values), nfdrs);
        }
        if (dailyObs) {
            canadian.CalcDay(fixedDoy, month, year, temp, rh, ws * 1.15, ppt, &cfw[0], &cfw[1], &cfw[2], &cfw[3],
                             &cfw[4], &cfw[5], &cfw[6]);
            haveCanadian = true;
        }

        const int ys = year - firstYear, slot = fixedDoy - 1;
        const auto put = [&](int v, double value) {
            if (!extremes)
                store(v, ys, slot, value);
            else if (m_bHigh[size_t(v + 1)])
                pending[v] = std::max(pending[v], value);
            else
                pending[v] = pending[v] == kNoValue ? value : std::min(pending[v], value);
        };
        put(0, temp);
        if (!tmaxNull && !tminNull)
            put(1, 0.5 * (tmax + tmin));
        if (!tminNull)
            put(2, tmin);
        if (!tmaxNull)
            put(3, tmax);
        put(4, rh);
        if (!rhminNull && !rhmaxNull)
            put(5, 0.5 * (rhmin + rhmax));
        if (!rhminNull)
            put(6, rhmin);
        if (!rhmaxNull)
            put(7, rhmax);
        if (!isNull(&wx.m_PPTAMT))
            put(8, wx.m_PPTAMT);
        if (!isNull(&wx.m_PPTDUR))
            put(9, wx.m_PPTDUR);
        if (!isNull(&wx.m_WS))
            put(10, wx.m_WS);
        for (int v = 11; v <= 21; ++v)
            put(v, nfdrs[v - 11]);
        if (!isNull(&wx.m_SnowFlag))
            put(22, wx.m_SnowFlag);
        put(23, wdir);
        put(24, sow);
        if (haveCanadian) {
            // FFMC, DMC, DC, ISI, BUI, FWI, DSR
            for (int v = 25; v <= 31; ++v)
                put(v, cfw[v - 25]);
        }
        if (!isNull(&wx.m_GustDir))
            put(32, wx.m_GustDir);
        if (!isNull(&wx.m_GustSpd))
            put(33, wx.m_GustSpd);
        if (!isNull(&wx.m_SolarRadiation))
            put(34, wx.m_SolarRadiation);
        if (!isNull(&wx.m_WetFlag))
            put(35, wx.m_WetFlag);
        put(36, CalcDewPointTemp(int(rh), temp));
        if (!rhminNull && !tmaxNull)
            put(37, CalcVPD(rhmin, tmax));
        if (!tminNull && !tmaxNull)
            put(38, CalcVPDFromDewPoint(CalcDewPointTemp(int(rh), temp), double((wx.m_TmpMin + wx.m_TmpMax) / 2)));
        if (gsi >= 0)
            put(39, gsi);
        if (!isNull(&wx.m_CORCT2))
            put(40, wx.m_CORCT2);
        if (!isNull(&wx.m_HourlyPrecip))
            put(41, wx.m_HourlyPrecip);
        if (liveHerb >= 0)
            put(42, liveHerb);
        if (liveWood >= 0)
            put(43, liveWood);
        if (!isNull(&wx.m_WS))
            put(44, tarvex.iCalcFFWI(S(temp), S(rh), S(wx.m_WS)));

        ++counter;
        firstRecord = false;
    }
    if (extremes && currentYear >= 0)
        flush();
    m_nRecords = counter;
    if (writeBack)
        writeBack->Commit();
}

void CQuickBatchHolder::CompileSIG()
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
            member->m_pProgress = m_pProgress;
            if (!member->CompileStation())
                throw DbException(QStringLiteral("The member ") + in.m_StationID + QStringLiteral(" of ") + sig +
                                  QStringLiteral(" could not be compiled."));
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
    m_raw.m_pFireDays.assign(size_t(std::max(years, 0)), CRawClim::YearFires{});
    if (!m_pWorkingSet || years <= 0)
        return;
    CFiresSet fires(m_pDatabase);
    if (!fires.OpenForWorkingSet(m_pWorkingSet.get(), 0, 0))
        return;
    for (; !fires.IsEOF(); fires.MoveNext()) {
        if (fires.IsFieldNull(&fires.m_Discovery) || fires.m_Discovery.GetStatus() != DateTime::valid)
            continue;
        const int slot = GetDayOfYear(fires.m_Discovery) - 1;
        const int ys = fires.m_Discovery.GetYear() - m_raw.m_nFirstYear;
        if (slot < 0 || slot >= CRawClim::kDays || ys < 0 || ys >= years)
            continue;
        CFireDay& day = m_raw.m_pFireDays[size_t(ys)][size_t(slot)];
        const double acres = fires.IsFieldNull(&fires.m_TotalAcres) ? 0.0 : fires.m_TotalAcres;
        if (fires.m_StatisticalCause == 1) {
            ++day.m_nLightningFires;
            day.m_dMaxLightningAcres = std::max(day.m_dMaxLightningAcres, acres);
        } else {
            ++day.m_nHumanFires;
            day.m_dMaxHumanAcres = std::max(day.m_dMaxHumanAcres, acres);
        }
    }
}

void RemoveQuickBatchRows(Database& db)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlDescription] WHERE [Description] = ?"),
                  {QStringLiteral("Quick Batch")});
    trans.Commit();
}

QString QuickBatchTitle(const QStringList& ids)
{
    return QStringLiteral("Interactive Batch - ") + ids.join(QLatin1Char(','));
}

void NarrowHolderRow(CVantrelSet& holderRow, const CVantrelSet& projectRow)
{
    holderRow.Edit();
    holderRow.m_StartMonth = projectRow.m_StartMonth;
    holderRow.m_StartDay = projectRow.m_StartDay;
    holderRow.m_EndMonth = projectRow.m_EndMonth;
    holderRow.m_EndDay = projectRow.m_EndDay;
    if (projectRow.m_StartYear > holderRow.m_StartYear && projectRow.m_StartYear <= holderRow.m_EndYear)
        holderRow.m_StartYear = projectRow.m_StartYear;
    if (projectRow.m_EndYear < holderRow.m_EndYear && projectRow.m_EndYear >= holderRow.m_StartYear)
        holderRow.m_EndYear = projectRow.m_EndYear;
    holderRow.Update();
    holderRow.MoveLast();
}
