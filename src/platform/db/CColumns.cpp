/*
 * Lists the columns of the tables in an SQLite database as a recordset with one row per column.
 * Open builds the catalogue query and hands it to Recordset::Open; DoFieldExchange names the
 * member for each result.
 */
#include "platform/db/CColumns.h"

#include "platform/db/SqlText.h"

CColumns::CColumns(Database* pDatabase) : Recordset(pDatabase) {}

QString CColumns::GetDefaultSQL() const
{
    return QStringLiteral("!");
}

// The SQL argument is ignored, and readOnly is added to whatever options the caller gives.
bool CColumns::Open(int nOpenType, const QString&, unsigned nOptions)
{
    // The column list comes from pragma_table_info; vtl_column_info turns a
    // declared type into the catalogue's type code, name and sizes.
    const QString columns =
        QStringLiteral("'', '', m.name, p.name, vtl_column_info(p.type, 0), "
                       "vtl_column_info(p.type, 1), vtl_column_info(p.type, 2), "
                       "vtl_column_info(p.type, 3), vtl_column_info(p.type, 4), "
                       "vtl_column_info(p.type, 5), "
                       "CASE WHEN p.\"notnull\" = 0 AND vtl_column_info(p.type, 0) <> -7 "
                       "THEN 1 ELSE 0 END");
    // The underscore is a wildcard in LIKE, so it is escaped to leave out only names that really
    // begin with "sqlite_".
    QString sql = QStringLiteral("SELECT %1 FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                                 "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                      .arg(columns);
    // An empty name lists every table the query finds.
    if (!m_strCatalogTable.isEmpty())
        sql += QStringLiteral(" AND m.name = %1 COLLATE NOCASE").arg(SqlQuote(m_strCatalogTable));
    sql += QStringLiteral(" ORDER BY m.name, p.cid");
    return Recordset::Open(nOpenType, sql, nOptions | readOnly);
}

// The order follows the SELECT list in Open; change both together.
void CColumns::DoFieldExchange(FieldExchange& fx)
{
    fx.Text("table_qualifier", table_qualifier);
    fx.Text("table_owner", table_owner);
    fx.Text("table_name", table_name);
    fx.Text("column_name", column_name);
    fx.Long("data_type", data_type);
    fx.Text("type_name", type_name);
    fx.Long("precision", precision);
    fx.Long("length", length);
    fx.Long("scale", scale);
    fx.Long("radix", radix);
    fx.Long("nullable", nullable);
}
