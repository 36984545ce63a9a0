#pragma once

#include <QString>

#include <memory>

class CFireOptionsSet;
class Database;

// The open vtlFireOptions row of a SIG or station. One that has none gets
// the default row first: all causes, both analyses, 10 acres, 5 fires, the
// human causes 2 to 10, variable 1, fire days only. Database errors throw
// DbException.
std::unique_ptr<CFireOptionsSet> OpenFireOptions(Database* db, const QString& sigStation);
