#pragma once

// The layer's own sources only: the insides of a recordset. The cursor (the
// query under way, the keys or rows read so far, the current row and the
// edit buffer) is defined in RecordsetCursor.cpp.

#include "platform/db/DatabaseImpl.h"
#include "platform/db/DbException.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"
#include "platform/db/SelectComposer.h"
#include "platform/db/StatementHandle.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

struct Recordset::Impl
{
    Recordset* owner = nullptr;
    std::vector<Binding> fields;
    std::vector<char> nulls;

    bool open = false;
    bool readOnly = false;
    QString callerSql; // empty: the default SQL
    QString sql;       // the statement that runs

    Shape shape;
    QString defaultSelect; // table mode: the bound column list
    bool tableMode = false;
    int offset = 0; // 1 when result column 0 is the rowid
    QStringList resultNames;
    QStringList resultDecls;
    std::vector<QString> writeNames; // quoted column of each field

    StatementHandle main;   // still stepping; empty once every row is known
    // A field walk's query: the main query's rows with the rowid and the
    // walked fields only; it takes main's place.
    StatementHandle walk;
    std::vector<int> walkFields; // field index of each walked column
    bool partial = false;        // MoveNext loads the walked fields only
    StatementHandle lookup;
    bool complete = false;
    std::vector<sqlite3_int64> keys;
    std::vector<std::vector<sqlite3_value*>> rows; // rows of sets without keys

    bool bof = true;
    bool eof = true;
    long cur = -1;
    bool curDeleted = false;

    enum Mode { NoEdit, Editing, Adding } mode = NoEdit;
    std::vector<SavedValue> start; // the edit buffer as the edit began
    std::vector<char> startNulls;
    std::vector<char> touched; // SetFieldNull during the edit
    std::vector<SavedValue> before; // AddNew: the row it came back to
    std::vector<char> beforeNulls;

    Database::Impl* Db() const { return owner->m_pDatabase->d.get(); }

    long Size() const
    {
        return static_cast<long>(shape.keyed ? keys.size() : rows.size());
    }

    void FreeRows();

    void ReleaseMain()
    {
        main.Reset();
        walk.Reset();
        partial = false;
    }

    // The next row of the field walk's query into the walked fields.
    bool StepWalk();
    // The walk ended with rc: marks the set complete, returns false; throws on an error.
    bool EndWalk(int rc);

    // One more row of the query; load: into the members as well.
    bool StepMain(bool load);

    void ReadAll();

    // Loads row idx; false when its row is gone (deleted elsewhere).
    bool LoadIndex(long idx);

    void Erase(long idx);

    // Makes row idx current, skipping rows deleted meanwhile in the direction
    // of dir. False, at BOF or EOF, when there is no such row.
    bool GoTo(long idx, int dir);

    // After a Delete the row leaves the set with the next move.
    bool DropDeleted();

    void EndEdit();

    void RequireOpen() const
    {
        if (!open)
            throw DbException(QStringLiteral("The recordset is not open."));
    }

    void RequireUpdatable() const
    {
        RequireOpen();
        if (readOnly || !shape.keyed)
            throw DbException(QStringLiteral("The recordset is read-only."));
    }

    // Fields by member address, sorted, for FieldIndex.
    std::vector<std::pair<const void*, int>> byAddress;

    int FieldIndex(const void* pv) const
    {
        if (byAddress.size() != fields.size()) {
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].ptr == pv)
                    return static_cast<int>(i);
            }
            return -1;
        }
        const auto it = std::lower_bound(byAddress.begin(), byAddress.end(), pv,
                                         [](const std::pair<const void*, int>& a, const void* b) {
                                             return std::less<const void*>()(a.first, b);
                                         });
        return it != byAddress.end() && it->first == pv ? it->second : -1;
    }
    void IndexAddresses();

    void Prepare(const QString& text);

    QString MainSql() const;

    void StartQuery();
};
