#pragma once

#include "platform/db/Recordset.h"

// Per station, whether state of weather and wet flag are taken observed or
// estimated: 0 observed, estimated where that is null; 1 estimated only;
// 2 observed only.
#define CSOWOPTIONSSET_COLUMNS(COL)                \
    COL(Text, m_SIG_Station, "SIG_Station", "")    \
    COL(Long, m_SOW_Usage, "SOW_Usage", 0)         \
    COL(Long, m_WetFlag_Usage, "WetFlag_Usage", 0)

class CSowOptionsSet : public Recordset
{
public:
    explicit CSowOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CSOWOPTIONSSET_COLUMNS)
};
