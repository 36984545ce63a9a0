#pragma once

#include "database/CSIGStationSet.h"
#include "database/common/DateWeatherHelpers.h"

#include <QString>

#include <cmath>

class CTarvex;
class Database;
class NFDRS2016Model;

// The station's start KBDI; 0 when it has none.
short StationStartKBDI(const CSIGStationSet& st);

// How a caller sets up a 1978/1988 rating object from a station.
struct Rating78Args
{
    char fuelModel = '\0';
    short version = 78; // 78 or 88
    short startKBDI = 0;
    bool seasonDays = true; // the station's freeze and green-up days, else day 0
};

// Initialises the rating object, sets its fuel model and the station's
// shrub dormant day when the station uses one. Any object with the rating
// library's calls will do.
template <class Rating>
void InitStationRating78(Rating& rating, const CSIGStationSet& st, const Rating78Args& a)
{
    const auto s = [](double v) { return static_cast<short>(v); };
    const short freezeDay = a.seasonDays ? s(GetDayOfYear(st.m_FreezeJulian)) : short(0);
    const short greenDay = a.seasonDays ? s(GetDayOfYear(st.m_GreenJulian)) : short(0);
    rating.iInitialize(a.version, s(st.m_ClimateCls), freezeDay, greenDay, s(std::trunc(st.m_LatDegrees)),
                       s(st.m_HerbAnnual), s(st.m_Deciduous), s(st.m_FM1Eq10), st.m_Start1000 - 5.0,
                       st.m_Start1000, a.startKBDI, st.m_AvgPrecip);
    rating.iSetFuelModel(a.fuelModel, 0);
    if (!st.IsFieldNull(&st.m_UseDormant) && !st.IsFieldNull(&st.m_DormantJulian) && st.m_UseDormant != 0 &&
        st.m_DormantJulian.GetStatus() == DateTime::valid)
        rating.iSetJulianShrubDormant(s(GetDayOfYear(st.m_DormantJulian)));
}

// What the callers' set-ups of a station's rating differ in.
struct StationRatingOptions
{
    char fuelModel = '\0'; // the 2016 model's
    Rating78Args rating78;
    bool set78 = false;   // the 1978/1988 rating object, with the station's MXD override
    bool set2016 = false; // the 2016 model with the station's live fuel parameters
    // The vtlLFI rows the live fuel parameters come from: the general
    // index's, and the herbaceous and woody ones'.
    QString gsiKey, liveKey;
    // The rows are read (and added when missing) even when the 2016 model
    // is not set up.
    bool readLiveRowsAlways = false;
};

// Sets up the 2016 model and the 1978/1988 rating object for one station,
// as the options say. Database errors throw DbException.
void SetUpStationRating(Database* db, const CSIGStationSet& st, const StationRatingOptions& o, CTarvex& tarvex,
                        NFDRS2016Model& model);

struct WeatherRow;

// A daily step of the 1978/1988 rating object and the indexes after it.
struct Rating78Day
{
    double mc1 = 0, mc10 = 0, mc100 = 0, mc1000 = 0, mcHerb = 0, mcWood = 0;
    int kbdi = 0;
    int sc = 0, bi = 0, ic = 0;
    double erc = 0;
};

// Steps the rating object through one daily row (first: it starts again)
// and rates it; sow and wetFlag are the station's choices for the row.
Rating78Day RateDay78(CTarvex& tarvex, const WeatherRow& r, bool first, long sow, long wetFlag, int dayOfYear,
                      int year, int slope);
