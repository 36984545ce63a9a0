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

// One cell's value, read through the value calls: a statement's column is
// taken once with sqlite3_column_value, so a row costs one call into the
// connection (and its mutex) per column, not one per type test and read.
struct CellSource
{
    sqlite3_value* value;
    sqlite3_int64 Int64() const { return sqlite3_value_int64(value); }
    double Double() const { return sqlite3_value_double(value); }
    const char* Text(int& n) const
    {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        n = sqlite3_value_bytes(value);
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
    // A non-null cell into the member; type is the cell's SQLite type.
    void (*load)(void* member, const CellSource& cell, int type);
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

// One cell into a bound member and its null flag.
inline void LoadCell(const Binding& b, sqlite3_value* value, char& null)
{
    const FieldKindOps& ops = KindOps(b.kind);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        null = 1;
        ops.setZero(b.ptr);
        return;
    }
    null = 0;
    ops.load(b.ptr, CellSource{value}, type);
}

// The row a statement is on, from result column offset on, into the bound
// members and their null flags.
inline void LoadRow(sqlite3_stmt* stmt, int offset, const std::vector<Binding>& fields,
                    std::vector<char>& nulls)
{
    const size_t count = fields.size();
    for (size_t i = 0; i < count; ++i)
        LoadCell(fields[i], sqlite3_column_value(stmt, static_cast<int>(i) + offset), nulls[i]);
}

// The same from a row kept as values.
inline void LoadRow(sqlite3_value* const* values, const std::vector<Binding>& fields,
                    std::vector<char>& nulls)
{
    const size_t count = fields.size();
    for (size_t i = 0; i < count; ++i)
        LoadCell(fields[i], values[i], nulls[i]);
}
