#pragma once

#include "platform/db/Recordset.h"

// The parts of the fire hierarchy that report the fires of a SIG (by bare name)
// or station. Ids below the chosen level are null, not 0. A saved run keeps
// the ids under the same names (CRunFireAssocSet).
#define CFIREASSOCSET_ID_COLUMNS(COL)                                                              \
    COL(Long, m_AgencyID, "AgencyID", 0)                                                           \
    COL(Long, m_RegionID, "RegionID", 0)                                                           \
    COL(Long, m_UnitID, "UnitID", 0)                                                               \
    COL(Long, m_SubunitID, "SubunitID", 0)

#define CFIREASSOCSET_COLUMNS(COL)                                                                 \
    COL(Text, m_SIGStation, "SIG/Station", "")                                                     \
    CFIREASSOCSET_ID_COLUMNS(COL)

class CFireAssocSet : public Recordset
{
public:
    explicit CFireAssocSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CFIREASSOCSET_COLUMNS)
};

// The fires the rows of assoc select (walked from its current row to the
// end), as one clause: each row names its most specific id, and the ids of
// each level go into one IN list ("[SubunitID] IN (4,9) or [RegionID] IN
// (2)"), so thousands of rows stay within SQL's expression depth. A row
// without any id is skipped; empty when no row names one.
QString BuildAssociationClause(CFireAssocSet& assoc);
