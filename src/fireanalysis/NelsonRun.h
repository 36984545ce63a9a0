#pragma once

#include "platform/time/DateTime.h"
#include "platform/time/FixedCalendar.h"

#include <cmath>

// Small rules shared by the Nelson run's row loops.
namespace NelsonRun {

// Skips rows that do not move forward: earlier than the last accepted row,
// or within half a second of it. The first row is always accepted.
class Duplicates
{
public:
    bool Accept(const DateTime& obs)
    {
        if (m_have && (obs.m_dt < m_last || std::fabs(obs.m_dt - m_last) < kHalfSecond))
            return false;
        m_have = true;
        m_last = obs.m_dt;
        return true;
    }

private:
    bool m_have = false;
    double m_last = 0.0;
};

// Whole hours from one timestamp to the next, rounded by half a second
// toward the later one and then truncated.
inline int GapHours(double previous, double current)
{
    double days = current - previous;
    days += days >= 0 ? kHalfSecond : -kHalfSecond;
    return static_cast<int>(std::trunc(days * 24.0));
}

} // namespace NelsonRun
