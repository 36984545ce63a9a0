#pragma once

#include "platform/db/Recordset.h"

class CVantrelSet;
class FireCauseChoice;

// Historical fire records, one row per fire, placed in the agency hierarchy.
// StatisticalCause 1 is lightning, above 1 human; what a stored code means
// for the fire's agency, and which fires a choice of causes counts, is
// FireCauses.h's to say.
#define CFIRESSET_COLUMNS(COL)                           \
    COL(Long, m_AgencyID, "AgencyID", 0)                 \
    COL(Long, m_RegionID, "RegionID", 0)                 \
    COL(Long, m_UnitID, "UnitID", 0)                     \
    COL(Long, m_SubunitID, "SubunitID", 0)               \
    COL(Text, m_FireNumber, "FireNumber", "")            \
    COL(Double, m_TotalAcres, "TotalAcres", 0.0)         \
    COL(Text, m_FireName, "FireName", "")                \
    COL(Long, m_StatisticalCause, "StatisticalCause", 0) \
    COL(Double, m_Latitude, "Latitude", 0.0)             \
    COL(Double, m_Longitude, "Longitude", 0.0)           \
    COL(Date, m_Discovery, "Discovery", 0.0)             \
    COL(Date, m_Contain, "Contain", 0.0)                 \
    COL(Date, m_StrategyMet, "StrategyMet", 0.0)         \
    COL(Text, m_FORID, "FORID", "")                      \
    COL(Text, m_IRWINID, "IRWINID", "")

class CFiresSet : public Recordset
{
public:
    explicit CFiresSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // Narrows this set to the fires reported by the units associated with the
    // working set's SIG or station, discovered inside its years and annual
    // window, of the causes the choice counts, sorted by discovery, and runs
    // it again. True when a fire was selected; false when none was, and
    // false with this set untouched when there are no associations. Database
    // errors throw.
    bool OpenForWorkingSet(const CVantrelSet* pWorkingSet, const FireCauseChoice& causes);
    // The same over the years 1900 to 3000, every cause.
    bool OpenForWorkingSetAllYears(const CVantrelSet* pWorkingSet);

    VTL_RECORDSET_FIELDS(CFIRESSET_COLUMNS)

private:
    bool SelectForWorkingSet(const CVantrelSet* pWorkingSet, const QString& dateClause,
                             const QString& causeClause);
};
