/*
 * Turns one weather row into the numbers a climatology compile collects. Step2016 moves the 2016
 * model on by a row, Take2016 or Take78 copies a rating's results into a RatedRow, and
 * BuiltInValue reads a variable from the row, the record set or that RatedRow. A RatedRow keeps
 * its numbers until the next Take call overwrites them, so a rating has to be taken before
 * BuiltInValue can report it. ApplyYearStart hands the calculators their starting values for a
 * year.
 */
#include "climatology/CompileRow.h"

#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"
#include "stations/StationRating.h"
#include "stations/WeatherRow.h"

#include <algorithm>

void RatedRow::Take2016(const NFDRS2016Model& model)
{
    // The order is what BuiltInValue relies on when it reads nfdrs[v - 11]: v = 13 gives element
    // 2, the BI. Negative SC, ERC and BI are stored as 0; the rest go in unchanged.
    const double values[11] = {std::max(model.m_dSC, 0.0), std::max(model.m_dERC, 0.0),
                               std::max(model.m_dBI, 0.0), double(model.m_nKBDI),
                               model.m_dIC,                model.m_dMC1,
                               model.m_dMC10,              model.m_dMC100,
                               model.m_dMC1000,            model.m_dMCHerb,
                               model.m_dMCWood};
    std::copy(std::begin(values), std::end(values), nfdrs);
    gsi = model.m_dGSI;
    liveHerb = model.m_dMCHerb;
    liveWood = model.m_dMCWood;
}

void RatedRow::Take78(const Rating78Day& d)
{
    // Same order as in Take2016. gsi, liveHerb and liveWood are not touched, so with 1978 days
    // alone they stay at -1 and variables 39, 42 and 43 give no value.
    const double values[11] = {double(d.sc), d.erc,   double(d.bi), double(d.kbdi), double(d.ic), d.mc1,
                               d.mc10,       d.mc100, d.mc1000,     d.mcHerb,       d.mcWood};
    std::copy(std::begin(values), std::end(values), nfdrs);
}

bool Step2016(NFDRS2016Model& model, const CWxSet& wx, const WeatherRow& r, const RowDate& date, int slope,
              bool recompute, bool extremes)
{
    const bool snow = r.snowFlag != 0;
    if (recompute) {
        // The last argument is the row's hour on a daily row and -1 on the others.
        model.UpdateHourly(date.year, date.month, date.day, date.hour, date.dayOfYear, r.temp, r.tmin, r.tmax, r.rh,
                           r.rhmin, r.hourlyPrecip, r.pptamt, r.solar, r.ws, snow, r.dailyObs ? date.hour : -1);
        return true;
    }
    if (!r.dailyObs && !extremes)
        return false;
    if (r.dailyObs)
        model.UpdateDaily(date.year, date.month, date.day, date.dayOfYear, r.temp, r.tmin, r.tmax, r.rh, r.rhmin,
                          r.pptamt, r.ws, wx.m_FM_1, wx.m_FM_10, wx.m_FM_100, wx.m_FM_1000, wx.m_FuelTemperature,
                          snow);
    // The stored moistures are set after the daily update, so the indexes come from them and not
    // from what the update left. An hourly row gets here without any update. The four local
    // results are dropped; Take2016 reads the model's members.
    if (extremes) {
        constexpr double kNone = -999.0;
        model.SetMoistures(wx.m_FM_1, wx.m_FM_10, wx.m_FM_100, wx.m_FM_1000, wx.m_MCWood, wx.m_MCHerb,
                           wx.m_FuelTemperature);
        double sc, erc, bi, ic;
        model.CalcIndexes(int(r.ws), slope, &sc, &erc, &bi, &ic, kNone, kNone);
    }
    return true;
}

std::optional<double> BuiltInValue(int v, const WeatherRow& r, const CWxSet& wx, const RatedRow& out,
                                   CTarvex& tarvex, BuiltInRules rules)
{
    // The value is worked out before the test, even for an empty column. Cases 37, 38 and 44
    // therefore test first and return early.
    const auto unless = [](bool empty, double value) -> std::optional<double> {
        if (empty)
            return std::nullopt;
        return value;
    };
    // Emptiness is looked up by the field's address, so the member itself must be passed, and wx
    // must still stand on the row that r was read from.
    const auto column = [&wx, &unless](const void* field, double value) {
        return unless(wx.IsFieldNull(field), value);
    };
    switch (v) {
    case 0: return unless(r.tempNull, r.temp);
    case 1: return unless(r.tmaxNull || r.tminNull, (r.tmax + r.tmin) * 0.5);
    case 2: return unless(r.tminNull, r.tmin);
    case 3: return unless(r.tmaxNull, r.tmax);
    case 4: return unless(r.rhNull, r.rh);
    case 5: return unless(r.rhmaxNull || r.rhminNull, (r.rhmax + r.rhmin) * 0.5);
    case 6: return unless(r.rhminNull, r.rhmin);
    case 7: return unless(r.rhmaxNull, r.rhmax);
    case 8: return column(&wx.m_PPTAMT, wx.m_PPTAMT);
    case 9: return column(&wx.m_PPTDUR, wx.m_PPTDUR);
    case 10: return column(&wx.m_WS, wx.m_WS);
    case 22: return column(&wx.m_SnowFlag, wx.m_SnowFlag);
    case 23: return rules.emptyWindDirIsZero ? r.wdir : column(&wx.m_WDir, wx.m_WDir);
    case 24: return rules.sowAsStored ? column(&wx.m_SOW, wx.m_SOW) : double(out.sow);
    case 32: return column(&wx.m_GustDir, wx.m_GustDir);
    case 33: return column(&wx.m_GustSpd, wx.m_GustSpd);
    case 34: return column(&wx.m_SolarRadiation, wx.m_SolarRadiation);
    case 35: return column(&wx.m_WetFlag, wx.m_WetFlag);
    case 36: return unless(r.rhNull || r.tempNull, CalcDewPointTemp(int(r.rh), r.temp));
    case 37:
        if (r.rhminNull || r.tmaxNull)
            return std::nullopt;
        return CalcVPD(r.rhmin, r.tmax);
    case 38:
        if (r.tempNull || r.rhNull || r.tminNull || r.tmaxNull)
            return std::nullopt;
        return CalcVPDFromDewPoint(CalcDewPointTemp(int(r.rh), r.temp), double((wx.m_TmpMin + wx.m_TmpMax) / 2));
    // Below zero means not set, so a GSI of exactly 0 still counts as a value.
    case 39: return unless(out.gsi < 0, out.gsi);
    case 40: return column(&wx.m_CORCT2, wx.m_CORCT2);
    case 41: return column(&wx.m_HourlyPrecip, wx.m_HourlyPrecip);
    case 42: return unless(out.liveHerb < 0, out.liveHerb);
    case 43: return unless(out.liveWood < 0, out.liveWood);
    case 44:
        if (r.tempNull || r.rhNull || wx.IsFieldNull(&wx.m_WS))
            return std::nullopt;
        // The casts cut off fractions: a wind of 7.9 goes in as 7.
        return tarvex.iCalcFFWI(static_cast<short>(r.temp), static_cast<short>(r.rh),
                                static_cast<short>(double(wx.m_WS)));
    default:
        // 11 to 21 map to nfdrs[0] to nfdrs[10], and 25 to 31 below to canadian[0] to canadian[6],
        // so 27 gives the DC. Any other number without a case gives no value.
        if (v >= 11 && v <= 21)
            return out.nfdrs[v - 11];
        if (v >= 25 && v <= 31)
            return unless(!out.haveCanadian, out.canadian[v - 25]);
        return std::nullopt;
    }
}

bool ApplyYearStart(const std::map<int, CustomInit>& inits, int year, CTarvex& tarvex, Canadian* canadian,
                    short greenDay, double start1000, short startKBDI)
{
    const auto found = inits.find(year);
    bool used = false, nfdrsApplied = false;
    if (found != inits.end()) {
        const CustomInit& init = found->second;
        if (init.nfdrs) {
            tarvex.iSetAnnualInit(init.greenDay, init.start1000, init.startKBDI);
            used = nfdrsApplied = true;
        }
        // The two kinds of start are independent: a year with only Canadian values still gets the
        // station's own NFDRS start below, and the result is true. Without custom Canadian values
        // the calculator's start fields are left as they were.
        if (canadian && init.canadian) {
            canadian->m_nStartJulian = init.startUpDay;
            canadian->m_nStartYear = year;
            canadian->m_dStartFFMC = init.ffmc;
            canadian->m_dStartDMC = init.dmc;
            canadian->m_dStartDC = init.dc;
            used = true;
        }
    }
    if (!nfdrsApplied)
        tarvex.iSetAnnualInit(greenDay, start1000, startKBDI);
    return used;
}
