/*
 * Implements the station catalogue recordset: default values, table name, column exchange and two
 * lookups that turn a fuel model letter into a field of the current row. The lookups read the
 * members as they stand, so the wanted row must be loaded first.
 */
#include "database/CSIGStationSet.h"

// The plain-named columns go to the exchange without brackets.
#define CSIGSTATIONSET_EXCHANGE_PLAIN_(kind, member, column, def) fx.kind(column, member);

CSIGStationSet::CSIGStationSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSIGSTATIONSET_COLUMNS)
}

QString CSIGStationSet::GetDefaultSQL() const
{
    return QStringLiteral("[WxStation]");
}

void CSIGStationSet::DoFieldExchange(FieldExchange& fx)
{
    // Two passes because the column names are passed differently; together they must cover the
    // list used for the defaults.
    VTL_EXCHANGE_FIELDS(CSIGSTATIONSET_BRACKETED_COLUMNS)
    CSIGSTATIONSET_PLAIN_COLUMNS(CSIGSTATIONSET_EXCHANGE_PLAIN_)
}

long CSIGStationSet::GetSCM(char fuelModel) const
{
    switch (fuelModel) {
    case 'V':
    case 'v':
        return m_SCM_V;
    case 'W':
    case 'w':
        return m_SCM_W;
    case 'X':
    case 'x':
        return m_SCM_X;
    case 'Y':
    case 'y':
        return m_SCM_Y;
    case 'Z':
    case 'z':
        return m_SCM_Z;
    default:
        // A fixed value, not a column: with default fields 'w' gives 62, while 'A' gives 30.
        return 30;
    }
}

int CSIGStationSet::GetMXHumid(char fuelModel) const
{
    switch (fuelModel) {
    case 'V':
    case 'v':
        return m_MX_Humid_V;
    case 'W':
    case 'w':
        return m_MX_Humid_W;
    case 'X':
    case 'x':
        return m_MX_Humid_X;
    case 'Y':
    case 'y':
        return m_MX_Humid_Y;
    case 'Z':
    case 'z':
        return m_MX_Humid_Z;
    default:
        return 0;
    }
}
