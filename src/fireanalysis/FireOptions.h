#pragma once

#include "database/CFireOptionsSet.h"
#include "database/FireCauses.h"

#include <QString>

#include <memory>

class Database;

// The open vtlFireOptions row of a SIG or station. One that has none gets
// the default row first: all causes, both analyses, 10 acres, 5 fires, every
// offered human cause, variable 1, fire days only. Every caller that makes
// the row makes it here. Database errors throw DbException.
std::unique_ptr<CFireOptionsSet> OpenFireOptions(Database* db, const QString& sigStation);

// The values of the row of a SIG or station, read and closed: the default
// row's values when it has none. Writes nothing. Database errors throw
// DbException.
std::unique_ptr<CFireOptionsSet> ReadFireOptions(Database* db, const QString& sigStation);

// Copies the values of every column of from into to's members, a null
// cause flag list as every offered human cause.
void CopyFireOptionValues(const CFireOptionsSet& from, CFireOptionsSet& to);

// Puts a cause choice into an options row's members (a Human choice's
// flags too; the others keep the row's).
void SetFireCauses(CFireOptionsSet& row, const FireCauseChoice& causes);

// The causes the stored row of a SIG or station chooses; All when it has
// none. Adds no row. Database errors throw DbException.
FireCauseChoice StoredFireCauses(Database* db, const QString& sigStation);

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
