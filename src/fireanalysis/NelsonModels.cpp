/*
 * Connects the abstract stick and rating that a Nelson run works with to the real model classes.
 * Each adapter owns its model by value and passes calls straight through, so state built up by one
 * call is there for the next. The rating adapter also turns the library's output pointers into
 * small returned structs. The two factories at the end are the only way in, as the adapters
 * themselves are local to this source.
 */
#include "fireanalysis/NelsonModels.h"

#include "models/DeadFuelMoisture.h"
#include "rating/CTarvex.h"

namespace {

// Holds one model object for its whole life, so successive updates work on the same stick. Nothing
// is converted on the way: units and argument order are those of the model.
class DeadFuelStick final : public NelsonStick
{
public:
    DeadFuelStick(double radius, const std::string& name) : m_stick(radius, name) {}

    void SetInitialState(int year, int month, int day, int hour, int minute, int second,
                         double airTemp, double airHumidity, double solarRadiation,
                         double cumulativeRain, double stickTemp, double stickHumidity,
                         double stickMoisture, double pressure) override
    {
        m_stick.SetInitialState(year, month, day, hour, minute, second, airTemp, airHumidity,
                                solarRadiation, cumulativeRain, stickTemp, stickHumidity,
                                stickMoisture, pressure);
    }
    bool update(int year, int month, int day, int hour, int minute, int second, double airTemp,
                double airHumidity, double solarRadiation, double rain, double pressure,
                bool rainIsPeriodAmount) override
    {
        return m_stick.update(year, month, day, hour, minute, second, airTemp, airHumidity,
                              solarRadiation, rain, pressure, rainIsPeriodAmount);
    }
    double MeanMoisture() const override { return m_stick.MeanMoisture(); }

private:
    DeadFuelMoisture m_stick;
};

// Keeps one rating object through initialization, yearly resets, daily moistures and indices. Two
// ratings made separately share no adapter state, which lets a run rate the same day with
// different moistures.
class TarvexRating final : public NelsonRating
{
public:
    void iInitialize(short version, short climateClass, short freezeJulian, short greenJulian,
                     short latitude, short herbAnnual, short deciduous, short fm1Eq10,
                     double mc100Start, double mc1000Start, short kbdiStart,
                     double avgPrecip) override
    {
        m_tarvex.iInitialize(version, climateClass, freezeJulian, greenJulian, latitude,
                             herbAnnual, deciduous, fm1Eq10, mc100Start, mc1000Start, kbdiStart,
                             avgPrecip);
    }
    void iSetFuelModel(short letter, short alternate) override
    {
        m_tarvex.iSetFuelModel(letter, alternate);
    }
    void iSetJulianShrubDormant(short julian) override { m_tarvex.iSetJulianShrubDormant(julian); }
    void iSetAnnualInit(short greenJulian, double mc1000Start, short kbdiStart) override
    {
        m_tarvex.iSetAnnualInit(greenJulian, mc1000Start, kbdiStart);
    }
    Moistures iCalcMoistWetFlagSnowFlag(short reinit, short tempF, short rh, short maxTF,
                                        short maxRH, short minTF, short minRH, short precipHours,
                                        double precipIn, short sow, double stick10hr,
                                        short julianDay, short year, short greenupToday,
                                        short freezeToday, short herbGreen, short woodyGreen,
                                        short season, int wetFlag, int snowFlag) override
    {
        Moistures m;
        // The library writes these three outputs too, so they need somewhere to go, but they are
        // dropped on return.
        int stage = 0;
        double greenPct = 0, x1000 = 0;
        // The outputs list herbaceous before woody moisture, while iSetMoistures takes woody
        // before herbaceous. Both are doubles, so a swap would compile without a word.
        m_tarvex.iCalcMoistWetFlagSnowFlag(
            reinit, tempF, rh, maxTF, maxRH, minTF, minRH, precipHours, precipIn, sow, stick10hr,
            julianDay, year, greenupToday, freezeToday, herbGreen, woodyGreen, season, wetFlag,
            snowFlag, &m.mc1, &m.mc10, &m.mc100, &m.mc1000, &m.mcHerb, &m.mcWood, &stage,
            &greenPct, &x1000, &m.wetFlag, &m.kbdi);
        return m;
    }
    void iSetMoistures(double mc1, double mc10, double mc100, double mc1000, double mcWood,
                       double mcHerb, short wetFlag, short kbdi, short herbGreen,
                       short woodyGreen, short season, short sow) override
    {
        m_tarvex.iSetMoistures(mc1, mc10, mc100, mc1000, mcWood, mcHerb, wetFlag, kbdi,
                               herbGreen, woodyGreen, season, sow);
    }
    // Only wind and slope are arguments; moistures are handed over separately through
    // iSetMoistures.
    Indexes iCalcIndexes(short windMph, short slopeClass) override
    {
        Indexes out;
        // Spread, flame length and fire class are received but not passed on, as the returned
        // struct carries only the three indices.
        double ros = 0, flame = 0;
        int fireClass = 0;
        m_tarvex.iCalcIndexes(windMph, slopeClass, &ros, &out.sc, &out.erc, &flame, &fireClass,
                              &out.bi);
        return out;
    }
    // Unlike the indices, this takes the 1-hr moisture and the spread component directly, so the
    // caller must pass the values that belong to the same day and the same set of moistures.
    int iCalcIC(short tempF, short sow, double mc1, double sc) override
    {
        int ic = 0;
        m_tarvex.iCalcIC(tempF, sow, mc1, sc, &ic);
        return ic;
    }

private:
    CTarvex m_tarvex;
};

} // namespace

// The caller owns the result and sees only the interface.
std::unique_ptr<NelsonStick> MakeDeadFuelStick(double radius, const std::string& name)
{
    return std::make_unique<DeadFuelStick>(radius, name);
}

std::unique_ptr<NelsonRating> MakeTarvexRating()
{
    return std::make_unique<TarvexRating>();
}
