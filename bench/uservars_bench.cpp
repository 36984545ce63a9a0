// Importing 20 stations x 30 years of daily lines with three user variables,
// into an empty vtlUserVals and then again as updates, against a bare
// prepared INSERT (then UPDATE) loop of the same rows in one transaction.
#include "database/schema/UserVariableTables.h"
#include "platform/db/Database.h"
#include "platform/feedback/ProgressSink.h"
#include "stations/UserVars.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 20 stations of 10,957 days each make 219,140 lines.
constexpr int kStations = 20;
constexpr int kYears = 30;

QString MasterPath()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin/vantrel5.vtl"));
}

struct Line
{
    QString station;
    QString date;
    double v[3];
};

// Built once and shared, so the import file and the bare loops work from the same rows in the same
// order. The first call comes from a Fixture constructor, while timing is paused.
const std::vector<Line>& Lines()
{
    static const std::vector<Line> lines = [] {
        std::vector<Line> out;
        for (int s = 0; s < kStations; ++s) {
            const QString id = QStringLiteral("%1").arg(100001 + s);
            for (QDate d(1990, 1, 1); d < QDate(1990 + kYears, 1, 1); d = d.addDays(1)) {
                const int j = static_cast<int>(out.size());
                out.push_back({id, d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                               {j % 100 * 0.5, j % 37 * 1.25, j % 11 * 3.0}});
            }
        }
        return out;
    }();
    return lines;
}

// A complete project in its own folder. The benchmarks make a new one for each pass, since an
// import changes the table that the next pass must find empty.
struct Fixture
{
    QTemporaryDir dir;
    Database db;
    QString file;
    UserImportOptions opt;

    Fixture()
    {
        const QString project = dir.filePath(QStringLiteral("p.vtdb"));
        QFile::copy(MasterPath(), project);
        // The copy takes the master's permissions, so write access is set before the database is
        // opened.
        QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
        db.Open(project);
        // The two tables are created only where the copied master does not already have them.
        if (db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'vtlUserVars'"), {})
                .toInt() == 0)
            CreateUserVarsTable(db);
        if (db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'vtlUserVals'"), {})
                .toInt() == 0)
            CreateUserValsTable(db);
        std::vector<UserVarRow> rows;
        for (int i = 0; i < 3; ++i) {
            // NewUserVarRow is given the rows made so far, so they are added one at a time. The
            // bare statements rely on the three variables being stored in columns 1, 2 and 3.
            rows.push_back(NewUserVarRow(rows));
            rows.back().fullName = QStringLiteral("Var%1").arg(i);
        }
        SaveUserVars(db, rows, nullptr);

        file = dir.filePath(QStringLiteral("vals.txt"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray out;
        // Turns the stored date round to month/day/year. The second line reads
        // 100001,01/02/1990,0.5,1.25,3.
        for (const Line& l : Lines())
            out += QStringLiteral("%1,%2/%3/%4,%5,%6,%7\n")
                       .arg(l.station, l.date.mid(5, 2), l.date.mid(8, 2), l.date.left(4))
                       .arg(l.v[0])
                       .arg(l.v[1])
                       .arg(l.v[2])
                       .toLatin1();
        // f is local, so the file is flushed and closed when the constructor ends, before an
        // import can read it.
        f.write(out);
        opt.path = file;
        opt.delimiters = QStringLiteral(",");
        // Names the fields in the order in which each line was written.
        opt.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate"),
                                 QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    }

    void Import()
    {
        NullProgressSink sink;
        UserImportResult res;
        // A failed import throws, so it ends the run and is not reported as a fast result.
        if (!ImportUserValues(db, opt, nullptr, sink, res))
            throw std::runtime_error("import failed");
    }

    void BareInsert()
    {
        Transaction t(db);
        PreparedStatement ins(db, QStringLiteral("INSERT INTO vtlUserVals (StationID, ObsDate, [1], [2], "
                                                 "[3]) VALUES (?, ?, ?, ?, ?)"));
        for (const Line& l : Lines())
            ins.Execute({l.station, l.date, l.v[0], l.v[1], l.v[2]});
        t.Commit();
    }

    void BareUpdate()
    {
        Transaction t(db);
        PreparedStatement up(db, QStringLiteral("UPDATE vtlUserVals SET [1] = ?, [2] = ?, [3] = ? "
                                                "WHERE rowid = ?"));
        // Relies on BareInsert having filled an empty table in the order of Lines(), which makes
        // the first line rowid 1, the second rowid 2 and so on.
        qint64 rowid = 0;
        for (const Line& l : Lines())
            up.Execute({l.v[0], l.v[1], l.v[2], ++rowid});
        t.Commit();
    }
};

void BM_UserImportAppend(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        state.ResumeTiming();
        f.Import();
    }
    state.counters["rows"] = static_cast<double>(Lines().size());
}

void BM_BareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        state.ResumeTiming();
        f.BareInsert();
    }
}

void BM_UserImportUpdate(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        // The first import is not timed. It puts the rows in, so the timed second one meets the
        // same stations and dates again.
        f.Import();
        state.ResumeTiming();
        f.Import();
    }
}

void BM_BareUpdate(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        // Filled by BareInsert and not by Import, because BareUpdate counts on the rowids
        // following the order of Lines().
        f.BareInsert();
        state.ResumeTiming();
        f.BareUpdate();
    }
}

} // namespace

// Two passes are set by hand, as each also needs an untimed project to be built, which the library
// would not count when choosing a number.
BENCHMARK(BM_UserImportAppend)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UserImportUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);
