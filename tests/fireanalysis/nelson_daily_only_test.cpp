// A station with daily lines only has no hourly record: an FW13 import gives
// none of its lines an hourly amount, the first one included, so the Nelson
// runs refuse it instead of running its years as one hour.
#include "climatology/clim_fixture.h"

#include "exchange/Fw13Import.h"
#include "exchange/WxImportStations.h"
#include "fireanalysis/CNelsonDFM.h"
#include "platform/feedback/ProgressSink.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dailyonly {

using climtest::Project;

class TakeFirst : public WrccChooser
{
public:
    Choice Choose(const QString&, const QString&, const QString&) override { return First; }
};

// An FW13 line of station 452701 at "YYYYMMDDHH" with 24-hour precipitation
// in mm (code 2) and solar radiation.
QByteArray Line(const char* when, char type)
{
    std::string s = "W13452701" + std::string(when) + "00" + type +
                    "  56 46257 1010 56 48 71 46 0    3     22  352249 32 ";
    return QByteArray::fromStdString(s) + "\n";
}

struct Imported
{
    int rows = 0;
    int hourly = 0; // rows with an hourly amount
    QString firstHourly; // the first row's, "" when null
};

Imported ImportLines(Project& p, const std::vector<std::pair<const char*, char>>& lines)
{
    QByteArray bytes;
    for (const auto& [when, type] : lines)
        bytes += Line(when, type);
    const QString path = p.Folder() + QStringLiteral("/wx.fw13");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    NullProgressSink sink;
    TakeFirst chooser;
    WxImportContext ctx;
    ctx.pDb = p.db();
    ctx.pSink = &sink;
    ctx.pChooser = &chooser;
    EXPECT_EQ(ImportFw13File(ctx, path).errors, 0);

    Imported out;
    Database& db = *p.db();
    out.rows = db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE StationID = '452701'"), {}).toInt();
    out.hourly = db.QueryValue(QStringLiteral("SELECT COUNT(HourlyPrecip) FROM WXObs WHERE StationID = '452701'"),
                               {})
                     .toInt();
    out.firstHourly = db.QueryValue(QStringLiteral("SELECT HourlyPrecip FROM WXObs WHERE StationID = '452701' "
                                                   "ORDER BY ObsDate LIMIT 1"),
                                    {})
                          .toString();
    return out;
}


TEST(NelsonDailyOnly, DailyLinesGetNoHourlyAmountAndTheRunsAreRefused)
{
    Project p;
    p.Station(QStringLiteral("452701"), QStringLiteral("Saddle Mountain"));
    const Imported daily =
        ImportLines(p, {{"2020070113", 'O'}, {"2020070213", 'O'}, {"2020070313", 'O'}});
    EXPECT_EQ(daily.rows, 3);
    EXPECT_EQ(daily.hourly, 0);

    p.WorkingSet(QStringLiteral("452701"), 2020, 2020, "January", 1, "December", 31, "Daily");
    const struct
    {
        bool comparison;
        const char* message;
    } runs[] = {
        {false, "Error: No valid weather records with Solar Radiation field populated."},
        {true, "Error: No valid weather records with Solar Radiation and Hourly Precip fields populated."},
    };
    for (const auto& run : runs) {
        p.prompt.m_shown.clear();
        CNelsonDFM nelson(nullptr);
        nelson.m_pWorkingSet = p.ws.get();
        if (run.comparison)
            nelson.RunNelsonNfdrsComparison(false);
        else
            nelson.RunNelsonReport();
        ASSERT_EQ(p.prompt.m_shown.size(), 1u) << run.message;
        EXPECT_EQ(p.prompt.m_shown[0].text, QLatin1String(run.message));
    }
}

TEST(NelsonDailyOnly, AnHourlyRecordOpenedByItsObservationKeepsItsFirstAmount)
{
    Project p;
    p.Station(QStringLiteral("452701"), QStringLiteral("Saddle Mountain"));
    const Imported hourly =
        ImportLines(p, {{"2020070113", 'O'}, {"2020070114", 'R'}, {"2020070115", 'R'}});
    EXPECT_EQ(hourly.rows, 3);
    EXPECT_EQ(hourly.hourly, 3);
    EXPECT_FALSE(hourly.firstHourly.isEmpty());
}

} // namespace dailyonly
