/*
 * Carries one station's state from weather record to weather record. After Init, a record goes in
 * through UpdateHourly, which also advances the fuel sticks, or through UpdateDaily, which is
 * handed the dead moistures. Both first check the gap since the previous record, run the
 * once-a-day work in DailyStep when it is due, and end with CalcIndexes. They share the last day
 * seen, the rain queue and the drought index, so records have to arrive in time order.
 */
#pragma once

#include "DeadFuelMoisture.h"
#include "GsiAccumulator.h"
#include "UtcDateTime.h"

#include <deque>
#include <optional>

// One station's run of the 2016 rating model: four dead fuel sticks, three
// growing season index accumulators, the constants of fuel model V..Z, the
// drought index, the fuel moistures and the four indexes. Units at the
// interface: F, percent, inches, mph, W/m2; -999 marks a missing value.
class NFDRS2016Model
{
public:
    NFDRS2016Model();
    ~NFDRS2016Model();

    // HandleGap calls this again with the stored settings after a long break, so whatever a caller
    // passes here must stay recoverable from the members.
    void Init(char fuelModel, int slopeClass, bool option1, bool option2, bool annualHerb,
              int kbdiThreshold, int reserved, double latitude, double avgAnnualPrecip);
    void SetFuelModel(char fuelModel);
    void SetHumidMXD(bool humid);
    void SetSCM(int scm);
    void SetMoistures(double mc1, double mc10, double mc100, double mc1000, double mcWood,
                      double mcHerb, double fuelTempC);
    void SetGSIParams(double maxGSI, double greenupThreshold, double tminLow, double tminHigh,
                      double vpdLow, double vpdHigh, double dayLenLow, double dayLenHigh,
                      unsigned windowDays, bool useDewPoint, int precipDays, double precipLow,
                      double precipHigh, bool usePrecip);
    void SetHerbGSIParams(double maxGSI, double greenupThreshold, double tminLow, double tminHigh,
                          double vpdLow, double vpdHigh, double dayLenLow, double dayLenHigh,
                          unsigned windowDays, bool useDewPoint, int precipDays, double precipLow,
                          double precipHigh, bool usePrecip, double minLFM, double maxLFM);
    void SetWoodyGSIParams(double maxGSI, double greenupThreshold, double tminLow,
                           double tminHigh, double vpdLow, double vpdHigh, double dayLenLow,
                           double dayLenHigh, unsigned windowDays, bool useDewPoint,
                           int precipDays, double precipLow, double precipHigh, bool usePrecip,
                           double minLFM, double maxLFM);

    // precipHourIn wets the sticks, while precip24In only reaches the daily step, which runs when
    // hour equals regObsHour. A day without a record at that hour leaves live moistures and
    // drought index as they were.
    void UpdateHourly(int year, int month, int day, int hour, int julian, double tempF,
                      double minTempF, double maxTempF, double rh, double minRH,
                      double precipHourIn, double precip24In, double solarWm2, double windMph,
                      bool snow, int regObsHour);
    // The sticks are not advanced here; the four dead moistures are stored as given.
    void UpdateDaily(int year, int month, int day, int julian, double tempF, double minTempF,
                     double maxTempF, double rh, double minRH, double precip24In, double windMph,
                     double mc1, double mc10, double mc100, double mc1000, double fuelTempC,
                     bool snow);
    double SumRecentPrecip(unsigned days) const;
    // Besides returning the index it overwrites m_nKBDI and m_dCumRain, but leaves m_nPrevKBDI to
    // DailyStep.
    int CalcKBDI(int maxTempF, int prevKBDI, double precipIn, double cumRain,
                 double avgAnnPrecip);

    // 1 done, 0 rejected. gsi in 0..1 and kbdi in 0..800 override the model's own.
    int CalcIndexes(int windMph, int slopeClass, double* sc, double* erc, double* bi, double* ic,
                    double gsi, double kbdi);

    // Caps the length of m_dailyPrecip, so an accumulator asking for more days than this gets the
    // sum of the window only.
    int m_nPrecipWindowDays = 90;
    double m_dTonsToLbFt2 = 0.0459137;
    double m_dLatitude = 0;
    // A negative value means no record yet. Both update methods set it last, after HandleGap has
    // compared the new day with it.
    int m_nLastJulian = -999;
    int m_nSlopeClass = 0;
    DeadFuelMoisture m_oneHourFM;
    DeadFuelMoisture m_tenHourFM;
    DeadFuelMoisture m_hundredHourFM;
    DeadFuelMoisture m_thousandHourFM;
    GsiAccumulator m_gsiAcc;
    GsiAccumulator m_herbAcc;
    GsiAccumulator m_woodyAcc;
    // The model's letter held as an integer; HandleGap casts it back to char for Init.
    int m_nFuelModel = 0;
    int m_nSG1 = 0, m_nSG10 = 0, m_nSG100 = 0, m_nSG1000 = 0, m_nSGWood = 0, m_nSGHerb = 0;
    double m_dW1 = 0, m_dW10 = 0, m_dW100 = 0, m_dW1000 = 0, m_dWWood = 0, m_dWHerb = 0,
           m_dWDrought = 0;
    double m_dW1P = 0, m_dWHerbP = 0, m_dWTot = 0;
    double m_dL1 = 0, m_dL10 = 0, m_dL100 = 0, m_dL1000 = 0, m_dLWood = 0, m_dLHerb = 0,
           m_dLDrought = 0;
    double m_dDroughtPerKBDI = 0;
    double m_dFctCur = 0;
    double m_dDepth = 0;
    double m_dWindFC = 0;
    int m_nMXD = 0;
    int m_nHD = 0;
    int m_nSCM = 0;
    double m_dMC1 = 0, m_dMC10 = 0, m_dMC100 = 0, m_dMC1000 = 0;
    double m_dMCWood = 60, m_dMCHerb = 30;
    double m_dBI = 0, m_dERC = 0, m_dSC = 0, m_dIC = 0;
    int m_nLastYear = -999;
    int m_nKBDI = 100;
    // The value the next daily step starts from.
    int m_nPrevKBDI = 100;
    int m_nStartKBDI = 100;
    int m_nKBDIThreshold = 100;
    double m_dCumRain = 0;
    double m_dAvgAnnPrecip = 0;
    bool m_bOption1 = false, m_bOption2 = false;
    bool m_bHumid = false;
    double m_dFuelTemp = -999;
    double m_dGSI = 0;
    // Daily steps with snow in a row; one step without snow sets it back to 0.
    int m_nSnowDays = 0;
    // The hour UpdateDaily stamps its records with; UpdateHourly goes by its own regObsHour
    // instead.
    int m_nDailyObsHour = 0;
    utctime::UtcDateTime m_lastDailyTime;
    // One total per day, oldest at the front, with zeros put in for missing days.
    std::deque<double> m_dailyPrecip;

private:
    void HandleGap(int year, int julian);
    utctime::UtcDateTime HourTime(int year, int month, int day, int hour);
    void DailyStep(const utctime::UtcDateTime& t, bool snow, int julian, double tempF,
                   double minTempF, double maxTempF, double rh, double minRH, double precip24In);

    std::optional<utctime::UtcDateTime> m_dayTime;  // the last hourly record's day
};
