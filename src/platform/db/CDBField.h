#pragma once

#include "platform/time/DateTime.h"

#include <QString>

class Recordset;

// One column value of a dynamic recordset (CODBCRecordset), held in the
// column's own type and converted to and from the caller's on demand.
//
// The type codes and value members follow the classic database variant: the
// member of the current type holds the value. Binary values (long binary and
// memo columns) are held as text.
class CDBField
{
public:
    enum Type : unsigned {
        DBVT_NULL = 0,
        DBVT_BOOL = 1,
        DBVT_UCHAR = 2,
        DBVT_SHORT = 3,
        DBVT_LONG = 4,
        DBVT_SINGLE = 5,
        DBVT_DOUBLE = 6,
        DBVT_DATE = 7,
        DBVT_STRING = 8,
        DBVT_BINARY = 9,
    };

    // Null state of the current row. A field bound to a recordset asks the
    // recordset, so it follows every move; a loose field keeps its own flag.
    class NullFlag
    {
    public:
        operator bool() const;
        NullFlag& operator=(bool bNull);

    private:
        friend class CDBField;
        friend class CODBCRecordset;
        bool m_bNull = true;
        const Recordset* m_pOwner = nullptr;
        int m_nIndex = -1;
    };

    CDBField() = default;

    // Back to a null field without a value.
    void Clear();

    bool AsBool() const;
    unsigned char AsChar() const;
    long AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    DateTime AsDate() const;
    QString AsString() const; // formats the held value even when null

    // Assignments convert into the field's own type; the null flag is left
    // alone, and types with no conversion for the value are left unchanged.
    CDBField& SetBool(bool b);
    CDBField& SetChar(unsigned char c);
    CDBField& SetDouble(double d);
    CDBField& SetDate(const DateTime& date);
    CDBField& SetString(const QString& text);

    unsigned m_dwType = DBVT_NULL;
    int m_boolVal = 0;
    unsigned char m_chVal = 0;
    short m_iVal = 0;
    long m_lVal = 0;
    float m_fltVal = 0.0f;
    double m_dblVal = 0.0;
    DateTime m_date;
    QString m_strVal; // string and binary values

    NullFlag m_bIsNull;
    QString m_strName;

private:
    bool NullValue() const;
};
