/*
 * Reads fire records in a wide layout that holds the place, cause, terrain and eight dates of a
 * fire on one row. The column list supplies the fields, their defaults and their database names.
 * Its source is [Fire], one letter away from the [Fires] table of CFiresSet, so take care which of
 * the two a query names.
 */
#pragma once

#include "platform/db/Recordset.h"

// The fire table of older projects; read once to move its rows into Fires.
#define CFIRESET_COLUMNS(COL)                                    \
    COL(Long, m_FireID, "FireID", 0)                             \
    COL(Text, m_Year, "Year", "")                                \
    COL(Long, m_AgencyID, "AgencyID", 0)                         \
    COL(Long, m_RegionID, "RegionID", 0)                         \
    COL(Long, m_UnitID, "UnitID", 0)                             \
    COL(Long, m_SubunitID, "SubunitID", 0)                       \
    COL(Text, m_FireNumber, "FireNumber", "")                    \
    COL(Text, m_State, "State", "")                              \
    COL(Long, m_County, "County", 0)                             \
    COL(Double, m_TotalAcres, "TotalAcres", 0.0)                 \
    COL(Text, m_SizeClass, "SizeClass", "")                      \
    COL(Text, m_FireName, "FireName", "")                        \
    COL(Long, m_StatisticalCause, "StatisticalCause", 0)         \
    COL(Long, m_SpecificCause, "SpecificCause", 0)               \
    COL(Long, m_GeneralCause, "GeneralCause", 0)                 \
    COL(Long, m_ClassPeople, "ClassPeople", 0)                   \
    COL(Text, m_CauseNarr, "CauseNarr", "")                      \
    COL(Text, m_Township, "Township", "")                        \
    COL(Text, m_Range, "Range", "")                              \
    COL(Long, m_Section, "Section", 0)                           \
    COL(Text, m_SubSection, "SubSection", "")                    \
    COL(Long, m_LatDD, "LatDD", 0)                               \
    COL(Long, m_LatMM, "LatMM", 0)                               \
    COL(Long, m_LatSS, "LatSS", 0)                               \
    COL(Long, m_LonDD, "LonDD", 0)                               \
    COL(Long, m_LonMM, "LonMM", 0)                               \
    COL(Long, m_LonSS, "LonSS", 0)                               \
    COL(Text, m_Other, "Other", "")                              \
    COL(Long, m_WildNum, "WildNum", 0)                           \
    COL(Text, m_Notes, "Notes", "")                              \
    COL(Date, m_Ignition, "Ignition", 0.0)                       \
    COL(Date, m_Discovery, "Discovery", 0.0)                     \
    COL(Date, m_FirstAttack, "FirstAttack", 0.0)                 \
    COL(Date, m_Reinforcement, "Reinforcement", 0.0)             \
    COL(Date, m_DeclareWildlandFire, "DeclareWildlandFire", 0.0) \
    COL(Date, m_Contain, "Contain", 0.0)                         \
    COL(Date, m_StrategyMet, "StrategyMet", 0.0)                 \
    COL(Date, m_FireOut, "FireOut", 0.0)                         \
    COL(Text, m_Slope, "Slope", "")                              \
    COL(Text, m_Elevation, "Elevation", "")                      \
    COL(Text, m_Aspect, "Aspect", "")                            \
    COL(Text, m_FuelModel, "FuelModel", "")                      \
    COL(Text, m_FireType, "FireType", "")

// Eleven columns have the same name and type in CFiresSet, among them the four hierarchy ids,
// FireNumber, TotalAcres and Discovery. Position differs: here it takes six Long columns, LatDD to
// LonSS, where CFiresSet has one Double each for latitude and longitude. Moving a row therefore
// needs a conversion, not just a copy.
class CFireSet : public Recordset
{
public:
    // Every number and date starts at 0 and every text empty, so a field at 0 does not by itself
    // show that the column held a value.
    explicit CFireSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // The year is bound as text and stands apart from the dates, so it does not follow when
    // m_Discovery is changed.
    VTL_RECORDSET_FIELDS(CFIRESET_COLUMNS)
};
