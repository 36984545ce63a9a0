#pragma once

#include "database/CFireOptionsSet.h"

#include <QString>

#include <memory>

class Database;

// The open vtlFireOptions row of a SIG or station. One that has none gets
// the default row first: all causes, both analyses, 10 acres, 5 fires, the
// human causes 2 to 10, variable 1, fire days only. Database errors throw
// DbException.
std::unique_ptr<CFireOptionsSet> OpenFireOptions(Database* db, const QString& sigStation);

// The values of an options row, null flags included, to put back when the
// user cancels what the dialog stored.
class FireOptionsSnapshot
{
public:
    explicit FireOptionsSnapshot(const CFireOptionsSet& row);
    // Writes the values back to the row's current record. Database errors
    // throw DbException.
    void Restore(CFireOptionsSet& row) const;

private:
#define VTL_FIRE_OPTION_SNAPSHOT_(kind, member, column, def) \
    VTL_FIELD_TYPE_##kind member{};                         \
    bool member##Null = false;
    CFIREOPTIONSSET_COLUMNS(VTL_FIRE_OPTION_SNAPSHOT_)
#undef VTL_FIRE_OPTION_SNAPSHOT_
};
