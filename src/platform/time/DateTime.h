#pragma once

#include <string>
#include <string_view>

#include "platform/time/DateTimeSpan.h"

// A calendar date and time: days since 1899-12-30 00:00, the fraction being
// the time of day, with a status. Before the epoch the whole part counts days
// back and the fraction still counts forward from midnight (-1.25 is
// 1899-12-29 06:00). Years 100 to 9999 are representable.
//
// One part of a date and time: what DateTime::GetPart and the getters give,
// and what the SQL Year, Month and Day functions pick.
enum class DatePart { Year, Month, Day, Hour, Minute, Second, DayOfWeek, DayOfYear };
constexpr int kDatePartCount = 8;

// Getters of a date that is not valid return -1; Format gives "" for a null
// date and "Invalid DateTime" for an invalid one.
class DateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    DateTime() = default;
    // Invalid when the value lies outside the representable range.
    explicit DateTime(double dt);
    // Invalid when a field is out of range (year 100..9999, day within month,
    // hour 0..23, minute and second 0..59).
    DateTime(int year, int month, int day, int hour, int minute, int second);

    DateTime& operator=(double dt);

    // Local time now, to the second.
    static DateTime GetCurrentTime();
    // "YYYY-MM-DD HH:MM:SS" (also the other forms ParseDateTime reads);
    // empty text gives a null date, unreadable text an invalid one.
    static DateTime FromDbText(std::string_view text);
    // The year of a two-digit year in every reader: 00-29 are 2000-2029,
    // 30-99 are 1930-1999.
    static int FullYear(int twoDigitYear) { return twoDigitYear + (twoDigitYear < 30 ? 2000 : 1900); }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // 0 on success; 1 and an invalid date when a field is out of range.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);

    // The part named (see the getters below for the ranges).
    int GetPart(DatePart part) const;
    int GetYear() const;
    int GetMonth() const;      // 1..12
    int GetDay() const;        // 1..31
    int GetHour() const;       // 0..23
    int GetMinute() const;     // 0..59
    int GetSecond() const;     // 0..59
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const;  // 1 = January 1, true calendar

    DateTime operator+(const DateTimeSpan& span) const;
    DateTime operator-(const DateTimeSpan& span) const;
    DateTimeSpan operator-(const DateTime& other) const;
    DateTime& operator+=(const DateTimeSpan& span);
    DateTime& operator-=(const DateTimeSpan& span);

    // Equality also compares the status; ordering compares the instants.
    bool operator==(const DateTime& other) const;
    bool operator!=(const DateTime& other) const { return !(*this == other); }
    bool operator<(const DateTime& other) const;
    bool operator>(const DateTime& other) const { return other < *this; }
    bool operator<=(const DateTime& other) const { return !(other < *this); }
    bool operator>=(const DateTime& other) const { return !(*this < other); }

    // strftime-like codes: %Y %y %m %d %H %I %M %S %p %j %w %a %A %b %B %c %x
    // %X %%; '#' after '%' drops leading zeros ("%#m/%#d/%Y" gives 3/1/2004).
    std::string Format(const char* format) const;
    // "M/D/YYYY h:mm:ss AM"; the date is left out when it is the epoch day and
    // the time when it is midnight.
    std::string Format() const;

    // Reads "YYYY-MM-DD[ HH:MM[:SS]]" (also with 'T'), "M/D/YYYY[ H:MM[:SS]
    // [AM|PM]]" (two-digit years 30..99 are 19xx, 00..29 20xx) and a time
    // alone ("H:MM[:SS] [AM|PM]", on the epoch day). False and an invalid
    // date (value 0) when the text is none of these or a field is out of range.
    bool ParseDateTime(std::string_view text);

    // "YYYY-MM-DD HH:MM:SS", the stored form; "" when the date is not valid.
    std::string ToDbText() const;

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;
};
