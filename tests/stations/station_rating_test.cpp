#include "climatology/clim_fixture.h"

#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"
#include "stations/StationRating.h"
#include "stations/WeatherRow.h"

#include <vector>

using climtest::Project;

namespace {

// A rating object that keeps the calls it got.
struct RecordingRating
{
    std::vector<int> init; // version, climate class, freeze day, green-up day, KBDI
    int fuelModel = -1;
    // Stays -1 when the setter was never called, which tells "no dormant day set" apart from any
    // real day of the year.
    int dormantDay = -1;

    // Keeps five of the twelve arguments, in the order they arrive: the freeze day comes before
    // the green-up day, so the expected lists read 289, 106 and not the other way round.
    void iInitialize(short version, short climateClass, short freezeJulian, short greenJulian, short, short,
                     short, short, double, double, short kbdiStart, double)
    {
        init = {version, climateClass, freezeJulian, greenJulian, kbdiStart};
    }
    // The model letter arrives as its character code, so it compares directly with 'T'.
    void iSetFuelModel(short letter, short) { fuelModel = letter; }
    void iSetJulianShrubDormant(short julian) { dormantDay = julian; }
};

// Callers that change WxStation do so before this call, so that the opened recordset reads the
// changed row.
std::unique_ptr<CSIGStationSet> OpenStation(Database* db, const QString& id)
{
    auto st = std::make_unique<CSIGStationSet>(db);
    st->m_strFilter = QStringLiteral("[StationID] = '%1'").arg(id);
    st->Open();
    return st;
}

} // namespace

TEST(StationRating, SeasonDaysAndDormantDayAsTheCallerAsks)
{
    // The season days and the dormant day are separate choices: without seasonDays both season
    // days are passed as 0, yet a station that uses its dormant date still gets day 306, November
    // 1 of the leap year 2000 (274 days to the end of September, 31 of October, plus 1).
    struct Case
    {
        bool seasonDays;
        QVariant useDormant, dormantDate;
        std::vector<int> init;
        int dormantDay;
    };
    // The fixture's station: climate class 2, green-up April 15, freeze
    // October 15 (day 106 and 289 of 2000).
    const Case cases[] = {
        {true, 0, QStringLiteral("2000-11-01 00:00:00"), {88, 2, 289, 106, 77}, -1},
        {false, 0, QVariant(), {88, 2, 0, 0, 77}, -1},
        {true, 1, QStringLiteral("2000-11-01 00:00:00"), {88, 2, 289, 106, 77}, 306},
        {false, 1, QStringLiteral("2000-11-01 00:00:00"), {88, 2, 0, 0, 77}, 306},
        {true, 1, QVariant(), {88, 2, 289, 106, 77}, -1}, // no date: no dormant day
        {true, QVariant(), QStringLiteral("2000-11-01 00:00:00"), {88, 2, 289, 106, 77}, -1},
    };
    for (const Case& c : cases) {
        Project p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("One"));
        // A null QVariant is bound as SQL NULL, which is how the cases without a date or without a
        // UseDormant value are stored.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET UseDormant = ?, DormantJulian = ?"),
                           {c.useDormant, c.dormantDate});
        const auto st = OpenStation(p.db(), QStringLiteral("ST1"));
        RecordingRating rating;
        Rating78Args args;
        args.fuelModel = 'T';
        args.version = 88;
        args.startKBDI = 77;
        args.seasonDays = c.seasonDays;
        InitStationRating78(rating, *st, args);
        EXPECT_EQ(rating.init, c.init) << c.seasonDays << " " << c.useDormant.toString().toStdString();
        EXPECT_EQ(rating.fuelModel, 'T');
        EXPECT_EQ(rating.dormantDay, c.dormantDay) << c.useDormant.toString().toStdString();
    }
}

TEST(StationRating, LiveFuelRowsAreAddedOnlyWhenTheCallerReadsThem)
{
    struct Case
    {
        bool set2016, readAlways;
        long rowsAfter;
    };
    // Either flag alone is enough to add the row to vtlLFI; with both off the setup must leave the
    // table without a row for the station.
    const Case cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 1}};
    for (const Case& c : cases) {
        Project p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("One"), QStringLiteral("Y"));
        const auto st = OpenStation(p.db(), QStringLiteral("ST1"));
        StationRatingOptions o;
        o.fuelModel = 'Y';
        o.set2016 = c.set2016;
        o.readLiveRowsAlways = c.readAlways;
        o.gsiKey = o.liveKey = QStringLiteral("ST1");
        CTarvex tarvex;
        NFDRS2016Model model;
        SetUpStationRating(p.db(), *st, o, tarvex, model);
        // Counted in the database after the setup, because the row is a side effect that neither
        // rating object is asked about here.
        const QVariant rows =
            p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlLFI] WHERE [SIG_Station] = 'ST1'"), {});
        EXPECT_EQ(rows.toLongLong(), c.rowsAfter) << c.set2016 << c.readAlways;
    }
}

TEST(StationRating, TheStationsMxdOverrideReachesTheRatingObject)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("One"));
    // Stores the override, opens the station again and runs the whole setup on new rating objects,
    // so nothing carries over from the previous call except the project.
    const auto mxdOf = [&](const QVariant& overrideValue) {
        p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET MXD_Override = ?"), {overrideValue});
        const auto st = OpenStation(p.db(), QStringLiteral("ST1"));
        StationRatingOptions o;
        o.rating78.fuelModel = 'G';
        o.set78 = true;
        CTarvex tarvex;
        NFDRS2016Model model;
        SetUpStationRating(p.db(), *st, o, tarvex, model);
        int sg[6], mxd, hd, scm;
        double load[8], wind[3];
        // The call hands everything back through twenty pointers, so all of them need storage even
        // though only mxd is used.
        tarvex.iGetFuelBed(&sg[0], &sg[1], &sg[2], &sg[3], &sg[4], &sg[5], &load[0], &load[1], &load[2],
                           &load[3], &load[4], &load[5], &load[6], &load[7], &mxd, &hd, &scm, &wind[0], &wind[1],
                           &wind[2]);
        return mxd;
    };
    // With a NULL override the fuel model's own value comes through; it serves as the baseline for
    // the checks below.
    const int modelMxd = mxdOf(QVariant());
    // Were the model's own value 33 already, the next check would pass even if the override never
    // arrived.
    EXPECT_NE(modelMxd, 33);
    EXPECT_EQ(mxdOf(33), 33);
    // A stored 0 counts as no override, just like NULL.
    EXPECT_EQ(mxdOf(0), modelMxd);
}

namespace {

// Every value of a read row with its name, so a comparison says which one differs.
std::vector<std::pair<std::string, double>> RowValues(const WeatherRow& r)
{
    // Flags become 0 or 1 and integers are cast, so one loop can compare all values. A field added
    // to WeatherRow must be added here too, or the comparisons will not see it.
    return {{"tempNull", r.tempNull},   {"rhNull", r.rhNull},
            {"tmaxNull", r.tmaxNull},   {"tminNull", r.tminNull},
            {"rhmaxNull", r.rhmaxNull}, {"rhminNull", r.rhminNull},
            {"temp", r.temp},           {"rh", r.rh},
            {"tmax", r.tmax},           {"tmin", r.tmin},
            {"rhmax", r.rhmax},         {"rhmin", r.rhmin},
            {"pptamt", r.pptamt},       {"hourlyPrecip", r.hourlyPrecip},
            {"solar", r.solar},         {"ws", r.ws},
            {"wdir", r.wdir},           {"stick", r.stick},
            {"pptdur", double(r.pptdur)},         {"greenHerb", double(r.greenHerb)},
            {"greenShrub", double(r.greenShrub)}, {"season", double(r.season)},
            {"snowFlag", double(r.snowFlag)},     {"dailyObs", double(r.dailyObs)}};
}

} // namespace

// The case with no columns expects a default-constructed WeatherRow, so the defaults of that type
// and what ReadWeatherRow gives for an empty row must stay the same.
TEST(WeatherRow, EmptyColumnsTakeTheirStandIns)
{
    struct Case
    {
        const char* state;
        std::vector<std::pair<const char*, QVariant>> columns;
        bool useStick;
        WeatherRow expected;
    };
    WeatherRow full;
    full.tempNull = full.rhNull = full.tmaxNull = full.tminNull = full.rhmaxNull = full.rhminNull = false;
    full.temp = 71;
    full.rh = 1;    // raised to 1
    full.rhmin = 1; // raised to 1
    full.rhmax = 60;
    full.tmax = 80;
    full.tmin = 50;
    full.pptamt = 0.25;
    full.hourlyPrecip = 0.125;
    full.solar = 650;
    full.ws = 12;
    full.wdir = 270;
    full.stick = 9.5;
    full.pptdur = 3;
    full.greenHerb = 40;
    full.greenShrub = 55;
    full.season = 2;
    full.snowFlag = 1;
    full.dailyObs = 1;
    // RH and RHMin go in as 0 but are expected as 1 in the full row; RHMax of 60 comes back
    // unchanged.
    const std::vector<std::pair<const char*, QVariant>> allColumns = {
        {"Temp", 71},    {"RH", 0},         {"RHMin", 0},         {"RHMax", 60},     {"TmpMax", 80},
        {"TmpMin", 50},  {"WDir", 270},     {"WS", 12},           {"PPTAMT", 0.25},  {"PPTDUR", 3},
        {"HourlyPrecip", 0.125}, {"GreenHerb", 40}, {"GreenShrub", 55}, {"Season", 2}, {"SnowFlag", 1},
        {"DailyObs", 1}, {"SolarRadiation", 650}, {"OMC10", 9.5}};
    // The row still holds 9.5 in OMC10; it is the useStick argument of false that makes the reader
    // give -1000 instead.
    WeatherRow noStick = full;
    noStick.stick = -1000; // a station without a stick
    WeatherRow windOnly;
    windOnly.ws = 12; // a missing direction leaves the speed as it is
    WeatherRow extremesOnly;
    // A null flag follows whether the column holds a value, not what the value is: TmpMax 0 clears
    // tmaxNull and is kept as 0.
    extremesOnly.tmaxNull = extremesOnly.rhminNull = false;
    extremesOnly.tmax = 0;
    extremesOnly.rhmin = 35;
    const Case cases[] = {
        {"every column empty", {}, true, WeatherRow()},
        {"every column given", allColumns, true, full},
        {"every column given, no stick used", allColumns, false, noStick},
        {"wind speed without direction", {{"WS", 12}}, true, windOnly},
        {"a zero extreme is a value", {{"TmpMax", 0}, {"RHMin", 35}}, true, extremesOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Project p;
        QStringList names = {QStringLiteral("StationID"), QStringLiteral("ObsDate")};
        QVariantList params = {QStringLiteral("ST1"), QStringLiteral("2001-06-01 13:00:00")};
        for (const auto& [name, value] : c.columns) {
            names << QString::fromLatin1(name);
            params << value;
        }
        // The first placeholder is written out and one more is added for each further name: with
        // WS alone there are three names, so two repeats give "?, ?, ?". Columns the case leaves
        // out are not named in the INSERT.
        p.db()->ExecuteSQL(QStringLiteral("INSERT INTO WXObs ([%1]) VALUES (?%2)")
                               .arg(names.join(QStringLiteral("], [")), QStringLiteral(", ?").repeated(names.size() - 1)),
                           params);
        CWxSet wx(p.db());
        wx.Open();
        // Stops here if the insert gave no row, as there would be no current record to read.
        ASSERT_FALSE(wx.IsEOF());
        const auto read = RowValues(ReadWeatherRow(wx, c.useStick));
        const auto expected = RowValues(c.expected);
        ASSERT_EQ(read.size(), expected.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_DOUBLE_EQ(read[i].second, expected[i].second) << read[i].first;
    }
}

TEST(WeatherRow, MoisturesWrittenBackAreReadAgainFromTheRow)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("One"));
    p.Daily(QStringLiteral("ST1"), 2001, 6, 1, 70, 30);
    CWxSet wx(p.db());
    wx.Open();
    // Filled by position, so the order of the fields in ModelMoistures matters.
    const ModelMoistures written{4.5, 6.25, 12.0, 18.5, 71.0, 95.3f, 120.7f};
    WriteMoistures(wx, written);

    // The columns are paired with the expected values by index, so MoistureColumns must list them
    // in the order of the values written.
    const QStringList columns = MoistureColumns(wx);
    ASSERT_EQ(columns.size(), 7);
    const QVariantList expected = {4.5, 6.25, 12.0, 18.5, 71.0, double(95.3f), double(120.7f)};
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant stored =
            p.db()->QueryValue(QStringLiteral("SELECT %1 FROM [WXObs] WHERE [StationID] = 'ST1'").arg(columns[i]), {});
        // Compared as float because the last two values are floats: 95.3f widened to double is not
        // exactly 95.3. The value is read by SQL, not from the recordset that wrote it, so it must
        // have reached the table.
        EXPECT_FLOAT_EQ(stored.toFloat(), expected[i].toFloat()) << columns[i].toStdString();
    }
}
