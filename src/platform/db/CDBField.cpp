/*
 * Converts one column value between the type it is held in and the type a caller asks for. The
 * type code picks the live member: the As methods read that member and convert outwards, while the
 * Set methods convert inwards and leave the type code as it was. All the As methods except
 * AsString first check for null, which depends on the type code and on a flag that a bound field
 * takes from its open recordset. The helpers at the top carry the shared rules for odd numbers,
 * leading digits in text and dates that cannot be read.
 */
#include "platform/db/CDBField.h"

#include "platform/db/Recordset.h"
#include "platform/text/CFormat.h"

#include <QByteArray>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <locale.h>

namespace {

// Truncation toward 0 that stays defined for NaN and values out of range.
long TruncToLong(double d)
{
    if (std::isnan(d))
        return 0;
    // Where long has 64 bits, LONG_MAX becomes 2^63 as a double, one more than a long can hold.
    // The test must therefore be >=, or the cast below would be undefined for exactly that value.
    if (d >= static_cast<double>(LONG_MAX))
        return LONG_MAX;
    if (d <= static_cast<double>(LONG_MIN))
        return LONG_MIN;
    return static_cast<long>(d);
}

// The leading decimal integer of the text, as atol reads it; 0 when none.
long LeadingLong(const QString& text)
{
    // The bytes need a name of their own, since strtol reads through a pointer into them. "12abc"
    // gives 12, "abc" and empty text give 0, and a number too large for long stops at LONG_MAX or
    // LONG_MIN.
    const QByteArray bytes = text.toUtf8();
    return std::strtol(bytes.constData(), nullptr, 10);
}

// The leading decimal number of the text, as atof reads it, always with '.'
// as the decimal point whatever the process locale; 0 when none.
double LeadingDouble(const QString& text)
{
    // Created on the first call and kept for the life of the process, so later calls pay only for
    // the parsing.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const QByteArray bytes = text.toUtf8();
    return strtod_l(bytes.constData(), nullptr, cLocale);
}

// The first byte of the text in UTF-8, which is the whole character only for ASCII; empty text
// gives 0.
unsigned char FirstChar(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.at(0));
}

// A date that carries only a status, used to report null or invalid without throwing.
DateTime DateWithStatus(DateTime::DateTimeStatus status)
{
    DateTime dt;
    dt.SetStatus(status);
    return dt;
}

// Seconds since 1970-01-01 00:00 UTC as local time.
DateTime FromUnixSeconds(double seconds)
{
    // Far beyond the years a date can hold; keeps the conversion defined.
    if (!(std::fabs(seconds) < 1e15))
        return DateWithStatus(DateTime::invalid);
    // NaN has already been turned away, because the negated comparison above is true for it.
    // Fractions are cut toward 0, so 59.9 becomes second 59.
    const time_t t = static_cast<time_t>(std::trunc(seconds));
    struct tm local = {};
    if (!localtime_r(&t, &local))
        return DateWithStatus(DateTime::invalid);
    // struct tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2 and
    // leaves as 2024 and 3.
    return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec);
}

// Text that cannot be parsed comes back as a date with invalid status, so callers test the status
// instead of catching an error.
DateTime ParseDate(const QString& text)
{
    DateTime dt;
    if (!dt.ParseDateTime(text.toStdString()))
        return DateWithStatus(DateTime::invalid);
    return dt;
}

QString FormatDate(const DateTime& date)
{
    return QString::fromStdString(date.Format());
}

} // namespace

// ---- NullFlag --------------------------------------------------------------

CDBField::NullFlag::operator bool() const
{
    // The own flag counts only while there is no owner or the owner is closed.
    if (m_pOwner && m_pOwner->IsOpen())
        return m_pOwner->IsFieldNull(m_nIndex);
    return m_bNull;
}

// Writes the own flag only. While the owning recordset is open, reading the flag still gives the
// recordset's answer.
CDBField::NullFlag& CDBField::NullFlag::operator=(bool bNull)
{
    m_bNull = bNull;
    return *this;
}

// ---- CDBField --------------------------------------------------------------

void CDBField::Clear()
{
    // With this type code the field counts as null whatever its flag says. The flag, its owner and
    // the field name stay as they are.
    m_dwType = DBVT_NULL;
    m_boolVal = 0;
    m_chVal = 0;
    m_iVal = 0;
    m_lVal = 0;
    m_fltVal = 0.0f;
    m_dblVal = 0.0;
    m_date = DateTime();
    m_strVal.clear();
}

// A field without a type is null even if its flag was set to false.
bool CDBField::NullValue() const
{
    return m_dwType == DBVT_NULL || m_bIsNull;
}

// Text and single characters count as true only when they start with a capital 'T' or '1': "True"
// is true, "true" and "2" are false. Dates and binary values give false.
bool CDBField::AsBool() const
{
    if (NullValue())
        return false;
    switch (m_dwType) {
    case DBVT_BOOL:
        return m_boolVal == 1;
    case DBVT_UCHAR:
        return m_chVal == 'T' || m_chVal == '1';
    case DBVT_SHORT:
        return m_iVal != 0;
    case DBVT_LONG:
        return m_lVal != 0;
    case DBVT_SINGLE:
        return m_fltVal != 0.0f; // NaN compares unequal, so counts as true
    case DBVT_DOUBLE:
        return m_dblVal != 0.0;
    case DBVT_STRING: {
        const unsigned char c = FirstChar(m_strVal);
        return c == 'T' || c == '1';
    }
    default:
        return false;
    }
}

// Null, empty text and types without a conversion give a blank. Numbers are not turned into digits
// but cut to their low 8 bits: 321 is 0x141, which leaves 0x41, the character 'A'.
unsigned char CDBField::AsChar() const
{
    if (NullValue())
        return ' ';
    switch (m_dwType) {
    case DBVT_BOOL:
        return m_boolVal != 0 ? 'T' : 'F';
    case DBVT_UCHAR:
        return m_chVal;
    case DBVT_SHORT:
        return static_cast<unsigned char>(m_iVal & 0xFF);
    case DBVT_LONG:
        return static_cast<unsigned char>(m_lVal & 0xFF);
    case DBVT_SINGLE:
        return static_cast<unsigned char>(TruncToLong(m_fltVal) & 0xFF);
    case DBVT_DOUBLE:
        return static_cast<unsigned char>(TruncToLong(m_dblVal) & 0xFF);
    case DBVT_STRING:
        return m_strVal.isEmpty() ? ' ' : FirstChar(m_strVal);
    default:
        return ' ';
    }
}

// A character gives its code while text is read as a number, so a held '5' gives 53 and a held "5"
// gives 5. Fractions are cut toward 0: -2.7 gives -2.
long CDBField::AsLong() const
{
    if (NullValue())
        return 0;
    switch (m_dwType) {
    case DBVT_BOOL:
        return m_boolVal != 0 ? 1 : 0;
    case DBVT_UCHAR:
        return m_chVal;
    case DBVT_SHORT:
        return m_iVal;
    case DBVT_LONG:
        return m_lVal;
    case DBVT_SINGLE:
        return TruncToLong(m_fltVal);
    case DBVT_DOUBLE:
        return TruncToLong(m_dblVal);
    case DBVT_STRING:
        return LeadingLong(m_strVal);
    default:
        return 0;
    }
}

// A single is returned untouched; other types go through AsDouble and are rounded to the nearest
// float, so 16777217 comes back as 16777216.
float CDBField::AsFloat() const
{
    if (NullValue())
        return 0.0f;
    if (m_dwType == DBVT_SINGLE)
        return m_fltVal;
    return static_cast<float>(AsDouble());
}

// Follows the same rules as AsLong but keeps fractions, so the text "2.5kg" gives 2.5.
double CDBField::AsDouble() const
{
    if (NullValue())
        return 0.0;
    switch (m_dwType) {
    case DBVT_BOOL:
        return m_boolVal != 0 ? 1.0 : 0.0;
    case DBVT_UCHAR:
        return m_chVal;
    case DBVT_SHORT:
        return m_iVal;
    case DBVT_LONG:
        return static_cast<double>(m_lVal);
    case DBVT_SINGLE:
        return m_fltVal;
    case DBVT_DOUBLE:
        return m_dblVal;
    case DBVT_STRING:
        return LeadingDouble(m_strVal);
    default:
        return 0.0;
    }
}

// Null and unusable values are told apart by status: a null field gives null, while a type that
// has no date meaning, or text that does not parse, gives invalid. Numbers are taken as Unix
// seconds and come out in local time.
DateTime CDBField::AsDate() const
{
    if (NullValue())
        return DateWithStatus(DateTime::null);
    switch (m_dwType) {
    case DBVT_SHORT:
        return FromUnixSeconds(m_iVal);
    case DBVT_LONG:
        return FromUnixSeconds(static_cast<double>(m_lVal));
    case DBVT_SINGLE:
        return FromUnixSeconds(m_fltVal);
    case DBVT_DOUBLE:
        return FromUnixSeconds(m_dblVal);
    case DBVT_DATE:
        return m_date;
    case DBVT_STRING:
        return ParseDate(m_strVal);
    default:
        return DateWithStatus(DateTime::invalid);
    }
}

// There is no null check here, so a null field still shows the value its member holds. Floating
// values get six decimals, 0.5 becoming "0.500000". Only a field without a type gives a null
// string.
QString CDBField::AsString() const
{
    switch (m_dwType) {
    case DBVT_BOOL:
        return m_boolVal != 0 ? QStringLiteral("T") : QStringLiteral("F");
    case DBVT_UCHAR:
        // Latin-1 maps each of the 256 byte values to one character, so this step cannot fail.
        return QString(QChar::fromLatin1(static_cast<char>(m_chVal)));
    case DBVT_SHORT:
        return CFormat("%hd", m_iVal);
    case DBVT_LONG:
        return CFormat("%ld", m_lVal);
    case DBVT_SINGLE:
        return CFormat("%f", static_cast<double>(m_fltVal));
    case DBVT_DOUBLE:
        return CFormat("%f", m_dblVal);
    case DBVT_DATE:
        return FormatDate(m_date);
    case DBVT_STRING:
    case DBVT_BINARY:
        return m_strVal;
    default:
        return QString();
    }
}

// A field without a type stores the value in the bool member but keeps its type code, so it goes
// on reading as null. Dates and binary values are left unchanged.
CDBField& CDBField::SetBool(bool b)
{
    switch (m_dwType) {
    case DBVT_NULL:
    case DBVT_BOOL:
        m_boolVal = b ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = b ? 'T' : 'F';
        break;
    case DBVT_SHORT:
        m_iVal = b ? 1 : 0;
        break;
    case DBVT_LONG:
        m_lVal = b ? 1 : 0;
        break;
    case DBVT_SINGLE:
        m_fltVal = b ? 1.0f : 0.0f;
        break;
    case DBVT_DOUBLE:
        m_dblVal = b ? 1.0 : 0.0;
        break;
    case DBVT_STRING:
        m_strVal = b ? QStringLiteral("T") : QStringLiteral("F");
        break;
    default:
        break;
    }
    return *this;
}

// Numeric fields take the character code, not the digit: '5' stores 53. SetString with "5" stores
// 5.
CDBField& CDBField::SetChar(unsigned char c)
{
    switch (m_dwType) {
    case DBVT_NULL:
    case DBVT_BOOL:
        m_boolVal = (c == 'T' || c == '1') ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = c;
        break;
    case DBVT_SHORT:
        m_iVal = c;
        break;
    case DBVT_LONG:
        m_lVal = c;
        break;
    case DBVT_SINGLE:
        m_fltVal = c;
        break;
    case DBVT_DOUBLE:
        m_dblVal = c;
        break;
    case DBVT_STRING:
        m_strVal = QString(QChar::fromLatin1(static_cast<char>(c)));
        break;
    default:
        break;
    }
    return *this;
}

// Integer types first cut the fraction, then keep the low bits that fit: 70000.9 in a short
// becomes 70000 and then 4464, and 321.9 in a character becomes 65. A long is held at its limits
// instead of wrapping.
CDBField& CDBField::SetDouble(double d)
{
    switch (m_dwType) {
    case DBVT_NULL:
    case DBVT_BOOL:
        m_boolVal = d != 0.0 ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = static_cast<unsigned char>(TruncToLong(d) & 0xFF);
        break;
    case DBVT_SHORT:
        m_iVal = static_cast<short>(TruncToLong(d));
        break;
    case DBVT_LONG:
        m_lVal = TruncToLong(d);
        break;
    case DBVT_SINGLE:
        m_fltVal = static_cast<float>(d);
        break;
    case DBVT_DOUBLE:
        m_dblVal = d;
        break;
    case DBVT_STRING:
        m_strVal = CFormat("%f", d);
        break;
    default:
        break;
    }
    return *this;
}

CDBField& CDBField::SetDate(const DateTime& date)
{
    // The date is rebuilt from its six parts, so just whole seconds are kept. A source that is not
    // valid, null included, is stored as invalid, because its parts mean nothing.
    switch (m_dwType) {
    case DBVT_DATE:
        if (date.GetStatus() == DateTime::valid)
            m_date = DateTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                              date.GetMinute(), date.GetSecond());
        else
            m_date = DateWithStatus(DateTime::invalid);
        break;
    case DBVT_STRING:
        m_strVal = FormatDate(date);
        break;
    default:
        break;
    }
    return *this;
}

// Bool fields read the text as a number here, so "2" stores 1 and "T" stores 0. Text without
// leading digits stores 0 in the numeric types.
CDBField& CDBField::SetString(const QString& text)
{
    switch (m_dwType) {
    case DBVT_NULL:
    case DBVT_BOOL:
        m_boolVal = (!text.isNull() && LeadingLong(text) != 0) ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = FirstChar(text);
        break;
    case DBVT_SHORT:
        m_iVal = static_cast<short>(LeadingLong(text));
        break;
    case DBVT_LONG:
        m_lVal = LeadingLong(text);
        break;
    case DBVT_SINGLE:
        m_fltVal = static_cast<float>(LeadingDouble(text));
        break;
    case DBVT_DOUBLE:
        m_dblVal = LeadingDouble(text);
        break;
    case DBVT_DATE: {
        const DateTime parsed = ParseDate(text);
        // The type is DBVT_DATE at this point, so this call lands in the date case and applies the
        // same rule for invalid dates.
        SetDate(parsed);
        break;
    }
    case DBVT_STRING:
        // A null string is replaced by an empty one, so that the held text is never null after an
        // assignment.
        m_strVal = text.isNull() ? QString(QLatin1String("")) : text;
        break;
    default:
        break;
    }
    return *this;
}
