#pragma once

// What the weather, station and some fire file harnesses share: the project of the
// fire harnesses, a chooser that always takes the first station, and the
// checks every weather reader keeps whatever the file holds.

#include "exchange/WxImportStations.h"
#include "fuzz/fire_file_harness.h"

#include <string>

namespace fuzz {

class FirstChooser : public WrccChooser
{
public:
    Choice Choose(const QString&, const QString&, const QString&) override { return First; }
};

inline bool StagingLeft(Database& db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.Handle(),
                       "SELECT count(*) FROM sqlite_master WHERE name IN ('vtlTempWx', 'vtlTempUser')",
                       -1, &stmt, nullptr);
    const bool left = stmt && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return left;
}

// Runs read on the bytes as a file: it must end outside any transaction,
// leave no staging table, and lose no stored observation, station or fire.
template <class Read>
void RunReader(const uint8_t* data, size_t size, const char* fileName, Read read)
{
    Database& db = FireProject();
    static FILE* log = std::fopen(PathOf("weather.log").c_str(), "w");
    const std::string path = PathOf(fileName);
    WriteBytes(path, data, size);
    const long obs = CountOf(db, "WXObs"), stations = CountOf(db, "WxStation"),
               fires = CountOf(db, "Fires");
    read(db, log, QString::fromStdString(path));
    std::rewind(log); // keeps the log small
    if (db.InTransaction())
        Fail("a transaction left open");
    if (StagingLeft(db))
        Fail("a staging table left behind");
    if (CountOf(db, "WXObs") < obs || CountOf(db, "WxStation") < stations || CountOf(db, "Fires") < fires)
        Fail("rows lost");
}

} // namespace fuzz
