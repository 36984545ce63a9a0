/*
 * Turns one station's weather rows into hourly fire danger values. The caller walks the rows in
 * time order: Accept decides whether a row counts, Read copies it, Step moves the models forward
 * and leaves the results in m_values, and HourlyVariableValue picks one variable out of them. The
 * state carried between rows lies partly in theApp's m_tarvex and m_nfdrs2016, which the
 * constructor sets up, so two walks that use them must not overlap. The Canadian calculator
 * belongs to the object itself.
 */
#include "hourly/HourlyFireDanger.h"

#include "climatology/CompileRow.h"
#include "database/CCustomInitSet.h"
#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "rating/CTarvex.h"
#include "shell/CVantrelApp.h"
#include "stations/StationRating.h"

#include <algorithm>
#include <cmath>

namespace {

// Time differences count in days, so this is about 0.0000058. The margin lets two readings of one
// moment compare as equal despite floating-point rounding.
constexpr double kHalfSecond = 0.5 / 86400.0;

short S(double v)
{
    return static_cast<short>(v);
}

} // namespace

// Indexes 39, 42 and 43 set both nfdrs and liveFuel, so choosing one of them also makes Accept
// insist on Temp and RH. The list 12, 27, 39 sets all three flags; an empty list sets none.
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
    static_cast<WeatherRow&>(r) = ReadWeatherRow(wx, useStick);
    r.obs = wx.m_ObsDate;
    r.year = r.obs.GetYear();
    r.month = r.obs.GetMonth();
    r.day = r.obs.GetDay();
    r.hour = r.obs.GetHour();
    r.minute = r.obs.GetMinute();
    // A null hour becomes -1 so that it is not mistaken for midnight when Step compares it with
    // the station's regular observation hour.
    r.hourColumn = wx.IsFieldNull(&wx.m_Hour) ? -1 : wx.m_Hour;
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
    // Both flags can be true: fuel model G with variable 39 chosen runs the 2016 model for the
    // live fuel values and the older rating for the rest. With V to Z the older rating stays off.
    m_bRun2016 = (needs.nfdrs && m_bVZ) || needs.liveFuel;
    m_bRun78 = needs.nfdrs && !m_bVZ;
    m_bUseStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;
    m_startKBDI = StationStartKBDI(st);
    m_greenDay = S(GetDayOfYear(st.m_GreenJulian));
    m_slope = int(std::clamp<long>(st.m_SlopeCls, 1, 5));

    if (needs.nfdrs || needs.liveFuel) {
        StationRatingOptions o;
        o.fuelModel = m_fuelModel;
        o.rating78 = {m_fuelModel, short(st.m_Use88 ? 88 : 78), m_startKBDI};
        o.set2016 = m_bRun2016;
        o.set78 = !m_bVZ;
        o.gsiKey = QStringLiteral("######");
        o.liveKey = st.m_StationID;
        SetUpStationRating(db, st, o, theApp.m_tarvex, theApp.m_nfdrs2016);
    }
    // No injected start; the running codes start at 85, 6 and 15.
    m_canadian->m_dStartFFMC = 85.0;
    m_canadian->m_dStartDMC = 6.0;
    m_canadian->m_dStartDC = 15.0;
}

// Defined here, where Canadian is a complete type; the header only declares it, and unique_ptr
// needs the whole class to delete it.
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
    // The limit moves with accepted rows alone. After a row at 13:00:00, a second 13:00:00 or a
    // 12:00:00 is refused and 14:00:00 is taken.
    m_bAccepted = true;
    m_last = obs;
    return true;
}

// Sets the year's starting values from the station's enabled row for that year, if there is one.
// The NFDRS and Canadian columns are judged apart: a row with a null DMC can still supply
// GreenJulian, StartKBDI and Start1000.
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
    // If one of the three NFDRS columns is null, the station's own values replace them all, so the
    // two sources are not mixed.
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
        // The live copies are kept apart because the older rating, when it runs too, overwrites
        // fmWood and fmHerb further down.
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
        // With a regular hour of 13, the 12:00 row takes this hourly step and the 13:00 row the
        // full one. The first row takes the full step whatever its hour, so that later rows have
        // values to carry.
        if (!m_bFirst && r.hourColumn != m_st.m_RegSchedObs) {
            tarvex.iCalcMoistWetFlagSnowFlag2(
                first, S(r.temp), S(r.rh), S(r.tmax), S(r.rhmax), S(r.tmin), S(r.rhmin), S(r.pptdur),
                r.pptamt, S(r.sow), r.stick, doy, S(r.year), 0, 0, S(r.greenHerb), S(r.greenShrub),
                S(r.season), int(r.wetFlag), int(r.snowFlag), &v.fm1, &v.fm10, &stage, &greenPct,
                &x1000, &wetOut);
            // The hourly call gives back no 100-hour, 1000-hour, woody, herbaceous or KBDI figure.
            // Those of the last full step are put back here, since the 2016 block may just have
            // overwritten them in v.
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
            // Saved before the stage test below can replace v.fmHerb with the 1-hour value, so
            // later hourly steps get the computed figure back.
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
        // The order matters: the indexes are worked out from the moistures just set, and iCalcIC
        // needs the sc that iCalcIndexes returns.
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
    // Cleared last, because the yearly init test and the older rating's first-row argument both
    // read it during the step.
    m_bFirst = false;
}

// Packs the last step's values into a RatedRow and leaves the choice by index to BuiltInValue. The
// row must be the one just stepped, or its weather and the ratings would belong to different
// times.
std::optional<double> HourlyVariableValue(int index, const CWxSet& wx, const HourlyObs& r,
                                          const HourlyFireDanger& rating, bool bSowAsStored)
{
    const HourlyValues& v = rating.Values();
    RatedRow out;
    for (int i = 11; i <= 21; ++i)
        out.nfdrs[i - 11] = v.Nfdrs(i);
    out.gsi = v.gsi;
    out.liveHerb = v.liveHerb;
    out.liveWood = v.liveWood;
    std::copy(std::begin(v.canadian), std::end(v.canadian), out.canadian);
    out.sow = r.sow;
    BuiltInRules rules;
    rules.emptyWindDirIsZero = false;
    rules.sowAsStored = bSowAsStored;
    return BuiltInValue(index, r, wx, out, theApp.m_tarvex, rules);
}
