#pragma once

#include "platform/db/Recordset.h"

// Pocket card layout and thresholds, one row per SIG or station (SIG/Station).
#define CPOCKETCARDSET_COLUMNS(COL)                   \
    COL(Text, m_FireDangerArea, "FireDangerArea", "") \
    COL(Text, m_AreaBitmap, "AreaBitmap", "")         \
    COL(Text, m_Index, "Index", "")                   \
    COL(Text, m_FuelModelName, "FuelModelName", "")   \
    COL(Long, m_Year1, "Year1", 0)                    \
    COL(Long, m_Year2, "Year2", 0)                    \
    COL(Text, m_Fire1, "Fire1", "")                   \
    COL(Text, m_Fire2, "Fire2", "")                   \
    COL(Text, m_Fire3, "Fire3", "")                   \
    COL(Double, m_Fire1Value, "Fire1Value", 0.0)      \
    COL(Double, m_Fire2Value, "Fire2Value", 0.0)      \
    COL(Double, m_Fire3Value, "Fire3Value", 0.0)      \
    COL(Date, m_Fire1Date, "Fire1Date", 0.0)          \
    COL(Date, m_Fire2Date, "Fire2Date", 0.0)          \
    COL(Date, m_Fire3Date, "Fire3Date", 0.0)          \
    COL(Text, m_Line1, "Line1", "")                   \
    COL(Text, m_Line2, "Line2", "")                   \
    COL(Text, m_Line3, "Line3", "")                   \
    COL(Long, m_WindSpeed, "WindSpeed", 0)            \
    COL(Long, m_RH, "RH", 0)                          \
    COL(Long, m_Temp, "Temp", 0)                      \
    COL(Long, m_LiveFM, "LiveFM", 0)                  \
    COL(Text, m_PastExperience, "PastExperience", "") \
    COL(Text, m_SIGStation, "SIG/Station", "")        \
    COL(Long, m_pcRyVal, "pcRyVal", 0)                \
    COL(Long, m_pcGyVal, "pcGyVal", 0)                \
    COL(Long, m_pcYVal, "pcYVal", 0)                  \
    COL(Text, m_ExtraVar, "ExtraVar", "")             \
    COL(Long, m_CP, "CP", 0)                          \
    COL(Bool, m_NWCGStd, "NWCGStd", 0)                \
    COL(Text, m_RespAgency, "RespAgency", "")

class CPocketCardSet : public Recordset
{
public:
    explicit CPocketCardSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // Opens on the card of a SIG name or station id, adding the card with the
    // standard texts and values when it has none; leaves the set on that row.
    // Without storeNew a missing card's standard values are only held in the
    // members (a look stores nothing). Returns 0. Database errors throw.
    int LoadOrDefault(const QString& sigStation, bool storeNew = true);

    VTL_RECORDSET_FIELDS(CPOCKETCARDSET_COLUMNS)
};
