/*
 * Builds a set of typed fields from the columns of whatever statement was opened, then hands their
 * addresses to the recordset layer to be filled. Open only raises a flag; the first field exchange
 * after it sees the flag, reads the column list and creates the fields, because the columns are
 * known only once the statement exists. Later exchanges reuse those fields. Field i belongs to
 * result column i throughout, and values, null flags and the name lookup all rely on that.
 */
#include "platform/db/CODBCRecordset.h"

#include "platform/db/DdlTranslator.h"

namespace {

// ODBC SQL type codes the catalogue reports.
enum SqlType : long {
    kSqlChar = 1,
    kSqlNumeric = 2,
    kSqlDecimal = 3,
    kSqlInteger = 4,
    kSqlSmallInt = 5,
    kSqlFloat = 6,
    kSqlReal = 7,
    kSqlDouble = 8,
    kSqlDate = 9,
    kSqlTime = 10,
    kSqlTimestamp = 11,
    kSqlVarChar = 12,
    kSqlTypeDate = 91,
    kSqlTypeTime = 92,
    kSqlTypeTimestamp = 93,
    kSqlLongVarChar = -1,
    kSqlBinary = -2,
    kSqlVarBinary = -3,
    kSqlLongVarBinary = -4,
    kSqlBigInt = -5,
    kSqlTinyInt = -6,
    kSqlBit = -7,
};

// Chooses the member that will hold a column's value. Codes not listed give DBVT_NULL, and such a
// field reads as null in the converting getters.
unsigned FieldTypeOf(long sqlType)
{
    switch (sqlType) {
    case kSqlBit:
        return CDBField::DBVT_BOOL;
    case kSqlTinyInt:
        return CDBField::DBVT_UCHAR;
    case kSqlSmallInt:
        return CDBField::DBVT_SHORT;
    case kSqlInteger:
        return CDBField::DBVT_LONG;
    case kSqlReal:
        return CDBField::DBVT_SINGLE;
    case kSqlFloat:
    case kSqlDouble:
        return CDBField::DBVT_DOUBLE;
    // Date and time types have two sets of codes, 9 to 11 and 91 to 93, and both are accepted.
    case kSqlDate:
    case kSqlTime:
    case kSqlTimestamp:
    case kSqlTypeDate:
    case kSqlTypeTime:
    case kSqlTypeTimestamp:
        return CDBField::DBVT_DATE;
    case kSqlChar:
    case kSqlVarChar:
    // Exact numbers and 64-bit integers are held as text, which keeps digits that a double would
    // round away.
    case kSqlNumeric:
    case kSqlDecimal:
    case kSqlBigInt:
        return CDBField::DBVT_STRING;
    case kSqlBinary:
    case kSqlVarBinary:
    case kSqlLongVarBinary:
    case kSqlLongVarChar: // memo: its text comes out of AsString
        return CDBField::DBVT_BINARY;
    default:
        return CDBField::DBVT_NULL;
    }
}

} // namespace

CODBCRecordset::CODBCRecordset(Database* pDatabase) : Recordset(pDatabase) {}

CODBCRecordset::~CODBCRecordset()
{
    // Close while the fields the layer writes into still exist.
    Close();
    m_mapFieldIndex.clear();
}

bool CODBCRecordset::Open(const QString& sql, int nOpenType, unsigned nOptions)
{
    return Open(nOpenType, sql, nOptions);
}

bool CODBCRecordset::Open(int nOpenType, const QString& sql, unsigned nOptions)
{
    // Must be set before the base class opens the statement, so that the first exchange finds it
    // and does not use the fields of the previous statement.
    m_bBindOnMove = true;
    return Recordset::Open(nOpenType, sql, nOptions);
}

int CODBCRecordset::GetFieldIndex(const QString& name) const
{
    return m_mapFieldIndex.value(name.toUpper(), -1);
}

// Needs an opened statement, since names and types come from its result columns.
void CODBCRecordset::BindColumns()
{
    m_mapFieldIndex.clear();
    m_nFieldCount = GetResultColumnCount();
    // The array grows but never shrinks: opening 5 columns after 8 reuses the first 5 of 8 fields,
    // so loops must stop at m_nFieldCount. When it does grow, pointers to the old fields become
    // invalid.
    if (m_nFieldCapacity < m_nFieldCount) {
        m_pFields.reset();
        m_pFields = std::make_unique<CDBField[]>(static_cast<size_t>(m_nFieldCount));
        m_nFieldCapacity = m_nFieldCount;
    }
    for (int i = 0; i < m_nFieldCount; ++i) {
        CDBField& field = m_pFields[i];
        field.Clear();
        field.m_dwType = FieldTypeOf(DescribeColumnType(GetResultColumnDeclType(i)).dataType);

        const QString base = GetResultColumnName(i).toUpper();
        QString name = base;
        // Counts up until the name is free: columns "id", "ID" and "Id" become ID, ID2 and ID3. If
        // a column called ID2 came first, the second "id" is given ID3.
        for (int n = 2; m_mapFieldIndex.contains(name); ++n)
            name = base + QString::number(n);
        field.m_strName = name;
        m_mapFieldIndex.insert(name, i);

        // From here on the null flag asks this recordset about column i.
        field.m_bIsNull.m_pOwner = this;
        field.m_bIsNull.m_nIndex = i;
    }
}

void CODBCRecordset::DoFieldExchange(FieldExchange& fx)
{
    // Fields have to exist before their addresses are passed on below. The flag is dropped
    // afterwards, so a requery keeps both the fields and their addresses.
    if (m_bBindOnMove) {
        BindColumns();
        m_bBindOnMove = false;
    }
    // Every column is exchanged, so that fields and result columns keep the
    // same positions; a field of no known type only parks its value.
    for (int i = 0; i < m_nFieldCount; ++i) {
        CDBField& field = m_pFields[i];
        const QString column = QLatin1Char('[') + field.m_strName + QLatin1Char(']');
        switch (field.m_dwType) {
        case CDBField::DBVT_BOOL:
            fx.Field(column, FieldKind::Bool, &field.m_boolVal);
            break;
        case CDBField::DBVT_UCHAR:
            fx.Field(column, FieldKind::Byte, &field.m_chVal);
            break;
        case CDBField::DBVT_SHORT:
            // Small integers are exchanged as long, and the type code changes with them so that
            // the getters read m_lVal, the member being filled. Later exchanges take the long case
            // directly.
            field.m_dwType = CDBField::DBVT_LONG;
            fx.Field(column, FieldKind::Long, &field.m_lVal);
            break;
        case CDBField::DBVT_LONG:
            fx.Field(column, FieldKind::Long, &field.m_lVal);
            break;
        case CDBField::DBVT_SINGLE:
            fx.Field(column, FieldKind::Single, &field.m_fltVal);
            break;
        case CDBField::DBVT_DOUBLE:
            fx.Field(column, FieldKind::Double, &field.m_dblVal);
            break;
        case CDBField::DBVT_DATE:
            fx.Field(column, FieldKind::Date, &field.m_date);
            break;
        default: // string, binary and unknown types
            fx.Field(column, FieldKind::Text, &field.m_strVal);
            break;
        }
    }
}
