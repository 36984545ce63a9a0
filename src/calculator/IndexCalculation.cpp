/*
 * Computes the four indexes of one day by one of two models, chosen by the fuel model letter. Each
 * branch takes its object through the same order: initialise, set the fuel model, set the
 * moistures, then calculate. Both give their results as doubles in one IndexResults, so a caller
 * need not know which model ran.
 */
#include "IndexCalculation.h"

#include "CKetrion2App.h"

#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"

IndexResults CalculateIndexes(const IndexInputs& in, CTarvex& tarvex, NFDRS2016Model& model)
{
    IndexResults out;
    const char letter = in.m_cFuelModel;
    if (IsNFDRS2016FuelModel(letter)) {
        model.Init(letter, in.m_nSlopeClass, true, true, false, 100, 13, 45.0, 30.0);
        model.SetFuelModel(letter);
        model.SetSCM(in.m_nSCM);
        model.SetHumidMXD(in.m_bHumidMXD);
        model.SetHerbGSIParams(in.m_dMaxGSI, in.m_dGreenupThreshold, -2.0, 5.0, 900.0, 4100.0,
                               36000.0, 39600.0, 21, false, 30, 0.5, 1.5, false, 30.0, 250.0);
        // The fuel temperature goes in as Celsius: 80 becomes (80 - 32) / 1.8, about 26.7. The
        // divisor is a double, so the fraction is kept.
        model.SetMoistures(in.m_dFM1, in.m_dFM10, in.m_dFM100, in.m_dFM1000, in.m_dWoodyFM,
                           in.m_dHerbFM, (in.m_nFuelTemp - 32) / 1.8);
        // The typed GSI and KBDI take the place of the model's own.
        model.CalcIndexes(in.m_nWind, in.m_nSlopeClass, &out.m_dSC, &out.m_dERC, &out.m_dBI,
                          &out.m_dIC, in.m_dGSI, static_cast<double>(in.m_nKBDI2016));
        return out;
    }
    tarvex.iInitialize(in.m_bUse88 ? 88 : 78, 1, 100, 300, 45, 0,
                       static_cast<short>(in.m_bDeciduous ? 1 : 0), 0, 20.0, 25.0, 100, 30.0);
    tarvex.iSetFuelModel(letter, 0);
    tarvex.iSetMoistures(in.m_dFM1, in.m_dFM10, in.m_dFM100, in.m_dFM1000, in.m_dWoodyFM,
                         in.m_dHerbFM, static_cast<short>(in.m_bRainEvent ? 1 : 0),
                         static_cast<short>(in.m_nKBDI), 15, static_cast<short>(in.m_nWoodyGreen),
                         static_cast<short>(in.m_nSeason), static_cast<short>(in.m_nSOW));
    double ros = 0, erc = 0, flameLength = 0;
    int sc = 0, fireClass = 0, bi = 0, ic = 0;
    tarvex.iCalcIndexes(static_cast<short>(in.m_nWind), static_cast<short>(in.m_nSlopeClass), &ros,
                        &sc, &erc, &flameLength, &fireClass, &bi);
    // sc is passed by value here, so this call must follow iCalcIndexes, which is given its
    // address; placed earlier it would work with an SC of 0.
    tarvex.iCalcIC(static_cast<short>(in.m_nTemp), static_cast<short>(in.m_nSOW), in.m_dFM1, sc,
                   &ic);
    out.m_dSC = sc;
    out.m_dERC = erc;
    out.m_dBI = bi;
    out.m_dIC = ic;
    return out;
}
