/*
 * Carries one weather record between the database set and the ratings. Reading turns the set's
 * current row into plain numbers, replacing nulls by fixed values and flagging six of them.
 * Writing puts seven model results back in a single edit. Struct, write and column list name those
 * seven in the same order, so a change to one belongs in the others too.
 */
#include "stations/WeatherRow.h"

#include "database/CWxSet.h"
#include "models/NFDRS2016Model.h"

#include <algorithm>

WeatherRow ReadWeatherRow(const CWxSet& wx, bool useStick)
{
    WeatherRow r;
    // The set finds a column by the address of its bound member, so the address is passed and not
    // the value.
    const auto isNull = [&wx](const void* field) { return wx.IsFieldNull(field); };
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
    // The floor applies to stored values only: 0 becomes 1, while a null stays at -10000.
    r.rhmin = r.rhminNull ? -10000.0 : double(std::max<long>(wx.m_RHMin, 1));
    r.pptdur = isNull(&wx.m_PPTDUR) ? 0 : wx.m_PPTDUR;
    r.pptamt = isNull(&wx.m_PPTAMT) ? 0.0 : double(wx.m_PPTAMT);
    r.hourlyPrecip = isNull(&wx.m_HourlyPrecip) ? 0.0 : double(wx.m_HourlyPrecip);
    r.greenHerb = isNull(&wx.m_GreenHerb) ? 0 : wx.m_GreenHerb;
    r.greenShrub = isNull(&wx.m_GreenShrub) ? 0 : wx.m_GreenShrub;
    r.season = isNull(&wx.m_Season) ? 0 : wx.m_Season;
    r.ws = isNull(&wx.m_WS) ? 0.0 : double(wx.m_WS);
    r.wdir = isNull(&wx.m_WDir) ? 0.0 : double(wx.m_WDir);
    r.snowFlag = isNull(&wx.m_SnowFlag) ? 0 : wx.m_SnowFlag;
    r.dailyObs = isNull(&wx.m_DailyObs) ? 0 : wx.m_DailyObs;
    r.solar = isNull(&wx.m_SolarRadiation) ? 0.0 : double(wx.m_SolarRadiation);
    r.stick = useStick && !isNull(&wx.m_OMC10) ? double(wx.m_OMC10) : -1000.0;
    return r;
}

ModelMoistures ModelMoistures::Of(const NFDRS2016Model& model)
{
    // The values are matched to the fields by position, so this order must follow the struct.
    // Braces refuse an implicit narrowing, hence the casts to float.
    return {model.m_dMC1,
            model.m_dMC10,
            model.m_dMC100,
            model.m_dMC1000,
            model.m_dFuelTemp,
            static_cast<float>(model.m_dMCHerb),
            static_cast<float>(model.m_dMCWood)};
}

void WriteMoistures(CWxSet& wx, const ModelMoistures& m)
{
    // The assignments have to stay between Edit and Update, which open and store the row.
    wx.Edit();
    wx.m_FM_1 = m.fm1;
    wx.m_FM_10 = m.fm10;
    wx.m_FM_100 = m.fm100;
    wx.m_FM_1000 = m.fm1000;
    wx.m_FuelTemperature = m.fuelTemp;
    wx.m_MCHerb = m.herb;
    wx.m_MCWood = m.wood;
    wx.Update();
}

QStringList MoistureColumns(const CWxSet& wx)
{
    QStringList columns;
    for (const void* f : {static_cast<const void*>(&wx.m_FM_1), static_cast<const void*>(&wx.m_FM_10),
                          static_cast<const void*>(&wx.m_FM_100), static_cast<const void*>(&wx.m_FM_1000),
                          static_cast<const void*>(&wx.m_FuelTemperature),
                          static_cast<const void*>(&wx.m_MCHerb), static_cast<const void*>(&wx.m_MCWood)})
        columns << wx.GetWriteColumn(f);
    return columns;
}
