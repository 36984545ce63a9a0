// NASF and WFMI imports of 50,000 fires each into a project holding 50,000
// fires of the same agency, against a bare prepared INSERT loop of the same
// rows into Fires in one transaction.
#include "exchange/FireImport.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

// Sets both the number of old fires and the number of records in each import file, so changing it
// scales the table and the input together.
constexpr int kFires = 50000;
constexpr int kUnits = 50;

// Follows the link of the running process to its executable and takes the master from the
// neighbouring bin directory.
QString MasterPath()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin/vantrel5.vtl"));
}

// Builds the comma-separated file from the row index. Row 123 reads N000123, 4/12/1993, Fire 123,
// 0303, coordinates 44.23 and -120.23, cause 7, 123.5 acres, state ZZ and county C23 with code 23.
// State and county have to agree with the rows that the fixture inserts.
QByteArray NasfBytes()
{
    QByteArray out = "Local Incident ID,Fire Discovery Date,Incident Name,Fire Discovery Time,Fire Containment Date,"
                     "Fire Containment Time,Fire Reporting Agency Unit ID,District,Latitude,Longitude,Cause Code,"
                     "Total Acres Burned,State,State FIPS,County,County FIPS\n";
    char line[256];
    for (int i = 0; i < kFires; ++i) {
        // The decimals of the coordinates are not zero-padded, so remainders 5 and 50 both stand
        // for 44.5. Days stop at 28, which keeps every generated date valid.
        std::snprintf(line, sizeof line, "N%06d,%d/%d/%d,Fire %d,%02d%02d,,,u,d,44.%d,-120.%d,%d,%d.5,ZZ,41,C%d,%d\n",
                      i, 1 + i % 12, 1 + i % 28, 1990 + i % 30, i, i % 24, i % 60, i % 100, i % 100, 1 + i % 9,
                      i % 500, i % kUnits, i % kUnits);
        out += line;
    }
    return out;
}

// Builds the pipe-separated file, with an export name line ahead of the records. Row 123 starts
// with 100123, has the unit USB023 and the number W000123, and is dated 04/12/1993 03:03.
QByteArray WfmiBytes()
{
    QByteArray out = "Export Name: bench|PCHA 2020\n";
    char line[256];
    for (int i = 0; i < kFires; ++i) {
        // Adding the index to 100000 keeps the leading id at six digits for all the rows, up to
        // 149999.
        std::snprintf(line, sizeof line,
                      "%06d|BLM|x|USB%03d|Fire %d|W%06d||1|1|%02d/%02d/%04d %02d:%02d|||%d.5|%d||44.%d|-120.%d|||||\n",
                      100000 + i, i % kUnits, i, i, 1 + i % 12, 1 + i % 28, 1990 + i % 30, i % 24, i % 60, i % 500,
                      1 + i % 9, i % 100, i % 100);
        out += line;
    }
    return out;
}

// Serves both imports: it holds the state, region and units that the NASF rows name as well as the
// unit codes for the WFMI rows. The database is declared after the directory, so it closes before
// the directory is deleted.
struct Fixture
{
    QTemporaryDir dir;
    Database db;
    QString file;

    Fixture(long agency, const QByteArray& bytes)
    {
        const QString project = dir.filePath(QStringLiteral("p.vtdb"));
        QFile::copy(MasterPath(), project);
        db.Open(project);
        // All the setup rows go into one transaction, which saves a commit for each of the 50,000
        // old fires.
        db.BeginTrans();
        db.ExecuteSQL(QStringLiteral("DELETE FROM Fires"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO FireRegions VALUES (160, 6, 'ZZ Zedland')"));
        // ZZ is the state that the NASF rows carry, and the region inserted above begins its name
        // with the same two letters.
        db.ExecuteSQL(QStringLiteral("INSERT INTO refState (State, StateName) VALUES ('ZZ', 'Zedland')"));
        // Emptied so that the table holds just the fifty codes added below.
        db.ExecuteSQL(QStringLiteral("DELETE FROM refDOIUnits"));
        PreparedStatement unit(db, QStringLiteral("INSERT INTO FireUnits VALUES (?, 160, ?)"));
        PreparedStatement code(db, QStringLiteral("INSERT INTO refDOIUnits VALUES (?, 2, 11, ?, 0)"));
        for (int u = 0; u < kUnits; ++u) {
            // The unit's name joins the county code and the county name of the NASF rows: unit 23
            // becomes 23 C23, matching code 23 and county C23.
            unit.Execute({5000 + u, QStringLiteral("%1 C%1").arg(u)});
            // Padded to three digits to match the WFMI rows: unit 23 is stored as B023, and the
            // file writes USB023, the same code behind the letters US. It points to unit id 5023.
            code.Execute({QStringLiteral("B%1").arg(u, 3, 10, QLatin1Char('0')), 5000 + u});
        }
        PreparedStatement fire(db, QStringLiteral("INSERT INTO Fires (AgencyID, RegionID, UnitID, FireNumber, "
                                                  "Discovery) VALUES (?, ?, ?, ?, '2000-01-01 00:00:00')"));
        // Old fires of agency 6 go into region 160 and those of any other agency into 11, the
        // region that the code rows above carry.
        for (int i = 0; i < kFires; ++i)
            fire.Execute({static_cast<int>(agency), agency == 6 ? 160 : 11, 5000 + i % kUnits,
                          QStringLiteral("OLD-%1").arg(i)});
        db.CommitTrans();
        file = dir.filePath(QStringLiteral("fires.txt"));
        // Closed at the end of the constructor, so the bytes are on file before an importer opens
        // it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

// Writes rows like those of the imports with a single prepared statement and no parsing or lookup.
// Each iteration starts from a fresh project made with the clock stopped, since the inserts would
// otherwise add to a growing table.
void BareInsert(benchmark::State& state, long agency)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx(agency, QByteArray());
        state.ResumeTiming();
        sqlite3* h = fx.db.Handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO Fires (AgencyID, RegionID, UnitID, SubunitID, FireNumber, TotalAcres, "
                           "FireName, StatisticalCause, Latitude, Longitude, Discovery, Contain, StrategyMet) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &stmt, nullptr);
        char number[64], name[32], date[32];
        for (int i = 0; i < kFires; ++i) {
            // The date part is fixed, so it is the index at the end that keeps the numbers unique.
            // Row 123 for agency 6 gives 19900101-6-160-5023-0-N000123.
            std::snprintf(number, sizeof number, "19900101-%ld-160-%d-0-N%06d", agency, 5000 + i % kUnits, i);
            std::snprintf(name, sizeof name, "Fire %d", i);
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:00", 1990 + i % 30, 1 + i % 12, 1 + i % 28,
                          i % 24, i % 60);
            sqlite3_bind_int(stmt, 1, static_cast<int>(agency));
            sqlite3_bind_int(stmt, 2, 160);
            sqlite3_bind_int(stmt, 3, 5000 + i % kUnits);
            sqlite3_bind_null(stmt, 4);
            // The buffers are overwritten in the next pass, so SQLite is told to copy the text at
            // once.
            sqlite3_bind_text(stmt, 5, number, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(stmt, 6, i % 500 + 0.5);
            sqlite3_bind_text(stmt, 7, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(stmt, 8, 1 + i % 9);
            sqlite3_bind_double(stmt, 9, 44.5);
            sqlite3_bind_double(stmt, 10, -120.5);
            sqlite3_bind_text(stmt, 11, date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_null(stmt, 12);
            sqlite3_bind_null(stmt, 13);
            sqlite3_step(stmt);
            // Makes the statement ready for the next row; all thirteen parameters are bound again
            // there.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // Counts just the rows inserted in the loop, which makes the reported rate comparable with
        // those of the imports.
        state.SetItemsProcessed(state.items_processed() + kFires);
    }
}

// Run for agency 6 alone; its figure is the baseline for both of the imports below.
void BM_FiresBareInsert(benchmark::State& state)
{
    BareInsert(state, 6);
}
BENCHMARK(BM_FiresBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fixture is made for agency 6, so the old fires share the region and the units that the
// imported rows name.
void BM_NasfImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx(6, NasfBytes());
        FireImportContext ctx;
        ctx.pDb = &fx.db;
        // Generating the file and filling the project are over at this point, so the clock runs
        // for reading, matching and storing the records.
        state.ResumeTiming();
        const long rejected = ImportNasfFile(ctx, fx.file);
        state.counters["rejected"] = static_cast<double>(rejected);
        state.SetItemsProcessed(state.items_processed() + kFires);
    }
}
BENCHMARK(BM_NasfImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// Built like the NASF run, but with old fires of agency 2, the agency id that the fixture's code
// rows carry.
void BM_WfmiImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx(2, WfmiBytes());
        FireImportContext ctx;
        ctx.pDb = &fx.db;
        state.ResumeTiming();
        const long rejected = ImportWfmiFile(ctx, fx.file, FireTypeFilter{});
        // Reported beside the time because rejected records would make an import look faster than
        // one that stores all its rows.
        state.counters["rejected"] = static_cast<double>(rejected);
        state.SetItemsProcessed(state.items_processed() + kFires);
    }
}
BENCHMARK(BM_WfmiImport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
