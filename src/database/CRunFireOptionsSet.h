#pragma once

#include "platform/db/Recordset.h"

// The fire analysis options table as it was when a run was saved, one row
// per SIG or station.
#define CRUNFIREOPTIONSSET_COLUMNS(COL)                                                            \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_SIG_Station, "SIG_Station", "")                                                    \
    COL(Bool, m_Lightning, "Lightning", 0)                                                         \
    COL(Bool, m_Human, "Human", 0)                                                                 \
    COL(Bool, m_All, "All", 0)                                                                     \
    COL(Bool, m_Cumulative, "Cumulative", 0)                                                       \
    COL(Bool, m_Probability, "Probability", 0)                                                     \
    COL(Bool, m_Both, "Both", 0)                                                                   \
    COL(Long, m_LFAcres, "LFAcres", 0)                                                             \
    COL(Long, m_MFDFires, "MFDFires", 0)                                                           \
    COL(Long, m_CauseFlag, "CauseFlag", 0)                                                         \
    COL(Byte, m_VarID, "VarID", 0)

class CRunFireOptionsSet : public Recordset
{
public:
    explicit CRunFireOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNFIREOPTIONSSET_COLUMNS)
};
