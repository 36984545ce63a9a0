#pragma once

#include <vector>

// The calculator's one settings record: the user's last inputs, carried from
// one run to the next in Ketrion.cfg.
struct CalculatorSettings
{
    char m_cFuelModel = 'G';
    int m_nSlopeClass = 1;
    int m_nUse88 = 0;
    int m_nTemp = 80;
    int m_nWind = 5;
    int m_nSOW = 1;
    int m_nFM1 = 4;
    int m_nFM10 = 5;
    int m_nFM100 = 10;
    int m_nFM1000 = 12;
    int m_nHerbFM = 30;
    int m_nWoodyFM = 60;
    int m_nSeason = 1;
    int m_nWoodyGreen = 5;
    int m_nKBDI = 100;
    int m_nRainEvent = 0;
    int m_nDeciduous = 0;
    int m_nKBDIPrev = 100;
    float m_fRainfall = 0.0f;
    int m_nMaxTemp = 87;
    float m_fCumPrecip = 9.0f;
    float m_fAnnualPrecip = 18.0f;

    // Fuel model parameter table: letter and 88 flag of each row, kept as a
    // pair with m_nTableRows entries each.
    int m_nTableRows = 0;
    std::vector<char> m_pTableFuelModels;
    std::vector<int> m_pTable88Flags;
};
