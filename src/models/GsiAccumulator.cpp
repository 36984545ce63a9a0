/*
 * Turns each day's weather into a growing season index, and the mean of recent days into a live
 * fuel moisture. AddDay takes one of two routes to a vapour pressure deficit, both ending in
 * Index, and appends the result to a window. LiveFuelMoisture divides the window's mean by
 * m_dMaxGSI and maps it on a straight line whose slope and intercept Init leaves at 0, so the
 * owner has to set them. With the latch on, that call also changes state, so extra calls can alter
 * later results.
 */
#include "GsiAccumulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Equal limits give 0 for every x, which makes the whole product in Index 0. With limits -2 and 5,
// an x of 1.5 gives 3.5 / 7 = 0.5.
double RisingRamp(double x, double low, double high)
{
    if (low == high)
        return 0.0;
    if (x < low)
        return 0.0;
    if (x > high)
        return 1.0;
    return (x - low) / (high - low);
}

double FallingRamp(double x, double low, double high)
{
    if (low == high)
        return 0.0;
    if (x < low)
        return 1.0;
    if (x > high)
        return 0.0;
    return 1.0 - (x - low) / (high - low);
}

// Equal limits make this a step at the limit rather than 0/0.
double PrecipRamp(double x, double low, double high)
{
    if (x < low)
        return 0.0;
    if (x >= high)
        return 1.0;
    return (x - low) / (high - low);
}

// Saturation vapour pressure, Pa, at a temperature in C.
double SatVapour(double t)
{
    return 610.7 * std::exp(17.38 * t / (t + 239.0));
}

}  // namespace

void GsiAccumulator::Init()
{
    m_bUseDewPoint = false;
    m_bGreenupLatch = false;
    m_bAnnual = true;
    m_nWindowDays = 21;
    m_dLatitude = 0;
    m_window.clear();
    m_dTminLow = -2;
    m_dTminHigh = 5;
    m_dVPDLow = 900;
    m_dVPDHigh = 4100;
    m_dDayLenLow = 36000;
    m_dDayLenHigh = 39600;
    m_dPrecipLow = 0.5;
    m_dPrecipHigh = 1.5;
    m_bUsePrecip = false;
    m_dMaxGSI = 0;
    m_dGreenupThreshold = 0;
    m_dMaxLFM = 0;
    m_dMinLFM = 0;
    m_dSlope = 0;
    m_dIntercept = 0;
    m_bGreenedUp = false;
    m_bReached120 = false;
    m_bGreening = false;
    m_dPrevLFM = -1;
    m_nPrecipDays = 30;
    m_lastTime = 0;
}

double GsiAccumulator::DayLength(int julian) const
{
    // Stopping just short of a right angle keeps cos(lat) above zero at the poles.
    const double lat = std::clamp(m_dLatitude * 0.01745329, -1.5707, 1.5707);
    const double decl = -0.4092797 * std::cos((julian + 10.25) * 0.017214);
    // Outside -1 to 1 the sun stays up or down all day; the clamp turns that into 86400 or 0
    // seconds where acos would give NaN. At latitude 0 the day is 43200 seconds.
    const double x = std::clamp(-(std::sin(decl) * std::sin(lat)) / (std::cos(decl) * std::cos(lat)),
                                -1.0, 1.0);
    return 2.0 * std::acos(x) * 13750.9871;
}

double GsiAccumulator::Index(int julian, double minTempF, double vpd, double precipSumIn) const
{
    const double itmin = RisingRamp((minTempF - 32.0) * 5.0 / 9.0, m_dTminLow, m_dTminHigh);
    const double ivpd = FallingRamp(vpd, m_dVPDLow, m_dVPDHigh);
    const double idayl = RisingRamp(DayLength(julian), m_dDayLenLow, m_dDayLenHigh);
    // A product, so one factor at 0 stops growth however good the others are.
    double gsi = ivpd * itmin * idayl;
    if (m_bUsePrecip)
        gsi *= PrecipRamp(precipSumIn, m_dPrecipLow, m_dPrecipHigh);
    return gsi;
}

double GsiAccumulator::DailyGSI(int julian, double minTempF, double maxTempF, double minRH,
                                double precipSumIn) const
{
    const double es = SatVapour((maxTempF - 32.0) / 1.8);
    const double vpd = std::max(0.0, es - es * std::max(minRH, 5.0) / 100.0);
    return Index(julian, minTempF, vpd, precipSumIn);
}

double GsiAccumulator::DailyGSIFromDewPoint(int julian, double minTempF, double maxTempF,
                                            double rh, double tempF, double precipSumIn) const
{
    const double tt = std::min(tempF, 140.0);
    // Humidity is cut to a whole percent and held at 5 or more, so 47.9 counts as 47 and 3 as 5;
    // the floor also keeps log(e) finite.
    const double h = std::trunc(std::max(rh, 5.0));
    const double e = std::exp(15.675 - 7482.6 / (tt + 398.36)) * h / 100.0;
    const double td = -398.36 - 7428.6 / (std::log(e) - 15.674);
    const double tdc = (td - 32.0) / 1.8;
    const double tm = ((maxTempF + minTempF) * 0.5 - 32.0) / 1.8;
    const double vpd = std::max(0.0, SatVapour(tm) - SatVapour(tdc));
    return Index(julian, minTempF, vpd, precipSumIn);
}

void GsiAccumulator::AddDay(int julian, int64_t epochSeconds, double maxTempF, double minTempF,
                            double rh, double minRH, double precipSumIn, double tempF)
{
    const double gsi = m_bUseDewPoint
                           ? DailyGSIFromDewPoint(julian, minTempF, maxTempF, rh, tempF, precipSumIn)
                           : DailyGSI(julian, minTempF, maxTempF, minRH, precipSumIn);

    // Each missing day shortens the window instead of adding a value.
    if (m_lastTime != 0 && epochSeconds - m_lastTime >= 172800) {
        // A gap of four days means three missing ones, so the three oldest values go. The cap at
        // the window's size keeps erase in range after a long gap.
        const int64_t missing = (epochSeconds - m_lastTime) / 86400 - 1;
        const size_t drop = static_cast<size_t>(std::min<int64_t>(missing, m_window.size()));
        m_window.erase(m_window.begin(), m_window.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    m_window.push_back(gsi);
    while (m_window.size() > m_nWindowDays)
        m_window.pop_front();
    m_lastTime = epochSeconds;
}

double GsiAccumulator::Mean() const
{
    if (m_window.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : m_window)
        sum += v;
    return sum / static_cast<double>(m_window.size());
}

double GsiAccumulator::LiveFuelMoisture(bool dormant)
{
    // A maximum GSI of 0 counts as fully green rather than 0/0.
    const double scaled = m_dMaxGSI == 0.0 ? 1.0 : std::clamp(Mean() / m_dMaxGSI, 0.0, 1.0);
    const bool green = scaled >= m_dGreenupThreshold && !dormant;

    if (!m_bGreenupLatch)
        return green ? scaled * m_dSlope + m_dIntercept : m_dMinLFM;

    double lfm = m_dMinLFM;
    if (green) {
        lfm = scaled * m_dSlope + m_dIntercept;
        // Happens once until Init clears the flag, and before the cap below, which would otherwise
        // hold the moisture at its dormant level.
        if (!m_bGreenedUp) {
            m_bGreenedUp = true;
            m_bGreening = true;
        }
    }
    if (!m_bGreening && m_dPrevLFM >= 0.0)
        lfm = std::min(lfm, m_dPrevLFM);
    if (!m_bReached120 && lfm >= 120.0)
        m_bReached120 = true;
    // An annual that has reached 120 and falls under it starts curing for good: after 130 then
    // 110, a line value of 140 still returns 110.
    if (m_bReached120 && lfm < 120.0 && m_bAnnual)
        m_bGreening = false;
    m_dPrevLFM = lfm;
    return lfm;
}
