/*
 * Splits, trims, compares and converts the text of fire records with inline functions that keep no
 * state between calls. BarFields cuts a line into fields, LeadingInt and LeadingDouble turn a
 * field into a number, Norm makes a key for comparing, and SetDate and SetLatin1 write text into a
 * FireValues row. Whatever comes back as a string_view points into the caller's buffer, which must
 * outlive it and stay unchanged. The using directive makes the names of fireimport visible to code
 * that works inside firetext.
 */
#pragma once

// Text helpers and the context completion the fire file readers share.

#include "database/CDOIUnitSet.h"
#include "database/CFireAgencySet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CStateSet.h"
#include "database/common/ConstantTables.h"
#include "database/schema/StagingTables.h"
#include "exchange/CsvRows.h"
#include "exchange/ImportDates.h"
#include "exchange/StagedFires.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/StatementHandle.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include <QFile>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"

namespace firetext {

using namespace fireimport;


inline constexpr size_t kMaxLine = 4095;
inline constexpr size_t kMaxField = 249;

// ---- text -------------------------------------------------------------

// Key text as the project's collation compares it: case and trailing blanks
// ignored.
inline void NormInto(std::string_view s, std::string& out)
{
    // Only spaces at the end go: a trailing tab or a leading blank stays, so " 12" and "12" are
    // different keys.
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    out.assign(s);
    // Plain letters are upper-cased by arithmetic, which spares a library call for each. The i is
    // left to toupper because a Turkish locale does not map it to I, and bytes from 0x80 up depend
    // on the locale too.
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z' && u != 'i')
            c = static_cast<char>(u - 'a' + 'A');
        else if (u >= 0x80 || u == 'i')
            c = static_cast<char>(std::toupper(u)); // as the locale has it
    }
}

inline std::string Norm(std::string_view s)
{
    std::string out;
    NormInto(s, out);
    return out;
}

inline std::string Trim(std::string s)
{
    return TrimString(s);
}

// s without what TrimString strips from its ends.
inline std::string_view TrimView(std::string_view s)
{
    // Bytes from 0x80 up count as blanks here, so an accented Latin-1 letter at either end goes as
    // well, while one in the middle stays.
    const auto trimmed = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == ' ' || (u >= '\t' && u <= '\r') || u >= 0x80;
    };
    while (!s.empty() && trimmed(s.back()))
        s.remove_suffix(1);
    while (!s.empty() && trimmed(s.front()))
        s.remove_prefix(1);
    return s;
}

inline std::string UpperCopy(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only needle is upper-cased here, so the caller must pass upperHay in upper case already. An
// empty needle matches, and a text shorter than needle does not.
inline bool StartsWith(const std::string& upperHay, const std::string& needle)
{
    return upperHay.compare(0, needle.size(), UpperCopy(needle)) == 0;
}

inline bool ContainsRaw(const std::string& upperHay, const std::string& needle)
{
    std::string n(needle);
    for (char& c : n)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upperHay.find(n) != std::string::npos;
}

inline std::string Upper(const QString& s)
{
    std::string out = s.toStdString();
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The leading integer of s, as atoi reads it (0 when there is none or it
// overflows a long; clamped to int).
inline long LeadingInt(std::string_view s)
{
    // Nothing past the first 40 characters is looked at, blanks and sign included.
    s = s.substr(0, 40);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    constexpr unsigned long long kMax = static_cast<unsigned long long>(LONG_MAX);
    // A negative number may be one larger in magnitude, as LONG_MIN is.
    const unsigned long long limit = negative ? kMax + 1 : kMax;
    unsigned long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(s[i] - '0');
        // Tested before multiplying so that v cannot wrap: v * 10 + digit stays within limit
        // exactly when v is at most (limit - digit) / 10.
        if (v > (limit - digit) / 10)
            return 0;
        v = v * 10 + digit;
    }
    if (negative)
        return v > static_cast<unsigned long long>(-static_cast<long long>(INT_MIN)) ? INT_MIN
                                                                                 : -static_cast<long>(v);
    // With a 64-bit long, "3000000000" arrives here whole and gives INT_MAX, 2147483647, while
    // twenty nines have already returned 0 above.
    return v > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<long>(v);
}

inline double LeadingDouble(std::string_view s)
{
    if (const std::optional<double> v = fireimport::PlainDecimal(s))
        return *v;
    // CStrtod needs a terminated string and a view has no terminator. Texts of up to 255 bytes are
    // copied to the stack, and only longer ones cost a std::string.
    char text[256];
    if (s.size() >= sizeof text)
        return CStrtod(std::string(s).c_str(), nullptr);
    std::copy_n(s.data(), s.size(), text);
    text[s.size()] = '\0';
    return CStrtod(text, nullptr);
}

// The fire number's leading part: discovery day, agency, region, unit.
inline std::string NumberPrefix(int year, int month, int day, long agency, long region, long unit)
{
    // For 5 July 2004 and the ids 1, 2 and 3 the result is "20040705-1-2-3-0-". The year and the
    // ids are not padded, so an id of 10 simply makes the text longer.
    std::string out;
    out.reserve(64);
    const auto put = [&out](long v, bool twoDigits) {
        char digits[24];
        if (twoDigits && v >= 0 && v < 10)
            out += '0';
        out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    put(year, false);
    put(month, true);
    put(day, true);
    for (const long id : {agency, region, unit}) {
        out += '-';
        put(id, false);
    }
    out += "-0-";
    return out;
}

inline QString Q(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

// Sets column c to a date's stored text; d was made from these fields.
inline void SetDate(FireValues& row, FireValues::Column c, const DateTime& d, int year, int month, int day, int hour,
             int minute)
{
    // DbDateText fills exactly kDbDateLength characters, room for a four-digit year only, so other
    // years and invalid dates go through DbDate. The buffer has no terminator, hence the explicit
    // length below.
    if (d.GetStatus() == DateTime::valid && year >= 0 && year <= 9999) {
        char text[kDbDateLength];
        DbDateText(text, year, month, day, hour, minute, 0);
        row.SetText(c, std::string_view(text, sizeof text));
    } else {
        row.SetText(c, DbDate(d).toStdString());
    }
}

// Sets column c to bytes read as Latin-1.
inline void SetLatin1(FireValues& row, FireValues::Column c, std::string_view text)
{
    // Bytes below 0x80 are the same in Latin-1 and UTF-8, so plain ASCII text skips the
    // conversion.
    if (std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
        row.SetText(c, Latin1ToUtf8(text));
    else
        row.SetText(c, text);
}

inline QVariant Id(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}

// Fields split at "|" into out; the last one of maxFields takes the rest.
template <class Field>
inline void BarFields(std::string_view line, std::vector<Field>& out, size_t maxFields = 0)
{
    // There is at least one field: an empty line gives one empty field, and a trailing bar gives
    // an empty last one. With maxFields 3, "a|b|c|d" becomes "a", "b" and "c|d"; 0 means no limit.
    // When Field is string_view, the fields point into line.
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t bar = line.find('|', start);
        if (bar == std::string_view::npos || (maxFields && out.size() + 1 == maxFields)) {
            out.emplace_back(line.substr(start));
            return;
        }
        out.emplace_back(line.substr(start, bar - start));
        start = bar + 1;
    }
}

inline std::vector<std::string> BarFields(std::string_view line)
{
    std::vector<std::string> out;
    BarFields(line, out);
    return out;
}

// A field of exactly kMaxField characters still passes; 250 is the first length reported.
template <class Field>
inline bool HasLongField(const std::vector<Field>& fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.size() > kMaxField; });
}



// The returned copy may point at none and imported, so both must live as long as it is used.
// Pointers already set in ctx are kept.
inline FireImportContext Complete(const FireImportContext& ctx, NullProgressSink& none, long& imported)
{
    FireImportContext c = ctx;
    if (!c.pSink)
        c.pSink = &none;
    if (!c.pImported)
        c.pImported = &imported;
    return c;
}

// A region, unit or subunit row: its id, its parent's id and its name
// upper-cased.
struct NamedRow
{
    long id = 0;
    long parent = 0;
    std::string upperName;
};

// The ids a unit code stands for.
struct DoiUnit
{
    long agency = 0, region = 0, unit = 0, subunit = 0;
};

} // namespace firetext
