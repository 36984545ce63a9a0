#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

// Broken-down time with a 64-bit year, so that conversions work for any year.
struct Tm64
{
    int tm_sec = 0;
    int tm_min = 0;
    int tm_hour = 0;
    int tm_mday = 0;
    int tm_mon = 0;
    int64_t tm_year = 0;  // years since 1900
    int tm_wday = 0;
    int tm_yday = 0;
    int tm_isdst = 0;
};

int IsNonLeapCentury(int64_t year);

// A year in 1971..2037 with the same calendar (leap status, weekday of 1 January).
int MapToSafeYear(int64_t year);

// Seconds since 1970 of the record read as local time; -1 on failure.
int64_t MakeTime64(const Tm64& t);

// MakeTime64 for the many records of one run: the time zone is read when
// made, not again on every call (the results are the same).
class LocalTimeConverter
{
public:
    LocalTimeConverter();
    ~LocalTimeConverter();
    LocalTimeConverter(const LocalTimeConverter&) = delete;
    LocalTimeConverter& operator=(const LocalTimeConverter&) = delete;
    int64_t MakeTime64(const Tm64& t);

private:
    bool FromOffset(const std::tm& local, time_t& out) const;

    bool m_bHaveOffset = false;
    long m_offset = 0; // seconds east of UTC of the last time converted by the C library
    bool m_bLastDirect = false; // the last call was answered from m_offset
    std::tm m_last{};           // its fields
};

// UTC breakdown of a count of seconds into a record of the calling thread; copy it before its next call.
Tm64* BreakTime64(const int64_t* seconds);

// other - requested in seconds, for two times at most one day apart.
int TmDifferenceSeconds(const Tm64& requested, const Tm64& other);

Tm64& AddDaysToTm(Tm64& t, int days);
Tm64& SubtractDaysFromTm(Tm64& t, int days);
Tm64& AddHoursToTm(Tm64& t, int hours);

namespace utctime {

class UTCTimeException
{
public:
    UTCTimeException() = default;
    explicit UTCTimeException(std::string msg) : message(std::move(msg)) {}
    virtual ~UTCTimeException() = default;

    std::string message;
};

class bad_time : public UTCTimeException
{
public:
    bad_time() : UTCTimeException("Couldn't get time") {}
};

class bad_time_init : public UTCTimeException
{
public:
    bad_time_init() : UTCTimeException("Couldn't initialize time") {}
};

class invalid_date : public UTCTimeException
{
public:
    explicit invalid_date(std::string msg) : UTCTimeException(std::move(msg)) {}
};

bool ValidateDate(int year, int month, int day, int hour, int minute, int second);
int64_t FieldsToSeconds(int year, int month, int day, int hour, int minute, int second);
int CompareToFields(int64_t seconds, int year, int month, int day, int hour, int minute,
                    int second);

// A calendar value in UTC with its seconds since 1970.
class UtcDateTime
{
public:
    UtcDateTime();  // now
    UtcDateTime(int year, int month, int day, int hour, int minute, int second);

    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t epochSeconds = 0;
};

}  // namespace utctime
