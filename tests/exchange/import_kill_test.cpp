/*
 * Checks that five file importers are atomic when the process dies partway through. Each test
 * writes a small input file and hands KillAtEveryStep a function that runs one importer on a given
 * database and sink. That driver imports once undisturbed to learn the finished state, then forks
 * a child per step number, and the sink kills the child at that step. The parent dumps the project
 * the child left and compares it with the dumps taken before and after the undisturbed import.
 * Rows a test needs beforehand must go in through m_db first, because the driver closes it and
 * copies the file.
 */
#include "import_fixture.h"

#include "exchange/Fw21Import.h"
#include "exchange/FwxImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

using importtest::Fw13Line;

namespace {

// Kills its own process at its n-th step: every progress, text and cancel
// switch of an import is a boundary between two of its steps.
class KillingSink : public NullProgressSink
{
public:
    explicit KillingSink(int at) : m_at(at) {}
    void SetProgress(int) override { Step(); }
    void SetText(const QString&) override { Step(); }
    void EnableCancel(bool) override { Step(); }

private:
    // The three callbacks share one count, starting at 1. SIGKILL cannot be caught, so no
    // destructor, rollback or stream flush runs in the child, just as in a sudden crash. When the
    // import has fewer than m_at steps, nothing is killed and it runs to its end.
    void Step()
    {
        if (++m_steps == m_at)
            ::kill(::getpid(), SIGKILL);
    }
    int m_at;
    int m_steps = 0;
};

// An import of a file run on a copy of the project in a child process
// killed at each step in turn: the copy then holds the file wholly or not
// at all, daily flags and state of weather included, and no staging table.
class ImportKill : public importtest::ImportDb
{
protected:
    using Import = std::function<void(Database&, ProgressSink&)>;

    QString Copy(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        // QFile::copy refuses to overwrite, and killed.vtdb is reused for every step, so the
        // previous copy has to go first. On the first call there is nothing to remove, and the
        // result is ignored.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(m_pristine, path));
        return path;
    }

    // Tables, and the rows an import writes, of a project file.
    static std::string Dump(const QString& path)
    {
        Database db;
        db.Open(path);
        std::string out;
        // The integrity check makes a damaged file differ from both reference dumps, and the
        // sorted table list does the same for a leftover staging table. The ORDER BY clauses keep
        // the text comparable between runs.
        for (const char* sql :
             {"PRAGMA integrity_check",
              "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
              "ORDER BY name)",
              "SELECT * FROM WxStation ORDER BY StationID", "SELECT * FROM WXObs ORDER BY StationID, ObsDate",
              "SELECT * FROM Fires ORDER BY rowid", "SELECT * FROM FireUnits ORDER BY rowid",
              "SELECT * FROM FireSubunits ORDER BY rowid"}) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db.Handle(), sql, -1, &stmt, nullptr);
            // A statement that fails to prepare stays null and adds no rows, so its section is
            // just the separator.
            while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const unsigned char* v = sqlite3_column_text(stmt, i);
                    out += v ? reinterpret_cast<const char*>(v) : "NULL";
                    out += '|';
                }
                out += '\n';
            }
            sqlite3_finalize(stmt);
            out += "--\n";
        }
        return out;
    }

    // minKills: the steps the import has at least before its end.
    void KillAtEveryStep(const Import& import, int minKills = 3)
    {
        // The copies must hold whatever the test inserted through m_db, and an SQLite connection
        // must not be carried across a fork. m_db stays closed afterwards.
        m_db.Close();
        m_pristine = m_dir.filePath(QStringLiteral("pristine.vtdb"));
        ASSERT_TRUE(QFile::copy(m_dir.filePath(QStringLiteral("project.vtdb")), m_pristine));
        const std::string before = Dump(m_pristine);
        const QString whole = Copy(QStringLiteral("whole.vtdb"));
        {
            // The block destroys this connection before Dump opens the same file.
            Database db;
            db.Open(whole);
            NullProgressSink sink;
            import(db, sink);
        }
        const std::string after = Dump(whole);
        // If the import wrote nothing, both reference dumps would be equal and the checks below
        // would prove nothing.
        ASSERT_NE(after, before);

        bool finished = false;
        int killed = 0;
        // An import with 5 steps is killed for at = 1 to 5 and finishes at 6, leaving killed at 5.
        // The bound of 10000 ends the loop if no run ever finishes, and the check on finished then
        // fails.
        for (int at = 1; !finished && at < 10000; ++at) {
            const QString path = Copy(QStringLiteral("killed.vtdb"));
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // The child opens its own connection after the fork, so none is shared with the
                // parent.
                Database db;
                db.Open(path);
                KillingSink sink(at);
                import(db, sink);
                // Closed by hand because _exit runs no destructors. That also keeps the child from
                // deleting the temporary folder the parent still uses.
                db.Close();
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (WIFSIGNALED(status)) {
                // Any other signal, such as one from a crash or an abort in the importer, is a
                // failure and not a planned kill.
                ASSERT_EQ(WTERMSIG(status), SIGKILL);
                ++killed;
            } else {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                finished = true;
            }
            // A kill before the import's commit should leave the old state, one after it the new
            // state, so either is accepted for a killed child. A finished child must match the
            // undisturbed import.
            const std::string state = Dump(path);
            if (finished)
                EXPECT_EQ(state, after);
            else
                EXPECT_TRUE(state == before || state == after) << "killed at step " << at << ":\n" << state;
        }
        EXPECT_TRUE(finished);
        EXPECT_GE(killed, minKills);
    }

    // Set by KillAtEveryStep before its first call to Copy, which reads it.
    QString m_pristine;
};

TEST_F(ImportKill, Fw13FileIsWhollyThereOrNotAtAll)
{
    std::vector<Fw13Line> lines;
    // Two stations, three days and three hours give 18 records, the first dated 2020070112.
    for (const char* id : {"123456", "234567"})
        for (int day = 1; day <= 3; ++day)
            for (const char* hour : {"12", "13", "14"})
                lines.push_back(Fw13Line(id, "202007" + std::string(day < 10 ? "0" : "") + std::to_string(day) + hour,
                                         'R', '3')
                                    .Put(23, "1")
                                    .Put(24, " 75")
                                    .Put(27, " 30")
                                    .Put(52, "  010"));
    const QString file = WriteLines("k.fw13", lines);
    // No answers are scripted, so the chooser returns First each time and the undisturbed run and
    // every child take the same path.
    importtest::ScriptedChooser* chooser = &m_chooser;
    KillAtEveryStep([&](Database& db, ProgressSink& sink) {
        // Opened inside the function, so each run has its own log stream and the fixture's m_log
        // is left alone.
        FILE* log = std::fopen("/dev/null", "w");
        WxImportContext ctx;
        ctx.pDb = &db;
        ctx.pLog = log;
        ctx.pSink = &sink;
        ctx.pChooser = chooser;
        ImportFw13File(ctx, file);
        std::fclose(log);
    });
}

TEST_F(ImportKill, Fw21FileIsWhollyThereOrNotAtAll)
{
    // Inserted before KillAtEveryStep, so every copy of the project already has the station named
    // in job.stationID.
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, RegSchedObs, TimeZoneOffset) "
                        "VALUES ('100001', 'Alpha', 14, -7)"));
    std::string body = "DateTime,Temperature(F),RelativeHumidity(%),Precipitation(in),WindSpeed(mph),"
                       "WindAzimuth(degrees),SolarRadiation(W/m2),SnowFlag,GustSpeed(mph),GustAzimuth(degrees)\n";
    // Twelve hourly lines, with both gust fields left empty.
    for (int day = 1; day <= 3; ++day)
        for (int hour = 12; hour <= 15; ++hour)
            body += "2020-07-0" + std::to_string(day) + "T" + std::to_string(hour) + ":00:00Z,75,30,0.01,5,90,100,0,,\n";
    const QString file = WriteFile("k.fw21", QByteArray::fromStdString(body));
    KillAtEveryStep([&](Database& db, ProgressSink& sink) {
        FILE* log = std::fopen("/dev/null", "w");
        Fw21ImportJob job;
        job.pDb = &db;
        job.pLog = log;
        job.path = file;
        job.stationID = QStringLiteral("100001");
        ImportFw21File(job, sink);
        std::fclose(log);
    });
}

TEST_F(ImportKill, FwxFileIsWhollyThereOrNotAtAll)
{
    std::string body;
    for (const char* id : {"123456", "234567"})
        for (int day = 1; day <= 4; ++day) {
            std::string line(64, ' ');
            line.replace(0, 6, id);
            line.replace(6, 6, "20070" + std::to_string(day));
            // Offset 13 is column 14 counted from one, the temperature field of the 64-column
            // line.
            line.replace(13, 3, " 75");
            body += line + "\r\n";
        }
    const QString file = WriteFile("k.fwx", QByteArray::fromStdString(body));
    importtest::ScriptedChooser* chooser = &m_chooser;
    KillAtEveryStep([&](Database& db, ProgressSink& sink) {
        FILE* log = std::fopen("/dev/null", "w");
        WxImportContext ctx;
        ctx.pDb = &db;
        ctx.pLog = log;
        ctx.pSink = &sink;
        ctx.pChooser = chooser;
        ImportFwxFile(ctx, file);
        std::fclose(log);
    });
}

TEST_F(ImportKill, GenericWeatherFileIsWhollyThereOrNotAtAll)
{
    const QString file = WriteFile("k.csv", "123456,7/15/2005,13:00,70,30,1\n"
                                             "123456,7/16/2005,13:00,71,28,0\n"
                                             "234567,7/15/2005,14:00,65,40,2\n");
    KillAtEveryStep([&](Database& db, ProgressSink& sink) {
        FILE* log = std::fopen("/dev/null", "w");
        GenericWxJob job;
        job.pDb = &db;
        job.pLog = log;
        job.path = file;
        // The file has no header line, so this list tells the reader what each column holds, in
        // file order.
        job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxTemp, kWxRH, kWxSOW};
        ImportGenericWxFile(job, sink);
        std::fclose(log);
    });
}

TEST_F(ImportKill, GenericFireFileIsWhollyThereOrNotAtAll)
{
    // Clears the fires already in the project, so the dumps show just the imported ones.
    Exec(QStringLiteral("DELETE FROM Fires"));
    Exec(QStringLiteral("INSERT INTO FireRegions VALUES (900, 1, '05 Pacific')"));
    // The first and third fires share region, unit and subunit, while the second names another
    // unit and subunit. Blank times, coordinates and a blank name are covered too.
    const QString file = WriteFile("k.csv", "05,7,1,A1,7/15/2005,09:30,1.5,1,Ridge,44.5,-120\n"
                                             "05,8,2,A2,7/16/2005,,3,2,Creek,,\n"
                                             "05,7,1,A3,7/17/2005,,1,1,,,\n");
    // At least two kills are asked for here, instead of the default three.
    KillAtEveryStep([&](Database& db, ProgressSink& sink) {
        FILE* log = std::fopen("/dev/null", "w");
        GenericFireJob job;
        job.pDb = &db;
        job.pLog = log;
        job.path = file;
        job.agencyId = 1;
        job.layout.fields = {kFireRegion, kFireUnit, kFireSubunit, kFireNumber, kFireDiscoveryDate,
                             kFireDiscoveryTime, kFireTotalAcres, kFireCause, kFireName, kFireLatitude,
                             kFireLongitude};
        ImportGenericFireFile(job, sink);
        std::fclose(log);
    }, 2);
}

} // namespace
