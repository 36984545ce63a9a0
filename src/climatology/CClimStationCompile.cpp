#include "climatology/CClimAnalysis.h"
#include "climatology/CustomYearInits.h"

#include "database/CCustomInitSet.h"
#include "database/CLFISet.h"
#include "database/CSIGStationSet.h"
#include "database/CSowOptionsSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"
#include "rating/StateFilePath.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/Prompt.h"
#include "stations/CLFIengine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// The cores this process may run on (its affinity mask, as taskset sets it),
// else the machine's count; at least 1.
int UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

constexpr double kNoValue = -999.0;

// The station id of a title "id - name" (or of a bare id).
QString StationIdOf(const QString& title)
{
    const int dash = title.indexOf(QStringLiteral(" - "));
    return (dash >= 0 ? title.left(dash) : title).left(6).trimmed();
}

// One record's values, with the stand-ins for null columns.
struct Record
{
    bool tempNull, rhNull, tmaxNull, tminNull, rhmaxNull, rhminNull;
    double temp, tmax, tmin, rh, rhmax, rhmin;
    double hourlyPrecip, solar, pptamt, ws, wdir;
    long pptdur, greenHerb, greenShrub, season, snowFlag, dailyObs;
    double stick;
};

Record ReadRecord(const CWxSet& wx, bool useStick)
{
    Record r{};
    const auto isNull = [&wx](const void* field) { return wx.IsFieldNull(field); };
    r.tempNull = isNull(&wx.m_Temp);
    r.rhNull = isNull(&wx.m_RH);
    r.tmaxNull = isNull(&wx.m_TmpMax);
    r.tminNull = isNull(&wx.m_TmpMin);
    r.rhmaxNull = isNull(&wx.m_RHMax);
    r.rhminNull = isNull(&wx.m_RHMin);
    r.temp = wx.m_Temp;
    r.tmax = r.tmaxNull ? -10000.0 : wx.m_TmpMax;
    r.tmin = r.tminNull ? -10000.0 : wx.m_TmpMin;
    r.rh = std::max<long>(wx.m_RH, 1);
    r.rhmax = r.rhmaxNull ? -10000.0 : wx.m_RHMax;
    r.rhmin = r.rhminNull ? -10000.0 : std::max<long>(wx.m_RHMin, 1);
    r.hourlyPrecip = isNull(&wx.m_HourlyPrecip) ? 0.0 : wx.m_HourlyPrecip;
    r.solar = isNull(&wx.m_SolarRadiation) ? 0.0 : wx.m_SolarRadiation;
    r.pptamt = isNull(&wx.m_PPTAMT) ? 0.0 : wx.m_PPTAMT;
    r.ws = isNull(&wx.m_WS) ? 0.0 : wx.m_WS;
    r.wdir = isNull(&wx.m_WDir) ? 0.0 : wx.m_WDir;
    r.pptdur = isNull(&wx.m_PPTDUR) ? 0 : wx.m_PPTDUR;
    r.greenHerb = isNull(&wx.m_GreenHerb) ? 0 : wx.m_GreenHerb;
    r.greenShrub = isNull(&wx.m_GreenShrub) ? 0 : wx.m_GreenShrub;
    r.season = isNull(&wx.m_Season) ? 0 : wx.m_Season;
    r.snowFlag = isNull(&wx.m_SnowFlag) ? 0 : wx.m_SnowFlag;
    r.dailyObs = isNull(&wx.m_DailyObs) ? 0 : wx.m_DailyObs;
    r.stick = useStick && !isNull(&wx.m_OMC10) ? wx.m_OMC10 : -1000.0;
    return r;
}

// The model outputs a record's variables take.
struct Outputs
{
    double nfdrs[11] = {}; // SC, ERC, BI, KBDI, IC, FM1, FM10, FM100, FM1000, FMH, FMW
    double gsi = -1.0, liveHerb = -1.0, liveWood = -1.0;
    double canadian[7] = {}; // FFMC, DMC, DC, ISI, BUI, FWI, DSR
    long sow = 0;
};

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

short S(double v)
{
    return static_cast<short>(v);
}

} // namespace

// One member of a SIG compile and what its compile gave.
struct CClimAnalysis::SigMember
{
    QString id, title, filter;
    double weight = 0.0;
    bool hasStation = false; // in the station catalogue
    bool needSow = false;    // its compile reads the station's SOW options
    bool compiled = false;   // it had weather rows and was compiled
    int result = 0;
    std::unique_ptr<CStatsTable> stats;
    // Kept by a worker for the compiling thread.
    int records = 0, userVarRecords = 0;
    BYTE customInitUsed = 0;
    CanadianState canadianEnd;
    std::vector<MoistureWrite> writes;
    QString writeTable;
    QStringList writeColumns;
};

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
    const CLFIengine lfiGsi(m_pDatabase, 0, lfiKey, false);
    const CLFIengine lfiHerb(m_pDatabase, 1, lfiKey, st.m_HerbAnnual != 0);
    const CLFIengine lfiWoody(m_pDatabase, 2, lfiKey, false);

    const QString fmText = st.m_NFDRSFM.trimmed().toUpper();
    const char fm = fmText.isEmpty() ? '\0' : fmText[0].toLatin1();
    const bool vz = IsNfdrs2016FuelModel(fmText);
    CWxSet& wx = *m_pWxSet;

    // The set was opened just before; going back to its first row is what
    // a new query would give, without running it again.
    bool recompute = theApp.m_bForceNFDRS4Recompute != 0;
    if (!recompute && vz) {
        wx.MoveFirst();
        recompute = !StoredMoisturesUsableAtEnds(wx);
    }
    wx.MoveFirst();

    const short startKBDI = st.IsFieldNull(&st.m_StartKBDI) ? 0 : S(st.m_StartKBDI);
    const int slope = std::clamp<long>(st.m_SlopeCls, 1, 5);
    CTarvex& tarvex = m_pTarvex ? *m_pTarvex : theApp.m_tarvex;
    NFDRS2016Model& model = m_pModel ? *m_pModel : theApp.m_nfdrs2016;
    const bool needModels = m_bNFDRS || m_bLiveFuel;
    const bool run2016 = needModels && (vz || m_bLiveFuel);
    const bool run78 = needModels && !vz;

    if (needModels) {
        const short greenDay = S(GetDayOfYear(st.m_GreenJulian));
        const short freezeDay = S(GetDayOfYear(st.m_FreezeJulian));
        if (vz || m_bLiveFuel) {
            model.Init(fm, int(st.m_SlopeCls), true, true, st.m_HerbAnnual != 0,
                       st.m_KBDIThreshold, 0, st.m_LatDegrees, st.m_AvgPrecip);
            model.SetFuelModel(fm);
            ApplyLFIParams(model, lfiGsi, lfiHerb, lfiWoody);
            model.m_nKBDI = model.m_nPrevKBDI = model.m_nStartKBDI = int(st.m_StartKBDI);
            model.SetSCM(int(st.GetSCM(fm)));
            model.SetHumidMXD(st.GetMXHumid(fm) != 0);
        }
        if (!vz) {
            const short version = st.m_Use88 && !forceModelG78 ? 88 : 78;
            tarvex.iInitialize(version, S(st.m_ClimateCls), freezeDay, greenDay,
                               S(std::trunc(st.m_LatDegrees)), S(st.m_HerbAnnual),
                               S(st.m_Deciduous), S(st.m_FM1Eq10), st.m_Start1000 - 5.0,
                               st.m_Start1000, startKBDI, st.m_AvgPrecip);
            tarvex.iSetFuelModel(forceModelG78 ? 'G' : fm, 0);
            CVantrelApp::ApplyStationMXD(tarvex, &st);
            if (!st.IsFieldNull(&st.m_UseDormant) && !st.IsFieldNull(&st.m_DormantJulian) &&
                st.m_UseDormant && st.m_DormantJulian.GetStatus() == DateTime::valid)
                tarvex.iSetJulianShrubDormant(S(GetDayOfYear(st.m_DormantJulian)));
        }
    }
    const bool useStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;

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
    double buffer[45];
    std::fill(std::begin(buffer), std::end(buffer), kNoValue);
    DateTime bufferedDay(0.0);
    int bufferedDoy = 0, bufferedYear = 0;
    const auto flushBuffer = [&] {
        const int p = periodOf(bufferedDay);
        for (int v : builtIn) {
            if (buffer[v] != kNoValue && p >= 0 && p < m_nPeriods)
                (*m_pStats)[v][static_cast<size_t>(p)].Add(buffer[v], bufferedDay);
            buffer[v] = kNoValue;
        }
    };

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

    Outputs out;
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
        const int year = obs.GetYear(), month = obs.GetMonth(), day = obs.GetDay();
        const int hour = obs.GetHour();
        const int doy = obs.GetDayOfYear();
        const int fixedDoy = GetDayOfYear(obs);

        if (!havePrevious || year != previousYear) {
            const auto found = customInits.find(year);
            bool nfdrsApplied = false;
            if (found != customInits.end()) {
                const CustomInit& init = found->second;
                if (init.nfdrs) {
                    tarvex.iSetAnnualInit(init.greenDay, init.start1000, init.startKBDI);
                    m_bCustomInitUsed = 1;
                    nfdrsApplied = true;
                }
                if (m_bCanadian && init.canadian) {
                    canadian.m_nStartJulian = init.startUpDay;
                    canadian.m_nStartYear = year;
                    canadian.m_dStartFFMC = init.ffmc;
                    canadian.m_dStartDMC = init.dmc;
                    canadian.m_dStartDC = init.dc;
                    m_bCustomInitUsed = 1;
                }
            }
            if (!nfdrsApplied)
                tarvex.iSetAnnualInit(S(GetDayOfYear(st.m_GreenJulian)), st.m_Start1000,
                                      startKBDI);
        }
        previous = obs;
        previousYear = year;
        havePrevious = true;

        if (doy != bufferedDoy || year != bufferedYear) {
            flushBuffer();
            bufferedDay = obs;
            bufferedDoy = doy;
            bufferedYear = year;
        }

        const Record r = ReadRecord(wx, useStick);
        long wetFlag = 0;
        if (needSow) {
            wx.EnsureSowOptions();
            out.sow = wx.ChooseSOW();
            wetFlag = wx.ChooseWetFlag();
        }

        if (run2016) {
            const bool snow = r.snowFlag != 0;
            const auto storedIndexes = [&] {
                model.SetMoistures(wx.m_FM_1, wx.m_FM_10, wx.m_FM_100, wx.m_FM_1000, wx.m_MCWood,
                                   wx.m_MCHerb, wx.m_FuelTemperature);
                double sc, erc, bi, ic;
                model.CalcIndexes(int(r.ws), slope, &sc, &erc, &bi, &ic, kNoValue, kNoValue);
            };
            if (recompute) {
                model.UpdateHourly(year, month, day, hour, doy, r.temp, r.tmin, r.tmax, r.rh,
                                   r.rhmin, r.hourlyPrecip, r.pptamt, r.solar, r.ws, snow,
                                   r.dailyObs ? hour : -1);
            } else if (r.dailyObs) {
                model.UpdateDaily(year, month, day, doy, r.temp, r.tmin, r.tmax, r.rh, r.rhmin,
                                  r.pptamt, r.ws, wx.m_FM_1, wx.m_FM_10, wx.m_FM_100,
                                  wx.m_FM_1000, wx.m_FuelTemperature, snow);
                if (m_bDailyExtremes)
                    storedIndexes();
            } else if (m_bDailyExtremes) {
                storedIndexes();
            } else {
                continue; // an hourly row without recomputing adds nothing
            }
            out.nfdrs[0] = std::max(model.m_dSC, 0.0);
            out.nfdrs[1] = std::max(model.m_dERC, 0.0);
            out.nfdrs[2] = std::max(model.m_dBI, 0.0);
            out.nfdrs[3] = model.m_nKBDI;
            out.nfdrs[4] = model.m_dIC;
            out.nfdrs[5] = model.m_dMC1;
            out.nfdrs[6] = model.m_dMC10;
            out.nfdrs[7] = model.m_dMC100;
            out.nfdrs[8] = model.m_dMC1000;
            out.nfdrs[9] = model.m_dMCHerb;
            out.nfdrs[10] = model.m_dMCWood;
            out.gsi = model.m_dGSI;
            out.liveHerb = model.m_dMCHerb;
            out.liveWood = model.m_dMCWood;
            if (recompute && m_pDeferredWrites) {
                m_pDeferredWrites->push_back(
                    {wx.GetRowKeyForWrite(), model.m_dMC1, model.m_dMC10, model.m_dMC100,
                     model.m_dMC1000, model.m_dFuelTemp, static_cast<float>(model.m_dMCHerb),
                     static_cast<float>(model.m_dMCWood)});
            } else if (recompute) {
                wx.Edit();
                wx.m_FM_1 = model.m_dMC1;
                wx.m_FM_10 = model.m_dMC10;
                wx.m_FM_100 = model.m_dMC100;
                wx.m_FM_1000 = model.m_dMC1000;
                wx.m_FuelTemperature = model.m_dFuelTemp;
                wx.m_MCHerb = static_cast<float>(model.m_dMCHerb);
                wx.m_MCWood = static_cast<float>(model.m_dMCWood);
                wx.Update();
            }
            if (recompute) {
                if (!m_bDailyExtremes && hour != st.m_RegSchedObs) {
                    ++m_nRecordsProcessed;
                    firstRecord = false;
                    ReportRecords(false);
                    continue;
                }
            }
        }

        if (run78 && r.dailyObs) {
            double mc1, mc10, mc100, mc1000, mcHerb, mcWood, greenPct, x1000;
            int stage, wetOut, kbdi;
            tarvex.iCalcMoistWetFlagSnowFlag(
                firstRecord ? 1 : 0, S(r.temp), S(r.rh), S(r.tmax), S(r.rhmax), S(r.tmin),
                S(r.rhmin), S(r.pptdur), r.pptamt, S(out.sow), r.stick, S(fixedDoy), S(year), 0, 0,
                S(r.greenHerb), S(r.greenShrub), S(r.season), int(wetFlag), int(r.snowFlag), &mc1,
                &mc10, &mc100, &mc1000, &mcHerb, &mcWood, &stage, &greenPct, &x1000, &wetOut,
                &kbdi);
            double ros, erc, flame;
            int sc, fireClass, bi, ic;
            tarvex.iCalcIndexes(S(r.ws), S(slope), &ros, &sc, &erc, &flame, &fireClass, &bi);
            tarvex.iCalcIC(S(r.temp), S(out.sow), mc1, sc, &ic);
            const double values[11] = {double(sc), erc,    double(bi), double(kbdi),
                                       double(ic), mc1,    mc10,       mc100,
                                       mc1000,     mcHerb, mcWood};
            std::copy(std::begin(values), std::end(values), out.nfdrs);
        }

        if (m_bCanadian && r.dailyObs) {
            double* c = out.canadian;
            canadian.CalcDay(fixedDoy, month, year, r.temp, r.rh, r.ws * 1.15, r.pptamt, &c[0],
                             &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]);
        }

        const int p = periodOf(obs);
        if (p >= 0 && p < m_nPeriods) {
            for (int v : builtIn) {
                double value = 0.0;
                bool skip = false;
                switch (v) {
                case 0: skip = r.tempNull; value = r.temp; break;
                case 1: skip = r.tmaxNull || r.tminNull; value = (r.tmax + r.tmin) * 0.5; break;
                case 2: skip = r.tminNull; value = r.tmin; break;
                case 3: skip = r.tmaxNull; value = r.tmax; break;
                case 4: skip = r.rhNull; value = r.rh; break;
                case 5: skip = r.rhmaxNull || r.rhminNull; value = (r.rhmax + r.rhmin) * 0.5; break;
                case 6: skip = r.rhminNull; value = r.rhmin; break;
                case 7: skip = r.rhmaxNull; value = r.rhmax; break;
                case 8: skip = wx.IsFieldNull(&wx.m_PPTAMT); value = wx.m_PPTAMT; break;
                case 9: skip = wx.IsFieldNull(&wx.m_PPTDUR); value = wx.m_PPTDUR; break;
                case 10: skip = wx.IsFieldNull(&wx.m_WS); value = wx.m_WS; break;
                case 22: skip = wx.IsFieldNull(&wx.m_SnowFlag); value = wx.m_SnowFlag; break;
                case 23: value = r.wdir; break;
                case 24: value = out.sow; break;
                case 32: skip = wx.IsFieldNull(&wx.m_GustDir); value = wx.m_GustDir; break;
                case 33: skip = wx.IsFieldNull(&wx.m_GustSpd); value = wx.m_GustSpd; break;
                case 34:
                    skip = wx.IsFieldNull(&wx.m_SolarRadiation);
                    value = wx.m_SolarRadiation;
                    break;
                case 35: skip = wx.IsFieldNull(&wx.m_WetFlag); value = wx.m_WetFlag; break;
                case 36:
                    skip = r.rhNull || r.tempNull;
                    value = CalcDewPointTemp(int(r.rh), r.temp);
                    break;
                case 37:
                    skip = r.rhminNull || r.tmaxNull;
                    value = CalcVPD(r.rhmin, r.tmax);
                    break;
                case 38:
                    skip = r.tempNull || r.rhNull || r.tminNull || r.tmaxNull;
                    value = CalcVPDFromDewPoint(CalcDewPointTemp(int(r.rh), r.temp),
                                                double((wx.m_TmpMin + wx.m_TmpMax) / 2));
                    break;
                case 39: skip = out.gsi < 0; value = out.gsi; break;
                case 40: skip = wx.IsFieldNull(&wx.m_CORCT2); value = wx.m_CORCT2; break;
                case 41:
                    skip = wx.IsFieldNull(&wx.m_HourlyPrecip);
                    value = wx.m_HourlyPrecip;
                    break;
                case 42: skip = out.liveHerb < 0; value = out.liveHerb; break;
                case 43: skip = out.liveWood < 0; value = out.liveWood; break;
                case 44:
                    skip = r.tempNull || r.rhNull || wx.IsFieldNull(&wx.m_WS);
                    value = tarvex.iCalcFFWI(S(r.temp), S(r.rh), S(wx.m_WS));
                    break;
                default:
                    if (v >= 11 && v <= 21)
                        value = out.nfdrs[v - 11];
                    else if (v >= 25 && v <= 31)
                        value = out.canadian[v - 25];
                    break;
                }
                if (skip)
                    continue;
                if (!m_bDailyExtremes) {
                    (*m_pStats)[v][static_cast<size_t>(p)].Add(value, obs);
                } else if (m_bHighIsCritical[v]) {
                    buffer[v] = std::max(buffer[v], value);
                } else {
                    buffer[v] = buffer[v] == kNoValue ? value : std::min(buffer[v], value);
                }
            }
        }

        ++m_nRecordsProcessed;
        firstRecord = false;
        ReportRecords(false);
    }

    if (m_bDailyExtremes)
        flushBuffer();
    st.Close();
    if (Cancelled())
        return -1;

    if (CountUserVariables() > 0)
        m_nUserVarRecords += AddUserVariableValues(stationID);
    for (int v = 0; v < CStatsTable::kVariables; ++v)
        if (m_pStats && m_pStats->Has(v))
            for (CPeriodStats& s : (*m_pStats)[v])
                s.Compute();

    if (m_bNFDRS && !vz) {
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
    if (writeBack)
        writeBack->Commit();
    return 0;
}

int CClimAnalysis::CompileSIG(const QString& filterPrefix, BYTE forceModelG78)
{
    m_nCompileWorkersUsed = 0;
    if (Cancelled())
        return -1;
    const QString sigText = m_pWorkingSet->m_SIGStation.trimmed();
    CStationInSIGSet members(m_pDatabase);
    members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sigText.mid(6).trimmed());
    members.m_strSort = QStringLiteral("[WeightFactor]");
    members.Open();
    if (members.IsEOF()) {
        GetPrompt().Message(
            QStringLiteral("ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n"),
            MsgIcon::Stop);
        return 3;
    }

    // The SIG's own periods and statistics wait aside while the members
    // compile into station-level ones over the same data years.
    std::unique_ptr<CStatsTable> sigStats = std::move(m_pStats);
    std::vector<DateTime> sigStart = std::move(m_pPeriodStart);
    std::vector<DateTime> sigEnd = std::move(m_pPeriodEnd);
    const int sigPeriods = m_nPeriods;
    m_nPeriods = 0;
    const auto restore = [&] {
        m_pStats = std::move(sigStats);
        m_pPeriodStart = std::move(sigStart);
        m_pPeriodEnd = std::move(sigEnd);
        m_nPeriods = sigPeriods;
    };

    int first = 0, last = 0;
    FindDataYears(first, last);
    if (!CutPeriods(first, last)) {
        restore();
        return -3;
    }

    // The members in weight order, with what their compiles need from the
    // catalogue and the working set, read here on this connection.
    std::vector<SigMember> compiled;
    {
        CSIGStationSet st(m_pDatabase);
        for (; !members.IsEOF() && !Cancelled(); members.MoveNext()) {
            SigMember m;
            m.id = members.m_StationID.trimmed();
            m.weight = members.IsFieldNull(&members.m_WeightFactor) ? 0.0 : members.m_WeightFactor;
            st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(m.id);
            if (st.IsOpen())
                st.Requery();
            else
                st.Open();
            if (!st.IsEOF()) {
                if (m_strModelCode.isEmpty())
                    m_strModelCode = FormatModelCode(st);
                m.hasStation = true;
                m.title = m.id + QStringLiteral(" - ") + st.m_Name;
                m.filter = StationWeatherFilter(st, filterPrefix);
                m.needSow = ((m_bNFDRS || m_bLiveFuel) && !IsNfdrs2016FuelModel(st.m_NFDRSFM)) ||
                            std::find(m_pVarIndexes.begin(), m_pVarIndexes.end(), 24) != m_pVarIndexes.end();
            }
            compiled.push_back(std::move(m));
        }
    }
    if (!Cancelled() && !CompileMembersInParallel(compiled, forceModelG78, sigText))
        for (SigMember& m : compiled) {
            if (Cancelled())
                break;
            CompileMember(m, forceModelG78, sigText);
        }
    int result = 0;
    for (const SigMember& m : compiled)
        if (m.compiled)
            result = m.result;
    if (Cancelled()) {
        restore();
        return -1;
    }

    const std::vector<DateTime> stationStart = std::move(m_pPeriodStart);
    const int stationPeriods = m_nPeriods;
    restore();

    for (int p = 0; p < stationPeriods; ++p) {
        const int month = stationStart[static_cast<size_t>(p)].GetMonth();
        const int day = stationStart[static_cast<size_t>(p)].GetDay();
        // The SIG period of the same month and start day; none adds nothing.
        int j = -1;
        for (int k = 0; k < m_nPeriods && j < 0; ++k)
            if (m_pPeriodStart[static_cast<size_t>(k)].GetMonth() == month &&
                m_pPeriodStart[static_cast<size_t>(k)].GetDay() <= day &&
                day <= m_pPeriodEnd[static_cast<size_t>(k)].GetDay())
                j = k;
        if (j < 0)
            continue;
        for (int v = 0; v < CStatsTable::kVariables; ++v) {
            if (!m_pStats->Has(v))
                continue;
            for (int y = first; y <= last; ++y) {
                double sumW = 0.0, sumWM = 0.0;
                for (const SigMember& m : compiled) {
                    if (!m.stats)
                        continue;
                    const CPeriodStats& s = (*m.stats)[v][static_cast<size_t>(p)];
                    const int yi = y - s.m_nFirstYear;
                    if (yi < 0 || yi >= s.m_nYears)
                        continue;
                    const CStatBucket& b = s.m_pBuckets[static_cast<size_t>(yi)];
                    if (b.m_nCount < 1)
                        continue;
                    sumW += m.weight;
                    sumWM += m.weight * b.m_dMean;
                }
                if (sumW > 0.0) {
                    DateTime date;
                    date.SetDateTime(y, month, day, 13, 0, 0);
                    (*m_pStats)[v][static_cast<size_t>(j)].Add(sumWM / sumW, date);
                }
            }
        }
    }

    if (result == 0)
        for (int v = 0; v < CStatsTable::kVariables; ++v)
            if (m_pStats->Has(v))
                for (CPeriodStats& s : (*m_pStats)[v])
                    s.Compute();
    return result;
}

void CClimAnalysis::CompileMember(SigMember& m, BYTE forceModelG78, const QString& sigText)
{
    m_pStats = NewStatsTable();
    if (m.hasStation) {
        m_pWxSet = std::make_unique<CWxSet>(m_pDatabase);
        m_pWxSet->m_strFilter = m.filter;
        m_pWxSet->m_strSort = QStringLiteral("[ObsDate]");
        m_pWxSet->Open();
        if (!m_pWxSet->IsEOF()) {
            m.result = CompileStation(m.title, forceModelG78, sigText);
            m.compiled = true;
            if (m_pDeferredWrites && !m_pDeferredWrites->empty()) {
                CWxSet& wx = *m_pWxSet;
                m.writeTable = wx.GetWriteTable();
                for (const void* f : {static_cast<const void*>(&wx.m_FM_1),
                                      static_cast<const void*>(&wx.m_FM_10),
                                      static_cast<const void*>(&wx.m_FM_100),
                                      static_cast<const void*>(&wx.m_FM_1000),
                                      static_cast<const void*>(&wx.m_FuelTemperature),
                                      static_cast<const void*>(&wx.m_MCHerb),
                                      static_cast<const void*>(&wx.m_MCWood)})
                    m.writeColumns << wx.GetWriteColumn(f);
            }
        }
        m_pWxSet.reset();
    }
    m.stats = std::move(m_pStats);
}

namespace {

// A worker's sink: the shared stop flag, nothing shown.
class WorkerSink : public ProgressSink
{
public:
    explicit WorkerSink(const std::atomic<bool>& stop) : m_stop(stop) {}
    void SetProgress(int) override {}
    void SetText(const QString&) override {}
    bool IsCancelled() const override { return m_stop.load(); }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool) override {}

private:
    const std::atomic<bool>& m_stop;
};

} // namespace

bool CClimAnalysis::CompileMembersInParallel(std::vector<SigMember>& members, BYTE forceModelG78,
                                             const QString& sigText)
{
    int withRows = 0;
    QStringList ids;
    for (const SigMember& m : members)
        if (m.hasStation) {
            ++withRows;
            ids << m.id.toUpper();
        }
    ids.removeDuplicates();
    int threads = m_nCompileThreads > 0 ? m_nCompileThreads : UsableCores();
    threads = std::min(threads, withRows);
    const QString path = m_pDatabase->GetDatabaseName();
    // Workers open the file again: not for a memory database, nor over
    // uncommitted writes of this connection, which they would not see; a
    // station listed twice reads what its first compile wrote.
    const bool inTransaction = m_pDatabase->InTransaction();
    if (threads < 2 || path.isEmpty() || path == QLatin1String(":memory:") ||
        path.startsWith(QLatin1String("file:")) || ids.size() != withRows ||
        (inTransaction && m_pDatabase->TotalChanges() != m_nChangesAtBegin))
        return false;

    // The SOW options rows and live fuel rows the compiles add when missing
    // are added here, so the workers only read.
    std::vector<QString> missingSow, missingLfi;
    for (const SigMember& m : members)
        if (m.hasStation && m.needSow) {
            CSowOptionsSet options(m_pDatabase);
            options.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m.id);
            options.Open();
            if (options.IsEOF())
                missingSow.push_back(m.id);
        }
    {
        CLFISet sigRow(m_pDatabase);
        sigRow.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(sigText);
        sigRow.Open();
        const bool sigKey = sigText.size() > 1 && !sigRow.IsEOF();
        for (const SigMember& m : members) {
            if (!m.hasStation || sigKey)
                continue;
            CLFISet row(m_pDatabase);
            row.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m.id);
            row.Open();
            if (row.IsEOF())
                missingLfi.push_back(m.id);
        }
    }
    if (!missingSow.empty() || !missingLfi.empty()) {
        // Inside a transaction the workers would not see the added rows. The
        // compile's own transaction, still without a write, ends first and
        // starts again after them; any other falls back to the serial compile.
        const bool reopen = inTransaction && m_bOwnsTransaction;
        if (inTransaction && !reopen)
            return false;
        if (reopen)
            m_pDatabase->CommitTrans();
        try {
            for (const QString& id : missingSow) {
                CWxSet wx(m_pDatabase);
                wx.m_StationID = id;
                wx.EnsureSowOptions();
            }
            for (const QString& id : missingLfi)
                const CLFIengine add(m_pDatabase, 0, id, false);
        } catch (const DbException&) {
            if (reopen)
                m_pDatabase->BeginTrans();
            throw;
        }
        if (reopen) {
            m_pDatabase->BeginTrans();
            m_nChangesAtBegin = m_pDatabase->TotalChanges();
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<long> records{0};
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    size_t errorIndex = members.size() + 1;
    std::optional<DbException> error;
    const CTarvex tarvexStart = theApp.m_tarvex;
    const NFDRS2016Model modelStart = theApp.m_nfdrs2016;

    const auto work = [&] {
        size_t current = members.size();
        try {
            Database db;
            db.Open(path);
            CClimAnalysis engine(&db);
            engine.m_pVarIndexes = m_pVarIndexes;
            engine.m_nVars = m_nVars;
            for (int v = 0; v < 100; ++v) {
                engine.m_strVarNames[v] = m_strVarNames[v];
                engine.m_bHighIsCritical[v] = m_bHighIsCritical[v];
            }
            engine.m_bNFDRS = m_bNFDRS;
            engine.m_bLiveFuel = m_bLiveFuel;
            engine.m_bCanadian = m_bCanadian;
            engine.m_bDailyExtremes = m_bDailyExtremes;
            engine.m_bExcludeYears = m_bExcludeYears;
            engine.m_pPeriodStart = m_pPeriodStart;
            engine.m_pPeriodEnd = m_pPeriodEnd;
            engine.m_nPeriods = m_nPeriods;
            engine.m_pWorkingSet = m_pWorkingSet;
            engine.m_strHourlyFilter = m_strHourlyFilter;
            WorkerSink sink(stop);
            engine.m_pProgress = &sink;
            engine.m_pSharedRecords = &records;
            while (!stop.load()) {
                current = next.fetch_add(1);
                if (current >= members.size())
                    break;
                SigMember& m = members[current];
                // Each member starts from the rating objects as they stood.
                CTarvex tarvex = tarvexStart;
                NFDRS2016Model model = modelStart;
                engine.m_pTarvex = &tarvex;
                engine.m_pModel = &model;
                engine.m_pDeferredWrites = &m.writes;
                const int recordsBefore = engine.m_nRecordsProcessed;
                const int userBefore = engine.m_nUserVarRecords;
                engine.CompileMember(m, forceModelG78, sigText);
                m.records = engine.m_nRecordsProcessed - recordsBefore;
                m.userVarRecords = engine.m_nUserVarRecords - userBefore;
                m.customInitUsed = engine.m_bCustomInitUsed;
                m.canadianEnd = engine.m_canadianEnd;
                engine.m_pTarvex = nullptr;
                engine.m_pModel = nullptr;
                engine.m_pDeferredWrites = nullptr;
            }
            engine.m_pWorkingSet = nullptr;
        } catch (const DbException& e) {
            // The first member's error in member order is the one shown.
            const std::lock_guard<std::mutex> lock(mutex);
            if (!error || current < errorIndex) {
                error = e;
                errorIndex = current;
            }
            stop = true;
        }
        const std::lock_guard<std::mutex> lock(mutex);
        ++done;
        finished.notify_all();
    };

    m_nCompileWorkersUsed = threads;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100),
                                  [&] { return done == threads; })) {
            if (Cancelled())
                stop = true;
            else if (m_pProgress)
                m_pProgress->SetText(CFormat(
                    "Records Processed: %ld", long(m_nRecordsProcessed) + records.load()));
        }
    }
    for (std::thread& t : pool)
        t.join();
    if (error)
        throw *error;
    if (Cancelled())
        return true; // nothing is written back

    // Each station's moistures in one transaction, in member order.
    for (SigMember& m : members) {
        m_nRecordsProcessed += m.records;
        m_nUserVarRecords += m.userVarRecords;
        if (m.compiled) {
            m_bCustomInitUsed = m.customInitUsed;
            if (m_bCanadian)
                m_canadianEnd = m.canadianEnd;
        }
        if (m.writes.empty())
            continue;
        QStringList sets;
        for (const QString& column : m.writeColumns)
            sets << column + QStringLiteral(" = ?");
        Transaction transaction(*m_pDatabase);
        PreparedStatement update(*m_pDatabase, QStringLiteral("UPDATE ") + m.writeTable +
                                                   QStringLiteral(" SET ") +
                                                   sets.join(QStringLiteral(", ")) +
                                                   QStringLiteral(" WHERE rowid = ?"));
        for (const MoistureWrite& w : m.writes) {
            update.BindDouble(1, w.fm1);
            update.BindDouble(2, w.fm10);
            update.BindDouble(3, w.fm100);
            update.BindDouble(4, w.fm1000);
            update.BindDouble(5, w.fuelTemp);
            update.BindDouble(6, w.herb);
            update.BindDouble(7, w.wood);
            update.BindInt(8, w.row);
            update.Run();
        }
        transaction.Commit();
        std::vector<MoistureWrite>().swap(m.writes);
    }
    ReportRecords(true);
    return true;
}
