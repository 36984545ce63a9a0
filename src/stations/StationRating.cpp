/*
 * Prepares the fire danger rating objects from a station's catalogue row and rates single days
 * with the 1978/1988 one. SetUpStationRating runs first and, as its options say, fills the 2016
 * model, the 1978/1988 object or both; RateDay78 then steps the latter through daily rows.
 */
#include "stations/StationRating.h"

#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"
#include "shell/CVantrelApp.h"
#include "stations/CLFIengine.h"
#include "stations/WeatherRow.h"

short StationStartKBDI(const CSIGStationSet& st)
{
    return st.IsFieldNull(&st.m_StartKBDI) ? short(0) : static_cast<short>(st.m_StartKBDI);
}

void SetUpStationRating(Database* db, const CSIGStationSet& st, const StationRatingOptions& o, CTarvex& tarvex,
                        NFDRS2016Model& model)
{
    if (o.set2016 || o.readLiveRowsAlways) {
        // Building the three engines is what reads the vtlLFI rows, so they are built even when
        // just readLiveRowsAlways is set and the model stays untouched. The annual flag goes to
        // the herbaceous engine alone.
        const bool herbAnnual = st.m_HerbAnnual != 0;
        const CLFIengine gsi(db, 0, o.gsiKey, false);
        const CLFIengine herb(db, 1, o.liveKey, herbAnnual);
        const CLFIengine woody(db, 2, o.liveKey, false);
        if (o.set2016) {
            const char fm = o.fuelModel;
            model.Init(fm, int(st.m_SlopeCls), true, true, herbAnnual, st.m_KBDIThreshold, 0, st.m_LatDegrees,
                       st.m_AvgPrecip);
            model.SetFuelModel(fm);
            ApplyLFIParams(model, gsi, herb, woody);
            // The start value comes from rating78, so a caller must fill it even when set78 is
            // false.
            model.m_nKBDI = model.m_nPrevKBDI = model.m_nStartKBDI = o.rating78.startKBDI;
            model.SetSCM(int(st.GetSCM(fm)));
            model.SetHumidMXD(st.GetMXHumid(fm) != 0);
        }
    }
    if (o.set78) {
        InitStationRating78(tarvex, st, o.rating78);
        CVantrelApp::ApplyStationMXD(tarvex, &st);
    }
}

Rating78Day RateDay78(CTarvex& tarvex, const WeatherRow& r, bool first, long sow, long wetFlag, int dayOfYear,
                      int year, int slope)
{
    // The cast drops the fraction: 71.9 becomes 71.
    const auto s = [](double v) { return static_cast<short>(v); };
    Rating78Day d;
    double greenPct, x1000;
    int stage, wetOut;
    tarvex.iCalcMoistWetFlagSnowFlag(first ? 1 : 0, s(r.temp), s(r.rh), s(r.tmax), s(r.rhmax), s(r.tmin),
                                     s(r.rhmin), s(r.pptdur), r.pptamt, s(sow), r.stick, s(dayOfYear), s(year), 0,
                                     0, s(r.greenHerb), s(r.greenShrub), s(r.season), int(wetFlag),
                                     int(r.snowFlag), &d.mc1, &d.mc10, &d.mc100, &d.mc1000, &d.mcHerb, &d.mcWood,
                                     &stage, &greenPct, &x1000, &wetOut, &d.kbdi);
    double ros, flame;
    int fireClass;
    // Neither moistures nor weather other than wind are passed here, so the moisture step must
    // come first; iCalcIC in turn needs mc1 and sc.
    tarvex.iCalcIndexes(s(r.ws), s(slope), &ros, &d.sc, &d.erc, &flame, &fireClass, &d.bi);
    tarvex.iCalcIC(s(r.temp), s(sow), d.mc1, d.sc, &d.ic);
    return d;
}
