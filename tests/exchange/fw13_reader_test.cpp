/*
 * Feeds fixed-column weather lines to ParseFw13Line and checks the staged column values, the kind
 * of record and the exact log text. A line is built by Fw13Line, altered by column with Put,
 * turned into text by Q and parsed against a fixed clock. The precipitation code travels by
 * reference from one record to the next, so lines parsed through one variable depend on their
 * order. Further tests cover the steps around the parser: splitting a file's bytes into lines,
 * finding the file's precipitation code, and converting humidity readings.
 */
#include "import_fixture.h"

#include "exchange/Fw13Import.h"
#include "exchange/ImportHumidity.h"

#include <functional>

using importtest::Fw13Line;

namespace {

// The parser's idea of now, fixed so that the date checks do not depend on the day the tests run.
// Dates in the cases are chosen around it: 2024-06-15 is today and 2024-06-16 is tomorrow.
const DateTime kNow(2024, 6, 15, 12, 0, 0);

// fileCode is a copy, so a code that ParseFw13Line stores through its reference is lost on return.
// A test that follows the code from one record to the next has to call ParseFw13Line with its own
// variable.
Fw13Record Parse(const Fw13Line& line, int fileCode = 1, bool bFuture = false)
{
    return ParseFw13Line(line.Q(), 7, fileCode, kNow, bFuture);
}

QString Value(const Fw13Record& r, const char* column)
{
    const QVariant v = r.row.Get(column);
    // Null is tested first because toString gives an empty text for it, which could not be told
    // from a stored blank.
    if (v.isNull())
        return QStringLiteral("null");
    // Six significant digits drop trailing zeros and rounding noise, so 254 mm staged as 10.0
    // inches compares as "10" and 12.5 thousandths as "0.0125".
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 6) : v.toString();
}

// An observation at hour 13 on 1 July 2020 with precipitation code 1 and blank measurements, so a
// case puts only the fields it is about.
Fw13Line Base()
{
    return Fw13Line("123456", "2020070113");
}

// The line with one character put in the given column.
QString WithChar(QString line, int col, char16_t ch)
{
    // Columns count from 1 and string positions from 0, and col must lie inside the line. One
    // character replaces one, so later columns do not move.
    line[col - 1] = QChar(ch);
    return line;
}

} // namespace

// Column values as staged: missing markers, wind and gust rules, conversions.
TEST(Fw13Reader, StagesColumns)
{
    struct Case
    {
        const char* name;
        // Put returns the line, so one case can fill several fields that act together, such as
        // temperature, dew point and humidity type 3.
        std::function<void(Fw13Line&)> edit;
        const char* column;
        // The text Value gives back; "null" means staged as missing, which is not the same as "0".
        const char* expected;
    };
    // Zeros do not mean the same in every field: maximum temperature 000 and minimum humidity 000
    // are missing, but minimum humidity " 00" and humidity 0 become 1. Wind from 360 keeps that
    // azimuth in CORCT2 and gets class 8, while a gust from 360 is stored as 0 and a gust
    // direction of 0 drops the gust. Precipitation counts thousandths of an inch under codes 1 and
    // 3, so 250 is 0.25, and millimetres under code 2, so 254 is 10. Minutes above 30 move to the
    // next hour, and 23:31 to the next day.
    const Case cases[] = {
        {"temp", [](Fw13Line& l) { l.Put(24, " 75"); }, "Temp", "75"},
        {"blank temp", [](Fw13Line&) {}, "Temp", "null"},
        {"sow blank", [](Fw13Line&) {}, "SOW", "null"},
        {"sow", [](Fw13Line& l) { l.Put(23, "2"); }, "SOW", "2"},
        {"rh", [](Fw13Line& l) { l.Put(27, " 35"); }, "RH", "35"},
        {"rh 0 is 1", [](Fw13Line& l) { l.Put(27, "  0"); }, "RH", "1"},
        {"dew point above temp", [](Fw13Line& l) { l.Put(24, " 50").Put(27, " 60").Put(62, "3"); }, "RH", "100"},
        {"max temp 000", [](Fw13Line& l) { l.Put(38, "000"); }, "TmpMax", "null"},
        {"max temp", [](Fw13Line& l) { l.Put(38, " 88"); }, "TmpMax", "88"},
        {"rh min 00 after blank", [](Fw13Line& l) { l.Put(47, " 00"); }, "RHMin", "1"},
        {"rh min 000", [](Fw13Line& l) { l.Put(47, "000"); }, "RHMin", "null"},
        {"omc 00", [](Fw13Line& l) { l.Put(36, "00"); }, "OMC10", "null"},
        {"omc", [](Fw13Line& l) { l.Put(36, "12"); }, "OMC10", "12"},
        {"wind 360", [](Fw13Line& l) { l.Put(30, "360").Put(33, "  5"); }, "WDir", "8"},
        {"wind 360 azimuth", [](Fw13Line& l) { l.Put(30, "360").Put(33, "  5"); }, "CORCT2", "360"},
        {"wind 45", [](Fw13Line& l) { l.Put(30, " 45").Put(33, "  5"); }, "WDir", "1"},
        {"wind blank dir", [](Fw13Line& l) { l.Put(33, "  5"); }, "WS", "null"},
        {"wind 361", [](Fw13Line& l) { l.Put(30, "361").Put(33, "  5"); }, "WDir", "null"},
        {"negative wind speed missing", [](Fw13Line& l) { l.Put(30, " 90").Put(33, " -4"); }, "WS", "null"},
        {"negative wind speed no class", [](Fw13Line& l) { l.Put(30, " 90").Put(33, " -4"); }, "WDir", "null"},
        {"gust 360 stored 0", [](Fw13Line& l) { l.Put(69, "360").Put(72, " 20"); }, "GustDir", "0"},
        {"gust dir 0", [](Fw13Line& l) { l.Put(69, "  0").Put(72, " 20"); }, "GustSpd", "null"},
        {"precip code 1", [](Fw13Line& l) { l.Put(52, "  250"); }, "PPTAMT", "0.25"},
        {"code 1 no hourly", [](Fw13Line& l) { l.Put(52, "  250"); }, "HourlyPrecip", "null"},
        {"precip code 2 mm", [](Fw13Line& l) { l.Put(52, "  254").Put(63, "2"); }, "PPTAMT", "10"},
        {"precip code 3", [](Fw13Line& l) { l.Put(52, "   20").Put(63, "3"); }, "HourlyPrecip", "0.02"},
        {"precip with a point", [](Fw13Line& l) { l.Put(52, " 12.5"); }, "PPTAMT", "0.0125"},
        {"wet", [](Fw13Line& l) { l.Put(57, "y"); }, "WetFlag", "1"},
        {"not wet", [](Fw13Line&) {}, "WetFlag", "0"},
        {"herb blank", [](Fw13Line&) {}, "GreenHerb", "null"},
        {"herb", [](Fw13Line& l) { l.Put(58, "07"); }, "GreenHerb", "7"},
        {"season 5", [](Fw13Line& l) { l.Put(64, "5"); }, "Season", "null"},
        {"season 3", [](Fw13Line& l) { l.Put(64, "3"); }, "Season", "3"},
        {"solar 1400", [](Fw13Line& l) { l.Put(65, "1400"); }, "SolarRadiation", "null"},
        {"solar 1399", [](Fw13Line& l) { l.Put(65, "1399"); }, "SolarRadiation", "1399"},
        {"snow n", [](Fw13Line& l) { l.Put(75, "n"); }, "SnowFlag", "0"},
        {"snow blank", [](Fw13Line&) {}, "SnowFlag", "null"},
        {"pptdur blank", [](Fw13Line&) {}, "PPTDUR", "0"},
        {"five digit id", [](Fw13Line& l) { l.Put(4, " 12345"); }, "StationID", "012345"},
        {"five digit id blank after", [](Fw13Line& l) { l.Put(4, "12345 "); }, "StationID", "012345"},
        {"four letters", [](Fw13Line& l) { l.Put(4, "abcd  "); }, "StationID", "ABCD"},
        {"quote in id", [](Fw13Line& l) { l.Put(4, "O'B   "); }, "StationID", "O'B"},
        {"minutes 30 keep hour", [](Fw13Line& l) { l.Put(20, "30"); }, "ObsDate", "2020-07-01 13:00:00"},
        {"minutes 31 next hour", [](Fw13Line& l) { l.Put(20, "31"); }, "Hour", "14"},
        {"minutes 60", [](Fw13Line& l) { l.Put(20, "60"); }, "Hour", "14"},
        {"minutes 31 at 23", [](Fw13Line& l) { l.Put(18, "23").Put(20, "31"); }, "ObsDate", "2020-07-02 00:00:00"},
    };
    for (const Case& c : cases) {
        Fw13Line line = Base();
        c.edit(line);
        // File code 0 means none is known yet, so the line's own code is taken. With 1 passed in,
        // the cases that put 2 or 3 in column 63 would be rejected as a change of code.
        const Fw13Record r = Parse(line, 0);
        // Ends the test at once, as a line that is not staged has no column values to compare; its
        // log line tells why.
        ASSERT_EQ(r.kind, Fw13Record::Staged) << c.name << ": " << r.logLine.toStdString();
        EXPECT_EQ(Value(r, c.column).toStdString(), c.expected) << c.name;
    }
}

// Lines that are skipped or rejected, with their log lines.
TEST(Fw13Reader, SkipsAndRejects)
{
    struct Case
    {
        const char* name;
        QString line;
        Fw13Record::Kind kind;
        const char* log;
        // True for the dates that do not exist or are out of range; a bad hour or bad minutes
        // reject the line but leave this false.
        bool bBadDate;
    };
    // The cases also fix the order of the checks. -9999 is looked for before the record type, so
    // even a note holding it is rejected. The type is looked at before the length: a forecast cut
    // to 30 characters is still a forecast, while an observation of 62 is too short and one of 63
    // is staged with its later fields missing. A space other than the plain one makes a number
    // invalid, and the log shows it by its hex code, as in <A0>, because it would look like a
    // blank.
    const Case cases[] = {
        {"-9999 in a record", Base().Put(24, "-9999").Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, -9999 found in record\n", false},
        {"-9999 elsewhere", QStringLiteral("note -9999"), Fw13Record::Rejected,
         "\tError: Line Number 7, -9999 found in record\n", false},
        {"W14", QStringLiteral("W14123456"), Fw13Record::NonWeather, "", false},
        {"blank line", QString(), Fw13Record::NonWeather, "", false},
        {"binary", QStringLiteral("W1\x01\x02"), Fw13Record::NonWeather, "", false},
        {"forecast", Fw13Line("123456", "2020070113", 'F').Q(), Fw13Record::Forecast, "", false},
        {"other type", Fw13Line("123456", "2020070113", 'X').Q(), Fw13Record::OtherWeather, "", false},
        {"blank id", Fw13Line("      ", "2020070113").Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, Blank station id\n", false},
        {"bad date", Fw13Line("123456", "2020023013").Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, Invalid date: 2/30/2020\n", true},
        {"before 1900", Fw13Line("123456", "1899123113").Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, Invalid date: 12/31/1899\n", true},
        {"tomorrow", Fw13Line("123456", "2024061600").Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, Invalid date: 6/16/2024\n", true},
        {"hour 24", Fw13Line("123456", "2020070124").Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, Invalid Hour in RAWS record : 24\n", false},
        {"minutes 61", Base().Put(20, "61").Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, Invalid Minutes in RAWS record. : 61\n", false},
        {"code change", Fw13Line("123456", "2020070113", 'O', '3').Q(), Fw13Record::Rejected,
         "\tError: Line Number 7, Change in Precipitation Measurement code mid stream : 3\n", false},
        {"cut before the type", QStringLiteral("W13123456"), Fw13Record::Rejected,
         "\tError: Line Number 7, Line is short: 9 characters, a record needs 63\n", false},
        {"cut at column 30", Base().Q().left(30), Fw13Record::Rejected,
         "\tError: Line Number 7, Line is short: 30 characters, a record needs 63\n", false},
        {"cut before the code", Base().Q().left(62), Fw13Record::Rejected,
         "\tError: Line Number 7, Line is short: 62 characters, a record needs 63\n", false},
        {"cut after the code", Base().Q().left(63), Fw13Record::Staged, "", false},
        {"FW9 cut at column 30", Base().Put(1, "W98").Q().left(30), Fw13Record::Rejected,
         "\tError: Line Number 7, Line is short: 30 characters, a record needs 63\n", false},
        {"forecast cut after its type", Fw13Line("123456", "2020070113", 'F').Q().left(30), Fw13Record::Forecast,
         "", false},
        {"no-break space", WithChar(Base().Put(52, "    0").Q(), 52, u'\u00a0'), Fw13Record::Rejected,
         "\tError: Line Number 7, Invalid number in Precipitation Amount (columns 52-56): '<A0>   0'\n", false},
        {"FW9 no-break space", WithChar(Base().Put(1, "W98").Put(24, " 75").Q(), 24, u'\u00a0'),
         Fw13Record::Rejected, "\tError: Line Number 7, Invalid number in Temperature (columns 24-26): '<A0>75'\n",
         false},
        {"em space", WithChar(Base().Put(52, "    0").Q(), 53, u'\u2003'), Fw13Record::Rejected,
         "\tError: Line Number 7, Invalid number in Precipitation Amount (columns 52-56): ' <2003>  0'\n", false},
    };
    for (const Case& c : cases) {
        // Set anew for each case because the parser may write to it. Starting from 1 is what makes
        // the line with code 3 a change mid stream.
        int code = 1;
        const Fw13Record r = ParseFw13Line(c.line, 7, code, kNow, false);
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.logLine.toStdString(), c.log) << c.name;
        EXPECT_EQ(r.bBadDate, c.bBadDate) << c.name;
    }
}

// The future check compares days, not hours: hour 23 of today passes although the clock stands at
// 12, and hour 0 of tomorrow passes only with the switch on.
TEST(Fw13Reader, TodayAnyHourAndFutureSwitch)
{
    EXPECT_EQ(Parse(Fw13Line("123456", "2024061523")).kind, Fw13Record::Staged);
    EXPECT_EQ(Parse(Fw13Line("123456", "2024061600"), 1, true).kind, Fw13Record::Staged);
}

// The blank station id rejects the line, yet bRaws is already set, so a caller can count the
// record as RAWS even when it is refused.
TEST(Fw13Reader, TypeRCountsAsRawsBeforeOtherChecks)
{
    const Fw13Record r = Parse(Fw13Line("      ", "2020070113", 'R'));
    EXPECT_TRUE(r.bRaws);
    EXPECT_EQ(r.kind, Fw13Record::Rejected);
}

TEST(Fw13Reader, FileCodeIsFixedByFirstRecordWithoutOne)
{
    int code = 0;
    EXPECT_EQ(ParseFw13Line(Fw13Line("123456", "2020070113", 'O', '7').Q(), 1, code, kNow, false).logLine.toStdString(),
              "\tError: Line Number 1, Invalid or missing Precipitation Measurement Code : 7\n");
    // The rejected record has still set the file's code to 7, which is why the next line, with a
    // valid code 1, is rejected as well.
    EXPECT_EQ(code, 7);
    EXPECT_EQ(ParseFw13Line(Fw13Line("123456", "2020070113", 'O', '1').Q(), 2, code, kNow, false).kind,
              Fw13Record::Rejected);
}

TEST(Fw13Reader, PrecipCodeSearch)
{
    // 3 + 59 + 1 characters put the code in column 63, the shortest line that can hold one.
    const QString shortLine = QStringLiteral("W13") + QString(59, QLatin1Char(' ')) + QLatin1Char('3');
    // The search passes over a line that is no record, one that ends at column 62 and one whose
    // code is 9, and takes the 3 from the last. With nothing usable it returns 0, the value for no
    // code known.
    EXPECT_EQ(FindPrecipCode({QStringLiteral("header"), shortLine.left(62),
                              Fw13Line("1", "2020010100", 'O', '9').Q(), shortLine}),
              3);
    EXPECT_EQ(FindPrecipCode({QStringLiteral("W13 only")}), 0);
    EXPECT_EQ(FindPrecipCode({}), 0);
}

TEST(Fw13Reader, SplitsLinesOf8And16BitText)
{
    const QStringList expected{QStringLiteral("W13ab"), QString(), QStringLiteral("last")};
    // CRLF and a bare LF may be mixed in one text. An empty line between two others is kept, so
    // line numbers stay right, but a line end at the very end adds no extra line.
    EXPECT_EQ(SplitImportLines("W13ab\r\n\nlast"), expected);
    EXPECT_EQ(SplitImportLines("W13ab\n\r\nlast\n"), expected);
    // Bytes above 127 keep their one column each.
    EXPECT_EQ(SplitImportLines("\xe9x\n").constFirst().size(), 2);

    const QString text = QStringLiteral("W13ab\r\n\nlast");
    QByteArray utf16;
    // Builds the text with the low byte of each character first.
    for (QChar c : text)
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    // The 16-bit text is recognised without a byte order mark; with one, the mark must not end up
    // in the first line.
    EXPECT_EQ(SplitImportLines(utf16), expected);
    EXPECT_EQ(SplitImportLines(QByteArray("\xff\xfe", 2) + utf16), expected);
    EXPECT_TRUE(SplitImportLines(QByteArray()).isEmpty());
}

TEST(ImportHumidity, Conversions)
{
    struct Case
    {
        int type, value, temp, expected;
    };
    // Type 1 is a wet bulb reading and type 3 a dew point, and both are held within 1 to 100. Type
    // 2 and the unknown types 0 and 7 return the value untouched, so 150 stays 150.
    const Case cases[] = {
        {1, 80, 80, 100}, // saturated
        {1, 0, 100, 1},   // far below: never under 1
        {3, 60, 50, 100}, // dew point above the air: capped
        {3, 50, 50, 100},
        {2, 42, 70, 42},
        {0, 42, 70, 42},
        {7, 150, 70, 150},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertHumidity(c.type, c.value, c.temp), c.expected)
            << c.type << " " << c.value << " " << c.temp;
    // Ranges leave room for rounding in the formulas: a dew point of 50 in air at 80 must give 31
    // to 39, and a wet bulb of 65 must give 41 to 54.
    const int rh = ConvertHumidity(3, 50, 80);
    EXPECT_GT(rh, 30);
    EXPECT_LT(rh, 40);
    const int wet = ConvertHumidity(1, 65, 80);
    EXPECT_GT(wet, 40);
    EXPECT_LT(wet, 55);
    EXPECT_EQ(RelativeHumidityFromWetBulb(35.86, 35.86, 900.0), 100);
}
