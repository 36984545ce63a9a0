// RAW (card images), FWS short and InFORMS imports of 50,000 fires each into a
// project holding 50,000 fires of the same agency, against a bare prepared
// INSERT loop of the same rows into Fires in one transaction.
#include "exchange/FwsFireImport.h"
#include "exchange/InformsImport.h"
#include "exchange/RawFireImport.h"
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

// Used twice over: for the old fires already in the project and for the records in the import
// file. The raw card layout limits both constants: kFires / kUnits may not exceed 1000, nor kUnits
// 100, or the number fields outgrow their columns.
constexpr int kFires = 50000;
constexpr int kUnits = 50;

// The agency and region ids that a fixture's old fires and the bare insert use. Regions 90 and 91
// are inserted by the fixture; 58 is not.
struct Format
{
    long agency;
    long region;
};
constexpr Format kRaw{1, 90}, kFws{5, 91}, kInforms{7, 58};

// Located from the executable and not from the working directory, so the master is found wherever
// the run is started.
QString MasterPath()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin/vantrel5.vtl"));
}

// The dates are computed from the row index alone, so an import file and the bare insert hold the
// same ones. Days stop at 28 to be valid in every month. Row 45 gives 18 October 2005.
int Year(int i) { return 1990 + i % 30; }
int Month(int i) { return 1 + i % 12; }
int Day(int i) { return 1 + i % 28; }

// Each fire is a blank record of 262 characters with fields laid over fixed columns, then cut into
// card lines. Each replacement has the length of what it replaces; a longer or shorter one would
// shift all the columns after it.
QByteArray RawBytes()
{
    QByteArray out;
    for (int i = 0; i < kFires; ++i) {
        std::string r(262, ' ');
        char head[16];
        // This fills exactly ten columns: 90, two digits of unit, three of sequence, two blanks
        // and the cause. Row 123 gives 9023002, two blanks and 7.
        std::snprintf(head, sizeof head, "90%02d%03d  %d", i % kUnits, i / kUnits, 1 + i % 9);
        r.replace(0, 10, head);
        char field[32];
        // The width of 9 matches the nine columns replaced; row 123 becomes 123.5 with four blanks
        // in front.
        std::snprintf(field, sizeof field, "%9.1f", i % 500 + 0.5);
        r.replace(15, 9, field);
        r.replace(70, 6, "443000").replace(76, 7, "1203000");
        // Year, month, day, hour and minute make twelve digits, as many as the columns they
        // replace. Row 123 gives 199304120303.
        std::snprintf(field, sizeof field, "%04d%02d%02d%02d%02d", Year(i), Month(i), Day(i), i % 24, i % 60);
        r.replace(143, 12, field);
        std::snprintf(field, sizeof field, "Fire %d", i);
        // The name is not padded, so just as many blanks are replaced as it has characters. The
        // longest, Fire 49999, ends before column 240 and stays within the third card.
        r.replace(227, std::string(field).size(), field);
        // The cards hold 80, 80, 80 and the last 22 characters, each closed by CR LF, so one fire
        // takes four lines.
        out += QByteArray::fromStdString(r.substr(0, 80) + "\r\n" + r.substr(80, 80) + "\r\n" + r.substr(160, 80) +
                                         "\r\n" + r.substr(240) + "\r\n");
    }
    return out;
}

// Builds a header line and one line per fire, split by tildes. Row 123 has organization code
// 10023, number W000123, cause 7, the date 4/12/1993 03:03 and 123.5 acres.
QByteArray FwsBytes()
{
    QByteArray out = "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUM~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~LATITUDE~"
                     "LONGITUDE~TOTALACRES\n";
    char line[256];
    for (int i = 0; i < kFires; ++i) {
        std::snprintf(line, sizeof line, "1%04d~x~Fire %d~W%06d~11~%d~%d/%d/%d %02d:%02d~44.5~-120.5~%d.5\n",
                      i % kUnits, i, i, 1 + i % 9, Month(i), Day(i), Year(i), i % 24, i % 60, i % 500);
        out += line;
    }
    return out;
}

// Builds the comma-separated file. Containment and control dates and the related ids are left
// empty, yet their commas stay so that the later values keep to their header columns. Row 123 has
// the id I000123 and the protecting unit U23.
QByteArray InformsBytes()
{
    QByteArray out = "UniqueFireIdentifier,FireDiscoveryDateTime,ContainmentDateTime,ControlDateTime,IncidentName,"
                     "IncidentSize,Latitude,Longitude,FORID,RelatedIrwinIDs,Fire Cause,GACC,POOProtectingUnit,Status,"
                     "IncidentTypeCategory,Fire Cause General\n";
    char line[256];
    for (int i = 0; i < kFires; ++i) {
        std::snprintf(line, sizeof line,
                      "I%06d,%d/%d/%d %02d:%02d,,,Fire %d,%d.5,44.5,-120.5,F%d,,Human,NRCC,U%02d,Certified,WF,Arson\n",
                      i, Month(i), Day(i), Year(i), i % 24, i % 60, i, i % 500, i, i % kUnits);
        out += line;
    }
    return out;
}

// Names the project's units with the same codes that the byte builders write into the files. Unit
// 7 becomes 07 Unit for agency 1, 10007 Unit for agency 5 and U07 for any other agency.
QString UnitName(const Format& f, int u)
{
    if (f.agency == 1)
        return QString::asprintf("%02d Unit", u);
    if (f.agency == 5)
        return QString::asprintf("1%04d Unit", u);
    return QString::asprintf("U%02d", u);
}

// A fresh project holding 50 units and 50,000 old fires of one agency, with the import file beside
// it. The benchmarks change the Fires table, so each iteration builds its own. The directory is
// declared before the database, which is therefore closed before its files are removed.
struct Fixture
{
    QTemporaryDir dir;
    Database db;
    QString file;

    Fixture(const Format& f, const QByteArray& bytes)
    {
        const QString project = dir.filePath(QStringLiteral("p.vtdb"));
        QFile::copy(MasterPath(), project);
        db.Open(project);
        db.BeginTrans();
        // With the master's own fires gone, the row count reported after an import starts from a
        // known 50,000.
        db.ExecuteSQL(QStringLiteral("DELETE FROM Fires"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO FireRegions VALUES (90, 1, '90 Bench'), (91, 5, '10000 Bench')"));
        PreparedStatement unit(db, QStringLiteral("INSERT INTO FireUnits VALUES (?, ?, ?)"));
        // Units get the ids 5000 to 5049, and the fires below are spread over them by i % 50, a
        // thousand to each.
        for (int u = 0; u < kUnits; ++u)
            unit.Execute({5000 + u, static_cast<int>(f.region), UnitName(f, u)});
        PreparedStatement fire(db, QStringLiteral("INSERT INTO Fires (AgencyID, RegionID, UnitID, FireNumber, "
                                                  "Discovery) VALUES (?, ?, ?, ?, '2000-01-01 00:00:00')"));
        // The OLD- prefix keeps these numbers apart from those that the bare insert writes.
        for (int i = 0; i < kFires; ++i)
            fire.Execute({static_cast<int>(f.agency), static_cast<int>(f.region), 5000 + i % kUnits,
                          QStringLiteral("OLD-%1").arg(i)});
        db.CommitTrans();
        file = dir.filePath(QStringLiteral("fires.txt"));
        // The file object is closed when the constructor ends, which flushes the bytes before an
        // importer opens the file by name. The bare insert passes no bytes and leaves an empty
        // file.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
};

// The floor that the imports are measured against: one prepared statement, one transaction and no
// parsing or lookups. Building the fixture is kept off the clock, while preparing the statement
// and committing are on it.
void BareInsert(benchmark::State& state, const Format& f)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx(f, QByteArray());
        state.ResumeTiming();
        sqlite3* h = fx.db.Handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO Fires (AgencyID, RegionID, UnitID, SubunitID, FireNumber, TotalAcres, "
                           "FireName, StatisticalCause, Latitude, Longitude, Discovery, Contain, StrategyMet, FORID, "
                           "IRWINID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &stmt, nullptr);
        char number[64], name[32], date[32];
        for (int i = 0; i < kFires; ++i) {
            // Composes the fire number from date, agency, region, unit and index; the index makes
            // it unique. Row 123 of the raw format gives 19930412-1-90-5023-0-000123.
            std::snprintf(number, sizeof number, "%04d%02d%02d-%ld-%ld-%d-0-%06d", Year(i), Month(i), Day(i),
                          f.agency, f.region, 5000 + i % kUnits, i);
            std::snprintf(name, sizeof name, "Fire %d", i);
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:00", Year(i), Month(i), Day(i), i % 24,
                          i % 60);
            sqlite3_bind_int(stmt, 1, static_cast<int>(f.agency));
            sqlite3_bind_int(stmt, 2, static_cast<int>(f.region));
            sqlite3_bind_int(stmt, 3, 5000 + i % kUnits);
            // Columns that this loop has no value for are bound as null explicitly, here and for
            // parameters 12 to 15.
            sqlite3_bind_null(stmt, 4);
            sqlite3_bind_text(stmt, 5, number, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(stmt, 6, i % 500 + 0.5);
            sqlite3_bind_text(stmt, 7, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(stmt, 8, 1 + i % 9);
            sqlite3_bind_double(stmt, 9, 44.5);
            sqlite3_bind_double(stmt, 10, -120.5);
            sqlite3_bind_text(stmt, 11, date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_null(stmt, 12);
            sqlite3_bind_null(stmt, 13);
            sqlite3_bind_null(stmt, 14);
            sqlite3_bind_null(stmt, 15);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // Adds to the running total, so the reported rate is rows inserted per second. The old
        // fires from the fixture are not counted.
        state.SetItemsProcessed(state.items_processed() + kFires);
    }
}

// Shared frame for the three importers. bytes is called anew for each fixture, and read is any
// callable that takes the context, the path and the created units and returns the number of
// rejected records.
template <class Read>
void Import(benchmark::State& state, const Format& f, QByteArray (*bytes)(), Read read)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx(f, bytes());
        FireImportContext ctx;
        ctx.pDb = &fx.db;
        // Made new for each iteration, since the units recorded here belong to that iteration's
        // project alone.
        CreatedUnits created;
        long imported = 0;
        ctx.pImported = &imported;
        state.ResumeTiming();
        const long rejected = read(ctx, fx.file, created);
        // The clock stops before the counting query, so the check on the result does not add to
        // the import time.
        state.PauseTiming();
        state.counters["rejected"] = static_cast<double>(rejected);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(fx.db.Handle(), "SELECT COUNT(*) FROM Fires", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        // The count includes the 50,000 old fires: 100,000 means that each record became a new
        // row, and 50,000 that none did.
        state.counters["fires"] = static_cast<double>(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        state.ResumeTiming();
        state.SetItemsProcessed(state.items_processed() + kFires);
    }
}

void BM_RawBareInsert(benchmark::State& state) { BareInsert(state, kRaw); }
void BM_FwsBareInsert(benchmark::State& state) { BareInsert(state, kFws); }
void BM_InformsBareInsert(benchmark::State& state) { BareInsert(state, kInforms); }

void BM_RawCardImport(benchmark::State& state)
{
    Import(state, kRaw, &RawBytes, [](const FireImportContext& ctx, const QString& path, CreatedUnits& c) {
        return ImportRawFile(ctx, path, 1, c);
    });
}

// The filter is passed with its default values, and the created units go back to the shared frame
// by reference.
void BM_FwsShortImport(benchmark::State& state)
{
    Import(state, kFws, &FwsBytes, [](const FireImportContext& ctx, const QString& path, CreatedUnits& c) {
        return ImportFwsShortFile(ctx, path, FireTypeFilter{}, c);
    });
}

void BM_InformsImport(benchmark::State& state)
{
    Import(state, kInforms, &InformsBytes, [](const FireImportContext& ctx, const QString& path, CreatedUnits& c) {
        return ImportInformsFile(ctx, path, 7, c);
    });
}

// One iteration each, because an iteration needs a complete new project. Each bare insert is
// registered next to the import it is compared with, so their results appear in neighbouring
// lines.
BENCHMARK(BM_RawBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawCardImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FwsBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FwsShortImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InformsBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InformsImport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
