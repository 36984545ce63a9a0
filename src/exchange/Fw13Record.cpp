#include "exchange/Fw13Record.h"

#include "exchange/Fw13Fields.h"
#include "exchange/ImportHumidity.h"
#include "platform/text/CFormat.h"
#include "platform/text/FileNumbers.h"

#include <QStringView>
#include <QVariant>

#include <string_view>
#include <utility>

// The helpers have a namespace of their own: their short names are common
// ones, and a unity batch joins this file to its neighbours.
namespace Fw13Text {
namespace {

// Columns are 1-based; past the end of a line they are blank.
QStringView Field(const QString& line, int first, int width)
{
    return QStringView(line).mid(first - 1, width);
}

QChar Column(const QString& line, int col)
{
    return col <= line.size() ? line.at(col - 1) : QChar(' ');
}

bool IsBlank(QStringView field, int width)
{
    if (field.size() < width)
        return TrimFw13Blanks(field).isEmpty();
    for (QChar c : field)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// A decimal integer after leading blanks, up to the first other character;
// 0 without digits.
long ReadInt(QStringView field)
{
    int i = 0;
    while (i < field.size() && IsFw13Blank(field[i]))
        ++i;
    bool neg = false;
    if (i < field.size() && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+')))
        neg = field[i++] == QLatin1Char('-');
    long v = 0;
    for (; i < field.size() && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i)
        v = v * 10 + (field[i].unicode() - '0');
    return neg ? -v : v;
}

// A decimal field that BadNumberField let through; blank reads as 0.
double ReadDecimal(QStringView field)
{
    double value = 0.0;
    return ReadFw13Decimal(field, value) ? value : 0.0;
}

QVariant Int(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}

bool AllZeros(QStringView field, int width)
{
    if (field.size() != width)
        return false;
    for (QChar c : field)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Three blanks or all zeros are missing.
QVariant OptionalInt(const QString& line, int first, int width)
{
    const QStringView f = Field(line, first, width);
    if (IsBlank(f, width) || AllZeros(f, width))
        return QVariant();
    return Int(ReadInt(f));
}

int WindClass(long dir)
{
    if (dir >= 23 && dir <= 67)
        return 1;
    if (dir >= 68 && dir <= 112)
        return 2;
    if (dir >= 113 && dir <= 157)
        return 3;
    if (dir >= 158 && dir <= 202)
        return 4;
    if (dir >= 203 && dir <= 247)
        return 5;
    if (dir >= 248 && dir <= 292)
        return 6;
    if (dir >= 293 && dir <= 337)
        return 7;
    return 8;
}

QString ErrorLine(long lineNumber, const char* reason)
{
    return QStringLiteral("\tError: Line Number %1, %2\n").arg(lineNumber).arg(QLatin1String(reason));
}

QString ErrorLine(long lineNumber, const char* reason, long value)
{
    return QStringLiteral("\tError: Line Number %1, %2 : %3\n")
        .arg(lineNumber)
        .arg(QLatin1String(reason))
        .arg(value);
}

// The numeric fields of a record past its date: a field that is not blank
// must hold a number, or the record is refused rather than read as 0.
struct NumberField
{
    int first;
    int width;
    bool bDecimal;
    const char* name;
};

constexpr NumberField kNumberFields[] = {
    {18, 2, false, "Hour"},
    {20, 2, false, "Minutes"},
    {23, 1, false, "State of Weather"},
    {24, 3, false, "Temperature"},
    {27, 3, false, "Moisture"},
    {30, 3, false, "Wind Direction"},
    {33, 3, false, "Wind Speed"},
    {36, 2, true, "10-Hour Fuel Moisture"},
    {38, 3, false, "Maximum Temperature"},
    {41, 3, false, "Minimum Temperature"},
    {44, 3, false, "Maximum RH"},
    {47, 3, false, "Minimum RH"},
    {50, 2, false, "Precipitation Duration"},
    {52, 5, true, "Precipitation Amount"},
    {58, 2, false, "Herbaceous Greenness"},
    {60, 2, false, "Shrub Greenness"},
    {65, 4, false, "Solar Radiation"},
    {69, 3, false, "Gust Direction"},
    {72, 3, false, "Gust Speed"},
};

// Fields that hold amounts, which cannot be negative.
bool IsAmount(const NumberField& f)
{
    return f.first == 50 || f.first == 52;
}

// A field as the log shows it: a character outside printable ASCII (a
// no-break space, a byte of another code page) is written as its code, as
// <A0>, so a damaged field never looks like a good one.
QString VisibleText(QStringView text)
{
    QString shown;
    for (const QChar c : text) {
        const unsigned u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            shown += c;
        else
            shown += CFormat(u < 0x100 ? "<%02X>" : "<%04X>", u);
    }
    return shown;
}

QString BadFieldLine(long lineNumber, const char* what, const NumberField& f, QStringView text)
{
    return QStringLiteral("\tError: Line Number %1, %2 %3 (columns %4-%5): '%6'\n")
        .arg(lineNumber)
        .arg(QLatin1String(what), QLatin1String(f.name))
        .arg(f.first)
        .arg(f.first + f.width - 1)
        .arg(VisibleText(text));
}

// A record's type is in column 22 and its precipitation code, which every
// observation must carry, in column 63; the columns after it may be cut.
constexpr int kTypeColumn = 22;
constexpr int kCodeColumn = 63;

QString ShortLine(long lineNumber, qsizetype length)
{
    return QStringLiteral("\tError: Line Number %1, Line is short: %2 characters, a record needs %3\n")
        .arg(lineNumber)
        .arg(length)
        .arg(kCodeColumn);
}

// The log line of the first field that does not read, or is a negative
// amount; empty when every field reads.
QString BadNumberField(const QString& line, long lineNumber)
{
    for (const NumberField& f : kNumberFields) {
        const QStringView field = Field(line, f.first, f.width);
        if (IsBlank(field, f.width))
            continue;
        const QByteArray text = field.toLatin1();
        const std::string_view view(text.constData(), static_cast<size_t>(text.size()));
        double value = 0;
        long long whole = 0;
        const bool bRead = f.bDecimal ? ReadFw13Decimal(field, value) : ReadPlainInteger(view, whole);
        if (!bRead)
            return BadFieldLine(lineNumber, "Invalid number in", f, field);
        if (IsAmount(f) && (f.bDecimal ? value : static_cast<double>(whole)) < 0)
            return BadFieldLine(lineNumber, "Negative value in", f, field);
    }
    return QString();
}

// Year, month and day read as whole numbers; false when one does not.
bool DateFieldsRead(const QString& line)
{
    long long v = 0;
    for (const auto& [first, width] : {std::pair{10, 4}, std::pair{14, 2}, std::pair{16, 2}}) {
        const QByteArray text = Field(line, first, width).toLatin1();
        if (!ReadPlainInteger(std::string_view(text.constData(), static_cast<size_t>(text.size())), v))
            return false;
    }
    return true;
}

// The first columns of a line, up to its type: -9999 anywhere, a line that
// is no weather record, a control byte, a forecast or another type. True
// when the line is an observation (type O or R) to be read on; r says what
// it is otherwise.
bool IsObservation(const QString& line, long lineNumber, Fw13Record& r)
{
    if (line.contains(QLatin1String("-9999"))) {
        r.kind = Fw13Record::Rejected;
        r.logLine = ErrorLine(lineNumber, "-9999 found in record");
        return false;
    }
    if (!line.startsWith(QLatin1String("W13")) && !line.startsWith(QLatin1String("W98")))
        return false;
    // A NUL or another control byte would read as a number of 0.
    for (const QChar c : line) {
        if (c.unicode() < 0x20) {
            r.kind = Fw13Record::Rejected;
            r.logLine = ErrorLine(lineNumber, "Invalid character (not text) in record");
            return false;
        }
    }
    if (line.size() < kTypeColumn) {
        r.kind = Fw13Record::Rejected;
        r.logLine = ShortLine(lineNumber, line.size());
        return false;
    }
    const QChar type = Column(line, kTypeColumn);
    if (type == QLatin1Char('F')) {
        r.kind = Fw13Record::Forecast;
        return false;
    }
    if (type == QLatin1Char('R'))
        r.bRaws = true;
    else if (type != QLatin1Char('O')) {
        r.kind = Fw13Record::OtherWeather;
        return false;
    }
    return true;
}

// The day of an observation as its fields give it.
struct ObsDay
{
    int year = 0;
    int month = 0;
    int day = 0;
    DateTime date;
};

// The station id and the date; false, with the log line, when either is
// refused. A listed record's station takes part in the merge.
bool ReadStationAndDay(const QString& line, long lineNumber, const DateTime& now, bool bEnableFuture,
                       Fw13Record& r, ObsDay& d)
{
    QString id = Field(line, 4, 6).toString().toUpper();
    while (id.endsWith(QLatin1Char(' ')))
        id.chop(1);
    if (id.trimmed().isEmpty()) {
        r.logLine = ErrorLine(lineNumber, "Blank station id");
        return false;
    }
    if (id.trimmed().size() == 5)
        id = QLatin1Char('0') + id.trimmed();

    d.year = static_cast<int>(ReadInt(Field(line, 10, 4)));
    d.month = static_cast<int>(ReadInt(Field(line, 14, 2)));
    d.day = static_cast<int>(ReadInt(Field(line, 16, 2)));
    const bool bValid = DateFieldsRead(line) && d.date.SetDate(d.year, d.month, d.day) == 0 &&
                        d.date.GetStatus() == DateTime::valid && d.year >= 1900;
    if (!bValid || (d.date > now && !bEnableFuture)) {
        r.bBadDate = true;
        r.logLine = QStringLiteral("\tError: Line Number %1, Invalid date: %2/%3/%4\n")
                        .arg(lineNumber)
                        .arg(d.month)
                        .arg(d.day)
                        .arg(d.year, 4, 10, QLatin1Char('0'));
        return false;
    }
    r.bListed = true;
    r.stationID = id;
    return true;
}

// The numeric fields, the hour and the minutes checked, then the station,
// the hour of the observation and its type into the row; false, with the
// log line, when one is refused.
bool ReadObsTime(const QString& line, long lineNumber, const ObsDay& d, Fw13Record& r)
{
    const long hour = ReadInt(Field(line, 18, 2));
    const long minutes = ReadInt(Field(line, 20, 2));
    const QString badNumber = BadNumberField(line, lineNumber);
    if (!badNumber.isEmpty()) {
        r.logLine = badNumber;
        return false;
    }
    if (hour < 0 || hour > 23) {
        r.logLine = ErrorLine(lineNumber, "Invalid Hour in RAWS record", hour);
        return false;
    }
    if (minutes > 60) {
        r.logLine = ErrorLine(lineNumber, "Invalid Minutes in RAWS record.", minutes);
        return false;
    }
    WxRowValues& row = r.row;
    row.Set("StationID", r.stationID);
    if (minutes <= 30) {
        // The hour of the given day: the text straight from the fields.
        char text[] = "YYYY-MM-DD HH:00:00";
        const auto put = [&text](int at, int width, long v) {
            for (int i = width - 1; i >= 0; --i, v /= 10)
                text[at + i] = static_cast<char>('0' + v % 10);
        };
        put(0, 4, d.year);
        put(5, 2, d.month);
        put(8, 2, d.day);
        put(11, 2, hour);
        row.Set("ObsDate", QString::fromLatin1(text, 19));
        row.Set("Hour", Int(hour));
    } else {
        // Past the half hour: the next hour, which may be the next day's.
        const DateTime obs = d.date + DateTimeSpan(0, static_cast<int>(hour) + 1, 0, 0);
        row.Set("ObsDate", QString::fromStdString(obs.ToDbText()));
        row.Set("Hour", Int(obs.GetHour()));
    }
    row.Set("ObsType", QString(Column(line, kTypeColumn)));
    return true;
}

// State of weather, temperature, humidity, wind, 10-hour fuel moisture,
// the day's extremes and the precipitation duration.
void ReadWeather(const QString& line, WxRowValues& row)
{
    if (Column(line, 23) != QLatin1Char(' '))
        row.Set("SOW", Int(ReadInt(Field(line, 23, 1))));

    const bool bTemp = !IsBlank(Field(line, 24, 3), 3);
    const long temp = ReadInt(Field(line, 24, 3));
    if (bTemp)
        row.Set("Temp", Int(temp));
    if (!IsBlank(Field(line, 27, 3), 3)) {
        const int moistureType = static_cast<int>(ReadInt(Field(line, 62, 1)));
        const int rh = ConvertHumidity(moistureType, static_cast<int>(ReadInt(Field(line, 27, 3))),
                                       bTemp ? static_cast<int>(temp) : -999);
        row.Set("RH", Int(rh < 1 ? 1 : rh));
    }

    const QStringView dirField = Field(line, 30, 3), speedField = Field(line, 33, 3);
    const long dir = IsBlank(dirField, 3) ? -1 : ReadInt(dirField);
    const long speed = IsBlank(speedField, 3) ? -1 : ReadInt(speedField);
    if (dir >= 0 && dir <= 360 && speed >= 0) {
        row.Set("WDir", Int(WindClass(dir)));
        row.Set("CORCT2", Int(dir));
        row.Set("WS", Int(speed));
    }

    const QStringView omc = Field(line, 36, 2);
    if (!IsBlank(omc, 2) && omc != QLatin1String("00"))
        row.Set("OMC10", ReadDecimal(omc));
    row.Set("TmpMax", OptionalInt(line, 38, 3));
    row.Set("TmpMin", OptionalInt(line, 41, 3));
    row.Set("RHMax", OptionalInt(line, 44, 3));
    row.Set("RHMin", OptionalInt(line, 47, 3));
    row.RaiseToOne("RHMin");
    row.Set("PPTDUR", Int(ReadInt(Field(line, 50, 2))));
}

// The precipitation amount in inches by the file's measurement code; false,
// with the log line, when the record's code is missing or differs from the
// file's.
bool ReadPrecipitation(const QString& line, long lineNumber, int& fileCode, Fw13Record& r)
{
    const int code = static_cast<int>(ReadInt(Field(line, kCodeColumn, 1)));
    if (fileCode <= 0)
        fileCode = code;
    if (fileCode > 0 && code != fileCode) {
        r.logLine = ErrorLine(lineNumber, "Change in Precipitation Measurement code mid stream", code);
        return false;
    }
    if (code < 1 || code > 4) {
        r.logLine = ErrorLine(lineNumber, "Invalid or missing Precipitation Measurement Code", code);
        return false;
    }
    const double amount = ReadDecimal(Field(line, 52, 5));
    const double inches = (code == 1 || code == 3) ? amount / 1000.0 : amount * 0.03937007874;
    r.row.Set(code <= 2 ? "PPTAMT" : "HourlyPrecip", inches);
    return true;
}

// The wet flag, greenness, season, solar radiation, gust and snow flag.
void ReadLastFields(const QString& line, WxRowValues& row)
{
    const QChar wet = Column(line, 57);
    row.Set("WetFlag", Int(wet == QLatin1Char('Y') || wet == QLatin1Char('y') ? 1 : 0));
    if (!IsBlank(Field(line, 58, 2), 2))
        row.Set("GreenHerb", Int(ReadInt(Field(line, 58, 2))));
    if (!IsBlank(Field(line, 60, 2), 2))
        row.Set("GreenShrub", Int(ReadInt(Field(line, 60, 2))));
    const QChar season = Column(line, 64);
    if (season >= QLatin1Char('1') && season <= QLatin1Char('4'))
        row.Set("Season", Int(season.unicode() - '0'));
    const QStringView solar = Field(line, 65, 4).trimmed();
    if (!solar.isEmpty()) {
        const long sr = ReadInt(solar);
        if (sr >= 0 && sr <= 1399)
            row.Set("SolarRadiation", Int(sr));
    }
    const QStringView gdField = Field(line, 69, 3), gsField = Field(line, 72, 3);
    const long gustDir = IsBlank(gdField, 3) ? -1 : ReadInt(gdField);
    const long gustSpd = IsBlank(gsField, 3) ? -1 : ReadInt(gsField);
    if (gustDir >= 1 && gustDir <= 360 && gustSpd >= 0) {
        row.Set("GustDir", Int(gustDir == 360 ? 0 : gustDir));
        row.Set("GustSpd", Int(gustSpd));
    }
    const QChar snow = Column(line, 75);
    if (snow == QLatin1Char('Y') || snow == QLatin1Char('y'))
        row.Set("SnowFlag", Int(1));
    else if (snow == QLatin1Char('N') || snow == QLatin1Char('n'))
        row.Set("SnowFlag", Int(0));
}

} // namespace
} // namespace Fw13Text

Fw13Record ParseFw13Line(const QString& line, long lineNumber, int& fileCode, const DateTime& now,
                         bool bEnableFuture)
{
    namespace t = Fw13Text;
    Fw13Record r;
    if (!t::IsObservation(line, lineNumber, r))
        return r;
    r.kind = Fw13Record::Rejected;
    // Read on, a cut line would be logged for a field it never had.
    if (line.size() < t::kCodeColumn) {
        r.logLine = t::ShortLine(lineNumber, line.size());
        return r;
    }
    t::ObsDay day;
    if (!t::ReadStationAndDay(line, lineNumber, now, bEnableFuture, r, day) ||
        !t::ReadObsTime(line, lineNumber, day, r))
        return r;
    t::ReadWeather(line, r.row);
    if (!t::ReadPrecipitation(line, lineNumber, fileCode, r))
        return r;
    t::ReadLastFields(line, r.row);
    // The log names the observation by its year to minutes as written.
    r.logLine = ImpossibleRowLine(r.row, lineNumber, t::Field(line, 10, 12).toString());
    if (!r.logLine.isEmpty())
        return r;
    r.kind = Fw13Record::Staged;
    return r;
}

int Fw13PrecipCode(const QString& line)
{
    namespace t = Fw13Text;
    if (line.size() < t::kCodeColumn || !line.startsWith(QLatin1Char('W')))
        return 0;
    const long code = t::ReadInt(t::Field(line, t::kCodeColumn, 1));
    return code >= 1 && code <= 4 ? static_cast<int>(code) : 0;
}

int FindPrecipCode(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (const int code = Fw13PrecipCode(line))
            return code;
    }
    return 0;
}
