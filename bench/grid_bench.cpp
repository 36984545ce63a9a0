// One station's 30 years of hourly rows: reading text and colour of every
// cell of 40 rows mid-table and 40 at the end through the weather editor's
// model, against the same recordset moves with plain field reads.

#include "database/CWxSet.h"
#include "platform/db/Database.h"
#include "stations/ui/CWeatherView.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Compares reading cells through a table model with walking the recordset beneath it. The fixture
// creates a database from scratch, fills it in one transaction and opens a sorted recordset, and
// Data keeps a single instance for the whole process. Both benchmarks visit the same two blocks of
// rows in that one recordset, so each leaves its position behind for the other. The recordset is
// declared after the database and is therefore destroyed first.
struct Fixture
{
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<CWxSet> rs;
    int rows = 0;

    Fixture()
    {
        db.Open(dir.filePath(QStringLiteral("grid.vtdb")), Database::OpenMode::Create);
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,[ObsType] CHAR(1),"
            "[UserWX] INTEGER,[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,[WS] INTEGER,"
            "[OMC10] REAL,[OMCWood] REAL,[OMCWoodDate] DATETIME,[TmpMax] INTEGER,[TmpMin] INTEGER,"
            "[RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,[PPTAMT] REAL,[Season] INTEGER,"
            "[GreenHerb] INTEGER,[GreenShrub] INTEGER,[MC1] REAL,[MC10] REAL,[MC100] REAL,"
            "[MC1000] REAL,[X1000] REAL,[MCHerb] REAL,[MCWood] REAL,[GREN] INTEGER,[HStage] INTEGER,"
            "[ROS] REAL,[ERC] REAL,[BI] INTEGER,[FIL] INTEGER,[CORCT2] INTEGER,"
            "[SolarRadiation] INTEGER,[WetFlag] INTEGER,[GustDir] INTEGER,[GustSpd] INTEGER,"
            "[HourlyPrecip] REAL,[SR_SOW] INTEGER,[SR_WetFlag] INTEGER,[SnowFlag] INTEGER,"
            "[Hour] INTEGER,[DailyObs] INTEGER,[FM_1] DOUBLE,[FM_10] DOUBLE,[FM_100] DOUBLE,"
            "[FM_1000] DOUBLE,[FuelTemperature] DOUBLE)"));
        // Groups the 263,000 inserts into one commit; without it each would be a transaction of
        // its own.
        Transaction t(db);
        // Columns not named here have no default and stay NULL.
        PreparedStatement ins(db, QStringLiteral("INSERT INTO [WXObs] ([StationID],[ObsDate],[Temp],[RH],"
                                          "[WS],[DailyObs]) VALUES (?,?,?,?,?,?)"));
        QDateTime d(QDate(1990, 1, 1), QTime(0, 0));
        for (int i = 0; i < 263000; ++i, d = d.addSecs(3600))
            ins.Execute({QStringLiteral("123456"), d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         i % 90, i % 100, i % 20, d.time().hour() == 13 ? 1 : 0});
        t.Commit();
        rs = std::make_unique<CWxSet>(&db);
        // Set before Open so that row numbers follow time; the middle and end blocks depend on
        // that order.
        rs->m_strSort = QStringLiteral("[ObsDate]");
        rs->Open();
        rows = static_cast<int>(rs->GetRecordCount());
    }
};

Fixture& Data()
{
    // The library calls a benchmark function repeatedly while it searches for an iteration count,
    // so the large table is built once and kept.
    static Fixture f;
    return f;
}

void BM_ModelCells(benchmark::State& state)
{
    Fixture& f = Data();
    // Borrows the shared recordset and is destroyed at the end of each call, long before the
    // fixture.
    CWeatherView view;
    view.resize(1000, 600);
    view.SetRecordset(f.rs.get());
    RecordsetTableModel* m = view.Model();
    for (auto _ : state) {
        // With 263,000 rows the blocks start at 131,500 and 262,960; the second ends exactly on
        // the last row, 262,999.
        for (int start : {f.rows / 2, f.rows - 40})
            for (int r = start; r < start + 40; ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    // Two calls for each cell, one for the text and one for the colour, with the
                    // results kept alive so that the compiler cannot drop the work.
                    benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::DisplayRole));
                    benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::BackgroundRole));
                }
    }
}
BENCHMARK(BM_ModelCells)->Unit(benchmark::kMillisecond);

void BM_PlainMoves(benchmark::State& state)
{
    Fixture& f = Data();
    CWxSet* rs = f.rs.get();
    for (auto _ : state) {
        for (int start : {f.rows / 2, f.rows - 40}) {
            // Positions count from 1 while the model's rows count from 0, hence the + 1: row
            // 131,500 is position 131,501. Moving there on each pass also leaves the end of the
            // set reached by the previous one.
            rs->SetAbsolutePosition(start + 1);
            for (int r = start; r < start + 40 && !rs->IsEOF(); ++r) {
                // Reads a handful of bound fields, so the cost is mostly that of the moves.
                long sum = rs->m_Temp + rs->m_RH + rs->m_WS + rs->m_SOW + rs->m_DailyObs;
                benchmark::DoNotOptimize(sum);
                benchmark::DoNotOptimize(rs->m_StationID);
                rs->MoveNext();
            }
        }
    }
}
BENCHMARK(BM_PlainMoves)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is created, so that the view can be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a QApplication, and CWeatherView is created inside a benchmark, so it has to
    // exist before they run.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
