#pragma once

// A started main program over a project with one station, ST1, holding one
// day of hours (50 F at midnight to 73 F at 23:00), and the working set on
// it: June 1 to July 31, 2010.
#include "shell/ShellFixture.h"

#include "database/CVantrelSet.h"
#include "platform/db/Database.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

#include <memory>

namespace onedaystation {

// Adds the station, its day of hours and the working set's description.
inline void AddStationDay(Database& db)
{
    db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, LatDegrees, ClimateCls, "
                                 "SlopeCls, GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, "
                                 "RegSchedObs) VALUES ('ST1', 'Alpha', 'G', 45, 2, 1, '2000-04-15 00:00:00', "
                                 "'2000-10-15 00:00:00', 100, 20, 20, 13)"),
                  {});
    for (int h = 0; h < 24; ++h)
        db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Hour, DailyObs, Temp, RH, WS) "
                                     "VALUES ('ST1', ?, ?, ?, ?, 40, 5)"),
                      {QString::asprintf("2010-07-01 %02d:00:00", h), h, h == 13 ? 1 : 0, 50 + h});
    db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2010, "
                                 "EndYear = 2010, StartMonth = 'June', StartDay = 1, EndMonth = 'July', "
                                 "EndDay = 31, PeriodLength = '7'"),
                  {});
}

// The project's database and working set; a test's SetUp opens the one,
// fills it and then calls OpenWorkingSet. Every window is closed at the end.
class OneDayStationTest : public ShellTest
{
protected:
    void TearDown() override
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        m_ws.reset();
        ShellTest::TearDown();
    }

    void OpenWorkingSet()
    {
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
    }

    Database m_db;
    std::unique_ptr<CVantrelSet> m_ws;
};

} // namespace onedaystation
