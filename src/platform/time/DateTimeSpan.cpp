/*
 * Keeps a length of time as a double count of days plus a status, and does its arithmetic. The
 * component getters first turn the double into whole seconds and only then divide, so they agree
 * with each other. Sums and differences work on the doubles and take their status from both
 * operands.
 */
#include "platform/time/DateTimeSpan.h"

#include <cmath>

namespace {

long long RoundedSeconds(double span)
{
    // Without rounding, a span a hair under one hour would be cut to 59 minutes 59 seconds.
    return std::llround(span * 86400.0);
}

DateTimeSpan::DateTimeSpanStatus Combine(DateTimeSpan::DateTimeSpanStatus a,
                                         DateTimeSpan::DateTimeSpanStatus b)
{
    // Invalid outweighs null, and null outweighs valid.
    if (a == DateTimeSpan::invalid || b == DateTimeSpan::invalid)
        return DateTimeSpan::invalid;
    if (a == DateTimeSpan::null || b == DateTimeSpan::null)
        return DateTimeSpan::null;
    return DateTimeSpan::valid;
}

} // namespace

DateTimeSpan::DateTimeSpan(double days)
    : m_span(days), m_status(std::isfinite(days) ? valid : invalid)
{
}

DateTimeSpan::DateTimeSpan(long days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void DateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    // Fields are added without a range check: 0 days and 25 hours read back as 1 day and 1 hour.
    m_span = static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
}

long DateTimeSpan::GetDays() const
{
    return static_cast<long>(RoundedSeconds(m_span) / 86400);
}

int DateTimeSpan::GetHours() const
{
    // Division and remainder truncate toward zero, so -1.25 days gives -108000 seconds, -30 hours
    // and then -6.
    return static_cast<int>(RoundedSeconds(m_span) / 3600 % 24);
}

int DateTimeSpan::GetMinutes() const
{
    return static_cast<int>(RoundedSeconds(m_span) / 60 % 60);
}

int DateTimeSpan::GetSeconds() const
{
    return static_cast<int>(RoundedSeconds(m_span) % 60);
}

DateTimeSpan DateTimeSpan::operator+(const DateTimeSpan& other) const
{
    DateTimeSpan result(m_span + other.m_span);
    result.m_status = Combine(m_status, other.m_status);
    return result;
}

DateTimeSpan DateTimeSpan::operator-(const DateTimeSpan& other) const
{
    DateTimeSpan result(m_span - other.m_span);
    result.m_status = Combine(m_status, other.m_status);
    return result;
}

DateTimeSpan DateTimeSpan::operator-() const
{
    DateTimeSpan result(-m_span);
    result.m_status = m_status;
    return result;
}

DateTimeSpan& DateTimeSpan::operator+=(const DateTimeSpan& other)
{
    *this = *this + other;
    return *this;
}

DateTimeSpan& DateTimeSpan::operator-=(const DateTimeSpan& other)
{
    *this = *this - other;
    return *this;
}

bool DateTimeSpan::operator==(const DateTimeSpan& other) const
{
    // Exact comparison, so spans with equal components may still differ.
    return m_status == other.m_status && m_span == other.m_span;
}
