/*
 * Declares the narrow interfaces through which a Nelson run reaches its moisture sticks and its
 * fire danger rating, with factories for the real versions. A stick is given a starting state,
 * updated from observation to observation and asked for its mean moisture. A rating is set up,
 * then yields daily moistures, takes moistures back in and computes indices from wind and slope.
 * Results come back as structs, so callers need no output pointers.
 */
#pragma once

#include <memory>
#include <string>

class CTarvex;
class DeadFuelMoisture;

// One dead fuel stick as a Nelson run drives it. Tests put a recording stick
// in its place.
class NelsonStick
{
public:
    // Objects are held as unique_ptr to this base, so deleting one must reach the derived
    // destructor.
    virtual ~NelsonStick() = default;
    virtual void SetInitialState(int year, int month, int day, int hour, int minute, int second,
                                 double airTemp, double airHumidity, double solarRadiation,
                                 double cumulativeRain, double stickTemp, double stickHumidity,
                                 double stickMoisture, double pressure) = 0;
    virtual bool update(int year, int month, int day, int hour, int minute, int second,
                        double airTemp, double airHumidity, double solarRadiation, double rain,
                        double pressure, bool rainIsPeriodAmount) = 0;
    // A fraction, not a percentage: the hourly report multiplies it by 100, so 0.08 prints as 8.0.
    virtual double MeanMoisture() const = 0;
};

// The rating calls a Nelson run makes, with the rating library's arguments.
class NelsonRating
{
public:
    virtual ~NelsonRating() = default;
    virtual void iInitialize(short version, short climateClass, short freezeJulian,
                             short greenJulian, short latitude, short herbAnnual,
                             short deciduous, short fm1Eq10, double mc100Start,
                             double mc1000Start, short kbdiStart, double avgPrecip) = 0;
    virtual void iSetFuelModel(short letter, short alternate) = 0;
    virtual void iSetJulianShrubDormant(short julian) = 0;
    virtual void iSetAnnualInit(short greenJulian, double mc1000Start, short kbdiStart) = 0;
    // The daily step; the outputs the runs use.
    struct Moistures
    {
        double mc1 = 0, mc10 = 0, mc100 = 0, mc1000 = 0, mcHerb = 0, mcWood = 0;
        int wetFlag = 0, kbdi = 0;
    };
    virtual Moistures iCalcMoistWetFlagSnowFlag(short reinit, short tempF, short rh, short maxTF,
                                                short maxRH, short minTF, short minRH,
                                                short precipHours, double precipIn, short sow,
                                                double stick10hr, short julianDay, short year,
                                                short greenupToday, short freezeToday,
                                                short herbGreen, short woodyGreen, short season,
                                                int wetFlag, int snowFlag) = 0;
    // Woody comes before herbaceous here, the reverse of the order in Moistures; passing the
    // struct's fields in their own order would swap the two.
    virtual void iSetMoistures(double mc1, double mc10, double mc100, double mc1000,
                               double mcWood, double mcHerb, short wetFlag, short kbdi,
                               short herbGreen, short woodyGreen, short season, short sow) = 0;
    struct Indexes
    {
        // Spread component and burning index are whole numbers, while the energy release component
        // keeps its fraction and is rounded only when the comparison report prints it.
        int sc = 0, bi = 0;
        double erc = 0;
    };
    virtual Indexes iCalcIndexes(short windMph, short slopeClass) = 0;
    virtual int iCalcIC(short tempF, short sow, double mc1, double sc) = 0;
};

// The real ones.
std::unique_ptr<NelsonStick> MakeDeadFuelStick(double radius, const std::string& name);
std::unique_ptr<NelsonRating> MakeTarvexRating();
