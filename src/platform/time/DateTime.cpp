/*
 * Keeps a date and time as one double, days since 1899-12-30 with the time as the fraction, next
 * to a status of valid, invalid or null. Calendar input, typed or parsed, goes through MakeDate
 * into that double; getters and formatting take it apart again with BreakDown, to the nearest
 * second. Before the epoch the stored double does not run evenly with time, so arithmetic and
 * ordering first convert it with ToLinear, and results return through FromLinear. Failures are
 * recorded in the status, so callers must look at it or at the return value.
 */
#include "platform/time/DateTime.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// 0100-01-01 and the last instant of 9999-12-31.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958465.99999999;
constexpr long long kSecondsPerDay = 86400;

constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March", "April",
                                       "May", "June", "July", "August",
                                       "September", "October", "November", "December"};

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr long long DaysFromCivil(long long y, int m, int d)
{
    // The year is taken to start in March, which puts the leap day at its end: January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. Taking 399 off a negative year makes the division round
    // down instead of toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0 for
    // March, 31 for April, 61 for May.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// This is -25569: added to a day number counted from 1899-12-30, it gives days since 1970-01-01.
constexpr long long kEpochDays = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Division rounded down, where C++ rounds toward zero. One second before the epoch, -1 / 86400,
// must be day -1 and not day 0, or the second of the day would come out negative.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The stored value counts whole days signed but the fraction always forward;
// the linear value is plain days since the epoch, fit for arithmetic.
double ToLinear(double dt)
{
    if (dt >= 0)
        return dt;
    // For -1.25, day -1 at 06:00, ceil gives -1 and the fraction 0.25 is added forward, which
    // makes -0.75.
    const double days = std::ceil(dt);
    return days + (days - dt);
}

double FromLinear(double linear)
{
    if (linear >= 0)
        return linear;
    const double days = std::floor(linear);
    const double frac = linear - days;
    // The inverse of ToLinear: -0.75 has floor -1 and fraction 0.25, and is stored as -1.25. A
    // whole day needs no change.
    return frac == 0 ? days : days - frac;
}

bool InRange(double dt)
{
    return std::isfinite(dt) && dt >= kMinDate && dt <= kMaxDate;
}

// A value broken down into its parts, indexed by DatePart.
struct Parts
{
    int part[kDatePartCount];
    int& operator[](DatePart p) { return part[static_cast<int>(p)]; }
};

// Breaks the stored value down, rounded to the nearest second.
bool BreakDown(double dt, Parts& p)
{
    if (!InRange(dt))
        return false;
    // Rounding comes before the split into day and time, so that a value just short of midnight
    // carries into the next day instead of showing 60 seconds.
    const long long secs = std::llround(ToLinear(dt) * kSecondsPerDay);
    const long long dayNum = FloorDiv(secs, kSecondsPerDay);
    const long long sod = secs - dayNum * kSecondsPerDay;

    // Runs DaysFromCivil backward: z counts days from 0000-03-01, then era, year of era and day of
    // the March-based year are peeled off in turn.
    long long z = dayNum + kEpochDays + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The leap days passed so far are taken out before dividing by 365. On the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999, which still gives year 399 and not 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doyMar = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doyMar + 2) / 153;
    const int d = static_cast<int>(doyMar - (153 * mp + 2) / 5 + 1);
    // Months 0 to 9 are March to December; 10 and 11 are January and February, which belong to the
    // next calendar year.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2 ? 1 : 0;
    // Rounding can carry the last half second of 9999 into the year 10000, so a value that passed
    // InRange may still be refused here.
    if (y < 100 || y > 9999)
        return false;

    p[DatePart::Year] = static_cast<int>(y);
    p[DatePart::Month] = m;
    p[DatePart::Day] = d;
    p[DatePart::Hour] = static_cast<int>(sod / 3600);
    p[DatePart::Minute] = static_cast<int>(sod / 60 % 60);
    p[DatePart::Second] = static_cast<int>(sod % 60);
    const long long unixDays = dayNum + kEpochDays;
    // 1970-01-01 was a Thursday.
    p[DatePart::DayOfWeek] = static_cast<int>(((unixDays + 4) % 7 + 7) % 7) + 1;
    // Both day numbers count from 1970-01-01, so their difference is 0 on January 1 and the part
    // starts at 1.
    p[DatePart::DayOfYear] = static_cast<int>(unixDays - DaysFromCivil(y, 1, 1)) + 1;
    return true;
}

// Refuses a part outside the calendar instead of carrying it over: February 30 does not become
// March. On refusal dt is left alone.
bool MakeDate(int year, int month, int day, int hour, int minute, int second, double& dt)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 59)
        return false;
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kEpochDays);
    // The sum is linear and must be converted before it is stored: 1899-12-29 06:00 is -1 + 0.25 =
    // -0.75, stored as -1.25.
    dt = FromLinear(days + (hour * 3600 + minute * 60 + second) / 86400.0);
    return true;
}

// The status of a result from two operands: invalid outweighs null, and null outweighs valid. The
// second one is an int because a DateTime status is passed there as well as a span's, so both
// enums must number invalid and null alike.
DateTime::DateTimeStatus Combine(DateTime::DateTimeStatus a, int spanStatus)
{
    if (a == DateTime::invalid || spanStatus == DateTimeSpan::invalid)
        return DateTime::invalid;
    if (a == DateTime::null || spanStatus == DateTimeSpan::null)
        return DateTime::null;
    return DateTime::valid;
}

// As "%d" (noPad) or "%0*d" print it.
void AppendNumber(std::string& out, int value, int width, bool noPad)
{
    char buf[16];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    const char* digits = buf;
    if (value < 0)
        out += *digits++;
    // The length includes the minus sign, as printf counts it: -5 in width 3 is "-05".
    const int length = static_cast<int>(end - buf);
    if (!noPad && length < width)
        out.append(static_cast<size_t>(width - length), '0');
    out.append(digits, end);
}

// A small reader for ParseDateTime.
class Scanner
{
public:
    explicit Scanner(std::string_view s) : m_s(s) {}

    bool AtEnd() const { return m_i >= m_s.size(); }
    void Reset() { m_i = 0; }

    // Reads as many digits as it finds, up to maxLen, and leaves any further ones for the next
    // call. A failure leaves out alone but does not step back, so a caller trying another form
    // must call Reset. Callers keep maxLen at 9 or below, which keeps value within an int.
    bool Digits(int minLen, int maxLen, int& out, int* len = nullptr)
    {
        int n = 0;
        int value = 0;
        while (m_i < m_s.size() && n < maxLen && std::isdigit(static_cast<unsigned char>(m_s[m_i]))) {
            value = value * 10 + (m_s[m_i] - '0');
            ++m_i;
            ++n;
        }
        if (n < minLen)
            return false;
        out = value;
        if (len)
            *len = n;
        return true;
    }

    bool Char(char c)
    {
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    int Spaces()
    {
        int n = 0;
        while (m_i < m_s.size() && (m_s[m_i] == ' ' || m_s[m_i] == '\t')) {
            ++m_i;
            ++n;
        }
        return n;
    }

    // "AM" or "PM" in either case: 1 for AM, 2 for PM, 0 for neither.
    int Meridiem()
    {
        if (m_i + 2 > m_s.size())
            return 0;
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(m_s[m_i])));
        const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(m_s[m_i + 1])));
        if (b != 'M' || (a != 'A' && a != 'P'))
            return 0;
        m_i += 2;
        return a == 'A' ? 1 : 2;
    }

private:
    std::string_view m_s;
    size_t m_i = 0;
};

// "H:MM[:SS[.fff]] [AM|PM]" up to the end of the text.
bool ReadTime(Scanner& sc, int& hour, int& minute, int& second)
{
    second = 0;
    if (!sc.Digits(1, 2, hour) || !sc.Char(':') || !sc.Digits(2, 2, minute))
        return false;
    if (sc.Char(':')) {
        if (!sc.Digits(2, 2, second))
            return false;
        if (sc.Char('.')) {
            // The fraction of a second is checked for digits and dropped, not rounded. A tenth
            // digit stays unread and fails the AtEnd test.
            int ignored;
            if (!sc.Digits(1, 9, ignored))
                return false;
        }
    }
    sc.Spaces();
    const int meridiem = sc.Meridiem();
    if (meridiem != 0) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 AM becomes 0 and 12 PM becomes 0 + 12 = 12, while 1 PM becomes 13.
        hour %= 12;
        if (meridiem == 2)
            hour += 12;
    }
    sc.Spaces();
    return sc.AtEnd();
}

// After a date: the end of the text, or a separator and a time.
bool ReadOptionalTime(Scanner& sc, int& hour, int& minute, int& second, bool allowT)
{
    hour = minute = second = 0;
    const int blanks = sc.Spaces();
    if (sc.AtEnd())
        return true;
    // Something must separate date and time: blanks, or a "T" directly after the date where it is
    // allowed.
    if (blanks == 0 && !(allowT && sc.Char('T')))
        return false;
    return ReadTime(sc, hour, minute, second);
}

} // namespace

// An out-of-range number is kept in m_dt and only marked invalid, whereas SetDateTime resets it to
// 0.
DateTime::DateTime(double dt)
    : m_dt(dt), m_status(InRange(dt) ? valid : invalid)
{
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

DateTime& DateTime::operator=(double dt)
{
    m_dt = dt;
    m_status = InRange(dt) ? valid : invalid;
    return *this;
}

DateTime DateTime::GetCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. A leap second may be reported as 60, which
    // MakeDate would refuse.
    return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
}

// An empty text is null, an absent date; a text that cannot be read gives invalid.
DateTime DateTime::FromDbText(std::string_view text)
{
    DateTime result;
    if (text.empty()) {
        result.m_status = null;
        return result;
    }
    result.ParseDateTime(text);
    return result;
}

// Returns 0 on success and 1 on failure. A failure also discards the value held before.
int DateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    double dt = 0;
    if (!MakeDate(year, month, day, hour, minute, second, dt)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = dt;
    m_status = valid;
    return 0;
}

int DateTime::SetDate(int year, int month, int day)
{
    return SetDateTime(year, month, day, 0, 0, 0);
}

// Replaces the whole value, date included. On the epoch day only the fraction is left, so 06:00 is
// stored as 0.25.
int DateTime::SetTime(int hour, int minute, int second)
{
    return SetDateTime(1899, 12, 30, hour, minute, second);
}

// Gives -1 for a null or invalid value and for one BreakDown refuses. Each call breaks the whole
// value down again.
int DateTime::GetPart(DatePart part) const
{
    Parts p;
    if (m_status != valid || !BreakDown(m_dt, p))
        return -1;
    return p[part];
}

int DateTime::GetYear() const { return GetPart(DatePart::Year); }
int DateTime::GetMonth() const { return GetPart(DatePart::Month); }
int DateTime::GetDay() const { return GetPart(DatePart::Day); }
int DateTime::GetHour() const { return GetPart(DatePart::Hour); }
int DateTime::GetMinute() const { return GetPart(DatePart::Minute); }
int DateTime::GetSecond() const { return GetPart(DatePart::Second); }
int DateTime::GetDayOfWeek() const { return GetPart(DatePart::DayOfWeek); }
int DateTime::GetDayOfYear() const { return GetPart(DatePart::DayOfYear); }

DateTime DateTime::operator+(const DateTimeSpan& span) const
{
    DateTime result;
    result.m_status = Combine(m_status, span.m_status);
    if (result.m_status != valid) {
        result.m_dt = 0;
        return result;
    }
    // Adding to the stored value would go wrong before the epoch. 1899-12-29 06:00 plus half a day
    // is -0.75 + 0.5 = -0.25, stored as -1.75, or 18:00 the same day; -1.25 + 0.5 = -0.75 would
    // read as 18:00 on the next day.
    result.m_dt = FromLinear(ToLinear(m_dt) + span.m_span);
    if (!InRange(result.m_dt)) {
        result.m_dt = 0;
        result.m_status = invalid;
    }
    return result;
}

DateTime DateTime::operator-(const DateTimeSpan& span) const
{
    return *this + (-span);
}

DateTimeSpan DateTime::operator-(const DateTime& other) const
{
    DateTimeSpan result;
    const DateTime::DateTimeStatus st = Combine(m_status, other.m_status);
    if (st != valid) {
        result.m_status = st == invalid ? DateTimeSpan::invalid : DateTimeSpan::null;
        return result;
    }
    // The difference is in linear days, negative when other is the later one.
    result.m_span = ToLinear(m_dt) - ToLinear(other.m_dt);
    return result;
}

DateTime& DateTime::operator+=(const DateTimeSpan& span)
{
    *this = *this + span;
    return *this;
}

DateTime& DateTime::operator-=(const DateTimeSpan& span)
{
    *this = *this - span;
    return *this;
}

bool DateTime::operator==(const DateTime& other) const
{
    // The doubles are compared exactly, so two values that print alike can differ by part of a
    // second.
    return m_status == other.m_status && m_dt == other.m_dt;
}

bool DateTime::operator<(const DateTime& other) const
{
    // Stored values before the epoch are out of order within a day: -1.75 is later than -1.25. The
    // status plays no part here.
    return ToLinear(m_dt) < ToLinear(other.m_dt);
}

// Follows the strftime letters it knows, with "#" after the percent sign to drop leading zeros.
// Names are English in every locale. A null value gives an empty text, and so does a null format
// when the value is valid.
std::string DateTime::Format(const char* format) const
{
    if (m_status == null)
        return std::string();
    Parts p;
    if (m_status != valid || !BreakDown(m_dt, p))
        return "Invalid DateTime";

    std::string out;
    for (const char* c = format; c && *c; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        ++c;
        bool noPad = false;
        if (*c == '#') {
            noPad = true;
            ++c;
        }
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = p[DatePart::Hour] % 12 == 0 ? 12 : p[DatePart::Hour] % 12;
        switch (*c) {
        case 'Y': AppendNumber(out, p[DatePart::Year], 4, noPad); break;
        case 'y': AppendNumber(out, p[DatePart::Year] % 100, 2, noPad); break;
        case 'm': AppendNumber(out, p[DatePart::Month], 2, noPad); break;
        case 'd': AppendNumber(out, p[DatePart::Day], 2, noPad); break;
        case 'H': AppendNumber(out, p[DatePart::Hour], 2, noPad); break;
        case 'I': AppendNumber(out, hour12, 2, noPad); break;
        case 'M': AppendNumber(out, p[DatePart::Minute], 2, noPad); break;
        case 'S': AppendNumber(out, p[DatePart::Second], 2, noPad); break;
        case 'j': AppendNumber(out, p[DatePart::DayOfYear], 3, noPad); break;
        // The part counts from 1 for Sunday, while %w prints 0 for Sunday.
        case 'w': AppendNumber(out, p[DatePart::DayOfWeek] - 1, 1, noPad); break;
        case 'p': out += p[DatePart::Hour] < 12 ? "AM" : "PM"; break;
        case 'a': out.append(kDayNames[p[DatePart::DayOfWeek] - 1], 3); break;
        case 'A': out += kDayNames[p[DatePart::DayOfWeek] - 1]; break;
        case 'b': out.append(kMonthNames[p[DatePart::Month] - 1], 3); break;
        case 'B': out += kMonthNames[p[DatePart::Month] - 1]; break;
        case 'c': out += Format(noPad ? "%#m/%#d/%y %#H:%M:%S" : "%m/%d/%y %H:%M:%S"); break;
        case 'x': out += Format(noPad ? "%#m/%#d/%y" : "%m/%d/%y"); break;
        case 'X': out += Format(noPad ? "%#H:%M:%S" : "%H:%M:%S"); break;
        case '%': out += '%'; break;
        // The format ended right after the percent sign. Returning here matters, because the
        // loop's ++c would step past the terminator.
        case '\0':
            out += '%';
            return out;
        default:
            out += '%';
            out += *c;
            break;
        }
    }
    return out;
}

std::string DateTime::Format() const
{
    // An empty format leaves the choice between the empty text and "Invalid DateTime" to the other
    // overload.
    if (m_status != valid)
        return Format("");
    Parts p;
    if (!BreakDown(m_dt, p))
        return "Invalid DateTime";
    const bool epochDay = p[DatePart::Year] == 1899 && p[DatePart::Month] == 12 && p[DatePart::Day] == 30;
    const bool midnight = p[DatePart::Hour] == 0 && p[DatePart::Minute] == 0 && p[DatePart::Second] == 0;
    // Tested before midnight, so a zero value prints as the time "12:00:00 AM" and not as the date
    // 12/30/1899.
    if (epochDay)
        return Format("%#I:%M:%S %p");
    if (midnight)
        return Format("%#m/%#d/%Y");
    return Format("%#m/%#d/%Y %#I:%M:%S %p");
}

// Tries year-month-day, then month/day/year, then a bare time. Once a date has matched its form, a
// bad time after it fails the whole text and no other form is tried. On failure the value becomes
// 0 and invalid.
bool DateTime::ParseDateTime(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);

    Scanner sc(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool read = false;

    if (sc.Digits(4, 4, year) && sc.Char('-') && sc.Digits(1, 2, month) && sc.Char('-')
        && sc.Digits(1, 2, day)) {
        read = ReadOptionalTime(sc, hour, minute, second, true);
    } else {
        sc.Reset();
        int yearLen = 0;
        if (sc.Digits(1, 2, month) && sc.Char('/') && sc.Digits(1, 2, day) && sc.Char('/')
            && sc.Digits(1, 4, year, &yearLen)) {
            // One or two digits go through FullYear; three or four are taken as the year itself.
            if (yearLen <= 2)
                year = FullYear(year);
            read = ReadOptionalTime(sc, hour, minute, second, false);
        } else {
            sc.Reset();
            // The slash form may already have filled in month, as it does with the 12 of "12:30",
            // so all three parts are set to the epoch day.
            year = 1899;
            month = 12;
            day = 30;
            read = ReadTime(sc, hour, minute, second);
        }
    }

    if (!read || SetDateTime(year, month, day, hour, minute, second) != 0) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    return true;
}

// Writes the form that ParseDateTime tries first, with the year padded to the four digits it
// needs: 150 becomes "0150". Null and invalid both give an empty text, which FromDbText reads back
// as null.
std::string DateTime::ToDbText() const
{
    if (m_status != valid)
        return std::string();
    Parts p;
    if (!BreakDown(m_dt, p))
        return std::string();
    std::string out;
    out.reserve(19);
    AppendNumber(out, p[DatePart::Year], 4, false);
    out += '-';
    AppendNumber(out, p[DatePart::Month], 2, false);
    out += '-';
    AppendNumber(out, p[DatePart::Day], 2, false);
    out += ' ';
    AppendNumber(out, p[DatePart::Hour], 2, false);
    out += ':';
    AppendNumber(out, p[DatePart::Minute], 2, false);
    out += ':';
    AppendNumber(out, p[DatePart::Second], 2, false);
    return out;
}
