#pragma once

#include <QStringList>

class CWxSet;
class NFDRS2016Model;

// One weather row's values, with the stand-ins the ratings take for empty
// columns: Temp 0, RH and RHMin at least 1, the extremes -10000, the stick
// -1000 (also when the station does not use it), everything else 0.
struct WeatherRow
{
    bool tempNull = true, rhNull = true, tmaxNull = true, tminNull = true;
    bool rhmaxNull = true, rhminNull = true;
    double temp = 0, rh = 1, tmax = -10000, tmin = -10000, rhmax = -10000, rhmin = -10000;
    double pptamt = 0, hourlyPrecip = 0, solar = 0, ws = 0, wdir = 0, stick = -1000.0;
    long pptdur = 0, greenHerb = 0, greenShrub = 0, season = 0, snowFlag = 0, dailyObs = 0;
};

// The current row of the set.
WeatherRow ReadWeatherRow(const CWxSet& wx, bool useStick);

// The 2016 model's moistures a recomputed row keeps, in the order of
// MoistureColumns.
struct ModelMoistures
{
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fuelTemp = 0;
    float herb = 0, wood = 0;

    static ModelMoistures Of(const NFDRS2016Model& model);
};

// Writes the moistures into the set's current row (Edit, Update).
void WriteMoistures(CWxSet& wx, const ModelMoistures& m);
// The table columns WriteMoistures writes, in the order of ModelMoistures.
QStringList MoistureColumns(const CWxSet& wx);
