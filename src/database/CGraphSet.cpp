/*
 * Expands the graph column list into defaults and field exchange for [vtlGraphOptions], and
 * translates the stored image type code into a name.
 */
#include "database/CGraphSet.h"

CGraphSet::CGraphSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CGRAPHSET_COLUMNS)
}

QString CGraphSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlGraphOptions]");
}

void CGraphSet::DoFieldExchange(FieldExchange& fx){VTL_EXCHANGE_FIELDS(CGRAPHSET_COLUMNS)}

QString CGraphSet::GetAutoSaveFileType() const
{
    switch (m_AutoSaveFileType) {
    case 0:
        return QStringLiteral("BMP");
    case 1:
        return QStringLiteral("GIF");
    case 2:
        return QStringLiteral("JPG");
    // The column default of 3 has no case of its own and ends here.
    default:
        return QStringLiteral("PNG");
    }
}
