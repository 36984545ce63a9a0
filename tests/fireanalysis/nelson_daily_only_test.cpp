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
// in mm (code 2) and solar radiation, or with the solar radiation blank.
QByteArray Line(const char* when, char type, bool solar = true)
{
    std::string s = "W13452701" + std::string(when) + "00" + type +
                    "  56 46257 1010 56 48 71 46 0    3     22  352249 32 ";
    if (!solar)
        s.replace(64, 4, "    ");
    return QByteArray::fromStdString(s) + "\n";
}

struct Imported
{
    int rows = 0;
    int hourly = 0; // rows with an hourly amount
    QString firstHourly; // the first row's, "" when null
};

Imported ImportLines(Project& p, const std::vector<std::pair<const char*, char>>& lines, bool solar = true)
{
    QByteArray bytes;
    for (const auto& [when, type] : lines)
        bytes += Line(when, type, solar);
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


enum class NelsonRunKind { Report, Comparison, Series };

// Shows the one message of a refused run of that kind.
QString RefusalOf(Project& p, NelsonRunKind run)
{
    p.prompt.m_shown.clear();
    CNelsonDFM nelson(nullptr);
    nelson.m_pWorkingSet = p.ws.get();
    switch (run) {
    case NelsonRunKind::Report: nelson.RunNelsonReport(); break;
    case NelsonRunKind::Comparison: nelson.RunNelsonNfdrsComparison(false); break;
    case NelsonRunKind::Series: EXPECT_EQ(nelson.RunForFireAnalysis(nullptr, 17, false), -1); break;
    }
    EXPECT_EQ(p.prompt.m_shown.size(), 1u);
    return p.prompt.m_shown.empty() ? QString() : p.prompt.m_shown[0].text;
}

// Daily lines with solar radiation lack hourly records, and every run says
// so; hourly lines without solar radiation lack the solar radiation field.
TEST(NelsonDailyOnly, DailyLinesGetNoHourlyAmountAndTheRunsAreRefused)
{
    const QString hourlyMessage =
        QStringLiteral("Error: No valid weather records with Solar Radiation and Hourly Precip fields populated.\n\n"
                       "Station 452701 has no hourly records (rows with Hourly Precip) within the working set's "
                       "data years; the Nelson runs need hourly weather records.");
    const struct
    {
        char type; // 'O' daily lines, 'R' hourly lines
        bool solar;
        NelsonRunKind run;
        QString message;
    } cases[] = {
        {'O', true, NelsonRunKind::Report, hourlyMessage},
        {'O', true, NelsonRunKind::Comparison, hourlyMessage},
        {'O', true, NelsonRunKind::Series, hourlyMessage},
        {'R', false, NelsonRunKind::Report,
         QStringLiteral("Error: No valid weather records with Solar Radiation field populated.")},
        {'R', false, NelsonRunKind::Series,
         QStringLiteral("Error: No valid weather records with Solar Radiation field populated.")},
        {'R', false, NelsonRunKind::Comparison,
         QStringLiteral("Error: No valid weather records with Solar Radiation and Hourly Precip fields populated.")},
    };
    for (const auto& c : cases) {
        Project p;
        p.Station(QStringLiteral("452701"), QStringLiteral("Saddle Mountain"));
        const Imported imported = ImportLines(
            p, {{"2020070113", c.type}, {"2020070213", c.type}, {"2020070313", c.type}}, c.solar);
        EXPECT_EQ(imported.rows, 3);
        EXPECT_EQ(imported.hourly, c.type == 'R' ? 3 : 0);
        EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(SolarRadiation) FROM WXObs"), {}).toInt(),
                  c.solar ? 3 : 0);
        p.WorkingSet(QStringLiteral("452701"), 2020, 2020, "January", 1, "December", 31, "Daily");
        EXPECT_EQ(RefusalOf(p, c.run), c.message) << c.type << int(c.run);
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
