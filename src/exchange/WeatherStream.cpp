/*
 * Writes weather rows as fixed-width stream records, by two routes that share WxsHeader, WxsLine
 * and WxsCloudCover. ExportWxsFile takes the record set as its caller has it; on the other route
 * OpenWorkingSetStream filters and sorts the set before WriteWorkingSetStream walks it. Both read
 * the station once, ahead of the rows, since its elevation goes into the header and its elevation
 * and latitude into the cloud estimate. They treat gaps differently: a null wind or precipitation
 * drops the row in the first and becomes kMissing in the second.
 */
#include "exchange/WeatherStream.h"

#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "exchange/ClearSky.h"
#include "exchange/ExportFiles.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kMissing = -9999;

} // namespace

WxsStation ReadWxsStation(Database& db, const QString& stationID)
{
    WxsStation station;
    const QVariant elevation = db.QueryValue(
        QStringLiteral("SELECT [Elevation] FROM [WxStation] WHERE [StationID] = ?"), {stationID});
    const QVariant latitude = db.QueryValue(
        QStringLiteral("SELECT [LatDegrees] FROM [WxStation] WHERE [StationID] = ?"), {stationID});
    if (!elevation.isNull())
        station.elevation = elevation.toLongLong();
    if (!latitude.isNull())
        station.latitude = latitude.toDouble();
    return station;
}

int WxsCloudCover(bool solarNull, double solar, bool precipNull, double precip, int year, int month,
                  int day, int hour, int minute, const WxsStation& station)
{
    // Rain decides first: a wet hour is 100 even without a solar reading, while a dry hour without
    // one is 0.
    const bool raining = !precipNull && precip > 0.0;
    if (solarNull || raining)
        return raining ? 100 : 0;
    const double clear = ClearSkySolarRadiationForDate(year, month, day, hour, minute,
                                                       double(station.elevation), 0.0, 0.0,
                                                       station.latitude);
    // With little or no sun expected, as at night, the ratio below would mean nothing or divide by
    // zero, so the hour counts as clear.
    if (clear <= 100.0)
        return 0;
    // A reading of 600 where 800 is expected gives 100 - 75 = 25. A reading above the expected
    // value turns negative and is clamped to 0.
    const double cover = std::trunc(100.0 - 100.0 * solar / clear);
    return static_cast<int>(std::clamp(cover, 0.0, 100.0));
}

std::string WxsHeader(long elevation, bool gusts)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "RAWS_ELEVATION: %ld\r\n", elevation);
    std::string s = buf;
    s += gusts ? "RAWS_WINDS: Gust\r\n" : "RAWS_WINDS: Ave\r\n";
    s += "RAWS_UNITS: English\r\n\r\n";
    s += "Year  Mth  Day   Time    Temp     RH    HrlyPcp   WindSpd  WindDir CloudCov\r\n";
    return s;
}

std::string WxsLine(int year, int month, int day, int time, int temp, int rh, double precip,
                    int windSpeed, int windDir, int cloudCover)
{
    // Time is padded with zeros, so 530 prints as 0530. A missing precipitation prints as
    // -9999.00, which just fills its eight characters.
    return CFormatStd("%4d   %2d   %2d   %04d    %4d   %4d   %8.2f   %6d  %6d  %4d", year, month,
                      day, time, temp, rh, precip, windSpeed, windDir, cloudCover);
}

bool ExportWxsFile(CWxSet& rs, const QString& path, bool gusts, long* written, QString* error)
{
    return FillExportFile(path, written, error, [&](ExportFile& file) {
        long count = 0;
        const bool any = !rs.IsBOF() || !rs.IsEOF();
        // Created before the first move, so that it holds the caller's row and not the first one.
        KeepCurrentRow keep(rs);
        // The station of the current row (of the first when none is current).
        if (any && (rs.IsBOF() || rs.IsEOF()))
            rs.MoveFirst();
        WxsStation station;
        // Has to come before the rewind below, which would replace the caller's station with that
        // of the first row. An empty set keeps the zero defaults and still gets a header.
        if (any)
            station = ReadWxsStation(*rs.m_pDatabase, rs.m_StationID);
        file.Write(WxsHeader(station.elevation, gusts));
        if (any)
            rs.MoveFirst();
        for (; any && !rs.IsEOF(); rs.MoveNext()) {
            // WS and CORCT2 are required even when gusts are written in their place.
            if (rs.IsFieldNull(&rs.m_ObsDate) || rs.IsFieldNull(&rs.m_Temp) ||
                rs.IsFieldNull(&rs.m_RH) || rs.IsFieldNull(&rs.m_HourlyPrecip) ||
                rs.IsFieldNull(&rs.m_WS) || rs.IsFieldNull(&rs.m_CORCT2))
                continue;
            int speed = int(rs.m_WS);
            int dir = int(rs.m_CORCT2);
            if (gusts) {
                // One unusable gust value discards both speed and direction, but the row is still
                // written.
                if (rs.IsFieldNull(&rs.m_GustSpd) || rs.IsFieldNull(&rs.m_GustDir) ||
                    rs.m_GustSpd > 100 || rs.m_GustDir > 360) {
                    speed = kMissing;
                    dir = kMissing;
                } else {
                    speed = int(rs.m_GustSpd);
                    dir = int(rs.m_GustDir);
                }
            }
            const DateTime& d = rs.m_ObsDate;
            const int y = d.GetYear(), m = d.GetMonth(), day = d.GetDay();
            const int h = d.GetHour(), min = d.GetMinute();
            const int cloud =
                WxsCloudCover(rs.IsFieldNull(&rs.m_SolarRadiation), double(rs.m_SolarRadiation),
                              false, double(rs.m_HourlyPrecip), y, m, day, h, min, station);
            // An observation at 14:35 gives 1435. A humidity of 0 is raised to 1.
            std::string line =
                WxsLine(y, m, day, h * 100 + min, int(rs.m_Temp), int(std::max(rs.m_RH, 1L)),
                        double(rs.m_HourlyPrecip), speed, dir, cloud);
            line += "\r\n";
            if (!file.Write(line))
                break;
            ++count;
        }
        return count;
    });
}

long OpenWorkingSetStream(CWxSet& rs, const CVantrelSet& workingSet)
{
    QString clause;
    workingSet.BuildAnnualFilter(clause, QStringLiteral("ObsDate"), false, false);
    // The parentheses keep an OR inside the clause from escaping the station condition. Filling
    // both places in one arg call leaves a percent sign in the clause untouched.
    rs.m_strFilter = QStringLiteral("(%1) and [StationID] = %2")
                         .arg(clause, SqlQuote(workingSet.m_SIGStation));
    // WriteWorkingSetStream relies on this order to recognise repeats.
    rs.m_strSort = QStringLiteral("[ObsDate]");
    if (rs.IsOpen())
        rs.Requery();
    else
        rs.Open();
    if (rs.IsEOF())
        return 0;
    return rs.GetRecordCount();
}

// Expects rs open with at least one row, in ObsDate order.
bool WriteWorkingSetStream(CWxSet& rs, const QString& stationID, const QString& path, bool gusts,
                           long* written, QString* error)
{
    return FillExportFile(
        path, written, error,
        [&](ExportFile& file) {
            long count = 0;
            const WxsStation station = ReadWxsStation(*rs.m_pDatabase, stationID);
            file.Write(WxsHeader(station.elevation, gusts));
            bool bAny = false;
            DateTime last;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                if (rs.IsFieldNull(&rs.m_Temp) || rs.IsFieldNull(&rs.m_RH) ||
                    rs.IsFieldNull(&rs.m_ObsDate))
                    continue;
                const DateTime& d = rs.m_ObsDate;
                // Not later than the last written (within half a second): a repeat.
                if (bAny && d.m_dt - last.m_dt < kHalfSecond)
                    continue;
                // These must refer to the fields themselves, because the null tests below go by
                // address. Speed and direction are judged separately here, and gusts have no upper
                // limit.
                const long& spd = gusts ? rs.m_GustSpd : rs.m_WS;
                const long& dir = gusts ? rs.m_GustDir : rs.m_CORCT2;
                const bool pcpNull = rs.IsFieldNull(&rs.m_HourlyPrecip);
                const int y = d.GetYear(), m = d.GetMonth(), day = d.GetDay(), h = d.GetHour();
                const int cloud = WxsCloudCover(
                    rs.IsFieldNull(&rs.m_SolarRadiation), double(rs.m_SolarRadiation), pcpNull,
                    double(rs.m_HourlyPrecip), y, m, day, h, d.GetMinute(), station);
                // Minutes are dropped from Time but still count in the cloud estimate: 14:35 gives
                // 1400.
                std::string line =
                    WxsLine(y, m, day, h * 100, int(rs.m_Temp), rs.m_RH < 2 ? 1 : int(rs.m_RH),
                            pcpNull ? double(kMissing) : double(rs.m_HourlyPrecip),
                            rs.IsFieldNull(&spd) ? kMissing : int(spd),
                            rs.IsFieldNull(&dir) ? kMissing : int(dir), cloud);
                line += "\r\n";
                if (!file.Write(line))
                    break;
                ++count;
                // Only a written row moves this mark, so an incomplete row does not block a
                // complete one for the same time. It is a copy, since d refers to the field that
                // changes with the row.
                last = d;
                bAny = true;
            }
            return count;
        },
        QStringLiteral("ERROR:  Can not create output file:\n%1").arg(path));
}
