#pragma once

#include "platform/db/CDBField.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QString>

#include <memory>

// A recordset that binds every column of whatever statement it is opened
// with: for tables whose columns are known only at run time (the user
// variable values gain one column per variable).
//
// Each result column gets a CDBField in its own type, named by the column's
// name upper-cased and made unique with a number ("NAME", "NAME2"); fields
// are found by index or, without regard to case, by name. The fields are
// built once per Open; a Requery reuses them.
class CODBCRecordset : public Recordset
{
public:
    explicit CODBCRecordset(Database* pDatabase);
    ~CODBCRecordset() override;

    // sql is a full SELECT; m_strFilter and m_strSort apply as usual.
    virtual bool Open(const QString& sql, int nOpenType = useDefaultType, unsigned nOptions = none);
    bool Open(int nOpenType = useDefaultType, const QString& sql = QString(),
              unsigned nOptions = none) override;

    void DoFieldExchange(FieldExchange& fx) override;

    // 0-based index of the field with this name (any case); -1 when none.
    int GetFieldIndex(const QString& name) const;

    std::unique_ptr<CDBField[]> m_pFields; // one per result column
    int m_nFieldCapacity = 0;              // fields allocated in m_pFields
    QHash<QString, int> m_mapFieldIndex;   // upper-cased unique name -> index
    bool m_bBindOnMove = false;            // fields still to be built

private:
    void BindColumns();

    int m_nFieldCount = 0; // fields of the current statement
};
