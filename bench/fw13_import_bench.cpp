// A headless FW13 import of 30 years of hourly rows of one station into a
// fresh project, against one prepared INSERT of the same rows into WXObs.
#include "exchange/Fw13Import.h"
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

// Times two ways of loading the same generated station rows into a database. FileBytes builds the
// text once per process, and each benchmark makes its own Fixture, which copies the template
// project into a temporary directory, opens it and writes the text beside it. One benchmark hands
// that file to ImportFw13File; the other cuts the same lines up by column and binds the pieces to
// one statement inside one transaction. The columns cut there have to agree with those FileBytes
// writes.
constexpr int kYears = 30;

QString MasterPath()
{
    // The link target is the running binary, so the template is found relative to it and not to
    // the working directory.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin/vantrel5.vtl"));
}

// One FW13 line an hour from 1990 on, code 3 (hourly amounts).
const QByteArray& FileBytes(int* rows)
{
    // Filled by the initialiser of bytes on the first call; later calls only copy it to the
    // caller. From 1990 up to 2020 it comes to 10,957 days of 24 hours, or 262,968 rows.
    static int count = 0;
    static const QByteArray bytes = [] {
        QByteArray out;
        DateTime t(1990, 1, 1, 0, 0, 0);
        const DateTime end(1990 + kYears, 1, 1, 0, 0, 0);
        int i = 0;
        for (; t < end; t += DateTimeSpan(0, 1, 0, 0), ++i) {
            // Starting from 75 blanks and replacing equal lengths keeps each later field at its
            // fixed column.
            std::string line(75, ' ');
            char head[64];
            std::snprintf(head, sizeof head, "W13123456%04d%02d%02d%02d00R%1d%3d%3d%3d%3d",
                          t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), i % 4, 40 + i % 50,
                          20 + i % 60, (i * 7) % 360, i % 20);
            line.replace(0, std::strlen(head), head);
            char tail[32];
            std::snprintf(tail, sizeof tail, "%5d", i % 97 == 0 ? 20 : 0);
            // Columns 51 to 55 hold thousandths: "   20" is read back by the bare insert as 20 /
            // 1000.0 = 0.02.
            line.replace(51, 5, tail);
            line[62] = '3';
            std::snprintf(tail, sizeof tail, "%4d", (i * 13) % 900);
            line.replace(64, 4, tail);
            out += QByteArray::fromStdString(line) + "\r\n";
        }
        count = i;
        return out;
    }();
    *rows = count;
    return bytes;
}

struct Fixture
{
    // Declared before db so that it is destroyed after it: the database object goes first, then
    // the directory with its file.
    QTemporaryDir dir;
    Database db;
    QString file;
    int rows = 0;

    Fixture()
    {
        const QString project = dir.filePath(QStringLiteral("p.vtdb"));
        QFile::copy(MasterPath(), project);
        db.Open(project);
        file = dir.filePath(QStringLiteral("wx.fw13"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(FileBytes(&rows));
    }
};

void BM_Fw13Import(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx;
        long imported = 0;
        WxImportContext ctx;
        ctx.pDb = &fx.db;
        ctx.pImported = &imported;
        state.ResumeTiming();
        // Only the import call follows the resumed timer; building the project and the context
        // stays outside the measurement.
        const Fw13Counts c = ImportFw13File(ctx, fx.file);
        benchmark::DoNotOptimize(c.appended);
        state.counters["rows"] = static_cast<double>(c.appended);
        state.SetItemsProcessed(state.items_processed() + fx.rows);
    }
}
BENCHMARK(BM_Fw13Import)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Fw13BareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx;
        // Splitting is done while the timer is paused, but cutting out and converting the fields
        // below is timed.
        const QStringList lines = SplitImportLines(FileBytes(&fx.rows));
        state.ResumeTiming();
        sqlite3* h = fx.db.Handle();
        // One transaction spans the whole loop; without it SQLite would commit after each INSERT.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO WXObs (StationID, ObsDate, ObsType, SOW, Temp, RH, WDir, WS, "
                           "CORCT2, HourlyPrecip, SolarRadiation, Hour) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &stmt, nullptr);
        for (const QString& line : lines) {
            const QByteArray l = line.toLatin1();
            const QByteArray date = l.mid(9, 4) + '-' + l.mid(13, 2) + '-' + l.mid(15, 2) + ' ' + l.mid(17, 2) + ":00:00";
            sqlite3_bind_text(stmt, 1, "123456", -1, SQLITE_STATIC);
            // The date array dies at the end of each turn, so SQLite must take its own copy; the
            // literals can be bound without one.
            sqlite3_bind_text(stmt, 2, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, "R", -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 4, l.mid(22, 1).toInt());
            sqlite3_bind_int(stmt, 5, l.mid(23, 3).trimmed().toInt());
            sqlite3_bind_int(stmt, 6, l.mid(26, 3).trimmed().toInt());
            sqlite3_bind_int(stmt, 7, 1);
            sqlite3_bind_int(stmt, 8, l.mid(32, 3).trimmed().toInt());
            // Speed and direction are bound in the opposite order to the line: columns 29 to 31 go
            // to CORCT2, columns 32 to 34 to WS.
            sqlite3_bind_int(stmt, 9, l.mid(29, 3).trimmed().toInt());
            sqlite3_bind_double(stmt, 10, l.mid(51, 5).trimmed().toInt() / 1000.0);
            sqlite3_bind_int(stmt, 11, l.mid(64, 4).trimmed().toInt());
            sqlite3_bind_int(stmt, 12, l.mid(17, 2).toInt());
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.SetItemsProcessed(state.items_processed() + fx.rows);
    }
}
BENCHMARK(BM_Fw13BareInsert)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
