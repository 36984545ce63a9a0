/*
 * Turns comma-separated FW21 weather text into records and writes a weather record set back out in
 * the same layout. On reading, ReadFile loads the whole file, finds the columns by header name and
 * takes each line through field splitting, ParseIso8601, unit conversion and range checks; a line
 * ends up either in m_records or in m_nSkipped. On writing, WriteFw21File refuses a set of several
 * stations, checks the folder, gathers the lines of Fw21Line in memory and hands the finished text
 * to WriteWholeFile. A blank value is -999 in a record (0 for the snow flag), while the writer
 * turns a null into an empty field.
 */
#include "exchange/Fw21File.h"

#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "exchange/CsvRows.h"
#include "exchange/WxImportLimits.h"
#include "models/UtcDateTime.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/db/SqlText.h"
#include "platform/file/WholeFile.h"
#include "platform/text/CFormat.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

// Index into kNames and into the col table of ReadFile, not a position in the file. The two lists
// must keep the same order, and kColumnCount must stay last because it sizes both arrays.
enum Column {
    kDateTime, kTempF, kTempC, kRH, kPrecipIn, kPrecipMm, kWsMph, kWsKph, kWdir, kSolar, kSnow,
    kGustMph, kGustKph, kGustDir, kColumnCount
};

// An entry left out here would still compile, leaving a null pointer at the end that ReadFile and
// the constructor would then use as text.
const char* const kNames[kColumnCount] = {
    "DateTime", "Temperature(F)", "Temperature(C)", "RelativeHumidity(%)", "Precipitation(in)",
    "Precipitation(mm)", "WindSpeed(mph)", "WindSpeed(kph)", "WindAzimuth(degrees)",
    "SolarRadiation(W/m2)", "SnowFlag", "GustSpeed(mph)", "GustSpeed(kph)", "GustAzimuth(degrees)"};

// The longest leading decimal number: sign, digits, point, digits,
// exponent. Nothing that fits reads 0.
double LeadingDouble(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    // Text such as "n/a", "-" or "." ends here as 0. Past this point s holds at least one digit,
    // so s[0] below exists.
    if (digits == 0)
        return 0.0;
    // The exponent counts only when a digit follows it: "5e2" reads 500, while "5e" and "5e+" read
    // 5.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    // from_chars rounds as strtod does; what it does not take (a leading
    // plus, a number out of range) goes to strtod.
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(begin, s.data() + i, v);
    if (r.ec != std::errc() || r.ptr != s.data() + i || begin != s.data())
        v = CStrtod(std::string(s.substr(0, i)).c_str(), nullptr);
    // A result that is not finite becomes 0, so callers need no test for infinity or NaN.
    return std::isfinite(v) ? v : 0.0;
}

// Cuts the fraction toward zero, so "270.9" reads 270 and "-0.5" reads 0. The clamp to 2e9 either
// way keeps the value inside an int, since converting a larger double would be undefined.
int LeadingInt(std::string_view s)
{
    const double v = LeadingDouble(s);
    const long long whole = static_cast<long long>(std::trunc(std::fmax(std::fmin(v, 2e9), -2e9)));
    return static_cast<int>(whole);
}

// True from ten digits in a row. Nine digits fit an int and ten may not, so ParseIso8601 refuses
// such text before an unbounded %d could overflow on it.
bool HasLongDigitRun(const std::string& s)
{
    int run = 0;
    for (char c : s) {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run > 9)
            return true;
    }
    return false;
}

// Reads exactly count digits and gives -1 on any other character, a sign or blank included. The
// caller must have checked that at + count lies within text, as FixedDigits does by its length
// test.
int Digits(const std::string& text, size_t at, size_t count)
{
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The fields of "YYYY-MM-DDTHH:MM:SS" (extended) or "YYYYMMDDTHHMMSS" at
// the start of text, followed by no further digit.
bool FixedDigits(const std::string& text, bool extended, int& y, int& mo, int& d, int& h, int& mi,
                 int& s)
{
    // "2024-05-01T13:00:00" has 19 characters and "20240501T130000" has 15. What follows may be a
    // zone, a point or nothing; the caller looks at those itself.
    const size_t length = extended ? 19 : 15;
    if (text.size() < length || (text.size() > length && text[length] >= '0' && text[length] <= '9'))
        return false;
    int f[6];
    if (extended) {
        if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
            return false;
        f[0] = Digits(text, 0, 4);
        f[1] = Digits(text, 5, 2);
        f[2] = Digits(text, 8, 2);
        f[3] = Digits(text, 11, 2);
        f[4] = Digits(text, 14, 2);
        f[5] = Digits(text, 17, 2);
    } else {
        if (text[8] != 'T')
            return false;
        f[0] = Digits(text, 0, 4);
        f[1] = Digits(text, 4, 2);
        f[2] = Digits(text, 6, 2);
        f[3] = Digits(text, 9, 2);
        f[4] = Digits(text, 11, 2);
        f[5] = Digits(text, 13, 2);
    }
    // The outputs are written only once all six numbers are good, so a refusal leaves the caller's
    // starting values in place for the scan forms.
    for (int v : f)
        if (v < 0)
            return false;
    y = f[0];
    mo = f[1];
    d = f[2];
    h = f[3];
    mi = f[4];
    s = f[5];
    return true;
}

} // namespace

// Tries the fixed-width reading first and falls back to a scan pattern chosen by three traits of
// the text: hyphens in the date, a Z, a decimal point. Whichever path filled the fields, the same
// range and calendar checks follow.
Iso8601Fields ParseIso8601(const std::string& text)
{
    Iso8601Fields f;
    Iso8601Fields invalid;
    if (HasLongDigitRun(text))
        return invalid;
    const size_t t = text.find('T');
    const size_t hyphen = text.find('-');
    // Only a hyphen before the T marks the extended form. In "20240501T130000-0700" the hyphen
    // belongs to the offset, so the text is still read as basic.
    const bool extended = hyphen != std::string::npos && (t == std::string::npos || hyphen < t);
    const bool utc = text.find('Z') != std::string::npos;
    const bool fraction = text.find('.') != std::string::npos;
    // Year, month, day and hour start at -1 so that text without them fails the range test. Minute
    // and second start at 0 and may be left out: "2024-05-01T13" is accepted as 13:00:00.
    int y = -1, mo = -1, d = -1, h = -1, mi = 0, s = 0, oh = 0, om = 0;
    float fs = 0;
    const char* c = text.c_str();
    if (FixedDigits(text, extended, y, mo, d, h, mi, s)) {
        // The forms below read these fields alike.
    } else if (extended) {
        if (utc && !fraction)
            std::sscanf(c, "%d-%d-%dT%d:%d:%dZ", &y, &mo, &d, &h, &mi, &s);
        else if (utc)
            CSscanf(c, "%d-%d-%dT%d:%d:%fZ", &y, &mo, &d, &h, &mi, &fs);
        else if (!fraction)
            std::sscanf(c, "%d-%d-%dT%d:%d:%d%3d:%d", &y, &mo, &d, &h, &mi, &s, &oh, &om);
        else
            CSscanf(c, "%d-%d-%dT%d:%d:%f%d%d", &y, &mo, &d, &h, &mi, &fs, &oh, &om);
    } else {
        if (utc && !fraction)
            std::sscanf(c, "%4d%2d%2dT%2d%2d%2dZ", &y, &mo, &d, &h, &mi, &s);
        else if (utc)
            CSscanf(c, "%4d%2d%2dT%2d%2d%fZ", &y, &mo, &d, &h, &mi, &fs);
        else if (!fraction)
            std::sscanf(c, "%4d%2d%2dT%2d%2d%2d%3d%2d", &y, &mo, &d, &h, &mi, &s, &oh, &om);
        else
            CSscanf(c, "%4d%2d%2dT%2d%2d%f%3d%2d", &y, &mo, &d, &h, &mi, &fs, &oh, &om);
    }
    // With a fraction the scan forms put the seconds into fs and leave s at 0, while FixedDigits
    // has already read s. Clearing it makes both paths agree: "2024-05-01T13:00:42.5" gives second
    // 0.
    if (fraction)
        s = 0;
    // This also catches the -1 of a part that was not found. A leap second written as 60 is
    // refused.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return invalid;
    // The range test lets 31 April through. Building the date is what finds a day the month lacks,
    // by the exception it throws; the object itself is not used.
    try {
        const utctime::UtcDateTime check(y, mo, d, h, mi, s);
        (void)check;
    } catch (const utctime::UTCTimeException&) {
        return invalid;
    }
    f.year = y;
    f.month = mo;
    f.day = d;
    f.hour = h;
    f.minute = mi;
    f.second = s;
    return f;
}

CFw21Reader::CFw21Reader() : m_columnNames(kNames, kNames + kColumnCount) {}

// The text goes out as it stands, so a message has to bring its own line end.
void CFw21Reader::Report(FILE* log, const std::string& text) const
{
    std::fputs(text.c_str(), stdout);
    if (log)
        std::fputs(text.c_str(), log);
}

namespace {

// The fields of one data line, trimmed, as ReadCsvRow and TrimString give
// them. A line with no quote, carriage return or byte past 0x7F splits at
// its commas in place; any other goes through ReadCsvRow.
class LineFields
{
public:
    // The fields are views: into line itself on the plain path, into m_owned on the other. They
    // hold only until the next Split and only while the text behind line is unchanged.
    void Split(std::string_view line)
    {
        m_fields.clear();
        bool plain = true;
        for (const char c : line) {
            if (c == '"' || c == '\r' || static_cast<unsigned char>(c) >= 0x80) {
                plain = false;
                break;
            }
        }
        if (plain) {
            size_t start = 0;
            for (;;) {
                const size_t comma = line.find(',', start);
                // For the last field comma is npos, and substr cuts the oversized count at the end
                // of the line. "a,,b," gives four fields, the second and fourth blank, and an
                // empty line gives one blank field.
                m_fields.push_back(Trimmed(line.substr(start, comma - start)));
                if (comma == std::string_view::npos)
                    break;
                start = comma + 1;
            }
            return;
        }
        std::istringstream rowIn{std::string(line)};
        // The strings are kept in a member because m_fields holds views and not copies.
        m_owned = ReadCsvRow(rowIn);
        for (std::string& f : m_owned)
            m_fields.push_back(TrimString(f));
    }

    const std::vector<std::string_view>& Fields() const { return m_fields; }

private:
    // A carriage return is not listed because a line that holds one has already gone to
    // ReadCsvRow.
    static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\n'; }
    static std::string_view Trimmed(std::string_view f)
    {
        while (!f.empty() && Blank(f.back()))
            f.remove_suffix(1);
        while (!f.empty() && Blank(f.front()))
            f.remove_prefix(1);
        return f;
    }

    std::vector<std::string_view> m_fields;
    std::vector<std::string> m_owned;
};

// The first impossible value of a record, in the order its checks run; a
// missing solar radiation, wind or gust is not checked.
std::optional<WxReading> FirstImpossibleFw21(const Fw21Record& r)
{
    // These three go in without a test for the missing mark, because ReadFile calls this only
    // after finding none of them blank. Gusts are judged as the same quantities as wind.
    std::vector<WxReading> readings = {{WxQuantity::Temperature, r.temp},
                                       {WxQuantity::RelativeHumidity, r.rh},
                                       {WxQuantity::Precipitation, r.precip}};
    const auto unlessMissing = [&readings](WxQuantity quantity, double value) {
        if (value != kFw21Missing)
            readings.push_back({quantity, value});
    };
    unlessMissing(WxQuantity::SolarRadiation, r.solar);
    unlessMissing(WxQuantity::WindSpeed, r.ws);
    unlessMissing(WxQuantity::WindAzimuth, r.wdir);
    unlessMissing(WxQuantity::WindSpeed, r.gust);
    unlessMissing(WxQuantity::WindAzimuth, r.gustDir);
    return FirstImpossibleWx(readings);
}

// Wind in kph as mph; the missing mark stays missing.
double KphAsMph(double kph)
{
    return kph == kFw21Missing ? kph : kph / 1.15 * 0.6213711922;
}

} // namespace

// New records are added behind those of earlier calls, as m_records is not cleared, while
// m_nSkipped starts again from 0. Use a fresh reader to get one file's records alone.
int CFw21Reader::ReadFile(const std::string& path, FILE* log)
{
    m_strPath = path;
    m_nSkipped = 0;
    // Binary mode hands over the line ends untouched, so nextLine deals with them alike on each
    // platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Report(log, CFormatStd("Error opening %s as input\n", path.c_str()));
        return -1;
    }
    std::string data;
    {
        char chunk[1 << 16];
        // The last chunk is usually short, which makes read fail although it delivered bytes.
        // Testing gcount as well keeps that tail; the next round delivers 0 bytes and ends the
        // loop.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            data.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // Lines as getline gives them: the text after the last line end is one
    // only when it is not empty.
    size_t pos = 0;
    // Each line is a view into data, so data must not change while lines are being read. One
    // carriage return before the line end is dropped, which lets "\r\n" and "\n" files read the
    // same.
    const auto nextLine = [&](std::string_view& line) {
        if (pos >= data.size())
            return false;
        const size_t end = data.find('\n', pos);
        const size_t stop = end == std::string::npos ? data.size() : end;
        line = std::string_view(data).substr(pos, stop - pos);
        pos = end == std::string::npos ? data.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    };

    std::string_view headerLine;
    // For an empty file this returns false and leaves headerLine empty; the needed columns are
    // then reported as missing and the result is -2.
    nextLine(headerLine);
    const std::string header(headerLine);
    std::vector<std::string> names;
    {
        std::istringstream row(header);
        names = ReadCsvRow(row);
    }
    int col[kColumnCount];
    // Looking each name up lets the file order its columns freely and carry extra ones. A negative
    // entry means the header lacks the name.
    for (int i = 0; i < kColumnCount; ++i)
        col[i] = FindCsvColumn(kNames[i], names);

    // The lacks are gathered first, so one report names them all instead of the first alone.
    std::string missing;
    const auto need = [&](int c) {
        if (col[c] < 0)
            missing += CFormatStd("Error, field %s not found in header\n", kNames[c]);
    };
    const auto needEither = [&](int a, int b) {
        if (col[a] < 0 && col[b] < 0)
            missing += CFormatStd("Error, field %s or %s not found in header\n", kNames[a], kNames[b]);
    };
    // Eight things are needed, three of them in either of two units. The gust columns may be
    // absent.
    need(kDateTime);
    needEither(kTempF, kTempC);
    need(kRH);
    needEither(kPrecipIn, kPrecipMm);
    needEither(kWsMph, kWsKph);
    need(kWdir);
    need(kSolar);
    need(kSnow);
    if (!missing.empty()) {
        Report(log, missing + "Header line is:\n" + header + "\n");
        return -2;
    }

    // When the header has both units, the Fahrenheit, inch or mph column wins for the whole file.
    // A line blank in that column counts as blank even if the other unit holds a value.
    const int tempCol = col[kTempF] >= 0 ? kTempF : kTempC;
    const int precipCol = col[kPrecipIn] >= 0 ? kPrecipIn : kPrecipMm;
    const int wsCol = col[kWsMph] >= 0 ? kWsMph : kWsKph;
    const bool bGusts = col[kGustMph] >= 0 || col[kGustKph] >= 0;
    const int gustCol = col[kGustMph] >= 0 ? kGustMph : kGustKph;

    // Upper bound of what can be added: one record per line, plus one for a last line without a
    // line end.
    m_records.reserve(m_records.size() + static_cast<size_t>(std::count(data.begin(), data.end(), '\n')) + 1);
    LocalTimeConverter clock;
    LineFields split;
    std::string when;
    std::string_view line;
    int lineNumber = 1;
    while (nextLine(line)) {
        ++lineNumber;
        split.Split(line);
        const std::vector<std::string_view>& fields = split.Fields();
        // Eight is the number of needed columns. An empty line has one field, so it is warned
        // about and counted as skipped too.
        if (fields.size() < 8) {
            Report(log, CFormatStd("Warning, line %d has less than 8 fields, skipping record\n", lineNumber));
            ++m_nSkipped;
            continue;
        }
        // A column past the end of the line reads blank; nullptr for one the
        // header lacks.
        const auto field = [&](int c) -> const std::string_view* {
            static const std::string_view blank;
            if (col[c] < 0)
                return nullptr;
            return static_cast<size_t>(col[c]) < fields.size() ? &fields[col[c]] : &blank;
        };
        const auto isBlank = [&](int c) {
            const std::string_view* f = field(c);
            return !f || f->empty();
        };
        // A blank field leaves out at the -999 it was built with. Text that is not blank but has
        // no leading number reads 0, not missing.
        const auto number = [&](int c, double& out) {
            if (!isBlank(c))
                out = LeadingDouble(*field(c));
        };

        if (isBlank(kDateTime))
            when.clear();
        else
            when.assign(*field(kDateTime));
        if (when.empty()) {
            Report(log, CFormatStd("Error: DateTime is blank, line %d\n", lineNumber));
            ++m_nSkipped;
            continue;
        }
        const Iso8601Fields t = ParseIso8601(when);
        if (!t.Valid()) {
            Report(log, CFormatStd("Error, line %d date (%s) is invalid, skipping record\n", lineNumber,
                               when.c_str()));
            ++m_nSkipped;
            continue;
        }

        // The record is filled completely before it is judged, and is stored only at the end of
        // the loop, so a rejected line leaves nothing behind.
        Fw21Record r;
        r.year = t.year;
        r.month = t.month;
        r.day = t.day;
        r.hour = t.hour;
        r.minute = t.minute;
        r.second = t.second;
        number(tempCol, r.temp);
        // 20 C becomes 68 F. The blank test matters: converting -999 would give -1766.2, which no
        // longer compares as missing.
        if (tempCol == kTempC && !isBlank(kTempC))
            r.temp = r.temp * 1.8 + 32;
        number(kRH, r.rh);
        // Raised before the range check, so 0 or a negative humidity is accepted as 1 instead of
        // being rejected.
        if (!isBlank(kRH) && r.rh < 1)
            r.rh = 1;
        number(precipCol, r.precip);
        // 12.7 mm becomes 0.5 in. A blank is left alone so that the missing mark survives.
        if (precipCol == kPrecipMm && !isBlank(kPrecipMm))
            r.precip /= 25.4;
        number(wsCol, r.ws);
        // No blank test is needed here, since KphAsMph hands the missing mark through.
        if (wsCol == kWsKph)
            r.ws = KphAsMph(r.ws);
        if (!isBlank(kWdir))
            r.wdir = LeadingInt(*field(kWdir));
        number(kSolar, r.solar);
        if (!isBlank(kSnow))
            r.snow = LeadingInt(*field(kSnow));
        if (bGusts) {
            number(gustCol, r.gust);
            if (gustCol == kGustKph)
                r.gust = KphAsMph(r.gust);
        }
        // Read whenever the header has the column, whether or not it has a gust speed.
        if (!isBlank(kGustDir))
            r.gustDir = LeadingInt(*field(kGustDir));

        const char* w = when.c_str();
        // The first problem found is the one reported, and the line counts once. Wind speed, wind
        // direction and snow flag may be blank. The texts name the Fahrenheit and inch columns
        // even when the file gives Celsius or millimetres.
        std::string error;
        if (isBlank(tempCol))
            error = CFormatStd("Error: Temperature(F) is blank, line %d, DateTime: %s\n", lineNumber, w);
        else if (isBlank(kRH))
            error = CFormatStd("Error: RelativeHumidity(%%) is blank, line %d, DateTime: %s\n", lineNumber, w);
        else if (isBlank(precipCol))
            error = CFormatStd("Error: Precipitation(in) is blank, line %d, DateTime: %s\n", lineNumber, w);
        else if (isBlank(kSolar))
            error = CFormatStd("Error: SolarRadiation(W/m2) is blank, line %d, DateTime: %s\n", lineNumber, w);
        else if (const std::optional<WxReading> bad = FirstImpossibleFw21(r))
            error = ImpossibleWxLine(*bad, lineNumber, when);
        if (!error.empty()) {
            Report(log, error);
            ++m_nSkipped;
            continue;
        }
        // This and the next test only warn; the record is still kept. A blank wind speed or
        // direction is -999 here, so it draws the warning as well.
        if (r.ws < 0 || r.ws > 99)
            Report(log, CFormatStd("Warning: Bad WindSpeed(mph) line %d, %.1f, DateTime: %s\n", lineNumber, r.ws, w));
        if (r.wdir < 0 || r.wdir > 360)
            Report(log, CFormatStd("Warning: Bad WindAzimuth(degrees) line %d, %d, DateTime: %s\n", lineNumber, r.wdir, w));

        // Years count from 1900 and months from 0, so May 2024 is 124 and 4. The -1 for tm_isdst
        // leaves it to the conversion to settle daylight time. The seconds it yields are what the
        // import measures its 24-hour window with.
        Tm64 tm;
        tm.tm_year = r.year - 1900;
        tm.tm_mon = r.month - 1;
        tm.tm_mday = r.day;
        tm.tm_hour = r.hour;
        tm.tm_min = r.minute;
        tm.tm_sec = r.second;
        tm.tm_isdst = -1;
        r.time64 = clock.MakeTime64(tm);
        m_records.push_back(r);
    }
    return 0;
}

// Each class spans 45 degrees around a multiple of 45: 23 to 67 is class 1, 68 to 112 is class 2.
// Class 8 takes the rest, which is 338 to 360 and 0 to 22 but also any value off the compass, -999
// included, so callers test for missing first.
int WindDirClass(int azimuth)
{
    if (azimuth >= 23 && azimuth <= 67)
        return 1;
    if (azimuth >= 68 && azimuth <= 112)
        return 2;
    if (azimuth >= 113 && azimuth <= 157)
        return 3;
    if (azimuth >= 158 && azimuth <= 202)
        return 4;
    if (azimuth >= 203 && azimuth <= 247)
        return 5;
    if (azimuth >= 248 && azimuth <= 292)
        return 6;
    if (azimuth >= 293 && azimuth <= 337)
        return 7;
    return 8;
}

// The names and their order must stay in step with the fields Fw21Line joins, and the names with
// kNames, by which ReadFile looks them up.
std::string Fw21Header(bool bGusts)
{
    std::string h = "DateTime, Temperature(F), RelativeHumidity(%), Precipitation(in), WindSpeed(mph), "
                    "WindAzimuth(degrees), SolarRadiation(W/m2), SnowFlag";
    if (bGusts)
        h += ", GustSpeed(mph), GustAzimuth(degrees)";
    return h;
}

std::string Fw21Line(const CWxSet& row, int form, int offset, bool bGusts)
{
    // IsFieldNull knows a field by its address, so the member must come in by reference; a copy
    // would have another address.
    const auto whole = [&](const long& member) {
        return row.IsFieldNull(&member) ? std::string() : std::to_string(member);
    };
    std::string when;
    // These forms keep the stored clock time and append the offset: 13:00 at offset -7 ends in
    // "T13:00:00-07:00" in the extended form. The basic form writes the offset with a colon too.
    if (form == kBasicOffset || form == kExtendedOffset) {
        when = row.m_ObsDate.Format(form == kBasicOffset ? "%Y%m%dT%H%M%S" : "%Y-%m-%dT%H:%M:%S") +
               CFormatStd("%+03d:00", offset);
    } else {
        // Subtracting the offset gives UTC: 13:00 at -7 becomes 20:00. The span is in days, and
        // dividing by 24.0 rather than 24 keeps the fraction.
        const DateTime utc = row.m_ObsDate - DateTimeSpan(offset / 24.0);
        when = utc.Format(form == kExtendedUtc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y%m%dT%H%M%SZ");
    }
    std::string rh;
    // Anything below 2, zero and negatives included, is written as 1, in line with the floor of 1
    // that ReadFile applies.
    if (!row.IsFieldNull(&row.m_RH))
        rh = std::to_string(row.m_RH < 2 ? 1L : static_cast<long>(row.m_RH));
    const std::string precip =
        row.IsFieldNull(&row.m_HourlyPrecip) ? std::string() : CFormatStd("%0.3f", row.m_HourlyPrecip);
    std::string line = when + "," + whole(row.m_Temp) + "," + rh + "," + precip + "," + whole(row.m_WS) +
                       "," + whole(row.m_CORCT2) + "," + whole(row.m_SolarRadiation) + "," +
                       whole(row.m_SnowFlag);
    if (bGusts)
        line += "," + whole(row.m_GustSpd) + "," + whole(row.m_GustDir);
    return line;
}

// A null offset counts as 0 as well, and the stored time is then written as if it were UTC.
int StationTimeZoneOffset(Database& db, const QString& stationID)
{
    CSIGStationSet st(&db);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    st.Open();
    return st.IsEOF() || st.IsFieldNull(&st.m_TimeZoneOffset) ? 0 : static_cast<int>(st.m_TimeZoneOffset);
}

// Asks through a second record set with the same filter, so the position of rs does not move.
QStringList WeatherSetStations(CWxSet& rs)
{
    CODBCRecordset ids(rs.m_pDatabase);
    ids.m_strFilter = rs.m_strFilter;
    ids.m_strSort = QStringLiteral("[StationID]");
    ids.Open(QStringLiteral("SELECT DISTINCT [StationID] FROM [WXObs]"));
    QStringList out;
    for (; !ids.IsEOF(); ids.MoveNext())
        out << ids.m_pFields[0].AsString().trimmed();
    return out;
}

// A set without rows gives no refusal either; WriteFw21File then writes the header line alone.
QString Fw21StationsRefusal(CWxSet& rs)
{
    const QStringList ids = WeatherSetStations(rs);
    if (ids.size() <= 1)
        return QString();
    // A few ids name the stations; a long SIG is not listed whole.
    const qsizetype named = 4;
    // Seven stations read as four ids followed by "and 3 more".
    QString list = ids.mid(0, named).join(QStringLiteral(", "));
    if (ids.size() > named)
        list += QStringLiteral(" and %1 more").arg(ids.size() - named);
    // The list goes in last, so a percent sign inside an id is not taken for a marker.
    return QStringLiteral("FW21 files have no station column, so the rows of the %1 stations shown "
                          "(%2) could not be told apart.\nOpen the observations of one station to "
                          "export them as FW21.")
        .arg(ids.size())
        .arg(list);
}

// Walks rs to its end and leaves it there. rows stays 0 on each failure, and both rows and error
// may be null.
bool WriteFw21File(CWxSet& rs, const QString& path, int form, bool bGusts, long* rows, QString* error)
{
    if (rows)
        *rows = 0;
    if (const QString refusal = Fw21StationsRefusal(rs); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // The folder is checked first so a file that cannot be made fails before
    // the rows are read; the rows gather in memory and are written whole.
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (path.isEmpty() || target.isDir() || !folder.isDir() || !folder.isWritable()) {
        if (error)
            *error = QStringLiteral("Error creating %1 as output").arg(path);
        return false;
    }
    long written = 0;
    std::string text = Fw21Header(bGusts) + "\r\n";
    if (!rs.IsBOF() || !rs.IsEOF()) {
        rs.MoveFirst();
        // One offset, taken from the first row's station, serves all rows. That holds because the
        // refusal above has already ruled out a second station.
        const int offset = rs.IsEOF() ? 0 : StationTimeZoneOffset(*rs.m_pDatabase, rs.m_StationID);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            text += Fw21Line(rs, form, offset, bGusts) + "\r\n";
            ++written;
        }
    }
    QString reason;
    // Starting from NotInPlace means that a failure which sets no outcome counts as not written.
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    if (!WriteWholeFile(path, QByteArray::fromStdString(text), &reason, &outcome)) {
        // In place but not made durable: written, with the warning.
        const bool stands = outcome == WholeFileOutcome::NotDurable;
        if (error)
            *error = stands ? NotDurableMessage(path, reason) : QStringLiteral("Error writing %1: %2").arg(path, reason);
        // A file that is in place but not durable still returns true with *error filled, so
        // callers must go by the return value and not by whether there is a text.
        if (!stands)
            return false;
    }
    if (rows)
        *rows = written;
    return true;
}
