// Reading through Recordset against a bare sqlite3_step loop over the same
// query, and the cost of a Requery with a new filter on an indexed table.
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

// Measures what Recordset costs over raw SQLite on a table of a million rows, and how long a
// Requery takes on a smaller indexed one. A single column list generates the fields, defaults and
// exchange of BenchWxSet, and its order has to agree with the table Fill creates and with the
// column numbers in the bare loop. The benchmarks share one scratch database, filled before the
// first timed pass. The bare loop takes its SQL from a BenchWxSet, so both walks run the same
// statement.
#define BENCH_WX_COLUMNS(COL)                                                                      \
    COL(Text, m_StationID, "StationID", "")                                                        \
    COL(Date, m_ObsDate, "ObsDate", 0.0)                                                           \
    COL(Text, m_ObsType, "ObsType", "")                                                            \
    COL(Long, m_Temp, "Temp", 0)                                                                   \
    COL(Long, m_RH, "RH", 0)                                                                       \
    COL(Long, m_WDir, "WDir", 0)                                                                   \
    COL(Long, m_WS, "WS", 0)                                                                       \
    COL(Single, m_PPTAMT, "PPTAMT", 0.0)                                                           \
    COL(Long, m_PPTDUR, "PPTDUR", 0)                                                               \
    COL(Single, m_MC1, "MC1", 0.0)                                                                 \
    COL(Single, m_MC10, "MC10", 0.0)                                                               \
    COL(Single, m_MC100, "MC100", 0.0)                                                             \
    COL(Single, m_MC1000, "MC1000", 0.0)                                                           \
    COL(Single, m_ERC, "ERC", 0.0)                                                                 \
    COL(Long, m_BI, "BI", 0)                                                                       \
    COL(Long, m_SOW, "SOW", 0)                                                                     \
    COL(Long, m_TmpMax, "TmpMax", 0)                                                               \
    COL(Long, m_TmpMin, "TmpMin", 0)                                                               \
    COL(Long, m_RHMax, "RHMax", 0)                                                                 \
    COL(Long, m_RHMin, "RHMin", 0)

// A recordset whose table is given at construction, so the same fields serve both the large table
// and the indexed one.
class BenchWxSet : public Recordset
{
public:
    BenchWxSet(Database* db, const char* table) : Recordset(db), m_table(table)
    {
        // Gives the fields the defaults from the last entry of each COL line before any row has
        // been read.
        VTL_SET_FIELD_DEFAULTS(BENCH_WX_COLUMNS)
    }
    QString GetDefaultSQL() const override { return QStringLiteral("[%1]").arg(m_table); }
    void DoFieldExchange(FieldExchange& fx) override { VTL_EXCHANGE_FIELDS(BENCH_WX_COLUMNS) }
    VTL_RECORDSET_FIELDS(BENCH_WX_COLUMNS)

private:
    QString m_table;
};

constexpr int kBigRows = 1000000;
// Spread over kStations, this gives 500 rows for each station, which is what one filter in
// BM_RequeryNewFilter matches.
constexpr int kIndexedRows = 100000;
constexpr int kStations = 200;

// Creates the table and fills it with values computed from the row number, so each run reads the
// same data. No column is left NULL, and the bare loop relies on that when it looks at the first
// byte of each text.
void Fill(Database& db, const char* table, int rows)
{
    db.ExecuteSQL(QStringLiteral(
                      "CREATE TABLE [%1] ([StationID] CHAR(6), [ObsDate] DATETIME, [ObsType] CHAR(1),"
                      "[Temp] INTEGER, [RH] INTEGER, [WDir] INTEGER, [WS] INTEGER, [PPTAMT] REAL,"
                      "[PPTDUR] INTEGER, [MC1] REAL, [MC10] REAL, [MC100] REAL, [MC1000] REAL,"
                      "[ERC] REAL, [BI] INTEGER, [SOW] INTEGER, [TmpMax] INTEGER, [TmpMin] INTEGER,"
                      "[RHMax] INTEGER, [RHMin] INTEGER)")
                      .arg(table));
    // Keeps all the inserts in one transaction; up to a million separate commits would dominate
    // the setup.
    Transaction tx(db);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql =
        QStringLiteral("INSERT INTO [%1] VALUES (?,?,'O',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
            .arg(table)
            .toUtf8();
    sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &stmt, nullptr);
    for (int i = 0; i < rows; ++i) {
        // Stations change fastest and the day moves on after each full round: row 201 is S00001 on
        // 2 January 1970. The rows of one station are therefore scattered over the whole table.
        // Padding to five digits fills the six characters of StationID.
        const QByteArray station = QStringLiteral("S%1").arg(i % kStations, 5, 10, QLatin1Char('0')).toUtf8();
        const int day = i / kStations;
        const QByteArray date = QString::fromStdString(
                                    (DateTime(1970, 1, 1, 13, 0, 0) + DateTimeSpan(day, 0, 0, 0))
                                        .ToDbText())
                                    .toUtf8();
        sqlite3_bind_text(stmt, 1, station.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, date.constData(), -1, SQLITE_TRANSIENT);
        // ObsType is a literal in the statement, so from here on parameter c fills table column c
        // + 1.
        for (int c = 3; c <= 19; ++c) {
            // These parameters are the REAL columns: 7 is PPTAMT, and 9 to 13 are MC1 to ERC. For
            // row 201, PPTAMT gets 7 * 0.25 + 7 = 8.75 and Temp (c = 3) gets 1410 % 100 = 10.
            if (c == 7 || (c >= 9 && c <= 13))
                sqlite3_bind_double(stmt, c, (i % 97) * 0.25 + c);
            else
                sqlite3_bind_int(stmt, c, (i * 7 + c) % 100);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    tx.Commit();
}

struct BenchDb
{
    QTemporaryDir dir;
    Database db;
    BenchDb()
    {
        db.Open(dir.filePath(QStringLiteral("bench.vtdb")), Database::OpenMode::Create);
        Fill(db, "WXObs", kBigRows);
        Fill(db, "WxIndexed", kIndexedRows);
        // Built after the rows are in, which is cheaper than keeping the index up to date through
        // every insert.
        db.ExecuteSQL("CREATE INDEX iStationID ON WxIndexed (StationID)");
    }
};

// Creates and fills the database on the first call. The benchmarks call it ahead of their loops,
// so that cost stays out of the timings.
BenchDb& Shared()
{
    static BenchDb* db = new BenchDb;
    return *db;
}

void BM_RecordsetWalk(benchmark::State& state)
{
    Database& db = Shared().db;
    BenchWxSet rs(&db, "WXObs");
    for (auto _ : state) {
        // Open and Close are inside the loop, so each pass pays for running the query as well as
        // for walking the rows.
        rs.Open();
        long sum = 0;
        long rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Touches text, date, integer and real fields, so that the sum depends on each kind of
            // conversion.
            sum += rs.m_Temp + rs.m_RHMin + static_cast<long>(rs.m_MC1) + rs.m_StationID.size() +
                   rs.m_ObsDate.GetStatus();
            ++rows;
        }
        rs.Close();
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = static_cast<double>(rows);
    }
}
BENCHMARK(BM_RecordsetWalk)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same statement the Recordset runs, stepped by hand and every column
// read in its own type.
void BM_BareStepLoop(benchmark::State& state)
{
    Database& db = Shared().db;
    BenchWxSet probe(&db, "WXObs");
    // Opened briefly to obtain the SQL that the recordset builds, then closed so that it holds no
    // cursor during the timing.
    probe.Open();
    const QByteArray sql = probe.GetSQL().toUtf8();
    probe.Close();
    sqlite3_stmt* stmt = nullptr;
    // Prepared once for all passes, so this loop times stepping and column reads without the cost
    // of compiling the SQL.
    sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &stmt, nullptr);
    for (auto _ : state) {
        long sum = 0;
        long rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The recordset's statement has the row id in column 0, so the listed fields start at
            // 1.
            sqlite3_int64 rowid = sqlite3_column_int64(stmt, 0);
            const unsigned char* station = sqlite3_column_text(stmt, 1);
            // Asked for after the text, so that the length belongs to the UTF-8 form just fetched.
            const int stationBytes = sqlite3_column_bytes(stmt, 1);
            const unsigned char* date = sqlite3_column_text(stmt, 2);
            const unsigned char* type = sqlite3_column_text(stmt, 3);
            long ints = 0;
            double reals = 0;
            for (int c = 4; c <= 20; ++c) {
                // The same REAL columns as in Fill, one higher than the parameter numbers there
                // because ObsType takes up a column: 8 is PPTAMT, and 10 to 14 are MC1 to ERC.
                if (c == 8 || (c >= 10 && c <= 14))
                    reals += sqlite3_column_double(stmt, c);
                else
                    ints += sqlite3_column_int(stmt, c);
            }
            sum += rowid + stationBytes + ints + static_cast<long>(reals) + station[0] + date[0] +
                   type[0];
            ++rows;
        }
        // Rewinds the finished statement so that the next pass starts again at the first row.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = static_cast<double>(rows);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_BareStepLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A new filter each time, on an indexed column, and the first row read.
void BM_RequeryNewFilter(benchmark::State& state)
{
    Database& db = Shared().db;
    BenchWxSet rs(&db, "WxIndexed");
    rs.m_strFilter = QStringLiteral("[StationID] = 'S00000'");
    rs.Open();
    int station = 0;
    long sum = 0;
    for (auto _ : state) {
        // 37 and 200 share no factor, so the walk goes 37, 74, 111 and so on through all 200
        // stations before one repeats, and the filter differs from the previous one in every pass.
        station = (station + 37) % kStations;
        rs.m_strFilter = QStringLiteral("[StationID] = %1")
                             .arg(SqlQuote(QStringLiteral("S%1").arg(station, 5, 10, QLatin1Char('0'))));
        rs.Requery();
        // Read without an end check, because every station number below kStations has rows in this
        // table.
        sum += rs.m_Temp;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RequeryNewFilter)->Unit(benchmark::kMicrosecond);

} // namespace
