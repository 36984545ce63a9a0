#include "hourly/HourlyFireDanger.h"

#include "database/CCustomInitSet.h"
#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"
#include "rating/CTarvex.h"
#include "shell/CVantrelApp.h"
#include "stations/CLFIengine.h"

#include <algorithm>
#include <cmath>

namespace {

short S(double v)
{
    return static_cast<short>(v);
}

} // namespace

HourlyNeeds HourlyNeeds::Of(const int* indexes, int count)
{
    HourlyNeeds n;
    for (int i = 0; i < count; ++i) {
        const int v = indexes[i];
        if ((v >= 11 && v <= 21) || v == 39 || v == 42 || v == 43)
            n.nfdrs = true;
        if (v == 39 || v == 42 || v == 43)
            n.liveFuel = true;
        if (v >= 25 && v <= 31)
            n.canadian = true;
    }
    return n;
}

HourlyObs HourlyObs::Read(CWxSet& wx, bool useStick, bool chooseSow)
{
    HourlyObs r;
    const auto isNull = [&wx](const void* field) { return wx.IsFieldNull(field); };
    r.obs = wx.m_ObsDate;
    r.year = r.obs.GetYear();
    r.month = r.obs.GetMonth();
    r.day = r.obs.GetDay();
    r.hour = r.obs.GetHour();
    r.minute = r.obs.GetMinute();
    r.tempNull = isNull(&wx.m_Temp);
    r.rhNull = isNull(&wx.m_RH);
    r.tmaxNull = isNull(&wx.m_TmpMax);
    r.tminNull = isNull(&wx.m_TmpMin);
    r.rhmaxNull = isNull(&wx.m_RHMax);
    r.rhminNull = isNull(&wx.m_RHMin);
    r.temp = r.tempNull ? 0.0 : double(wx.m_Temp);
    r.rh = r.rhNull ? 1.0 : double(std::max<long>(wx.m_RH, 1));
    r.tmax = r.tmaxNull ? -10000.0 : double(wx.m_TmpMax);
    r.tmin = r.tminNull ? -10000.0 : double(wx.m_TmpMin);
    r.rhmax = r.rhmaxNull ? -10000.0 : double(wx.m_RHMax);
    r.rhmin = r.rhminNull ? -10000.0 : double(std::max<long>(wx.m_RHMin, 1));
    r.pptdur = isNull(&wx.m_PPTDUR) ? 0 : wx.m_PPTDUR;
    r.pptamt = isNull(&wx.m_PPTAMT) ? 0.0 : double(wx.m_PPTAMT);
    r.hourlyPrecip = isNull(&wx.m_HourlyPrecip) ? 0.0 : double(wx.m_HourlyPrecip);
    r.greenHerb = isNull(&wx.m_GreenHerb) ? 0 : wx.m_GreenHerb;
    r.greenShrub = isNull(&wx.m_GreenShrub) ? 0 : wx.m_GreenShrub;
    r.season = isNull(&wx.m_Season) ? 0 : wx.m_Season;
    r.ws = isNull(&wx.m_WS) ? 0.0 : double(wx.m_WS);
    r.snowFlag = isNull(&wx.m_SnowFlag) ? 0 : wx.m_SnowFlag;
    r.dailyObs = isNull(&wx.m_DailyObs) ? 0 : wx.m_DailyObs;
    r.solar = isNull(&wx.m_SolarRadiation) ? 0.0 : double(wx.m_SolarRadiation);
    r.hourColumn = isNull(&wx.m_Hour) ? -1 : wx.m_Hour;
    r.stick = useStick && !isNull(&wx.m_OMC10) ? double(wx.m_OMC10) : -1000.0;
    if (chooseSow) {
        wx.EnsureSowOptions();
        r.sow = wx.ChooseSOW();
        r.wetFlag = wx.ChooseWetFlag();
    }
    return r;
}

double HourlyValues::Nfdrs(int index) const
{
    switch (index) {
    case 11: return sc;
    case 12: return erc;
    case 13: return bi;
    case 14: return kbdi;
    case 15: return ic;
    case 16: return fm1;
    case 17: return fm10;
    case 18: return fm100;
    case 19: return fm1000;
    case 20: return fmHerb;
    case 21: return fmWood;
    default: return 0.0;
    }
}

HourlyFireDanger::HourlyFireDanger(Database* db, CSIGStationSet& st, HourlyNeeds needs)
    : m_pDb(db), m_st(st), m_needs(needs), m_canadian(std::make_unique<Canadian>())
{
    const QString fmText = st.m_NFDRSFM.trimmed();
    m_fuelModel = fmText.isEmpty() ? '\0' : fmText[0].toLatin1();
    m_bVZ = m_fuelModel >= 'V' && m_fuelModel <= 'Z';
    m_bRun2016 = (needs.nfdrs && m_bVZ) || needs.liveFuel;
    m_bRun78 = needs.nfdrs && !m_bVZ;
    m_bUseStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;
    m_startKBDI = st.IsFieldNull(&st.m_StartKBDI) ? 0 : S(st.m_StartKBDI);
    m_greenDay = S(GetDayOfYear(st.m_GreenJulian));
    m_slope = int(std::clamp<long>(st.m_SlopeCls, 1, 5));

    if (needs.nfdrs || needs.liveFuel) {
        const short freezeDay = S(GetDayOfYear(st.m_FreezeJulian));
        if (m_bRun2016) {
            const CLFIengine gsi(db, 0, QStringLiteral("######"), false);
            const CLFIengine herb(db, 1, st.m_StationID, st.m_HerbAnnual != 0);
            const CLFIengine woody(db, 2, st.m_StationID, false);
            NFDRS2016Model& model = theApp.m_nfdrs2016;
            model.Init(m_fuelModel, int(st.m_SlopeCls), true, true, st.m_HerbAnnual != 0,
                       st.m_KBDIThreshold, 0, st.m_LatDegrees, st.m_AvgPrecip);
            model.SetFuelModel(m_fuelModel);
            ApplyLFIParams(model, gsi, herb, woody);
            model.m_nKBDI = model.m_nPrevKBDI = model.m_nStartKBDI = m_startKBDI;
            model.SetSCM(int(st.GetSCM(m_fuelModel)));
            model.SetHumidMXD(st.GetMXHumid(m_fuelModel) != 0);
        }
        if (!m_bVZ) {
            CTarvex& tarvex = theApp.m_tarvex;
            tarvex.iInitialize(st.m_Use88 ? 88 : 78, S(st.m_ClimateCls), freezeDay, m_greenDay,
                               S(std::trunc(st.m_LatDegrees)), S(st.m_HerbAnnual), S(st.m_Deciduous),
                               S(st.m_FM1Eq10), st.m_Start1000 - 5.0, st.m_Start1000, m_startKBDI,
                               st.m_AvgPrecip);
            tarvex.iSetFuelModel(m_fuelModel, 0);
            theApp.ApplyStationMXD(&st);
            if (!st.IsFieldNull(&st.m_UseDormant) && !st.IsFieldNull(&st.m_DormantJulian) &&
                st.m_UseDormant && st.m_DormantJulian.GetStatus() == DateTime::valid)
                tarvex.iSetJulianShrubDormant(S(GetDayOfYear(st.m_DormantJulian)));
        }
    }
    // No injected start; the running codes start at 85, 6 and 15.
    m_canadian->m_dStartFFMC = 85.0;
    m_canadian->m_dStartDMC = 6.0;
    m_canadian->m_dStartDC = 15.0;
}

HourlyFireDanger::~HourlyFireDanger() = default;

bool HourlyFireDanger::Accept(CWxSet& wx)
{
    if ((m_needs.nfdrs || m_needs.canadian) && (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH)))
        return false;
    if (wx.IsFieldNull(&wx.m_ObsDate) || wx.m_ObsDate.GetStatus() != DateTime::valid)
        return false;
    const DateTime obs = wx.m_ObsDate;
    if (m_bAccepted && obs.m_dt - m_last.m_dt < kHalfSecond)
        return false; // earlier, or the same time again
    m_bAccepted = true;
    m_last = obs;
    return true;
}

void HourlyFireDanger::NewYear(const QString& stationID, int year)
{
    CCustomInitSet init(m_pDb);
    init.m_strFilter = QStringLiteral("[SIG_Station]=") + SqlQuote(stationID) +
                       CFormat(" AND [Year]=%d and [Enabled] <> 0", year);
    init.Open();
    bool nfdrsApplied = false;
    if (!init.IsEOF()) {
        if (!init.IsFieldNull(&init.m_GreenJulian) && !init.IsFieldNull(&init.m_StartKBDI) &&
            !init.IsFieldNull(&init.m_Start1000)) {
            theApp.m_tarvex.iSetAnnualInit(S(GetDayOfYear(init.m_GreenJulian)), init.m_Start1000,
                                           S(init.m_StartKBDI));
            nfdrsApplied = true;
        }
        if (m_needs.canadian && !init.IsFieldNull(&init.m_FFMC) && !init.IsFieldNull(&init.m_DMC) &&
            !init.IsFieldNull(&init.m_DC) && !init.IsFieldNull(&init.m_StartUpDay)) {
            m_canadian->m_nStartJulian = GetDayOfYear(init.m_StartUpDay);
            m_canadian->m_nStartYear = year;
            m_canadian->m_dStartFFMC = init.m_FFMC;
            m_canadian->m_dStartDMC = init.m_DMC;
            m_canadian->m_dStartDC = init.m_DC;
        }
    }
    if (!nfdrsApplied)
        theApp.m_tarvex.iSetAnnualInit(m_greenDay, m_st.m_Start1000, m_startKBDI);
    init.Close();
}

void HourlyFireDanger::Step(const HourlyObs& r, const QString& stationID)
{
    if (m_bFirst || r.year != m_lastYear)
        NewYear(stationID, r.year);
    m_lastYear = r.year;
    HourlyValues& v = m_values;

    if (m_bRun2016) {
        NFDRS2016Model& model = theApp.m_nfdrs2016;
        model.UpdateHourly(r.year, r.month, r.day, r.hour, r.obs.GetDayOfYear(), r.temp, r.tmin,
                           r.tmax, r.rh, r.rhmin, r.hourlyPrecip, r.pptamt, r.solar, r.ws,
                           r.snowFlag != 0, r.dailyObs ? r.hour : -1);
        v.fm1 = model.m_dMC1;
        v.fm10 = model.m_dMC10;
        v.fm100 = model.m_dMC100;
        v.fm1000 = model.m_dMC1000;
        v.fmWood = v.liveWood = model.m_dMCWood;
        v.fmHerb = v.liveHerb = model.m_dMCHerb;
        v.gsi = model.m_dGSI;
        v.kbdi = model.m_nKBDI;
        v.ic = model.m_dIC;
        v.sc = std::max(model.m_dSC, 0.0);
        v.erc = std::max(model.m_dERC, 0.0);
        v.bi = std::max(model.m_dBI, 0.0);
    }

    if (m_bRun78) {
        CTarvex& tarvex = theApp.m_tarvex;
        const short doy = S(GetDayOfYear(r.obs));
        const short first = m_bFirst ? 1 : 0;
        int stage = 0, wetOut = 0;
        double greenPct = 0, x1000 = 0;
        if (!m_bFirst && r.hourColumn != m_st.m_RegSchedObs) {
            tarvex.iCalcMoistWetFlagSnowFlag2(
                first, S(r.temp), S(r.rh), S(r.tmax), S(r.rhmax), S(r.tmin), S(r.rhmin), S(r.pptdur),
                r.pptamt, S(r.sow), r.stick, doy, S(r.year), 0, 0, S(r.greenHerb), S(r.greenShrub),
                S(r.season), int(r.wetFlag), int(r.snowFlag), &v.fm1, &v.fm10, &stage, &greenPct,
                &x1000, &wetOut);
            if (m_full100 > 0)
                v.fm100 = m_full100;
            if (m_full1000 > 0)
                v.fm1000 = m_full1000;
            if (m_fullWood > 0)
                v.fmWood = m_fullWood;
            if (m_fullKBDI > 0)
                v.kbdi = m_fullKBDI;
            if (m_fullHerb > 0)
                v.fmHerb = m_fullHerb;
        } else {
            double herb = 0;
            int kbdi = 0;
            tarvex.iCalcMoistWetFlagSnowFlag(
                first, S(r.temp), S(r.rh), S(r.tmax), S(r.rhmax), S(r.tmin), S(r.rhmin), S(r.pptdur),
                r.pptamt, S(r.sow), r.stick, doy, S(r.year), 0, 0, S(r.greenHerb), S(r.greenShrub),
                S(r.season), int(r.wetFlag), int(r.snowFlag), &v.fm1, &v.fm10, &v.fm100, &v.fm1000,
                &herb, &v.fmWood, &stage, &greenPct, &x1000, &wetOut, &kbdi);
            v.fmHerb = herb;
            v.kbdi = kbdi;
            m_full100 = v.fm100;
            m_full1000 = v.fm1000;
            m_fullHerb = herb;
            m_fullWood = v.fmWood;
            m_fullKBDI = kbdi;
        }
        if (stage == 1 || stage == 5 || stage == 6)
            v.fmHerb = v.fm1;
        tarvex.iSetMoistures(v.fm1, v.fm10, v.fm100, v.fm1000, v.fmWood, v.fmHerb, S(wetOut),
                             S(v.kbdi), S(r.greenHerb), S(r.greenShrub), S(r.season), S(r.sow));
        double ros = 0, erc = 0, flame = 0;
        int sc = 0, fireClass = 0, bi = 0, ic = 0;
        tarvex.iCalcIndexes(S(r.ws), S(m_slope), &ros, &sc, &erc, &flame, &fireClass, &bi);
        tarvex.iCalcIC(S(r.temp), S(r.sow), v.fm1, sc, &ic);
        v.sc = sc;
        v.erc = erc;
        v.bi = bi;
        v.ic = ic;
    }

    if (m_needs.canadian) {
        double* c = v.canadian;
        m_canadian->CalcDay(GetDayOfYear(r.obs), r.month, r.year, r.temp, r.rh, r.ws * 1.15, r.pptamt,
                            &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]);
    }
    m_bFirst = false;
}

double HourlyFireDanger::Ffwi(const HourlyObs& r) const
{
    return theApp.m_tarvex.iCalcFFWI(S(r.temp), S(r.rh), S(r.ws));
}

std::optional<double> HourlyVariableValue(int index, const CWxSet& wx, const HourlyObs& r,
                                          const HourlyFireDanger& rating, bool bSowAsStored)
{
    const auto isNull = [&wx](const void* field) { return wx.IsFieldNull(field); };
    const HourlyValues& v = rating.Values();
    const auto column = [&](const void* field, double value) -> std::optional<double> {
        if (isNull(field))
            return std::nullopt;
        return value;
    };
    const auto atLeast0 = [](double value) -> std::optional<double> {
        if (value < 0)
            return std::nullopt;
        return value;
    };
    switch (index) {
    case 0: return column(&wx.m_Temp, wx.m_Temp);
    case 1:
        if (r.tmaxNull || r.tminNull)
            return std::nullopt;
        return double(wx.m_TmpMax + wx.m_TmpMin) * 0.5;
    case 2: return column(&wx.m_TmpMin, wx.m_TmpMin);
    case 3: return column(&wx.m_TmpMax, wx.m_TmpMax);
    case 4: return column(&wx.m_RH, r.rh);
    case 5:
        if (r.rhmaxNull || r.rhminNull)
            return std::nullopt;
        return (r.rhmax + r.rhmin) * 0.5;
    case 6: return column(&wx.m_RHMin, r.rhmin);
    case 7: return column(&wx.m_RHMax, wx.m_RHMax);
    case 8: return column(&wx.m_PPTAMT, wx.m_PPTAMT);
    case 9: return column(&wx.m_PPTDUR, wx.m_PPTDUR);
    case 10: return column(&wx.m_WS, wx.m_WS);
    case 22: return column(&wx.m_SnowFlag, wx.m_SnowFlag);
    case 23: return column(&wx.m_WDir, wx.m_WDir);
    case 24:
        if (bSowAsStored)
            return column(&wx.m_SOW, wx.m_SOW);
        return double(r.sow);
    case 32: return column(&wx.m_GustDir, wx.m_GustDir);
    case 33: return column(&wx.m_GustSpd, wx.m_GustSpd);
    case 34: return column(&wx.m_SolarRadiation, wx.m_SolarRadiation);
    case 35: return column(&wx.m_WetFlag, wx.m_WetFlag);
    case 36:
        if (r.tempNull || r.rhNull)
            return std::nullopt;
        return CalcDewPointTemp(int(r.rh), r.temp);
    case 37:
        if (r.rhminNull || r.tmaxNull)
            return std::nullopt;
        return CalcVPD(r.rhmin, r.tmax);
    case 38:
        if (r.tempNull || r.rhNull || r.tminNull || r.tmaxNull)
            return std::nullopt;
        return CalcVPDFromDewPoint(CalcDewPointTemp(int(r.rh), r.temp),
                                   double((wx.m_TmpMin + wx.m_TmpMax) / 2));
    case 39: return atLeast0(v.gsi);
    case 40: return column(&wx.m_CORCT2, wx.m_CORCT2);
    case 41: return column(&wx.m_HourlyPrecip, wx.m_HourlyPrecip);
    case 42: return atLeast0(v.liveHerb);
    case 43: return atLeast0(v.liveWood);
    case 44:
        if (r.tempNull || r.rhNull || isNull(&wx.m_WS))
            return std::nullopt;
        return rating.Ffwi(r);
    default:
        if (index >= 11 && index <= 21)
            return v.Nfdrs(index);
        if (index >= 25 && index <= 31)
            return v.canadian[index - 25];
        return std::nullopt; // user variables have no hourly value
    }
}
