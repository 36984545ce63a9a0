#include "exchange/Fw13Import.h"

#include "database/CWxSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/Fw13Fields.h"
#include "exchange/HourlyMerge.h"
#include "exchange/ImportHumidity.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/text/FileNumbers.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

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

} // namespace

namespace {

bool IsSixteenBit(const QByteArray& bytes)
{
    const bool bBom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(bytes[1]) == 0xFE;
    return bytes.size() >= 2 &&
           (bBom || (static_cast<unsigned char>(bytes[0]) |
                     (static_cast<unsigned char>(bytes[1]) << 8)) <= 0x100);
}

// The lines of an import file one at a time, as SplitImportLines gives them,
// without holding them all: 8-bit text is cut as it is read.
class ImportLines
{
public:
    explicit ImportLines(const QByteArray& bytes) : m_bytes(bytes)
    {
        if (IsSixteenBit(bytes))
            m_lines = SplitImportLines(bytes);
        else
            m_bEightBit = true;
    }

    // The next line into line; false after the last.
    bool Next(QString& line)
    {
        if (!m_bEightBit) {
            if (m_next >= m_lines.size())
                return false;
            line = m_lines.at(m_next++);
            return true;
        }
        const char* const begin = m_bytes.constData();
        const char* const end = begin + m_bytes.size();
        const char* p = begin + m_pos;
        if (p >= end)
            return false;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl : end;
        const char* last = stop > p && stop[-1] == '\r' ? stop - 1 : stop;
        line = QString::fromLatin1(p, last - p);
        m_pos = (nl ? nl + 1 : end) - begin;
        return true;
    }

    void Rewind()
    {
        m_pos = 0;
        m_next = 0;
    }

private:
    const QByteArray& m_bytes;
    bool m_bEightBit = false;
    QStringList m_lines;
    qsizetype m_next = 0;
    qsizetype m_pos = 0;
};

} // namespace

QStringList SplitImportLines(const QByteArray& bytes)
{
    QString text;
    const bool bBom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(bytes[1]) == 0xFE;
    const bool b16 = bytes.size() >= 2 &&
                     (bBom || (static_cast<unsigned char>(bytes[0]) |
                               (static_cast<unsigned char>(bytes[1]) << 8)) <= 0x100);
    if (b16) {
        const int units = static_cast<int>(bytes.size() / 2);
        text.reserve(units);
        for (int i = bBom ? 1 : 0; i < units; ++i)
            text += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
    } else {
        // One line at a time, without a copy of the whole text.
        QStringList lines;
        const char* p = bytes.constData();
        const char* const end = p + bytes.size();
        lines.reserve(static_cast<qsizetype>(bytes.size() / 64 + 1));
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = nl ? nl : end;
            const char* last = stop > p && stop[-1] == '\r' ? stop - 1 : stop;
            lines << QString::fromLatin1(p, last - p);
            p = nl ? nl + 1 : end;
        }
        return lines;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

namespace {

// What a file is when it cannot be an FW13 file, as a log line; empty when
// it may be one. A UTF-8 byte-order mark is dropped, and big-endian UTF-16
// becomes the little-endian form the reader takes.
QString FileRefusal(QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("\tError: The file is empty\n");
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        bytes.remove(0, 3);
        if (bytes.isEmpty())
            return QStringLiteral("\tError: The file is empty\n");
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    // Text has next to no control characters; a binary file has many.
    const bool b16 = IsSixteenBit(bytes);
    const qsizetype step = b16 ? 2 : 1;
    qsizetype control = 0, chars = 0;
    for (qsizetype i = 0; i + step - 1 < bytes.size(); i += step) {
        const unsigned c = b16 ? byte(i) | (byte(i + 1) << 8) : byte(i);
        ++chars;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            ++control;
    }
    if (control > std::max<qsizetype>(8, chars / 100))
        return QStringLiteral("\tError: The file is not text\n");
    return QString();
}

int PrecipCodeOf(const QString& line)
{
    if (line.size() < kCodeColumn || !line.startsWith(QLatin1Char('W')))
        return 0;
    const long code = ReadInt(Field(line, kCodeColumn, 1));
    return code >= 1 && code <= 4 ? static_cast<int>(code) : 0;
}

} // namespace

int FindPrecipCode(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (const int code = PrecipCodeOf(line))
            return code;
    }
    return 0;
}

Fw13Record ParseFw13Line(const QString& line, long lineNumber, int& fileCode, const DateTime& now,
                         bool bEnableFuture)
{
    Fw13Record r;
    if (line.contains(QLatin1String("-9999"))) {
        r.kind = Fw13Record::Rejected;
        r.logLine = ErrorLine(lineNumber, "-9999 found in record");
        return r;
    }
    if (!line.startsWith(QLatin1String("W13")) && !line.startsWith(QLatin1String("W98")))
        return r;
    // A NUL or another control byte would read as a number of 0.
    for (const QChar c : line) {
        if (c.unicode() < 0x20) {
            r.kind = Fw13Record::Rejected;
            r.logLine = ErrorLine(lineNumber, "Invalid character (not text) in record");
            return r;
        }
    }
    if (line.size() < kTypeColumn) {
        r.kind = Fw13Record::Rejected;
        r.logLine = ShortLine(lineNumber, line.size());
        return r;
    }
    const QChar type = Column(line, kTypeColumn);
    if (type == QLatin1Char('F')) {
        r.kind = Fw13Record::Forecast;
        return r;
    }
    if (type == QLatin1Char('R'))
        r.bRaws = true;
    else if (type != QLatin1Char('O')) {
        r.kind = Fw13Record::OtherWeather;
        return r;
    }

    r.kind = Fw13Record::Rejected;
    // Read on, a cut line would be logged for a field it never had.
    if (line.size() < kCodeColumn) {
        r.logLine = ShortLine(lineNumber, line.size());
        return r;
    }
    QString id = Field(line, 4, 6).toString().toUpper();
    while (id.endsWith(QLatin1Char(' ')))
        id.chop(1);
    if (id.trimmed().isEmpty()) {
        r.logLine = ErrorLine(lineNumber, "Blank station id");
        return r;
    }
    if (id.trimmed().size() == 5)
        id = QLatin1Char('0') + id.trimmed();

    const int year = static_cast<int>(ReadInt(Field(line, 10, 4)));
    const int month = static_cast<int>(ReadInt(Field(line, 14, 2)));
    const int day = static_cast<int>(ReadInt(Field(line, 16, 2)));
    DateTime date;
    const bool bValid = DateFieldsRead(line) && date.SetDate(year, month, day) == 0 &&
                        date.GetStatus() == DateTime::valid && year >= 1900;
    if (!bValid || (date > now && !bEnableFuture)) {
        r.bBadDate = true;
        r.logLine = QStringLiteral("\tError: Line Number %1, Invalid date: %2/%3/%4\n")
                        .arg(lineNumber)
                        .arg(month)
                        .arg(day)
                        .arg(year, 4, 10, QLatin1Char('0'));
        return r;
    }
    r.bListed = true;
    r.stationID = id;

    const long hour = ReadInt(Field(line, 18, 2));
    const long minutes = ReadInt(Field(line, 20, 2));
    const QString badNumber = BadNumberField(line, lineNumber);
    if (!badNumber.isEmpty()) {
        r.logLine = badNumber;
        return r;
    }
    if (hour < 0 || hour > 23) {
        r.logLine = ErrorLine(lineNumber, "Invalid Hour in RAWS record", hour);
        return r;
    }
    if (minutes > 60) {
        r.logLine = ErrorLine(lineNumber, "Invalid Minutes in RAWS record.", minutes);
        return r;
    }
    WxRowValues& row = r.row;
    row.Set("StationID", id);
    if (minutes <= 30) {
        // The hour of the given day: the text straight from the fields.
        char text[] = "YYYY-MM-DD HH:00:00";
        const auto put = [&text](int at, int width, long v) {
            for (int i = width - 1; i >= 0; --i, v /= 10)
                text[at + i] = static_cast<char>('0' + v % 10);
        };
        put(0, 4, year);
        put(5, 2, month);
        put(8, 2, day);
        put(11, 2, hour);
        row.Set("ObsDate", QString::fromLatin1(text, 19));
        row.Set("Hour", Int(hour));
    } else {
        // Past the half hour: the next hour, which may be the next day's.
        const DateTime obs = date + DateTimeSpan(0, static_cast<int>(hour) + 1, 0, 0);
        row.Set("ObsDate", QString::fromStdString(obs.ToDbText()));
        row.Set("Hour", Int(obs.GetHour()));
    }
    row.Set("ObsType", QString(type));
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

    const int code = static_cast<int>(ReadInt(Field(line, 63, 1)));
    if (fileCode <= 0)
        fileCode = code;
    if (fileCode > 0 && code != fileCode) {
        r.logLine = ErrorLine(lineNumber, "Change in Precipitation Measurement code mid stream", code);
        return r;
    }
    if (code < 1 || code > 4) {
        r.logLine = ErrorLine(lineNumber, "Invalid or missing Precipitation Measurement Code", code);
        return r;
    }
    const double amount = ReadDecimal(Field(line, 52, 5));
    const double inches = (code == 1 || code == 3) ? amount / 1000.0 : amount * 0.03937007874;
    row.Set(code <= 2 ? "PPTAMT" : "HourlyPrecip", inches);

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

    r.kind = Fw13Record::Staged;
    return r;
}

namespace {

void WriteSummary(FILE* log, Fw13Counts& c, long imported)
{
    if (c.raws > imported)
        c.raws = imported;
    WriteLog(log, QStringLiteral("Processed %1 weather records for %2 stations:\n").arg(imported).arg(c.stations));
    if (c.stations < 1)
        return;
    WriteLog(log, QStringLiteral("\tProcessed %1 NFDRS weather records.\n\tProcessed %2 RAWS records.\n")
                      .arg(imported - c.raws)
                      .arg(c.raws));
    if (c.appended > 0)
        WriteLog(log, QStringLiteral("\tAppended %1 records.\n").arg(c.appended));
    if (c.duplicates > 0)
        WriteLog(log, QStringLiteral("\tRejected %1 duplicate records.\n").arg(c.duplicates));
    WriteLog(log, QStringLiteral("\tUpdated %1 records.\n").arg(c.updated));
    const struct
    {
        long n;
        const char* text;
    } optional[] = {{c.nonWeather, "\tDisregarded %1 non-weather records.\n"},
                    {c.forecast, "\tDisregarded %1 forecast records.\n"},
                    {c.otherWeather, "\tDisregarded %1 other weather records.\n"},
                    {c.badDate, "\tRejected %1 records for bad date field.\n"},
                    {c.added, "\tAdded %1 new stations.\n"}};
    for (const auto& o : optional)
        if (o.n > 0)
            WriteLog(log, QString::fromLatin1(o.text).arg(o.n));
}

// A larger page cache for the life of an import, which writes the staged and
// merged rows and their indexes far beyond the usual few megabytes; the
// connection's own size comes back after.
class ImportPageCache
{
public:
    explicit ImportPageCache(Database& db) : m_db(db)
    {
        try {
            m_previous = db.QueryValue(QStringLiteral("PRAGMA cache_size"), {});
            if (!m_previous.isNull() && m_previous.toLongLong() > -kKibibytes)
                db.ExecuteSQL(QStringLiteral("PRAGMA cache_size = %1").arg(-kKibibytes), {});
            else
                m_previous = QVariant();
        } catch (const DbException&) {
            m_previous = QVariant();
        }
    }
    ~ImportPageCache()
    {
        if (m_previous.isNull())
            return;
        try {
            m_db.ExecuteSQL(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous.toLongLong()), {});
        } catch (const DbException&) {
        }
    }
    ImportPageCache(const ImportPageCache&) = delete;
    ImportPageCache& operator=(const ImportPageCache&) = delete;

private:
    static constexpr qint64 kKibibytes = 64 * 1024;
    Database& m_db;
    QVariant m_previous;
};

void DropStaging(Database& db)
{
    try {
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempWx]"));
    } catch (const DbException&) {
    }
}

} // namespace

Fw13Counts ImportFw13File(const WxImportContext& ctx, const QString& path)
{
    Fw13Counts counts;
    NullProgressSink nullSink;
    WxImportContext c = ctx;
    if (!c.pSink)
        c.pSink = &nullSink;
    long importedLocal = 0;
    if (!c.pImported)
        c.pImported = &importedLocal;
    ProgressSink& sink = *c.pSink;
    Database& db = *c.pDb;
    if (sink.IsCancelled()) {
        counts.errors = -1;
        return counts;
    }
    const ImportPageCache cache(db);
    // The file is one transaction from its first write to its last pass:
    // staging, stations added, merge, daily flags and state of weather. A
    // failure, or a kill, leaves the project as it was before the file.
    Transaction whole(db);
    if (TempWxTableExists(db))
        DropStaging(db);
    MakeTempWxTable(db);
    WriteLog(c.pLog, QStringLiteral("\n*****************************************************************\n"
                                    "Import File Name: %1\n")
                         .arg(path));
    *c.pImported = 0;
    ThrottledText text(sink);

    QFile file(path);
    QStringList stations;
    int fileCode = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(c.pLog, QStringLiteral("\tError: Can not read file %1\n").arg(path));
        ++counts.errors;
    } else {
        QByteArray bytes = file.readAll();
        const QString refusal = FileRefusal(bytes);
        if (!refusal.isEmpty())
            bytes.clear();
        ImportLines lines(bytes);
        QString line;
        bool bRecords = false;
        while (fileCode == 0 && lines.Next(line)) {
            fileCode = PrecipCodeOf(line);
            bRecords = bRecords || line.startsWith(QLatin1String("W13")) ||
                       line.startsWith(QLatin1String("W98"));
        }
        lines.Rewind();
        if (!refusal.isEmpty()) {
            WriteLog(c.pLog, refusal);
            counts.errors = 1;
        } else if (!bRecords) {
            WriteLog(c.pLog, QStringLiteral("\tError: The file is not an FW13 file: no weather "
                                            "record (W13 or W98) in it\n"));
            counts.errors = 1;
        } else if (fileCode == 0) {
            WriteLog(c.pLog, QStringLiteral("\tError: Can not determine precipitation code (column 63)\n"));
            counts.errors = 1;
        }
        const DateTime now = DateTime::GetCurrentTime();
        Transaction staging(db);
        WxRowInserter stage(db, "vtlTempWx");
        long lineNumber = 0;
        while (lines.Next(line)) {
            if (sink.IsCancelled())
                break;
            text.Send([&] { return QStringLiteral("Reading record %1").arg(lineNumber + 1); });
            ++lineNumber;
            Fw13Record r = ParseFw13Line(line, lineNumber, fileCode, now, c.bEnableFuture);
            if (r.bRaws)
                ++counts.raws;
            if (r.bListed && !stations.contains(r.stationID))
                stations << r.stationID;
            switch (r.kind) {
            case Fw13Record::NonWeather:
                ++counts.nonWeather;
                break;
            case Fw13Record::Forecast:
                ++counts.forecast;
                break;
            case Fw13Record::OtherWeather:
                ++counts.otherWeather;
                break;
            case Fw13Record::Rejected:
                ++counts.errors;
                if (r.bBadDate)
                    ++counts.badDate;
                WriteLog(c.pLog, r.logLine);
                break;
            case Fw13Record::Staged:
                stage.Insert(r.row);
                break;
            }
        }
        // The merge reads each station's rows in time order, more than once:
        // an index spares a sort each time. Equal times keep file order.
        db.ExecuteSQL(QStringLiteral("CREATE INDEX [vtlTempWx_StationObsDate] ON [vtlTempWx] "
                                     "([StationID], [ObsDate])"),
                      QVariantList());
        staging.Commit();
    }

    WxStationResolver resolver(db, c.pLog, c.pChooser, sink, c.bHumid, WxStationResolver::Style::Fw13);
    HourlyMerge merge(db, c.pLog, *c.pImported, sink, c.bOverwrite, counts, text);
    CWxSet staged(&db);
    staged.m_strFilter = QStringLiteral("0 = 1");
    staged.Open(Recordset::dynaset, StagedWxSql());
    CWxSet wx(&db);
    // The staged rows are read once more by the merge and then dropped: their
    // precipitation is handed over rather than written back.
    PrecipChanges precip;
    merge.m_pStagedPrecip = &precip;
    for (const QString& s : stations) {
        if (sink.IsCancelled())
            break;
        staged.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(s);
        staged.m_strSort = QStringLiteral("[ObsDate]");
        staged.Requery();
        // A station none of whose records was staged is not added.
        if (staged.IsEOF())
            continue;
        const ResolvedStation st = resolver.Resolve(s);
        if (st.bSkip)
            continue;
        ++counts.stations;
        precip.rows.clear();
        if (!staged.IsEOF()) {
            int computed = -1; // 0: the set is requeried already
            if (fileCode == 3 || fileCode == 4) {
                sink.SetText(QStringLiteral("Calculating 24 Hour Precip for %1").arg(st.target));
                computed = staged.Compute24HrPrecip(st.target, &precip);
            } else if (fileCode == 1 || fileCode == 2) {
                sink.SetText(QStringLiteral("Calculating Hourly Precip for %1").arg(st.target));
                computed = staged.ComputeHourlyPrecip(st.target, &precip);
            }
            if (computed != 0)
                staged.Requery();
        }
        wx.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(st.target.left(6));
        wx.m_strSort = QStringLiteral("[ObsDate]");
        if (wx.IsOpen())
            wx.Requery();
        else
            wx.Open();

        const long importedBefore = *c.pImported;
        db.BeginTrans();
        try {
            merge.MergeStation(staged, wx, st);
        } catch (...) {
            db.Rollback();
            throw;
        }
        sink.EnableCancel(false);
        sink.SetText(QStringLiteral("Setting DailyObs..."));
        if (sink.IsCancelled()) {
            db.Rollback();
            // A cancelled station leaves no row behind, not even its own.
            resolver.Forget(st);
        } else {
            db.CommitTrans();
            counts.kept += *c.pImported - importedBefore;
            wx.Requery();
            if (!wx.IsEOF()) {
                wx.SetDailyObsFlags(st.obsHour);
                wx.Requery();
                wx.ComputeSrSowWetFlag();
            }
        }
        sink.EnableCancel(true);
    }
    counts.added = resolver.m_nAdded;
    staged.Close();
    wx.Close();
    DropStaging(db);
    whole.Commit();
    // Only now is it stored: a commit the disk refuses leaves no summary.
    WriteSummary(c.pLog, counts, *c.pImported);
    return counts;
}
