#pragma once

#include "CTarvexApi.h"

struct RatingState;

// NFDRS 1978/1988 fire danger rating object of one weather station.
// Status convention: -1 (or -1.0) without a state block, 0 for rejected
// input, 1 when done; members that compute one value return it.
class CTARVEX_API CTarvex
{
public:
    CTarvex();
    ~CTarvex();
    // Copies the block's contents: each object owns its own block.
    CTarvex(const CTarvex& other);
    CTarvex& operator=(const CTarvex& other);

    // Station and day settings.
    short iInitialize(short version, short climateClass, short freezeJulian, short greenJulian,
                      short latitude, short herbAnnual, short deciduous, short fm1Eq10,
                      double mc100Start, double mc1000Start, short kbdiStart, double avgPrecip);
    short SetNFDRSVersion(short version);
    short iSetAnnualInit(short greenJulian, double mc1000Start, short kbdiStart);
    short iSetJulianShrubDormant(short julian);
    short iSetMoistures(double mc1, double mc10, double mc100, double mc1000, double mcWood,
                        double mcHerb, short wetFlag, short kbdi, short herbGreen,
                        short woodyGreen, short season, short sow);

    // Current fuel bed.
    double GetDepth();
    short GetHD();
    double GetL1000();
    double GetL100();
    double GetL10();
    double GetL1();
    double GetLDrought();
    double GetLHerb();
    double GetLWood();
    short GetMXD();
    short GetSCM();
    short GetSG1000();
    short GetSG100();
    short GetSG10();
    short GetSG1();
    short GetSGHerb();
    short GetSGWood();
    double GetWindFC();

    // Fuel models and custom fuel beds.
    short iSetFuelModel(short letter, short alternate);
    short iSetFuelBed(short sg1, short sg10, short sg100, short sg1000, short sgWood,
                      short sgHerb, double l1, double l10, double l100, double l1000,
                      double lWood, double lHerb, double lDrought, double depth, short mxd,
                      short hd, short scm, double windFC, double windFCSeason3,
                      double windFCSeason1);
    short iGetFuelBed(int* sg1, int* sg10, int* sg100, int* sg1000, int* sgWood, int* sgHerb,
                      double* l1, double* l10, double* l100, double* l1000, double* lWood,
                      double* lHerb, double* lDrought, double* depth, int* mxd, int* hd,
                      int* scm, double* windFC, double* windFCSeason3, double* windFCSeason1);
    short iGetFuelModel(int* code);

    // Rating state file. LoadState returns 1 when every line was read, -1
    // when the file cannot be opened or its first line is unusable, else the
    // number of the first line that is missing, too long, not a number or
    // outside what its field can hold (the t/ac to lb/ft2 factor of line 6
    // must lie in (0, 1]); the state changes only on 1. A path this process
    // saved is read from the file it saved (see StateFileReport.h).
    short SaveState(const char* path);
    short LoadState(const char* path);

    // Stand-alone calculators.
    short iCalcKBDI(double rain, short maxTempF, double cumRain, short prevKBDI,
                    double avgPrecip);
    short iCalcFFWI(short tempF, short rh, short windMph);
    double fCalcDaylightHours(short latitude, short julian);
    short iCalcAdjustMC1(short month, short table, short aspect, short elevation,
                         short slopeClass, short hour);
    short iDoAdjustMC1(short correction);

    // Daily fuel moisture step: 18 inputs, flags, outputs.
    short iCalcMoist(short reinit, short tempF, short rh, short maxTF, short maxRH, short minTF,
                     short minRH, short precipHours, double precipIn, short sow,
                     double stick10hr, short julianDay, short year, short greenupToday,
                     short freezeToday, short herbGreen, short woodyGreen, short season,
                     double* mc1, double* mc10, double* mc100, double* mc1000, double* mcHerb,
                     double* mcWood, int* stage, double* greenPct, double* x1000,
                     int* wetFlagOut, int* kbdi);
    short iCalcMoistWetFlag(short reinit, short tempF, short rh, short maxTF, short maxRH,
                            short minTF, short minRH, short precipHours, double precipIn,
                            short sow, double stick10hr, short julianDay, short year,
                            short greenupToday, short freezeToday, short herbGreen,
                            short woodyGreen, short season, int wetFlag, double* mc1,
                            double* mc10, double* mc100, double* mc1000, double* mcHerb,
                            double* mcWood, int* stage, double* greenPct, double* x1000,
                            int* wetFlagOut, int* kbdi);
    short iCalcMoistWetFlagSnowFlag(short reinit, short tempF, short rh, short maxTF,
                                    short maxRH, short minTF, short minRH, short precipHours,
                                    double precipIn, short sow, double stick10hr,
                                    short julianDay, short year, short greenupToday,
                                    short freezeToday, short herbGreen, short woodyGreen,
                                    short season, int wetFlag, int snowFlag, double* mc1,
                                    double* mc10, double* mc100, double* mc1000,
                                    double* mcHerb, double* mcWood, int* stage,
                                    double* greenPct, double* x1000, int* wetFlagOut,
                                    int* kbdi);
    short iCalcMoistWetFlagSnowFlag2(short reinit, short tempF, short rh, short maxTF,
                                     short maxRH, short minTF, short minRH, short precipHours,
                                     double precipIn, short sow, double stick10hr,
                                     short julianDay, short year, short greenupToday,
                                     short freezeToday, short herbGreen, short woodyGreen,
                                     short season, int wetFlag, int snowFlag, double* mc1,
                                     double* mc10, int* stage, double* greenPct,
                                     double* x1000, int* wetFlagOut);

    // Spread component, energy release component, burning index.
    short iCalcIndexes(short windMph, short slopeClass, double* ros, int* sc, double* erc,
                       double* flameLength, int* fireClass, int* bi);
    short iCalcIndexes(short windMph, short slopeClass, double* ros, double* sc, double* erc,
                       double* flameLength, double* fireClass, double* bi);

    // Ignition component.
    short iCalcIC(short tempF, short sow, double mc1, double sc, int* ic);
    short iCalcIC(short tempF, short sow, double mc1, double sc, double* ic);

    // The block itself, for the library's own code and tests; null only in
    // an object whose allocation was taken away.
    RatingState* State() { return m_pState; }
    const RatingState* State() const { return m_pState; }

private:
    RatingState* m_pState;
};
