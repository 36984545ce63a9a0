/*
 * Owns the RatingState block behind each rating object and stores the station settings and daily
 * inputs in it. The setters do little beyond storing; the calculators of the class read the same
 * block, so settings, fuel bed and moistures have to be in place before indexes are asked for.
 * Without a block the status calls return -1 and change nothing.
 */
#include "CTarvex.h"

#include "RatingState.h"

CTarvex::CTarvex() : m_pState(new RatingState) {}

CTarvex::~CTarvex() { delete m_pState; }

// A source without a block yields a fresh default one, so the copy owns its own block either way
// and the two destructors do not free the same memory.
CTarvex::CTarvex(const CTarvex& other)
    : m_pState(other.m_pState ? new RatingState(*other.m_pState) : new RatingState)
{
}

CTarvex& CTarvex::operator=(const CTarvex& other)
{
    // Contents go into the block already owned, so a pointer obtained from State() stays valid. If
    // either side has no block, the target keeps what it had.
    if (this != &other && m_pState && other.m_pState)
        *m_pState = *other.m_pState;
    return *this;
}

short CTarvex::iInitialize(short version, short climateClass, short freezeJulian,
                           short greenJulian, short latitude, short herbAnnual, short deciduous,
                           short fm1Eq10, double mc100Start, double mc1000Start, short kbdiStart,
                           double avgPrecip)
{
    if (!m_pState)
        return -1;
    RatingState& s = *m_pState;
    s.m_nVersion = version;
    s.m_nClimateClass = climateClass;
    s.m_nFreezeJulian = freezeJulian;
    s.m_nGreenJulian = greenJulian;
    s.m_nLatitude = latitude;
    s.m_nHerbAnnual = herbAnnual;
    s.m_nDeciduous = deciduous;
    s.m_nFM1Eq10 = fm1Eq10;
    // Zero or less means "not given": climate class 3 then starts at 5 * 3 + 5 = 20 here and at 25
    // for the 1000-hr value.
    s.m_dMC100Start = mc100Start > 0 ? mc100Start : 5.0 * climateClass + 5.0;
    s.m_dMC1000Start = mc1000Start > 0 ? mc1000Start : 5.0 * climateClass + 10.0;
    s.m_nKBDIStart = kbdiStart >= 0 ? kbdiStart : 100;
    s.m_nKBDI = kbdiStart;
    s.m_nPrevKBDI = kbdiStart;
    s.m_dAvgPrecip = avgPrecip;
    s.m_dPrevPrecip = 0;
    s.m_dCumRain = 0;
    s.m_nLastJulian = 0;
    s.m_nLastYear = 0;
    s.m_nShrubDormantJulian = -1;
    s.m_nGreenUpDone = 0;
    return 1;
}

short CTarvex::SetNFDRSVersion(short version)
{
    if (!m_pState)
        return -1;
    // The version is the two-digit 88; anything else, 1988 included, selects 78. SetFuelModel and
    // CalcIndexes test for exactly 88.
    m_pState->m_nVersion = version == 88 ? 88 : 78;
    return 1;
}

short CTarvex::iSetAnnualInit(short greenJulian, double mc1000Start, short kbdiStart)
{
    if (!m_pState)
        return -1;
    RatingState& s = *m_pState;
    s.m_nGreenJulian = greenJulian;
    // Unlike the moisture start below, 0 is accepted as given; only a negative value falls back to
    // 100.
    s.m_nKBDIStart = kbdiStart >= 0 ? kbdiStart : 100;
    s.m_dMC1000Start = mc1000Start > 0 ? mc1000Start : 5.0 * s.m_nClimateClass + 10.0;
    return 1;
}

short CTarvex::iSetJulianShrubDormant(short julian)
{
    if (!m_pState)
        return -1;
    m_pState->m_nShrubDormantJulian = julian;
    return 1;
}

short CTarvex::iSetMoistures(double mc1, double mc10, double mc100, double mc1000,
                             double mcWood, double mcHerb, short wetFlag, short kbdi,
                             short herbGreen, short woodyGreen, short season, short sow)
{
    if (!m_pState)
        return -1;
    RatingState& s = *m_pState;
    s.m_dMC1 = mc1;
    s.m_dMC10 = mc10;
    s.m_dMC100 = mc100;
    s.m_dMC1000 = mc1000;
    s.m_dMCWood = mcWood;
    s.m_dMCHerb = mcHerb;
    s.m_nWetFlag = wetFlag;
    // Replaces the index KbdiStep left in the block. Under version 88 CalcIndexes adds drought
    // fuel once this is above 100.
    s.m_nKBDI = kbdi;
    s.m_nHerbGreen = herbGreen;
    s.m_nWoodyGreen = woodyGreen;
    s.m_nSeason = season;
    // With 5, 6 or 7 here CalcIndexes reports no spread and CalcIgnitionComponent gives 0.
    s.m_nSOW = sow;
    return 1;
}

// Getters: -1 without a block; the short ones hand out the low 16 bits.
#define CTARVEX_GETTER(type, name, field)                                          \
    type CTarvex::name()                                                           \
    {                                                                              \
        return m_pState ? static_cast<type>(m_pState->field) : static_cast<type>(-1); \
    }

// Loadings come from the m_dL fields, which the drought and shrub transfers in CalcIndexes leave
// alone, so they read the same before and after a calculation.
CTARVEX_GETTER(double, GetDepth, m_dDepth)
CTARVEX_GETTER(short, GetHD, m_nHD)
CTARVEX_GETTER(double, GetL1000, m_dL1000)
CTARVEX_GETTER(double, GetL100, m_dL100)
CTARVEX_GETTER(double, GetL10, m_dL10)
CTARVEX_GETTER(double, GetL1, m_dL1)
CTARVEX_GETTER(double, GetLDrought, m_dLDrought)
CTARVEX_GETTER(double, GetLHerb, m_dLHerb)
CTARVEX_GETTER(double, GetLWood, m_dLWood)
CTARVEX_GETTER(short, GetMXD, m_nMXD)
CTARVEX_GETTER(short, GetSCM, m_nSCM)
CTARVEX_GETTER(short, GetSG1000, m_nSG1000)
CTARVEX_GETTER(short, GetSG100, m_nSG100)
CTARVEX_GETTER(short, GetSG10, m_nSG10)
CTARVEX_GETTER(short, GetSG1, m_nSG1)
CTARVEX_GETTER(short, GetSGHerb, m_nSGHerb)
CTARVEX_GETTER(short, GetSGWood, m_nSGWood)
CTARVEX_GETTER(double, GetWindFC, m_dWindFC)

#undef CTARVEX_GETTER
