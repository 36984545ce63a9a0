#pragma once

#include <cstdint>
#include <deque>

// Daily growing season index from minimum temperature, vapour pressure deficit,
// day length and optionally recent precipitation; keeps a window of daily
// values and turns its mean into a live fuel moisture.
class GsiAccumulator
{
public:
    GsiAccumulator() { Init(); }

    void Init();
    void AddDay(int julian, int64_t epochSeconds, double maxTempF, double minTempF, double rh,
                double minRH, double precipSumIn, double tempF);
    double Mean() const;
    double LiveFuelMoisture(bool dormant);
    double DailyGSI(int julian, double minTempF, double maxTempF, double minRH,
                    double precipSumIn) const;
    double DailyGSIFromDewPoint(int julian, double minTempF, double maxTempF, double rh,
                                double tempF, double precipSumIn) const;
    double DayLength(int julian) const;  // seconds

    // Defaults are set by Init.
    bool m_bUseDewPoint;
    bool m_bGreenupLatch;
    bool m_bAnnual;
    unsigned m_nWindowDays;
    double m_dLatitude;
    std::deque<double> m_window;
    double m_dTminLow, m_dTminHigh;      // C
    double m_dVPDLow, m_dVPDHigh;        // Pa
    double m_dDayLenLow, m_dDayLenHigh;  // s
    double m_dPrecipLow, m_dPrecipHigh;  // in over m_nPrecipDays
    bool m_bUsePrecip;
    double m_dMaxGSI;
    double m_dGreenupThreshold;
    double m_dMaxLFM, m_dMinLFM;
    double m_dSlope, m_dIntercept;
    bool m_bGreenedUp, m_bReached120, m_bGreening;
    double m_dPrevLFM;
    int m_nPrecipDays;
    int64_t m_lastTime;

private:
    double Index(int julian, double minTempF, double vpd, double precipSumIn) const;
};
