#pragma once

class CTarvex;
class NFDRS2016Model;

// One day's inputs of the calculator, as read and checked from its fields.
struct IndexInputs
{
    char m_cFuelModel = 'G';
    int m_nSlopeClass = 1;
    bool m_bUse88 = false;
    int m_nSOW = 1;
    int m_nSeason = 3;
    double m_dFM1 = 4, m_dFM10 = 5, m_dFM100 = 10, m_dFM1000 = 12, m_dHerbFM = 30, m_dWoodyFM = 60;
    int m_nTemp = 80;
    int m_nWind = 5;
    int m_nWoodyGreen = 5;
    int m_nKBDI = 100;
    bool m_bRainEvent = false;
    bool m_bDeciduous = false;
    // Inputs of the 2016 model (fuel models V to Z).
    double m_dGSI = 0.5, m_dMaxGSI = 1.0, m_dGreenupThreshold = 0.5;
    int m_nKBDI2016 = 100;
    int m_nFuelTemp = 80;
    int m_nSCM = 30;
    bool m_bHumidMXD = false;
};

struct IndexResults
{
    double m_dSC = 0, m_dERC = 0, m_dBI = 0, m_dIC = 0;
};

// SC, ERC, BI and IC of one day: fuel models V to Z with the 2016 model,
// the others with the rating object under the 1978 or 1988 version. Both
// objects are set up afresh, so no result depends on an earlier one.
IndexResults CalculateIndexes(const IndexInputs& in, CTarvex& tarvex, NFDRS2016Model& model);
