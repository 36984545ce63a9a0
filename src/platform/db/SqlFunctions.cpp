#include "platform/db/SqlFunctions.h"

#include "platform/db/Database.h"
#include "platform/db/DdlTranslator.h"
#include "platform/time/DateTime.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace {

// ---- the old text collation: no case, trailing blanks ignored -------------
// Stored schemas no longer name it; files not opened since still do, and
// read-only uses of them (backups, the master of an older build) need it.

int TrimmedLength(const char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

int FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int CompareText(void*, int na, const void* pa, int nb, const void* pb)
{
    const char* a = static_cast<const char*>(pa);
    const char* b = static_cast<const char*>(pb);
    na = TrimmedLength(a, na);
    nb = TrimmedLength(b, nb);
    const int n = std::min(na, nb);
    int i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca == cb)
            continue;
        if (ca < 0x80 && cb < 0x80) {
            const int fa = FoldAscii(ca);
            const int fb = FoldAscii(cb);
            if (fa != fb)
                return fa < fb ? -1 : 1;
            continue;
        }
        // Beyond ASCII: compare the rest as text. i is on a character
        // boundary, since everything before it was ASCII.
        const QString ra = QString::fromUtf8(a + i, na - i);
        const QString rb = QString::fromUtf8(b + i, nb - i);
        const int r = ra.compare(rb, Qt::CaseInsensitive);
        if (r != 0)
            return r < 0 ? -1 : 1;
        return ra.size() == rb.size() ? 0 : (ra.size() < rb.size() ? -1 : 1);
    }
    if (na == nb)
        return 0;
    return na < nb ? -1 : 1;
}

// ---- SQL functions ---------------------------------------------------------

// Year, Month, Day of a stored date ("YYYY-MM-DD ...") or of a day count.
bool DateParts(sqlite3_value* v, int& y, int& m, int& d)
{
    const auto take = [&](const DateTime& dt) {
        if (dt.GetStatus() != DateTime::valid)
            return false;
        y = dt.GetYear();
        m = dt.GetMonth();
        d = dt.GetDay();
        return true;
    };
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT: {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        auto digits = [s](int from, int count, int& out) {
            out = 0;
            for (int k = from; k < from + count; ++k) {
                if (s[k] < '0' || s[k] > '9')
                    return false;
                out = out * 10 + (s[k] - '0');
            }
            return true;
        };
        // The stored form, read without the general parser; its parts must
        // still make a date and a time, as the parser asks.
        int h = 0, mi = 0, sec = 0;
        if ((n == 10 || (n == 19 && s[10] == ' ' && s[13] == ':' && s[16] == ':' && digits(11, 2, h) &&
                         digits(14, 2, mi) && digits(17, 2, sec))) &&
            s[4] == '-' && s[7] == '-' && digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d))
            return DateTime(y, m, d, h, mi, sec).GetStatus() == DateTime::valid;
        return take(DateTime::FromDbText(std::string_view(s, static_cast<size_t>(n))));
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return take(DateTime(sqlite3_value_double(v)));
    default:
        return false;
    }
}

template <DatePart Part>
void DatePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    static_assert(Part == DatePart::Year || Part == DatePart::Month || Part == DatePart::Day);
    int ymd[3] = {0, 0, 0};
    if (!DateParts(argv[0], ymd[0], ymd[1], ymd[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, ymd[static_cast<int>(Part)]);
}

// Left(text, n): the first n characters.
void LeftFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* s = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    long long count = sqlite3_value_int64(argv[1]);
    int i = 0;
    while (i < bytes && count > 0) {
        ++i;
        while (i < bytes && (s[i] & 0xC0) == 0x80)
            ++i;
        --count;
    }
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), i, SQLITE_TRANSIENT);
}

// vtl_column_info(declared type, item): the catalogue's view of a column type,
// item 0 data type code, 1 type name, 2 precision, 3 length, 4 scale, 5 radix.
void ColumnInfoFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const char* decl = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const ColumnTypeInfo info = DescribeColumnType(QString::fromUtf8(decl ? decl : ""));
    switch (sqlite3_value_int(argv[1])) {
    case 0:
        sqlite3_result_int64(ctx, info.dataType);
        break;
    case 1: {
        const QByteArray name = info.typeName.toUtf8();
        sqlite3_result_text(ctx, name.constData(), name.size(), SQLITE_TRANSIENT);
        break;
    }
    case 2:
        sqlite3_result_int64(ctx, info.precision);
        break;
    case 3:
        sqlite3_result_int64(ctx, info.length);
        break;
    case 4:
        sqlite3_result_int64(ctx, info.scale);
        break;
    default:
        sqlite3_result_int64(ctx, info.radix);
        break;
    }
}

} // namespace

void RegisterExtensions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "VTLTEXT", SQLITE_UTF8, nullptr, CompareText);
    sqlite3_create_function(db, "Year", 1, flags, nullptr, DatePartFunction<DatePart::Year>, nullptr, nullptr);
    sqlite3_create_function(db, "Month", 1, flags, nullptr, DatePartFunction<DatePart::Month>, nullptr, nullptr);
    sqlite3_create_function(db, "Day", 1, flags, nullptr, DatePartFunction<DatePart::Day>, nullptr, nullptr);
    sqlite3_create_function(db, "vtl_left", 2, flags, nullptr, LeftFunction, nullptr, nullptr);
    sqlite3_create_function(db, "vtl_column_info", 2, flags, nullptr, ColumnInfoFunction,
                            nullptr, nullptr);
}

int StoredTextLength(const char* utf8, int bytes)
{
    if (bytes < 0)
        bytes = utf8 ? static_cast<int>(std::strlen(utf8)) : 0;
    return TrimmedLength(utf8, bytes);
}
