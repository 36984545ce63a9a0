#pragma once

#include "platform/db/Recordset.h"

// The columns of one table, one row per column, from the connection's
// catalogue: names, ODBC type codes and sizes as the Access types give them
// (DOUBLE gives data type 8, CHAR(12) precision 12). A table that does not
// exist gives an empty set.
class CColumns : public Recordset
{
public:
    explicit CColumns(Database* pDatabase);

    // Runs the catalogue query; sql is not used. Read-only, forward order.
    bool Open(int nOpenType = forwardOnly, const QString& sql = QString(),
              unsigned nOptions = readOnly) override;
    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    QString table_qualifier;
    QString table_owner;
    QString table_name;
    QString column_name;
    long data_type = 0;
    QString type_name;
    long precision = 0;
    long length = 0;
    long scale = 0;
    long radix = 0;
    long nullable = 0;

    // An empty parameter restricts nothing. Qualifier, owner and column are
    // kept for callers but do not narrow the list.
    QString m_strCatalogQualifier;
    QString m_strCatalogOwner;
    QString m_strCatalogTable;
    QString m_strCatalogColumn;
};
