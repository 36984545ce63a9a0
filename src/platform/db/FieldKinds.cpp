/*
 * Reads, writes, saves and compares bound members through untyped pointers, with one set of static
 * functions for each member type. The functions are gathered into a table indexed by FieldKind,
 * and each casts the void pointer back to its own type, so a binding's kind must match the real
 * type of its member. Cells arrive here non-null, because LoadCell deals with NULL before it calls
 * load. Saved copies and markers let an edit tell which members were assigned and which are null.
 */
#include "platform/db/FieldKinds.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace {

// Copies the bytes, which keeps the exact bit pattern and obeys the aliasing rules. T and Bits
// must be the same size, since sizeof v bytes are read from bits.
template <typename T, typename Bits>
T FromBits(Bits bits)
{
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The reverse of FromBits. Comparing the result tells 0.0 from -0.0 and finds a NaN equal to
// itself, which == on the numbers would not.
template <typename Bits, typename T>
Bits ToBits(T v)
{
    Bits bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// ---- reading text ----------------------------------------------------------

// Text into a QString, reusing its buffer for plain ASCII.
void AssignUtf8(QString& s, const char* p, int n)
{
    // The empty literal is not a null QString, so an empty text cell stays distinct from NULL.
    if (n == 0) {
        s = QStringLiteral("");
        return;
    }
    // A byte of 0x80 or more belongs to a multi-byte sequence, so the whole text is then decoded
    // as UTF-8.
    for (int k = 0; k < n; ++k) {
        if (static_cast<unsigned char>(p[k]) >= 0x80) {
            s = QString::fromUtf8(p, n);
            return;
        }
    }
    // From here one byte is one QChar, so n is also the length in characters. The non-const data()
    // detaches the buffer, so a SavedValue sharing it keeps its text.
    s.resize(n);
    QChar* out = s.data();
    for (int k = 0; k < n; ++k)
        out[k] = QLatin1Char(p[k]);
}

// Turns "07" into 7. out is left alone when either character is not a digit.
bool TwoDigits(const char* p, int& out)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return false;
    out = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

// The stored form "YYYY-MM-DD HH:MM:SS" directly, anything else the long way.
void AssignDate(DateTime& dt, const char* p, int n)
{
    int c1, c2, mo, d, h, mi, s;
    // The length is tested first, which keeps the fixed positions within the text. The year is
    // read as two pairs: "2024" gives 20 * 100 + 24.
    if (n == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':' &&
        TwoDigits(p, c1) && TwoDigits(p + 2, c2) && TwoDigits(p + 5, mo) && TwoDigits(p + 8, d) &&
        TwoDigits(p + 11, h) && TwoDigits(p + 14, mi) && TwoDigits(p + 17, s)) {
        dt.SetDateTime(c1 * 100 + c2, mo, d, h, mi, s);
        return;
    }
    dt = DateTime::FromDbText(std::string_view(p, static_cast<size_t>(n)));
}

// ---- the kinds -------------------------------------------------------------

// The numbers: long (Long), short (Int), int (Bool), unsigned char (Byte),
// float (Single), double (Double). Saved as their bits.
template <typename T>
struct Kind
{
    // The value that stands for null during an edit. The two floating-point markers are NaN bit
    // patterns, so they have to be recognised by their bytes.
    static T Marker()
    {
        if constexpr (std::is_same_v<T, long>)
            return std::numeric_limits<long>::min();
        else if constexpr (std::is_same_v<T, short>)
            return SHRT_MIN;
        else if constexpr (std::is_same_v<T, int>)
            return INT_MIN;
        else if constexpr (std::is_same_v<T, unsigned char>)
            return 255;
        else if constexpr (std::is_same_v<T, float>)
            return FromBits<float>(std::uint32_t{0x7FE5A5A5u});
        else
            return FromBits<double>(std::uint64_t{0x7FFCA5A5A5A5A5A5ull});
    }
    // An int member is a yes/no value: a stored -1 or 5 becomes 1, and 0 stays 0.
    static T FromCell(const CellSource& cell)
    {
        if constexpr (std::is_same_v<T, int>)
            return cell.Int64() != 0 ? 1 : 0;
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(cell.Double());
        else
            return static_cast<T>(cell.Int64());
    }

    static T& M(void* p) { return *static_cast<T*>(p); }
    static const T& M(const void* p) { return *static_cast<const T*>(p); }

    static void SetZero(void* p) { M(p) = T(0); }
    static void SetMarker(void* p) { M(p) = Marker(); }
    static bool IsMarker(const void* p)
    {
        // Compares bytes because a NaN marker would never be equal to itself under ==.
        const T marker = Marker();
        return std::memcmp(p, &marker, sizeof(T)) == 0;
    }
    static void Save(const void* p, SavedValue& v)
    {
        // T may be narrower than the 64 bits that SameAsSaved compares, so the bytes that memcpy
        // does not fill must be zero.
        v.bits = 0;
        std::memcpy(&v.bits, p, sizeof(T));
    }
    static void Restore(void* p, const SavedValue& v) { std::memcpy(p, &v.bits, sizeof(T)); }
    static bool SameAsSaved(const void* p, const SavedValue& v)
    {
        SavedValue now;
        Save(p, now);
        return now.bits == v.bits;
    }
    static void Load(void* p, const CellSource& cell, int) { M(p) = FromCell(cell); }
    static int Bind(sqlite3_stmt* stmt, int index, const void* p)
    {
        const T& m = M(p);
        // An integer marker is bound here as an ordinary number. Update therefore binds NULL
        // itself for a field that still holds its marker.
        if constexpr (std::is_same_v<T, long>)
            return sqlite3_bind_int64(stmt, index, m);
        else if constexpr (std::is_same_v<T, int>)
            return sqlite3_bind_int(stmt, index, m != 0 ? 1 : 0);
        else if constexpr (std::is_floating_point_v<T>)
            return sqlite3_bind_double(stmt, index, m);
        else
            return sqlite3_bind_int(stmt, index, m);
    }
};

// Text: a null QString is the null value and the marker.
template <>
struct Kind<QString>
{
    static QString& M(void* p) { return *static_cast<QString*>(p); }
    static const QString& M(const void* p) { return *static_cast<const QString*>(p); }

    // The null QString serves as both the zero value and the marker, so text needs no replacing
    // when an edit ends.
    static void SetZero(void* p) { M(p) = QString(); }
    static void SetMarker(void* p) { SetZero(p); }
    static bool IsMarker(const void* p) { return M(p).isNull(); }
    static void Save(const void* p, SavedValue& v) { v.text = M(p); }
    static void Restore(void* p, const SavedValue& v) { M(p) = v.text; }
    static bool SameAsSaved(const void* p, const SavedValue& v)
    {
        // QString's == treats null and empty as equal. Testing isNull as well makes a change from
        // null to "" count as a change.
        return M(p).isNull() == v.text.isNull() && M(p) == v.text;
    }
    static void Load(void* p, const CellSource& cell, int)
    {
        int n = 0;
        const char* text = cell.Text(n);
        AssignUtf8(M(p), text, n);
    }
    static int Bind(sqlite3_stmt* stmt, int index, const void* p)
    {
        const QByteArray text = M(p).toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, since the local byte array is gone
        // before the statement is stepped.
        return sqlite3_bind_text(stmt, index, text.constData(),
                                 StoredTextLength(text.constData(), static_cast<int>(text.size())),
                                 SQLITE_TRANSIENT);
    }
};

// Dates: a null date is the null value and the marker.
template <>
struct Kind<DateTime>
{
    static DateTime& M(void* p) { return *static_cast<DateTime*>(p); }
    static const DateTime& M(const void* p) { return *static_cast<const DateTime*>(p); }

    static void SetZero(void* p)
    {
        // Both parts are set because SameAsSaved compares both; two nulls with different numbers
        // behind them would look like a change.
        M(p).m_dt = 0.0;
        M(p).m_status = DateTime::null;
    }
    static void SetMarker(void* p) { SetZero(p); }
    static bool IsMarker(const void* p) { return M(p).GetStatus() == DateTime::null; }
    static void Save(const void* p, SavedValue& v) { v.date = M(p); }
    static void Restore(void* p, const SavedValue& v) { M(p) = v.date; }
    static bool SameAsSaved(const void* p, const SavedValue& v)
    {
        return M(p).GetStatus() == v.date.GetStatus() &&
               ToBits<std::uint64_t>(M(p).m_dt) == ToBits<std::uint64_t>(v.date.m_dt);
    }
    static void Load(void* p, const CellSource& cell, int type)
    {
        // Text is parsed as a date; a cell of another type is read as a number and handed to
        // DateTime's constructor.
        if (type == SQLITE_TEXT) {
            int n = 0;
            const char* text = cell.Text(n);
            AssignDate(M(p), text, n);
        } else {
            M(p) = DateTime(cell.Double());
        }
    }
    static int Bind(sqlite3_stmt* stmt, int index, const void* p)
    {
        const std::string text = M(p).ToDbText();
        // A date without a text form is written as NULL.
        return text.empty() ? sqlite3_bind_null(stmt, index)
                            : sqlite3_bind_text(stmt, index, text.data(),
                                                static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};

// The order must follow the members of FieldKindOps. Several share a signature, such as setZero
// and setMarker, so swapping them would still compile.
template <typename T>
constexpr FieldKindOps OpsOf()
{
    return {&Kind<T>::SetZero,
            &Kind<T>::SetMarker,
            &Kind<T>::IsMarker,
            &Kind<T>::Save,
            &Kind<T>::Restore,
            &Kind<T>::SameAsSaved,
            &Kind<T>::Load,
            &Kind<T>::Bind};
}

} // namespace

// In FieldKind order: Long, Int, Bool, Byte, Single, Double, Text, Date.
const FieldKindOps kFieldKindTable[] = {
    OpsOf<long>(),  OpsOf<short>(),  OpsOf<int>(),     OpsOf<unsigned char>(),
    OpsOf<float>(), OpsOf<double>(), OpsOf<QString>(), OpsOf<DateTime>()};

void BindField(sqlite3_stmt* stmt, int index, const Binding& b)
{
    // The message is SQLite's general text for the result code, not the connection's latest error.
    const int rc = KindOps(b.kind).bind(stmt, index, b.ptr);
    if (rc != SQLITE_OK)
        throw DbException(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}
