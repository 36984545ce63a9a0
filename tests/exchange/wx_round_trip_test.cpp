/*
 * Stores weather records for a daily and an hourly station, writes them through the export dialog
 * as fire weather or custom text, reads that text into a second database and compares the rows
 * column by column. The lists of columns say what each format is expected to bring back and how
 * exactly, so a loss the format makes unavoidable is written down there. A case runs in a fixed
 * order: empty the second database, export, import, compare. The last test begins one step earlier
 * and fills the first database from record text as well.
 */
#include "wx_round_trip_fixture.h"

#include "exchange/GenericImportFormat.h"
#include "exchange/GenericWxImport.h"
#include "exchange/WxExport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using roundtrip::Carried;
using roundtrip::kDaily;
using roundtrip::kHourly;

// Appends the parts in the order given and drops no duplicates, so a column named in two parts
// would be listed twice; the parts joined below share none.
std::vector<Carried> Join(std::initializer_list<std::vector<Carried>> parts)
{
    std::vector<Carried> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What both fire weather records carry: the wet flag has no blank, the
// 10-hour stick whole numbers.
const std::vector<Carried> kFireWeather = {
    {"StationID", -1}, {"ObsDate", -1}, {"ObsType", -1}, {"Hour"},
    {"SOW"},           {"Temp"},        {"RH"},          {"WDir"},
    {"CORCT2"},        {"WS"},          {"OMC10"},       {"TmpMax"},
    {"TmpMin"},        {"RHMax"},       {"RHMin"},       {"WetFlag", 0, true},
    {"GreenHerb"},     {"GreenShrub"},  {"Season"},      {"SolarRadiation"}};
// Kept apart from the list above because only the FW13 cases expect these columns back; the FW9
// cases leave them out.
const std::vector<Carried> kGustsAndSnow = {{"GustDir"}, {"GustSpd"}, {"SnowFlag"}};
// 24-hour amounts in thousandths, none written as 0; a daily record gets no
// hourly amount back.
const std::vector<Carried> kDayRain = {
    {"PPTDUR", 0, true}, {"PPTAMT", 3, true}, {"HourlyPrecip", 3}};
// Hourly amounts, none written as 0; the 24-hour figures made again from them.
const std::vector<Carried> kHourRain = {{"HourlyPrecip", 3, true}, {"PPTDUR"}, {"PPTAMT", 3}};

class WxRoundTrips : public roundtrip::WxRoundTrip
{
protected:
    // The second database lives as long as the test, not the case, so without this the rows of an
    // earlier case would still be there when the next one is compared. Stations go as well as
    // observations.
    void ClearBack()
    {
        m_back.ExecuteSQL(QStringLiteral("DELETE FROM [WxStation]"));
        m_back.ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
    }
};

TEST_F(WxRoundTrips, FireWeatherRecordsComeBackRowByRow)
{
    AddDailyStation(true);
    AddHourlyStation(true);
    // Clicks the control as a user would, so the dialog's own handling of the choice runs too. A
    // case with no function exports FW13, the default.
    const auto fw9 = [](CWxExportDialog& dlg) { dlg.m_wndFw9->click(); };
    struct Case
    {
        const char* name;
        const char* station;
        std::function<void(CWxExportDialog&)> choose; // empty: the dialog's defaults
        std::vector<Carried> columns;
    } cases[] = {
        {"FW13 of daily records", kDaily, {}, Join({kFireWeather, kGustsAndSnow, kDayRain})},
        {"FW13 of hourly records", kHourly, {}, Join({kFireWeather, kGustsAndSnow, kHourRain})},
        {"FW9 of daily records", kDaily, fw9, Join({kFireWeather, kDayRain})},
        // FW9 has no hourly amounts: the 24-hour ones go and come back.
        {"FW9 of hourly records", kHourly, fw9,
         Join({kFireWeather, {{"PPTDUR", 0, true}, {"PPTAMT", 3, true}}})},
    };
    for (const Case& c : cases) {
        ClearBack();
        const QString path = Export(c.station, "out.fw", c.choose);
        // ASSERT ends the whole test here, so the later cases do not run; the name in the message
        // tells which case failed.
        ASSERT_FALSE(path.isEmpty()) << c.name;
        // The same call reads the FW9 text; no format is passed to it.
        ImportFw13(path);
        ExpectSameRows(c.station, c.columns, c.name);
    }
}

// The custom text read by the generic import with the same columns. The
// import sets the type by the hour, so the type is not compared; amounts
// carry hundredths.
const std::pair<int, int> kCustomColumns[] = {
    {0, kWxStationID},  {1, kWxObsDate},     {2, kWxObsTime},       {4, kWxSOW},
    {5, kWxTemp},       {6, kWxRH},          {7, kWxPPTAMT},        {8, kWxPPTDUR},
    {9, kWxWindSpeed},  {11, kWxWindDir},    {12, kWxTmpMax},       {13, kWxTmpMin},
    {14, kWxRHMax},     {15, kWxRHMin},      {16, kWxSeason},       {17, kWxOMC10},
    {18, kWxGreenHerb}, {19, kWxGreenShrub}, {20, kWxWetFlag},      {21, kWxSolarRadiation},
    {22, kWxGustSpd},   {23, kWxGustDir},    {24, kWxHourlyPrecip}, {27, kWxSnowFlag}};
// CORCT2 is compared although no pair above names it, so it has to come out equal without a column
// of its own. No entry is marked as lacking a blank, unlike the wet flag and the rain amounts of
// the fire weather lists: here a missing amount must come back missing, not as 0.
const std::vector<Carried> kCustomCarried = {
    {"StationID", -1}, {"ObsDate", -1}, {"Hour"},
    {"SOW"},           {"Temp"},        {"RH"},
    {"PPTAMT", 2},     {"PPTDUR"},      {"WS"},
    {"WDir"},          {"CORCT2"},      {"TmpMax"},
    {"TmpMin"},        {"RHMax"},       {"RHMin"},
    {"Season"},        {"OMC10", 2},    {"GreenHerb"},
    {"GreenShrub"},    {"WetFlag"},     {"SolarRadiation"},
    {"GustSpd"},       {"GustDir"},     {"HourlyPrecip", 2},
    {"SnowFlag"}};

class CustomRoundTrips : public WxRoundTrips
{
protected:
    // Runs the custom round trip for both stations with one list of columns. The caller must have
    // added both stations first.
    void ExpectBothStationsBack()
    {
        // The two lists must stay parallel: an entry of the first is the column written at that
        // place, the same entry of the second the field it is read into. The pair {4, kWxSOW}, for
        // example, is the fourth entry of both.
        std::vector<int> exported, imported;
        for (const auto& [custom, generic] : kCustomColumns) {
            exported.push_back(custom);
            imported.push_back(generic);
        }
        for (const char* station : {kDaily, kHourly}) {
            ClearBack();
            const QString path = Export(station, "out.txt",
                                        [&](CWxExportDialog& dlg) { ChooseCustom(dlg, exported); });
            ASSERT_FALSE(path.isEmpty()) << station;
            ImportGeneric(path, imported);
            ExpectSameRows(station, kCustomCarried, station);
        }
    }
};

TEST_F(CustomRoundTrips, CustomTextComesBackRowByRow)
{
    AddDailyStation(false);
    AddHourlyStation(false);
    ExpectBothStationsBack();
}

// A null is written as its field's blanks.
TEST_F(CustomRoundTrips, CustomTextBlanksComeBackEmpty)
{
    // True instead of false is the only difference from the test above: these records hold nulls,
    // which must come back as nulls.
    AddDailyStation(true);
    AddHourlyStation(true);
    ExpectBothStationsBack();
}

// Cuts of the real files: daily records with 24-hour amounts in millimetres,
// hourly ones with hourly amounts in millimetres and gusts from the north.
const char kRealDaily[] =
    "W13452701201101191300O  45 65271  519 45 27 96 65 0    0     22  363231 11 \n"
    "W13452701201101201300O  38 82 37  319 46 30 96 62 0    0     22  222289  5 \n"
    "W13452701201101211300O  37 96 26  525 40 25 98 79 1    1     22  209341  9 \n"
    "W13452701201101221300O  41 90303  024 47 27 95 55 0    0     22   67 39  2 \n"
    "W13452701201101231300O  40 99228  427 42 38 99 94 7    7     22   34250  5 \n"
    "W13452701201101241300O  43100338  127 43 38100 95 3    3     22  179 33  7 \n"
    "W13452701201101251300O  53 67 77  225 57 34100 53 1    1     22  450259  8 \n"
    "W13452701201101261300O  45 87 13  323 54 35 97 61 1    1     22  284  8  6 \n"
    "W13452701201101271300O  52 49 90  315 52 33 97 49 0    0     22  358116  7 \n"
    "W13452701201101281300O  45 92356  427 52 36 98 48 3    3     22  126337  7 \n"
    "W13452701201101291300O  38 99 33  227 49 27 99 70 0    0     22   67 32  4 \n";
// Two runs of hours without a gap: 20:00 on 2 January 2020 to 11:00 the next day, across midnight,
// and 00:00 to 08:00 on 9 September. The 24-hour figures are made from the hourly amounts, so
// taking out a line can change the figures of later hours too.
const char kRealHourly[] =
    "W13452918202001022000R  32 97133  2   43 31 97 44 0    0     24    0228  6 \n"
    "W13452918202001022100R  32 98111  4   43 31 98 44 0    0     24    0124  5 \n"
    "W13452918202001022200R  32 99134  3   43 31 99 44 0    0     24    0134  6 \n"
    "W13452918202001022300R  32 99118  4   43 31 99 44 0    0     24    0130  8 \n"
    "W13452918202001030000R  32 99106  4   43 31 99 44 0    0     24    0127  7 \n"
    "W13452918202001030100R  32 99106  3   43 31 99 44 0    0     24    0119  7 \n"
    "W13452918202001030200R  33 99104  4   43 31 99 44 0    0     24    0121  7 \n"
    "W13452918202001030300R  34 99122  4   43 31 99 44 0    0     24    0118  8 \n"
    "W13452918202001030400R  34 98 46  2   43 31 99 44 0    0     24    0137  9 \n"
    "W13452918202001030500R  34 99112  2   43 31 99 44 0    0     24    0 64  7 \n"
    "W13452918202001030600R  36 99108  4   43 31 99 44 0    0     24    0119  8 \n"
    "W13452918202001030700R  37 95104  4   43 31 99 44 1    2     24    0122 10 \n"
    "W13452918202001030800R  38 92138  4   43 32 99 44 1    1     24    2137 10 \n"
    "W13452918202001030900R  40 89140  5   43 32 99 44 1    1     24   29116 11 \n"
    "W13452918202001031000R  43 80129  5   43 32 99 44 0    0     24  149136  9 \n"
    "W13452918202001031100R  45 77126  4   45 32 99 44 0    0     24  240117  9 \n"
    "W13452918202009090000R  51 38 89  1   71 43 43 17 0    0     24    0159  3 \n"
    "W13452918202009090100R  49 44 39  2   71 43 44 17 0    0     24    0 29  5 \n"
    "W13452918202009090200R  49 45  2  2   71 43 45 17 0    0     24    0 21  5 \n"
    "W13452918202009090300R  46 52 35  2   71 43 52 17 0    0     24    0102  3 \n"
    "W13452918202009090400R  45 61 68  1   71 43 61 17 0    0     24    0350  4 \n"
    "W13452918202009090500R  44 65 63  1   71 43 65 17 0    0     24    0 66  2 \n"
    "W13452918202009090600R  44 62 43  2   71 44 65 17 0    0     24   13360  3 \n"
    "W13452918202009090700R  52 48194  1   71 44 65 17 0    0     24  138341  4 \n"
    "W13452918202009090800R  57 44231  3   71 44 65 17 0    0     24  294229  4 \n";

// The rows compared are those the first import stored, not the text itself. The test therefore
// shows that a record survives export and a second import, not that the first reading was right.
TEST_F(WxRoundTrips, RealRecordsComeBackWithTheirRain)
{
    struct Case
    {
        const char* name;
        const char* lines;
        const char* station;
        // The hourly list has no PPTAMT. Three hours of 0.0394, for example, are each written as
        // 0.039 and sum to 0.117, while their unrounded sum of 0.1182 would be written as 0.118.
        std::vector<Carried> columns;
    } cases[] = {
        {"daily", kRealDaily, "452701", Join({kFireWeather, kGustsAndSnow, kDayRain})},
        // 24-hour sums of amounts rounded hour by hour may differ in the last place.
        {"hourly", kRealHourly, "452918",
         Join({kFireWeather, kGustsAndSnow, {{"HourlyPrecip", 3, true}, {"PPTDUR"}}})},
    };
    for (const Case& c : cases) {
        // Only the second database is emptied. The first still holds the daily records during the
        // hourly case, and the station number keeps the two apart.
        ClearBack();
        Import(WriteFile("real.fw13", QByteArray(c.lines)));
        // Without this check a failed first import could leave no rows on either side, and the
        // comparison would have nothing to find. The log in the message helps to tell why.
        ASSERT_FALSE(Rows(m_db, c.station, c.columns).empty()) << c.name << Log().toStdString();
        const QString path = Export(c.station, "real-out.fw13");
        ASSERT_FALSE(path.isEmpty()) << c.name;
        ImportFw13(path);
        ExpectSameRows(c.station, c.columns, c.name);
    }
}

} // namespace
