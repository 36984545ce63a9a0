#pragma once

#include "platform/db/Recordset.h"

// Custom yearly initialisations of a station. Null marks a value that is not
// set; FFMC, DMC and DC are bound as float whatever the column holds.
#define CCUSTOMINITSET_COLUMNS(COL)              \
    COL(Text, m_SIG_Station, "SIG_Station", "")  \
    COL(Long, m_Year, "Year", 0)                 \
    COL(Date, m_GreenJulian, "GreenJulian", 0.0) \
    COL(Long, m_StartKBDI, "StartKBDI", 0)       \
    COL(Single, m_Start1000, "Start1000", 0.0)   \
    COL(Single, m_FFMC, "FFMC", 0.0)             \
    COL(Single, m_DMC, "DMC", 0.0)               \
    COL(Single, m_DC, "DC", 0.0)                 \
    COL(Bool, m_Enabled, "Enabled", 0)           \
    COL(Date, m_StartUpDay, "StartUpDay", 0.0)

class CCustomInitSet : public Recordset
{
public:
    explicit CCustomInitSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CCUSTOMINITSET_COLUMNS)
};
