#pragma once

// The layer's own sources only: how each kind of bound member is read,
// written, saved and marked, as one table of kinds (FieldKinds.cpp), and the
// row loader that uses it.

#include "platform/db/Recordset.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <vector>

// A copy of one member's value, compared bit for bit.
struct SavedValue
{
    std::uint64_t bits = 0;
    QString text;
    DateTime date;
};

struct Binding
{
    QString name;
    FieldKind kind;
    void* ptr;
};

// A result column of a statement, or of a row kept as values.
struct StmtSource
{
    sqlite3_stmt* stmt;
    int offset;
    int Type(int i) const { return sqlite3_column_type(stmt, i + offset); }
    sqlite3_int64 Int64(int i) const { return sqlite3_column_int64(stmt, i + offset); }
    double Double(int i) const { return sqlite3_column_double(stmt, i + offset); }
    const char* Text(int i, int& n) const
    {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i + offset));
        n = sqlite3_column_bytes(stmt, i + offset);
        return p ? p : "";
    }
};

struct ValueSource
{
    sqlite3_value* const* values;
    int Type(int i) const { return sqlite3_value_type(values[i]); }
    sqlite3_int64 Int64(int i) const { return sqlite3_value_int64(values[i]); }
    double Double(int i) const { return sqlite3_value_double(values[i]); }
    const char* Text(int i, int& n) const
    {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
        n = sqlite3_value_bytes(values[i]);
        return p ? p : "";
    }
};

// What a kind of member does. Between AddNew/Edit and Update a null field's
// member holds the kind's marker, so that an assignment of any ordinary value
// (0 included) shows as a change.
struct FieldKindOps
{
    void (*setZero)(void* member);
    void (*setMarker)(void* member);
    bool (*isMarker)(const void* member);
    void (*save)(const void* member, SavedValue& to);
    void (*restore)(void* member, const SavedValue& from);
    bool (*sameAsSaved)(const void* member, const SavedValue& saved);
    // A non-null column into the member; type is the column's SQLite type.
    void (*loadStmt)(void* member, const StmtSource& src, int i, int type);
    void (*loadValue)(void* member, const ValueSource& src, int i, int type);
    // Binds the member to parameter index; returns the SQLite result code.
    int (*bind)(sqlite3_stmt* stmt, int index, const void* member);
};

// The table of kinds, indexed by FieldKind.
extern const FieldKindOps kFieldKindTable[];
inline const FieldKindOps& KindOps(FieldKind kind)
{
    return kFieldKindTable[static_cast<int>(kind)];
}

inline void SetZero(const Binding& b) { KindOps(b.kind).setZero(b.ptr); }
inline void SetMarker(const Binding& b) { KindOps(b.kind).setMarker(b.ptr); }
inline bool IsMarker(const Binding& b) { return KindOps(b.kind).isMarker(b.ptr); }
inline SavedValue Save(const Binding& b)
{
    SavedValue v;
    KindOps(b.kind).save(b.ptr, v);
    return v;
}
inline void Restore(const Binding& b, const SavedValue& v) { KindOps(b.kind).restore(b.ptr, v); }
inline bool SameAsSaved(const Binding& b, const SavedValue& v)
{
    return KindOps(b.kind).sameAsSaved(b.ptr, v);
}
// Binds the member to parameter index; throws DbException on an error.
void BindField(sqlite3_stmt* stmt, int index, const Binding& b);

inline void LoadCell(const FieldKindOps& ops, void* m, const StmtSource& s, int i, int type)
{
    ops.loadStmt(m, s, i, type);
}
inline void LoadCell(const FieldKindOps& ops, void* m, const ValueSource& s, int i, int type)
{
    ops.loadValue(m, s, i, type);
}

// The row the source is on into the bound members and their null flags.
template <typename Source>
void LoadRow(const Source& src, const std::vector<Binding>& fields, std::vector<char>& nulls)
{
    const int count = static_cast<int>(fields.size());
    for (int i = 0; i < count; ++i) {
        const Binding& b = fields[i];
        const FieldKindOps& ops = KindOps(b.kind);
        const int type = src.Type(i);
        if (type == SQLITE_NULL) {
            nulls[i] = 1;
            ops.setZero(b.ptr);
            continue;
        }
        nulls[i] = 0;
        LoadCell(ops, b.ptr, src, i, type);
    }
}
