#pragma once

#include "database/CSIGStationSet.h"
#include "platform/db/Recordset.h"

// The station catalogue rows of a run's station or SIG members: the first 29
// catalogue columns, LonDegrees kept as LongDegrees. Only these 30 columns
// are bound; StartGreenHerb and StartGreenShrub stay empty.
#define CRUNWXSTATIONSET_COLUMNS(COL)                                                              \
    COL(Long, m_runID, "runID", 0)                                                                 \
    CSIGSTATIONSET_SHARED1_COLUMNS(COL)                                                            \
    COL(Double, m_LongDegrees, "LongDegrees", 0.0)                                                 \
    CSIGSTATIONSET_SHARED2_COLUMNS(COL)                                                            \
    COL(Long, m_StartGreenHerb, "StartGreenHerb", 0)                                               \
    COL(Long, m_StartGreenShrub, "StartGreenShrub", 0)                                             \
    CSIGSTATIONSET_SHARED3_COLUMNS(COL)

class CRunWxStationSet : public Recordset
{
public:
    explicit CRunWxStationSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNWXSTATIONSET_COLUMNS)
};
