#pragma once

// A length of time in days (the fraction is the part of a day), with a status.
class DateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    DateTimeSpan() = default;
    explicit DateTimeSpan(double days);
    DateTimeSpan(long days, int hours, int minutes, int seconds);

    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 1440.0; }
    double GetTotalSeconds() const { return m_span * 86400.0; }

    // Components of the span rounded to the nearest second; each carries the
    // sign of the span.
    long GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;

    DateTimeSpan operator+(const DateTimeSpan& other) const;
    DateTimeSpan operator-(const DateTimeSpan& other) const;
    DateTimeSpan operator-() const;
    DateTimeSpan& operator+=(const DateTimeSpan& other);
    DateTimeSpan& operator-=(const DateTimeSpan& other);

    bool operator==(const DateTimeSpan& other) const;
    bool operator!=(const DateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const DateTimeSpan& other) const { return m_span < other.m_span; }
    bool operator>(const DateTimeSpan& other) const { return m_span > other.m_span; }
    bool operator<=(const DateTimeSpan& other) const { return m_span <= other.m_span; }
    bool operator>=(const DateTimeSpan& other) const { return m_span >= other.m_span; }

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};
