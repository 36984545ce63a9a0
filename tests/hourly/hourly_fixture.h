#pragma once

// A project with one station's hourly weather, for the hourly listing and
// the diurnal analysis: report clock, build id and report folder fixed,
// the text window replaced by a recorder.

#include "climatology/report_fixture.h"

#include "output/TextReport.h"

namespace hourlytest {

class HourlyProject : public climtest::ReportProject
{
public:
    HourlyProject()
    {
        m_savedOpener = SetTextReportOpener([this](const QString& path, const QString& title, bool) {
            openedPath = path;
            openedTitle = title;
            return true;
        });
    }
    ~HourlyProject() { SetTextReportOpener(m_savedOpener); }

    // An hourly observation; the daily flag is set at the station's
    // regular hour 13.
    void Hourly(const QString& id, int y, int m, int d, int hour, int minute, QVariant temp, QVariant rh,
                int ws = 5, int wdir = 180)
    {
        Insert("WXObs", {{"StationID", id},
                         {"ObsDate", QString::asprintf("%04d-%02d-%02d %02d:%02d:00", y, m, d, hour, minute)},
                         {"ObsType", QStringLiteral("R")},
                         {"Hour", hour},
                         {"DailyObs", hour == 13 ? 1 : 0},
                         {"Temp", temp},
                         {"RH", rh},
                         {"WS", ws},
                         {"WDir", wdir},
                         {"TmpMax", 85},
                         {"TmpMin", 50},
                         {"RHMax", 80},
                         {"RHMin", 15},
                         {"PPTAMT", 0.0},
                         {"PPTDUR", 0},
                         {"SOW", 0},
                         {"WetFlag", 0},
                         {"SnowFlag", 0}});
    }

    // Lets two rows of a station share a time (a daily and an hourly row
    // stored apart).
    void AllowRepeatedTimes() { db()->ExecuteSQL(QStringLiteral("DROP INDEX [WxObs.PK_Obs]"), {}); }

    QString openedPath, openedTitle;

private:
    TextReportOpener m_savedOpener;
};

} // namespace hourlytest
