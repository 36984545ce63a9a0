/*
 * Loads and saves the column layouts of delimited weather and fire files, and cuts such files into
 * lines, fields, dates and numbers. Loading replaces unknown codes and drops field numbers that
 * are out of range or repeated, so the field list can serve directly as the list of target buffers
 * when a line is split. The lines of a read file are views into its bytes, so the two must be kept
 * together. The date splitter mostly leaves range checks to its caller, while the time splitter
 * does its own.
 */
#include "exchange/GenericImportFormat.h"

#include "database/CGenericFireFieldsSet.h"
#include "database/CGenericFireImportSet.h"
#include "database/CGenericWxFieldsSet.h"
#include "database/CGenericWxImportSet.h"
#include "exchange/TextLines.h"
#include "platform/db/Database.h"
#include "platform/text/CFormat.h"

#include <QFile>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

const char* const GenericWxFieldNames[kGenericWxFieldCount] = {
    "Station ID*", "Obs Date*", "Obs Time*", "Obs Type*", "SOW", "Temp", "RH", "Wind Dir",
    "Wind Speed", "OMC10", "Obs MC (Wood)", "OMC Wood Date", "Temp - Max", "Temp - Min", "RH - Max",
    "RH - Min", "Precip Duration", "Precip Amt", "Season", "Herb Greenness", "Woody Greenness",
    "1-hr Moisture", "10-hr Moisture", "100-hr Moisture", "1000-hr Moisture", "Solar Radiation",
    "WetFlag", "Gust Dir", "Gust Speed", "Hourly Precip", "Rain Gauge", "Snow Flag"};

// The starred fields are those the fire import refuses a record without; a region may also come
// from the default.
const char* const GenericFireFieldNames[kGenericFireFieldCount] = {
    "Region ID *", "Unit ID", "Subunit ID", "Discovery Date *", "Fire Number *",
    "Total Acres *", "Statistical Cause *", "Fire Name", "Latitude", "Longitude",
    "Discovery Time", "Containment Date", "Containment Time", "Strategy Met Date",
    "Strategy Met Time"};

namespace {

// Codes as the radio buttons take them: the last choice for anything else.
int Clamp(long value, int last)
{
    // Not a usual clamp: a value below 0 also becomes last, not 0.
    return value >= 0 && value < last ? static_cast<int>(value) : last;
}

void TakeCodes(GenericLayout& out, long delimiter, long date, long time, long dup, bool dupNull)
{
    out.delimiter = Clamp(delimiter, kDelimSemicolon);
    out.dateFormat = Clamp(date, kDateYYYYMMDD);
    out.timeFormat = time == 0 ? kTimeColon : kTimeHHMM;
    // Null is tested first, so the value read for a null field is not used. Anything but a stored
    // kDupReject means overwrite.
    out.dupHandling = dupNull ? kDupOverwrite : (dup == kDupReject ? kDupReject : kDupOverwrite);
}

// The first place of a field wins: stored numbers 3, 5, 3 give the list 3, 5.
void AddField(std::vector<int>& fields, long num, int count)
{
    if (num < 0 || num >= count)
        return;
    if (std::find(fields.begin(), fields.end(), static_cast<int>(num)) != fields.end())
        return;
    fields.push_back(static_cast<int>(num));
}

QVariant Int(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}

} // namespace

GenericLayout LoadGenericWxLayout(Database& db)
{
    GenericLayout out;
    CGenericWxImportSet rs(&db);
    rs.Open(Recordset::snapshot, QString(), Recordset::readOnly);
    // Without a stored row the layout keeps its default codes.
    if (!rs.IsEOF())
        TakeCodes(out, rs.m_Delimiter, rs.m_DateFormat, rs.m_TimeFormat, rs.m_DupHandling,
                  rs.IsFieldNull(&rs.m_DupHandling));
    CGenericWxFieldsSet fields(&db);
    // The rank is the column's place in the line, so the order of this list decides which field a
    // column fills.
    fields.m_strSort = QStringLiteral("[Rank]");
    fields.Open(Recordset::snapshot, QString(), Recordset::readOnly);
    for (; !fields.IsEOF(); fields.MoveNext())
        if (!fields.IsFieldNull(&fields.m_FieldNum))
            AddField(out.fields, fields.m_FieldNum, kGenericWxFieldCount);
    return out;
}

void SaveGenericWxLayout(Database& db, const GenericLayout& layout)
{
    // The old rows are deleted before the new ones go in; the single transaction keeps a failure
    // between the two from leaving half a layout.
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlGenericWxImports]"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlGenericWxImports] ([Delimiter],[DateFormat],[TimeFormat],"
                                 "[DupHandling]) VALUES (?,?,?,?)"),
                  {layout.delimiter, layout.dateFormat, layout.timeFormat, layout.dupHandling});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlGenericWxFields]"));
    // The index becomes the rank, so ranks run from 0 without gaps and loading restores the same
    // order.
    for (size_t i = 0; i < layout.fields.size(); ++i)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlGenericWxFields] ([FieldNum],[Rank]) VALUES (?,?)"),
                      {layout.fields[i], Int(static_cast<long>(i))});
    trans.Commit();
}

GenericLayout LoadGenericFireLayout(Database& db, long agencyId)
{
    GenericLayout out;
    CGenericFireImportSet rs(&db);
    rs.m_strFilter = QStringLiteral("[AgencyID] = %1").arg(agencyId);
    rs.Open(Recordset::snapshot, QString(), Recordset::readOnly);
    if (!rs.IsEOF())
        TakeCodes(out, rs.m_Delimiter, rs.m_DateFormat, rs.m_TimeFormat, rs.m_DupHandling,
                  rs.IsFieldNull(&rs.m_DupHandling));
    CGenericFireFieldsSet fields(&db);
    fields.m_strFilter = rs.m_strFilter;
    fields.m_strSort = QStringLiteral("[Rank]");
    fields.Open(Recordset::snapshot, QString(), Recordset::readOnly);
    for (; !fields.IsEOF(); fields.MoveNext())
        if (!fields.IsFieldNull(&fields.m_FieldNum))
            AddField(out.fields, fields.m_FieldNum, kGenericFireFieldCount);
    return out;
}

void SaveGenericFireLayout(Database& db, long agencyId, const GenericLayout& layout)
{
    Transaction trans(db);
    // The agency comes last so that one list serves both statements: it is the WHERE value of the
    // update and the last column of the insert.
    const QVariantList values{layout.delimiter,         layout.dateFormat,  layout.timeFormat,
                              layout.useRegion,         Int(layout.defaultRegionID), layout.useUnit,
                              Int(layout.defaultUnitID), layout.useSubunit, Int(layout.defaultSubunitID),
                              layout.dupHandling,       Int(agencyId)};
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlGenericFireImports] SET [Delimiter]=?,[DateFormat]=?,[TimeFormat]=?,"
                                 "[UseRegion]=?,[DefaultRegionID]=?,[UseUnit]=?,[DefaultUnitID]=?,"
                                 "[UseSubunit]=?,[DefaultSubunitID]=?,[DupHandling]=? WHERE [AgencyID]=?"),
                  values);
    // Must follow the update directly, as it asks for the rows of the last statement. 0 means the
    // agency has no layout row yet.
    if (db.GetRowsAffected() == 0)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlGenericFireImports] ([Delimiter],[DateFormat],[TimeFormat],"
                                     "[UseRegion],[DefaultRegionID],[UseUnit],[DefaultUnitID],[UseSubunit],"
                                     "[DefaultSubunitID],[DupHandling],[AgencyID]) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                      values);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlGenericFireFields] WHERE [AgencyID]=?"), {Int(agencyId)});
    for (size_t i = 0; i < layout.fields.size(); ++i)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlGenericFireFields] ([AgencyID],[FieldNum],[Rank]) "
                                     "VALUES (?,?,?)"),
                      {Int(agencyId), layout.fields[i], Int(static_cast<long>(i))});
    trans.Commit();
}

char GenericDelimiterChar(int delimiter)
{
    switch (delimiter) {
    case kDelimComma: return ',';
    case kDelimSemicolon: return ';';
    default: return '\t';
    }
}

// Keeps the lines that hold records, without their line ends. Returns false, with out untouched,
// when the file cannot be opened. The lines point into out.bytes, which must not change while they
// are in use.
bool ReadGenericFile(const QString& path, GenericFile& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out.bytes = file.readAll().toStdString();
    out.lines.clear();
    long number = 0;
    ForEachLine(out.bytes, [&](std::string_view line, size_t) {
        ++number;
        // The empty test comes first because front() needs a character. A leading carriage return
        // is a blank line with a Windows line end.
        if (line.empty() || line.front() == '#' || line.front() == '\r')
            return;
        if (line.back() == '\r')
            line.remove_suffix(1);
        out.lines.push_back({number, line});
    });
    return true;
}

// The n-th column goes to the buffer numbered fields[n]: with fields 4, 0 the line "12,North" puts
// "12" in buffer 4 and "North" in buffer 0. Columns beyond the list are ignored.
bool SplitGenericLine(std::string_view line, char delimiter, const std::vector<int>& fields,
                      std::vector<std::string>& buffers)
{
    // The buffers are reused from line to line; without this a short line would show values of the
    // line before.
    for (std::string& b : buffers)
        b.clear();
    size_t pos = 0;
    bool bEnded = false;
    for (const int index : fields) {
        // After the last column pos lies beyond the end of the line, where substr would throw.
        if (bEnded)
            break;
        size_t end = line.find(delimiter, pos);
        if (end == std::string_view::npos) {
            end = line.size();
            bEnded = true;
        }
        const std::string_view field = line.substr(pos, end - pos);
        if (field.size() > kGenericMaxField)
            return false;
        if (index >= 0 && static_cast<size_t>(index) < buffers.size())
            buffers[static_cast<size_t>(index)].assign(field);
        pos = end + 1;
    }
    return true;
}

// Quotes switch the state and stay in the text: 7,"Smith, North",3 becomes 7,"Smith; North",3. The
// length does not change. An unclosed quote affects the commas up to the end of the line.
void ProtectQuotedCommas(std::string& line)
{
    bool bQuoted = false;
    for (char& c : line) {
        if (c == '"')
            bQuoted = !bQuoted;
        else if (bQuoted && c == ',')
            c = ';';
    }
}

long GenericInt(std::string_view text)
{
    // strtol needs a terminated string, which a view does not promise.
    const std::string s(text.substr(0, 40));
    // strtol sets errno only on failure, so an old ERANGE would make a good number 0.
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return 0;
    // Matters where long has 64 bits: 3000000000 becomes INT_MAX.
    return std::clamp(v, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX));
}

double GenericReal(std::string_view text)
{
    const std::string s(text);
    const double v = CStrtod(s.c_str(), nullptr);
    return v == v ? v : 0.0; // no NaN
}

namespace {

// Digits from the start of s only; 0 without any.
int Digits(std::string_view s)
{
    // Cannot overflow, as callers pass four characters at most. A sign is not a digit, so the
    // result is not negative.
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string_view Part(std::string_view s, size_t from, size_t len)
{
    // substr throws when the start lies beyond the end; an empty part instead makes Digits return
    // 0.
    return from < s.size() ? s.substr(from, len) : std::string_view();
}

} // namespace

// Returns false only when a slash is missing in the slashed form. Parts that are absent or no
// digits come back as 0, so callers must check the ranges.
bool SplitGenericDate(std::string_view text, int form, int& month, int& day, int& year)
{
    month = day = year = 0;
    switch (form) {
    case kDateMMDDYYYY:
        month = Digits(Part(text, 0, 2));
        day = Digits(Part(text, 2, 2));
        year = Digits(Part(text, 4, 4));
        return true;
    case kDateYYYYMMDD:
        year = Digits(Part(text, 0, 4));
        month = Digits(Part(text, 4, 2));
        day = Digits(Part(text, 6, 2));
        return true;
    default:
        break;
    }
    // M/D/YYYY with one- or two-digit month and day.
    month = Digits(Part(text, 0, text.size() > 1 && text[1] == '/' ? 1 : 2));
    const size_t first = text.find('/');
    if (first == std::string_view::npos)
        return false;
    // Looks two places past the first slash. In 7/4/2020 the second slash is there, so the day is
    // "4"; in 12/25/2020 a "5" is there, so two characters are taken.
    const bool bShortDay = first + 2 < text.size() && text[first + 2] == '/';
    day = Digits(Part(text, first + 1, bShortDay ? 1 : 2));
    const size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos)
        return false;
    // A two-digit year is not completed: "20" gives 20, which the fire import refuses as a bad
    // year.
    year = Digits(Part(text, second + 1, 4));
    return true;
}

// An empty text gives 13:00 and one or two digits a full hour: "7" is 7:00. With hour and minute,
// 0930 has its minutes from the third character on and 09:30 from the fourth.
GenericTime SplitGenericTime(std::string_view text, int form, int& hour, int& minute)
{
    hour = 13;
    minute = 0;
    const size_t n = text.size();
    if (n == 0)
        return GenericTime::Ok;
    if (n == 3 || n > 5)
        return GenericTime::BadFormat;
    if (n <= 2) {
        hour = Digits(text);
    } else {
        hour = Digits(text.substr(0, 2));
        minute = Digits(Part(text, form == kTimeHHMM ? 2 : 3, 2));
    }
    // Midnight is 0, so 2400 is refused as a bad hour.
    if (hour < 0 || hour > 23)
        return GenericTime::BadHour;
    if (minute < 0 || minute > 59)
        return GenericTime::BadMinute;
    return GenericTime::Ok;
}
