/*
 * Sets up the state that the index calculation reads: fuel model constants, moistures, the four
 * dead fuel sticks and the three growing season accumulators. Init prepares a station and ends by
 * loading the fuel model, so changes made through SetHumidMXD or SetSCM have to follow it. The GSI
 * setters replace an accumulator's limits and rebuild its moisture line, but leave its stored days
 * alone. Init in turn keeps those limits and empties the windows.
 */
#include "NFDRS2016Model.h"

#include <cctype>

namespace {

// A threshold of exactly 1 would make the moisture line vertical.
double UsableThreshold(double threshold)
{
    return threshold == 1.0 ? 0.9999 : threshold;
}

// Draws the line through the minimum at the threshold and the maximum at a scaled GSI of 1. For
// 30, 250 and 0.5 the slope is 440 and the intercept -190, so 0.75 gives 140. Call it again
// whenever one of the three inputs changes.
void SetMoistureLine(GsiAccumulator& acc)
{
    acc.m_dGreenupThreshold = UsableThreshold(acc.m_dGreenupThreshold);
    acc.m_dSlope = (acc.m_dMaxLFM - acc.m_dMinLFM) / (1.0 - acc.m_dGreenupThreshold);
    acc.m_dIntercept = acc.m_dMaxLFM - acc.m_dSlope;
}

void SetAccumulatorParams(GsiAccumulator& acc, double maxGSI, double greenupThreshold,
                          double tminLow, double tminHigh, double vpdLow, double vpdHigh,
                          double dayLenLow, double dayLenHigh, unsigned windowDays,
                          bool useDewPoint, int precipDays, double precipLow, double precipHigh,
                          bool usePrecip, double minLFM, double maxLFM)
{
    acc.m_dMaxGSI = maxGSI;
    acc.m_dGreenupThreshold = greenupThreshold;
    acc.m_dTminLow = tminLow;
    acc.m_dTminHigh = tminHigh;
    acc.m_dVPDLow = vpdLow;
    acc.m_dVPDHigh = vpdHigh;
    acc.m_dDayLenLow = dayLenLow;
    acc.m_dDayLenHigh = dayLenHigh;
    // A window of 0 days would make AddDay discard each value at once and leave the mean at 0.
    acc.m_nWindowDays = windowDays == 0 ? 1 : windowDays;
    acc.m_bUseDewPoint = useDewPoint;
    acc.m_nPrecipDays = precipDays;
    acc.m_dPrecipLow = precipLow;
    acc.m_dPrecipHigh = precipHigh;
    acc.m_bUsePrecip = usePrecip;
    acc.m_dMinLFM = minLFM;
    acc.m_dMaxLFM = maxLFM;
    // Has to come last, as it reads the threshold and both moisture limits stored above.
    SetMoistureLine(acc);
}

// Unlike std::clamp this is defined for lo above hi, where it returns hi.
double Clamp(double v, double lo, double hi)
{
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

}  // namespace

// The radius and empty names are placeholders; Init gives each stick its own.
NFDRS2016Model::NFDRS2016Model()
    : m_oneHourFM(0.64, ""), m_tenHourFM(0.64, ""), m_hundredHourFM(0.64, ""),
      m_thousandHourFM(0.64, "")
{
    Init('Y', 1, true, true, true, 100, 0, 45.0, 0.0);
}

NFDRS2016Model::~NFDRS2016Model() = default;

void NFDRS2016Model::Init(char fuelModel, int slopeClass, bool option1, bool option2,
                          bool annualHerb, int kbdiThreshold, int /*reserved*/, double latitude,
                          double avgAnnualPrecip)
{
    m_dTonsToLbFt2 = 0.0459137;
    m_dLatitude = latitude;
    m_dAvgAnnPrecip = avgAnnualPrecip;
    m_nKBDIThreshold = kbdiThreshold;
    m_dCumRain = 0;
    // A new station starts with an empty rain window, not the last station's days.
    m_dailyPrecip.clear();

    for (GsiAccumulator* acc : {&m_gsiAcc, &m_herbAcc, &m_woodyAcc}) {
        acc->m_dLatitude = latitude;
        acc->m_window.clear();
    }
    // Annual herbaceous fuel may cure for good after green-up, whereas woody fuel, without the
    // latch, follows its GSI up and down.
    m_gsiAcc.m_bGreenupLatch = true;
    m_gsiAcc.m_bAnnual = annualHerb;
    m_herbAcc.m_bGreenupLatch = true;
    m_herbAcc.m_bAnnual = annualHerb;
    m_woodyAcc.m_bGreenupLatch = false;
    m_woodyAcc.m_bAnnual = false;
    SetMoistureLine(m_gsiAcc);
    SetMoistureLine(m_herbAcc);
    SetMoistureLine(m_woodyAcc);

    struct StickSpec
    {
        DeadFuelMoisture* stick;
        double radius;
        const char* name;
        double adsorption;
    };
    const StickSpec sticks[] = {
        {&m_oneHourFM, 0.2, "One Hour", 0.462252733},
        {&m_tenHourFM, 0.64, "Ten Hour", 0.079548303},
        {&m_hundredHourFM, 2.0, "Hundred Hour", 0.06},
        {&m_thousandHourFM, 3.81, "Thousand Hour", 0.06},
    };
    for (const StickSpec& s : sticks) {
        s.stick->SetStickParameters(s.radius, s.name);
        // Written after SetStickParameters so that these values hold whatever that call stores.
        s.stick->m_adsorptionRate = s.adsorption;
        s.stick->m_maxMoisture = 0.35;
        // 0.2f widened to double is slightly more than 0.2, so writing a plain 0.2 would shift
        // results in the last digits.
        for (double& w : s.stick->m_nodeMoisture)
            w = static_cast<double>(0.2f);
    }

    // Both live moistures start at their dormant minimum, which is 0 until the GSI setters have
    // supplied one.
    m_dMCHerb = m_herbAcc.m_dMinLFM;
    m_dMCWood = m_woodyAcc.m_dMinLFM;
    m_bOption1 = option1;
    m_bOption2 = option2;
    m_dFuelTemp = -999;
    m_nKBDI = m_nStartKBDI;
    m_nPrevKBDI = m_nStartKBDI;
    m_nSlopeClass = slopeClass;
    // -999 lies outside real years and days, so no date can match it.
    m_nLastYear = -999;
    m_nLastJulian = -999;
    m_bHumid = false;
    m_dGSI = 0;
    m_nSnowDays = 0;

    // Also resets m_nMXD and m_nSCM to the table's values, undoing earlier overrides.
    SetFuelModel(fuelModel);
    m_nDailyObsHour = 13;
}

void NFDRS2016Model::SetFuelModel(char fuelModel)
{
    // Surface ratios and heat content are the same for all fuel models; only loadings, depth, wind
    // factor, MXD and SCM vary.
    m_nSG1 = 2000;
    m_nSG10 = 109;
    m_nSG100 = 30;
    m_nSG1000 = 8;
    m_nSGWood = 1500;
    m_nSGHerb = 2000;
    m_nHD = 8000;
    // Keeps the letter in the case it was given, which is why SetHumidMXD lists both cases.
    m_nFuelModel = fuelModel;

    struct Constants
    {
        // Loadings are in tons per acre; CalcIndexes converts them with m_dTonsToLbFt2.
        double l1, l10, l100, l1000, lWood, lHerb, lDrought, depth, windFC;
        int mxd, scm;
    };
    // Any letter but V..Z gets the last row.
    static const Constants kModels[] = {
        {0.1, 0, 0, 0, 0, 1.0, 0, 1.0, 0.6, 15, 108},          // V grass
        {0.5, 0.5, 0, 0, 1.0, 0.6, 1.0, 1.5, 0.4, 15, 62},     // W grass-shrub
        {4.5, 2.45, 0, 0, 7.0, 1.55, 2.5, 4.4, 0.4, 25, 104},  // X brush
        {2.5, 2.2, 3.6, 10.16, 0, 0, 5.0, 0.6, 0.2, 25, 5},    // Y timber
        {4.5, 4.25, 4.0, 4.0, 0, 0, 7.0, 1.0, 0.4, 25, 19},    // Z slash, blowdown
        {2.5, 2.2, 3.6, 10.16, 0, 0, 5.0, 0.6, 0.4, 25, 30},
    };
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // plain char can hold.
    const int letter = std::toupper(static_cast<unsigned char>(fuelModel));
    // 'w' becomes 'W' and picks row 1. The fallback row 5 differs from Y only in its wind factor
    // and SCM.
    const int row = letter >= 'V' && letter <= 'Z' ? letter - 'V' : 5;
    const Constants& c = kModels[row];
    m_dL1 = c.l1;
    m_dL10 = c.l10;
    m_dL100 = c.l100;
    m_dL1000 = c.l1000;
    m_dLWood = c.lWood;
    m_dLHerb = c.lHerb;
    m_dLDrought = c.lDrought;
    m_dDepth = c.depth;
    m_dWindFC = c.windFC;
    m_nMXD = c.mxd;
    m_nSCM = c.scm;
}

void NFDRS2016Model::SetHumidMXD(bool humid)
{
    m_bHumid = humid;
    if (humid) {
        // A higher extinction moisture lets damp fuel burn: at 10% moisture the ratio falls from
        // 10 / 25 = 0.4 to 10 / 40 = 0.25.
        m_nMXD = 40;
        return;
    }
    // These values repeat the MXD column of kModels, so a change there must be made here as well.
    switch (m_nFuelModel) {
    case 'V': case 'W': case 'v': case 'w':
        m_nMXD = 15;
        break;
    case 'X': case 'Y': case 'Z': case 'x': case 'y': case 'z':
        m_nMXD = 25;
        break;
    default:
        break;
    }
}

void NFDRS2016Model::SetSCM(int scm)
{
    m_nSCM = scm;
}

// Moistures are percentages, on the scale of m_nMXD, while the sticks hold fractions. Values are
// stored unchecked and stay in use until the next call.
void NFDRS2016Model::SetMoistures(double mc1, double mc10, double mc100, double mc1000,
                                  double mcWood, double mcHerb, double fuelTempC)
{
    m_dMC1 = mc1;
    m_dMC10 = mc10;
    m_dMC100 = mc100;
    m_dMC1000 = mc1000;
    m_dMCWood = mcWood;
    m_dMCHerb = mcHerb;
    m_dFuelTemp = fuelTempC;
}

// This accumulator has a fixed moisture range of 30 to 250, where the herbaceous and woody ones
// take theirs from the caller.
void NFDRS2016Model::SetGSIParams(double maxGSI, double greenupThreshold, double tminLow,
                                  double tminHigh, double vpdLow, double vpdHigh,
                                  double dayLenLow, double dayLenHigh, unsigned windowDays,
                                  bool useDewPoint, int precipDays, double precipLow,
                                  double precipHigh, bool usePrecip)
{
    SetAccumulatorParams(m_gsiAcc, maxGSI, greenupThreshold, tminLow, tminHigh, vpdLow, vpdHigh,
                         dayLenLow, dayLenHigh, windowDays, useDewPoint, precipDays, precipLow,
                         precipHigh, usePrecip, 30.0, 250.0);
}

void NFDRS2016Model::SetHerbGSIParams(double maxGSI, double greenupThreshold, double tminLow,
                                      double tminHigh, double vpdLow, double vpdHigh,
                                      double dayLenLow, double dayLenHigh, unsigned windowDays,
                                      bool useDewPoint, int precipDays, double precipLow,
                                      double precipHigh, bool usePrecip, double minLFM,
                                      double maxLFM)
{
    // The threshold and maximum stored here also steer the curing of herbaceous fuel in
    // CalcIndexes.
    SetAccumulatorParams(m_herbAcc, maxGSI, greenupThreshold, tminLow, tminHigh, vpdLow,
                         vpdHigh, dayLenLow, dayLenHigh, windowDays, useDewPoint, precipDays,
                         precipLow, precipHigh, usePrecip, minLFM, maxLFM);
    // Brings the current moisture into the new range at once: the 0 left by a first Init becomes
    // 30 when minLFM is 30.
    m_dMCHerb = Clamp(m_dMCHerb, minLFM, maxLFM);
}

void NFDRS2016Model::SetWoodyGSIParams(double maxGSI, double greenupThreshold, double tminLow,
                                       double tminHigh, double vpdLow, double vpdHigh,
                                       double dayLenLow, double dayLenHigh, unsigned windowDays,
                                       bool useDewPoint, int precipDays, double precipLow,
                                       double precipHigh, bool usePrecip, double minLFM,
                                       double maxLFM)
{
    SetAccumulatorParams(m_woodyAcc, maxGSI, greenupThreshold, tminLow, tminHigh, vpdLow,
                         vpdHigh, dayLenLow, dayLenHigh, windowDays, useDewPoint, precipDays,
                         precipLow, precipHigh, usePrecip, minLFM, maxLFM);
    // As for the herbaceous value, CalcIndexes can then use m_dMCWood before new moistures are
    // set.
    m_dMCWood = Clamp(m_dMCWood, minLFM, maxLFM);
}
