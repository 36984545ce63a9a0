/*
 * Checks the text that weather observations turn into on export, and the rules that stop an export
 * from losing rain. Tests put rows into the fixture's database, open them as a CWxSet and hand the
 * current row to a line function for FW13, FW9 or a custom layout. The precipitation tests scan a
 * whole set for rows that a choice cannot carry, then check the preselected choice and the refusal
 * text built from that scan. The last tests write files through WriteWxLines, which takes the line
 * function as a parameter, and check row count, line ends, the set's position and failures.
 */
#include "export_fixture.h"

#include "exchange/WxExport.h"

namespace {

using exporttest::Values;

class WxExportLines : public exporttest::ExportDb
{
protected:
    // The first row of a one-row set made of values.
    std::unique_ptr<CWxSet> Row(const Values& values, const char* when = "2023-07-01 13:00:00")
    {
        // Clears what an earlier call left, so a loop over cases has its own row as the first and
        // only one each time.
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
        AddObs(when, values);
        return OpenWx();
    }

    // The hourly amount (0.05) and the 24-hour figures (0.25 over 4) differ on purpose, so a line
    // shows which of them it was made from. CORCT2 is left out, which makes the wind direction
    // come from the WDir code unless a case adds an azimuth.
    static Values Full()
    {
        return {{"ObsType", "R"},     {"SOW", 1},          {"Temp", 85},        {"RH", 0},
                {"WDir", 3},          {"WS", 8},           {"OMC10", 5.4},      {"TmpMax", 90},
                {"TmpMin", 60},       {"RHMax", 80},       {"RHMin", 0},        {"HourlyPrecip", 0.05},
                {"PPTDUR", 4},        {"PPTAMT", 0.25},    {"WetFlag", 1},      {"GreenHerb", 5},
                {"GreenShrub", 10},   {"Season", 3},       {"SolarRadiation", 850},
                {"GustDir", 200},     {"GustSpd", 15},     {"SnowFlag", 0}};
    }
    // Works on a copy, so calls can be nested to change several columns. A null value stays in the
    // map as an entry of its own and replaces the one from Full().
    static Values With(Values v, const char* column, const QVariant& value)
    {
        v[QString::fromLatin1(column)] = value;
        return v;
    }
};

// Columns first..last (1-based) of a line.
std::string Cols(const std::string& line, int first, int last)
{
    // Both ends are included: columns 50 to 56 become substr(49, 7). A line shorter than first - 1
    // characters makes substr throw.
    return line.substr(size_t(first - 1), size_t(last - first + 1));
}

TEST_F(WxExportLines, Fw13FullRecord)
{
    const auto rs = Row(Full());
    const std::string line = Fw13Line(*rs, 0);
    // With choice 0 the rain is the hour's: duration 1 and 0.05 in thousandths, " 1   50", in
    // columns 50 to 56, and code 3 in column 63. OMC10 5.4 is written as " 5", and WDir 3 as 90.
    EXPECT_EQ(line, "W13100001202307011300R1 85  1 90  8 5 90 60 80  1 1   50Y 510233 850200 15N");
    EXPECT_EQ(line.size(), 75u);
    // The 24-hour choice writes the day's duration and amount and code 1.
    const std::string daily = Fw13Line(*rs, 1);
    EXPECT_EQ(Cols(daily, 50, 56), " 4  250");
    EXPECT_EQ(Cols(daily, 63, 63), "1");
    EXPECT_EQ(daily.size(), 75u);
}

// Each case changes the full record in one respect and looks only at the columns that this
// affects.
TEST_F(WxExportLines, Fw13ColumnsByCase)
{
    const QVariant null;
    struct Case
    {
        const char* name;
        Values values;
        // Second argument of Fw13Line: 0 takes the hourly amount, 1 the 24-hour amount and
        // duration.
        int precip;
        // Column range to compare, 1-based with both ends included, as Cols takes it.
        int first, last;
        const char* expected;
    } cases[] = {
        {"R row code 3 is 90 degrees", With(Full(), "CORCT2", null), 0, 30, 32, " 90"},
        {"azimuth wins over the code", With(Full(), "CORCT2", 95), 0, 30, 32, " 95"},
        {"code 1 is north", With(Full(), "WDir", 1), 0, 30, 32, "360"},
        {"O row keeps its code", With(Full(), "ObsType", "O"), 0, 30, 32, "  3"},
        {"no direction at all", With(Full(), "WDir", null), 0, 30, 32, "   "},
        {"zero code stays zero", With(Full(), "WDir", 0), 0, 30, 32, "  0"},
        {"RH null", With(Full(), "RH", null), 0, 27, 29, "   "},
        {"RH 0 written as 1", Full(), 0, 27, 29, "  1"},
        {"no hourly amount", With(Full(), "HourlyPrecip", null), 0, 50, 56, " 0    0"},
        {"dry hour", With(Full(), "HourlyPrecip", 0.0), 0, 50, 56, " 0    0"},
        {"no daily amount", With(With(Full(), "PPTAMT", null), "PPTDUR", null), 1, 50, 56, " 0    0"},
        {"wet flag 0", With(Full(), "WetFlag", 0), 0, 57, 57, "N"},
        {"wet flag null", With(Full(), "WetFlag", null), 0, 57, 57, " "},
        {"snow flag 1", With(Full(), "SnowFlag", 1), 0, 75, 75, "Y"},
        {"no gusts", With(With(Full(), "GustDir", null), "GustSpd", null), 0, 69, 74, "      "},
        {"a gust from the north as the reader reads it back", With(Full(), "GustDir", 0), 0, 69, 74, "360 15"},
        {"no 10-hour stick", With(Full(), "OMC10", null), 0, 36, 37, "  "},
    };
    for (const Case& c : cases) {
        const auto rs = Row(c.values);
        const std::string line = Fw13Line(*rs, c.precip);
        // The fields have no separators, so a missing value must leave blanks of its full width; a
        // shorter field would shift every column after it.
        EXPECT_EQ(line.size(), 75u) << c.name;
        EXPECT_EQ(Cols(line, c.first, c.last), c.expected) << c.name;
    }
}

TEST_F(WxExportLines, Fw9RecordWhateverThePrecipitationChoice)
{
    const auto rs = Row(Full());
    // FW9 has no choice to pass: it takes the 24-hour figures, " 4  250" with code 1 in column 63,
    // although the row has an hourly amount too. The line ends after the solar radiation, at
    // column 68, without gusts or snow flag.
    EXPECT_EQ(Fw9Line(*rs), "W98100001202307011300R1 85  1 90  8 5 90 60 80  1 4  250Y 510213 850");
    const auto empty = Row({{"ObsType", "O"}});
    // With nothing but a type, the rain is still written as zeros and the "21" of columns 62 and
    // 63 stays, while the other fields are blank. The pieces add up to the same 68 columns: 22 +
    // 27 + 8 + 4 + 2 + 5.
    EXPECT_EQ(Fw9Line(*empty), "W98100001202307011300O" + std::string(27, ' ') + " 0    0 " +
                                   std::string(4, ' ') + "21" + std::string(5, ' '));
}

TEST_F(WxExportLines, CustomLineFollowsChosenFieldsAndFormats)
{
    const auto rs = Row(Full());
    // The numbers are field indexes, written in the order given; the last two arguments pick the
    // date and the time format. Date format 2 with time format 1 gives 20230701 and 1300, and 0
    // with 0 gives 07/01/2023 and 13:00.
    EXPECT_EQ(WxCustomLine(*rs, {1, 2, 5}, QStringLiteral(","), 2, 1).toStdString(), "20230701,1300, 85");
    EXPECT_EQ(WxCustomLine(*rs, {5, 1, 2}, QStringLiteral(" "), 0, 0).toStdString(), " 85 07/01/2023 13:00");
    EXPECT_EQ(WxCustomLine(*rs, {0, 3, 6, 15}, QString(), 3, 0).toStdString(), "100001R  1  1");
    // Amounts keep their decimal point here, 0.25 as " 0.25", unlike the thousandths of the fixed
    // formats.
    EXPECT_EQ(WxCustomLine(*rs, {7, 24, 11, 10}, QStringLiteral(";"), 0, 0).toStdString(), " 0.25; 0.05;   ;3");
    // Nulls give the blanks of their field.
    const auto empty = Row({{"ObsType", "O"}});
    EXPECT_EQ(WxCustomLine(*empty, {5, 18, 20, 22, 28}, QStringLiteral("|"), 0, 0).toStdString(),
              "   |    |       |     |      ");
    const QStringList labels = WxCustomFieldLabels();
    // Stops the test on a wrong count, because labels[32] below would then be out of range.
    ASSERT_EQ(labels.size(), 33);
    EXPECT_EQ(labels[0].toStdString(), "Sta.  ");
    EXPECT_EQ(labels[32].toStdString(), "FuelTemp");
}

// Which FW13 precipitation writes every row's rain, and what each choice
// says when it would lose some.
TEST_F(WxExportLines, PrecipitationChoiceByTheRows)
{
    const QVariant null;
    struct Obs
    {
        const char* when;
        Values values;
        // Used by the rows below that give only a time and values.
        const char* station = "100001";
    };
    const Values dayRain = {{"ObsType", "O"}, {"PPTAMT", 0.37}, {"PPTDUR", 6}};
    const Values dryDay = {{"ObsType", "O"}, {"PPTAMT", 0.0}, {"PPTDUR", 0}};
    // Has both kinds of amount, so either choice can write it; hourOnly below has no 24-hour
    // amount and is lost by the 24-hour choice.
    const Values wetHour = {{"HourlyPrecip", 0.05}, {"PPTAMT", 0.12}, {"PPTDUR", 2}};
    const Values hourOnly = {{"HourlyPrecip", 0.05}};
    struct Case
    {
        const char* name;
        std::vector<Obs> rows;
        // The hourly choice is expected when it fits, and also when neither choice fits; the
        // 24-hour choice only when it alone carries all the rain. What counts as a daily record
        // depends on the neighbouring rows and not on ObsType alone: the O row at 13:00 between
        // two hourly rows fits the hourly choice, while a lone O row with a 24-hour amount does
        // not.
        int choice;
        const char* hourlyFirst; // the row the hourly choice names, "" when it fits
        const char* dailyFirst;  // the same for the 24-hour choice and FW9
    } cases[] = {
        {"daily records with rain",
         {{"2023-07-01 13:00:00", dryDay}, {"2023-07-02 13:00:00", dayRain}, {"2023-07-04 13:00:00", dayRain}},
         kPrecip24Hour, "StationID 100001 on 07/02/2023 13:00", ""},
        {"a daily record's hourly amount does not carry its duration",
         {{"2023-07-01 13:00:00", With(dayRain, "HourlyPrecip", 0.37)}, {"2023-07-02 13:00:00", dryDay}},
         kPrecip24Hour, "StationID 100001 on 07/01/2023 13:00", ""},
        {"a lone record with rain", {{"2023-07-01 13:00:00", dayRain}}, kPrecip24Hour,
         "StationID 100001 on 07/01/2023 13:00", ""},
        {"dry daily records", {{"2023-07-01 13:00:00", dryDay}, {"2023-07-02 13:00:00", dryDay}}, kPrecipHourly, "",
         ""},
        {"hourly records",
         {{"2023-07-01 12:00:00", wetHour}, {"2023-07-01 13:00:00", With(wetHour, "ObsType", "O")},
          {"2023-07-01 14:00:00", With(wetHour, "HourlyPrecip", null)}},
         kPrecipHourly, "", ""},
        {"hourly rain without a 24-hour amount",
         {{"2023-07-01 12:00:00", hourOnly}, {"2023-07-01 13:00:00", {{"HourlyPrecip", 0.0}}}}, kPrecipHourly, "",
         "StationID 100001 on 07/01/2023 12:00"},
        {"a daily and an hourly station, each refusing one choice",
         {{"2023-07-01 12:00:00", hourOnly, "200002"},
          {"2023-07-01 13:00:00", dayRain},
          {"2023-07-01 13:00:00", hourOnly, "200002"},
          {"2023-07-02 13:00:00", dryDay}},
         kPrecipHourly, "StationID 100001 on 07/01/2023 13:00", "StationID 200002 on 07/01/2023 12:00"},
    };
    for (const Case& c : cases) {
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
        for (const Obs& o : c.rows)
            AddObs(o.when, o.values, o.station);
        const auto rs = OpenWx();
        // The scan has to visit the whole set, so the position is set beforehand to check that the
        // scan puts it back.
        rs->SetAbsolutePosition(1);
        const PrecipMisfits m = FindPrecipMisfits(*rs);
        EXPECT_EQ(rs->GetAbsolutePosition(), 1) << c.name;
        EXPECT_EQ(Fw13PrecipChoiceFor(m), c.choice) << c.name;
        const QString hourly = Fw13PrecipRefusal(m, kPrecipHourly);
        const QString daily = Fw13PrecipRefusal(m, kPrecip24Hour);
        const QString fw9 = Fw9PrecipRefusal(m);
        // Indexed by choice, this holds the station and time of the first row that the choice
        // would lose, and is empty when it loses none.
        EXPECT_EQ(m.first[kPrecipHourly].toStdString(), c.hourlyFirst) << c.name;
        EXPECT_EQ(m.first[kPrecip24Hour].toStdString(), c.dailyFirst) << c.name;
        EXPECT_EQ(hourly.isEmpty(), !*c.hourlyFirst) << c.name;
        EXPECT_EQ(daily.isEmpty(), !*c.dailyFirst) << c.name;
        // FW9 writes the 24-hour figures, so it must refuse exactly the sets that the 24-hour
        // choice refuses.
        EXPECT_EQ(fw9.isEmpty(), !*c.dailyFirst) << c.name;
        // The choice the dialog opens on writes every row's rain when one can.
        EXPECT_EQ(Fw13PrecipRefusal(m, Fw13PrecipChoiceFor(m)).isEmpty(), !*c.hourlyFirst || !*c.dailyFirst)
            << c.name;
    }
}

TEST_F(WxExportLines, PrecipitationRefusalsSayWhatAndWhatInstead)
{
    AddObs("2023-07-01 13:00:00", {{"ObsType", "O"}, {"PPTAMT", 0.37}, {"PPTDUR", 6}});
    // Has an amount but no duration and still counts as lost rain; the dry record after it does
    // not, hence the 2 records in the message.
    AddObs("2023-07-02 13:00:00", {{"ObsType", "O"}, {"PPTAMT", 0.5}});
    AddObs("2023-07-03 13:00:00", {{"ObsType", "O"}, {"PPTAMT", 0.0}, {"PPTDUR", 0}});
    auto rs = OpenWx();
    EXPECT_EQ(Fw13PrecipRefusal(FindPrecipMisfits(*rs), kPrecipHourly).toStdString(),
              "ERROR: FW13 with \"Hourly Precipitation\" would lose the rain of 2 records: they are daily "
              "records with a 24-hour amount or duration, and an hourly line carries the hour's amount only (the "
              "first: StationID 100001 on 07/01/2023 13:00).\n\"24 Hour Precipitation\" writes them.\nNothing was "
              "written.");
    // Now each FW13 choice loses something: the hourly one the two daily records, the 24-hour one
    // this row. The advice therefore changes from the other choice to a custom format.
    AddObs("2023-07-04 13:00:00", {{"ObsType", "O"}, {"HourlyPrecip", 0.02}}, "200002");
    // Opened again so that the set includes the row just added.
    rs = OpenWx();
    const PrecipMisfits m = FindPrecipMisfits(*rs);
    EXPECT_EQ(Fw9PrecipRefusal(m).toStdString(),
              "ERROR: FW9 would write the rain of 1 records as 0: they hold an hourly amount but no 24-hour amount "
              "(the first: StationID 200002 on 07/04/2023 13:00).\nNo FW13 choice writes every record's rain; a "
              "Custom Format with PcpAmt, PcpDur and HrlyPcp does.\nNothing was written.");
}

TEST_F(WxExportLines, WriterWritesEveryRowAndKeepsTheCurrentOne)
{
    AddObs("2023-07-01 12:00:00", {{"Temp", 80}});
    AddObs("2023-07-01 13:00:00", {{"Temp", 81}});
    AddObs("2023-07-01 14:00:00", {{"Temp", 82}});
    const auto rs = OpenWx();
    // The middle row, so that a writer which leaves the set on its first or last row is caught.
    rs->SetAbsolutePosition(2);
    long written = 0;
    QString error;
    const QString path = Path("out.fw13");
    ASSERT_TRUE(WriteWxLines(*rs, path, [](const CWxSet& r) { return Fw13Line(r, 0); }, &written, &error))
        << error.toStdString();
    EXPECT_EQ(written, 3);
    EXPECT_EQ(rs->GetAbsolutePosition(), 2);
    // The fields must belong to the restored row as well, not just the position number.
    EXPECT_EQ(rs->m_Temp, 81);
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes.count("\r\n"), 3);
    // As many line feeds as CR LF pairs: no bare line feed, and the last line is ended too.
    EXPECT_EQ(bytes.count('\n'), 3);
    EXPECT_TRUE(bytes.startsWith("W13100001202307011200R  80"));
}

TEST_F(WxExportLines, WriterFailureLeavesNoFile)
{
    AddObs("2023-07-01 12:00:00", {{"Temp", 80}});
    const auto rs = OpenWx();
    QString error;
    // A nonzero start shows that a failed write sets the count to 0 itself.
    long written = 7;
    const QString missing = Path("no/such/folder/out.fw13");
    EXPECT_FALSE(WriteWxLines(*rs, missing, [](const CWxSet& r) { return Fw13Line(r, 0); }, &written, &error));
    EXPECT_EQ(error.toStdString(), "ERROR: Unable to create output file:\n" + missing.toStdString());
    EXPECT_EQ(written, 0);
    EXPECT_FALSE(QFile::exists(missing));
    // A folder in place of the file stays a folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken.fw13")));
    // The count is optional: a null pointer is passed for it here.
    EXPECT_FALSE(WriteWxLines(*rs, Path("taken.fw13"), [](const CWxSet& r) { return Fw9Line(r); }, nullptr, &error));
    EXPECT_TRUE(QFileInfo(Path("taken.fw13")).isDir());
}

} // namespace
