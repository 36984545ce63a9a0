/*
 * Keeps the fire analysis choices of a SIG or station: switches for causes and graphs, two Long
 * thresholds, a cause flag and a variable id. The shared options form one macro, and the full list
 * wraps it with the key and one further switch.
 */
#pragma once

#include "platform/db/Recordset.h"

// Fire analysis options of each SIG or station (keyed by the working set's
// SIG/Station text). A saved run keeps the columns of the OPTIONS piece under
// the same names (CRunFireOptionsSet).
#define CFIREOPTIONSSET_OPTIONS_COLUMNS(COL)                                                       \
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

// m_SIGStation and m_Conditional stand outside the shared piece, so whatever expands only that
// piece does not get them. Put a new column in the piece only if saved runs have it too; otherwise
// add it here.
#define CFIREOPTIONSSET_COLUMNS(COL)                                                               \
    COL(Text, m_SIGStation, "SIG/Station", "")                                                     \
    CFIREOPTIONSSET_OPTIONS_COLUMNS(COL)                                                           \
    COL(Bool, m_Conditional, "Conditional", 0)

class CFireOptionsSet : public Recordset
{
public:
    explicit CFireOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // The key's column name contains a slash, so SQL text has to write it in brackets, as
    // [SIG/Station].
    VTL_RECORDSET_FIELDS(CFIREOPTIONSSET_COLUMNS)
};
