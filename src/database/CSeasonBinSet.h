/*
 * Maps a row of class limits to fields through one column list. The six maxima come before the six
 * minima, so the two limits of a class are not neighbours: class 1 uses the second and the eighth
 * entry. Keep both halves in step when changing the number of classes.
 */
#pragma once

#include "platform/db/Recordset.h"

// The six severity classes of one climatology variable.
#define CSEASONBINSET_COLUMNS(COL)         \
    COL(Byte, m_VarID, "VarID", 0)         \
    COL(Double, m_Bin1Max, "Bin1Max", 0.0) \
    COL(Double, m_Bin2Max, "Bin2Max", 0.0) \
    COL(Double, m_Bin3Max, "Bin3Max", 0.0) \
    COL(Double, m_Bin4Max, "Bin4Max", 0.0) \
    COL(Double, m_Bin5Max, "Bin5Max", 0.0) \
    COL(Double, m_Bin6Max, "Bin6Max", 0.0) \
    COL(Double, m_Bin1Min, "Bin1Min", 0.0) \
    COL(Double, m_Bin2Min, "Bin2Min", 0.0) \
    COL(Double, m_Bin3Min, "Bin3Min", 0.0) \
    COL(Double, m_Bin4Min, "Bin4Min", 0.0) \
    COL(Double, m_Bin5Min, "Bin5Min", 0.0) \
    COL(Double, m_Bin6Min, "Bin6Min", 0.0)

class CSeasonBinSet : public Recordset
{
public:
    explicit CSeasonBinSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CSEASONBINSET_COLUMNS)
};
