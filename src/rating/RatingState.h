#pragma once

#include "CTarvexApi.h"

#include <cstdint>

// The state block behind one CTarvex: station settings, the fuel bed, the
// day's moistures, the heavy-fuel histories, the green-up stage, the drought
// index and the bookkeeping of the last computed day. Every field starts at a
// defined value (zero unless a default is given here).
struct CTARVEX_API RatingState
{
    int32_t m_nKBDIStart = 0;
    double m_dMC1000Hist[7] = {};
    double m_dBndry1000Hist[7] = {};
    int32_t m_nFuelModel = 0;
    int32_t m_nSG1 = 0, m_nSG10 = 0, m_nSG100 = 0, m_nSG1000 = 0, m_nSGWood = 0, m_nSGHerb = 0;
    double m_dW1 = 0, m_dW10 = 0, m_dW100 = 0, m_dW1000 = 0, m_dWWood = 0, m_dWHerb = 0,
           m_dWDrought = 0;
    double m_dW1P = 0;
    double m_dWHerbP = 0;
    double m_dL1 = 0, m_dL10 = 0, m_dL100 = 0, m_dL1000 = 0, m_dLWood = 0, m_dLHerb = 0,
           m_dLDrought = 0;
    double m_dDepth = 0;
    double m_dWindFC = 0;
    double m_dWindFCSeason1 = 0;
    double m_dWindFCSeason3 = 0;
    double m_dWindFCOther = 0;
    int32_t m_nMXD = 0;
    int32_t m_nHD = 0;
    int32_t m_nSCM = 0;
    double m_dMC1 = 0, m_dMC10 = 0, m_dMC100 = 0, m_dMC1000 = 0;
    double m_dMCWood = 0, m_dMCHerb = 0;
    double m_dTonsToLbFt2 = 0.046;  // not the exact 0.0459137
    double m_dX1000 = 0;
    double m_dPrevX1000 = 0;
    double m_dPrevMC1000 = 0;
    double m_dPrevMC100 = 0;
    double m_dGreenUpPct = 0;
    double m_dMC100Start = 0;
    double m_dMC1000Start = 0;
    int32_t m_nPrevStage = 0;
    int32_t m_nLastYear = 0;
    int32_t m_nLastJulian = 0;
    int32_t m_nHerbAnnual = 0;
    int32_t m_nGreenUpDays = 0;
    int32_t m_nClimateClass = 0;
    int32_t m_nPrevSeason = -1;
    int32_t m_nFrostDays = 0;
    int32_t m_nGreenJulian = 0;
    int32_t m_nGreenStartJulian = 0;
    int32_t m_nFreezeJulian = 0;
    int32_t m_nLatitude = 0;
    int32_t m_nStage = 0;
    int32_t m_nFM1Eq10 = 0;
    int32_t m_nDeciduous = 0;
    int32_t m_nVersion = 78;
    int32_t m_nSeason = 0;
    int32_t m_nKBDI = 0;
    int32_t m_nPrevKBDI = 0;
    int32_t m_nHerbGreen = 0, m_nWoodyGreen = 0;
    int32_t m_nWetFlag = 0;
    double m_dPrevPrecip = 0;
    double m_dCumRain = 0;
    double m_dAvgPrecip = 0;
    int32_t m_nSOW = 0;
    int32_t m_nShrubDormantJulian = -1;
    int32_t m_nGreenUpDone = 0;

    // Fuel model table: loads model A..U under m_nVersion; 0 for other letters.
    int SetFuelModel(int letter, int alternate);

    // Spread component, energy release component and burning index.
    int CalcIndexes(int windMph, int slopeClass, double* ros, int* sc, double* erc,
                    double* flameLength, int* fireClass, int* bi);

    // Ignition component; returns 0 (and IC 0) when m_nSCM <= 0.
    int CalcIgnitionComponent(int tempF, int sow, double mc1, double sc, int* ic);

    // Daily moisture step and its reduced hourly form.
    struct DayInputs
    {
        int reinit, tempF, rh, maxTF, maxRH, minTF, minRH, precipHours;
        double precipIn;
        int sow;
        double stick10hr;
        int julianDay, year, greenupToday, freezeToday, herbGreen, woodyGreen, season;
    };
    void CalcDailyMoisture(const DayInputs& in, int wetFlag, int snowFlag);
    void CalcDailyMoistureReduced(const DayInputs& in, int wetFlag, int snowFlag);
    void CalcHeavyDeadMoisture(int tempF, int rh, int maxTF, int maxRH, int minTF, int minRH,
                               int julianDay, int precipHours, int sow, int snowFlag,
                               int wetFlag, double precipIn);
    void CalcFineDeadMoisture(int tempF, int rh, int sow, int wetFlag, int snowFlag,
                              double stick10hr);
    void CalcLiveMoisture(const DayInputs& in);
};

// One day of the Keetch-Byram drought index; updates state.m_nKBDI and
// state.m_dCumRain and returns the new index.
CTARVEX_API int32_t KbdiStep(int maxTempF, int prevKBDI, double cumRain, double avgPrecip, double rain,
                 RatingState& state);

// Hours of daylight at a latitude (whole degrees) on a julian day.
CTARVEX_API double DaylightHoursCore(int latitude, int julianDay);
