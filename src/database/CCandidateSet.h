/*
 * Stores the results of a fire analysis beside the station, variable, years and season they were
 * computed for. One column list drives everything: it declares the fields, gives them their
 * defaults and ties each to its database column, so a column added to the list reaches all three.
 */
#pragma once

#include "platform/db/Recordset.h"

// Fire business candidates: the three logistic models of one fire analysis
// kept with the analysis' setting.
#define CCANDIDATESET_COLUMNS(COL)                 \
    COL(Text, m_SIG_Station, "SIG_Station", "")    \
    COL(Text, m_MODEL, "MODEL", "")                \
    COL(Text, m_VarName, "VarName", "")            \
    COL(Long, m_StartYear, "StartYear", 0)         \
    COL(Long, m_EndYear, "EndYear", 0)             \
    COL(Text, m_StartMonth, "StartMonth", "")      \
    COL(Text, m_EndMonth, "EndMonth", "")          \
    COL(Long, m_StartDay, "StartDay", 0)           \
    COL(Long, m_EndDay, "EndDay", 0)               \
    COL(Date, m_GreenJulian, "GreenJulian", 0.0)   \
    COL(Date, m_FreezeJulian, "FreezeJulian", 0.0) \
    COL(Text, m_FD_Type, "FD_Type", "")            \
    COL(Double, m_FD_R2, "FD_R2", 0.0)             \
    COL(Double, m_FD_Chi2, "FD_Chi2", 0.0)         \
    COL(Double, m_FD_PVal, "FD_PVal", 0.0)         \
    COL(Double, m_FD_PMin, "FD_PMin", 0.0)         \
    COL(Double, m_FD_PMax, "FD_PMax", 0.0)         \
    COL(Double, m_FD_Beta0, "FD_Beta0", 0.0)       \
    COL(Double, m_FD_Beta1, "FD_Beta1", 0.0)       \
    COL(Text, m_LFD_Acres, "LFD_Acres", "")        \
    COL(Double, m_LFD_R2, "LFD_R2", 0.0)           \
    COL(Double, m_LFD_Chi2, "LFD_Chi2", 0.0)       \
    COL(Double, m_LFD_PVal, "LFD_PVal", 0.0)       \
    COL(Double, m_LFD_PMin, "LFD_PMin", 0.0)       \
    COL(Double, m_LFD_PMax, "LFD_PMax", 0.0)       \
    COL(Double, m_LFD_Beta0, "LFD_Beta0", 0.0)     \
    COL(Double, m_LFD_Beta1, "LFD_Beta1", 0.0)     \
    COL(Text, m_MFD_NumFires, "MFD_NumFires", "")  \
    COL(Double, m_MFD_R2, "MFD_R2", 0.0)           \
    COL(Double, m_MFD_Chi2, "MFD_Chi2", 0.0)       \
    COL(Double, m_MFD_PVal, "MFD_PVal", 0.0)       \
    COL(Double, m_MFD_PMin, "MFD_PMin", 0.0)       \
    COL(Double, m_MFD_PMax, "MFD_PMax", 0.0)       \
    COL(Double, m_MFD_Beta0, "MFD_Beta0", 0.0)     \
    COL(Double, m_MFD_Beta1, "MFD_Beta1", 0.0)     \
    COL(Text, m_Comment, "Comment", "")

// The FD, LFD and MFD groups repeat the same seven figures, from R2 to Beta1, and each adds one
// text of its own: type, acres or number of fires. A change to the figures of one group usually
// has to be made in all three.
class CCandidateSet : public Recordset
{
public:
    explicit CCandidateSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // The season's months are text while its days are Long, so the two parts of a date need
    // different handling when read or written.
    VTL_RECORDSET_FIELDS(CCANDIDATESET_COLUMNS)
};
