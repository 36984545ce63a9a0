/*
 * Drives the import dialog against a project database and checks what is stored, counted and
 * logged when an import cannot finish. Two tests cap the file size so that the import fails,
 * compare the project's row counts before and after, then lift the cap and run the same import
 * again on the same connection. A trace of BEGIN and SAVEPOINT statements shows whether that
 * second run opened a transaction of its own. The other two cover a staging table that cannot be
 * made and the counts of a two-file import.
 */
#include "shell/CVantrelApp.h"
#include "import_dialog_fixture.h"

#include "support/file_size_limit.h"

#include "exchange/GenericFireImport.h"
#include "exchange/GenericImportFormat.h"
#include "exchange/ui/CImportDialog.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using importtest::OnNextModal;

// An FWX line: 64 blank columns, the station id and the date put in.
std::string FwxLine(const std::string& id, const std::string& yymmdd)
{
    std::string s(64, ' ');
    s.replace(0, id.size(), id);
    // The date goes right after a six-character id: "333333" and "100701" give "333333100701" and
    // 52 blanks. Each replacement swaps equal lengths, so the line stays 64 long; a longer id
    // would be partly overwritten here.
    s.replace(6, yymmdd.size(), yymmdd);
    return s;
}

// The transaction statements the project's connection runs, from any thread.
class TransactionTrace
{
public:
    explicit TransactionTrace(sqlite3* db) : m_db(db)
    {
        // SQLite keeps one trace callback per connection and holds this raw pointer, so the object
        // must stay where it is and be destroyed before the connection closes.
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &TransactionTrace::Seen, this);
    }
    ~TransactionTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    // A copy's destructor would switch off the trace the first object still relies on.
    TransactionTrace(const TransactionTrace&) = delete;
    TransactionTrace& operator=(const TransactionTrace&) = delete;

    std::string First()
    {
        std::lock_guard lock(m_mutex);
        // Empty when no transaction was started, so a comparison with "BEGIN IMMEDIATE" fails
        // plainly.
        return m_seen.empty() ? std::string() : m_seen.front();
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_seen.clear();
    }

private:
    static int Seen(unsigned, void* self, void*, void* sql)
    {
        auto* t = static_cast<TransactionTrace*>(self);
        const std::string text(static_cast<const char*>(sql));
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Savepoints are kept too: an import nested in a transaction left open would
        // show one first, with no BEGIN ahead of it.
        if (text.rfind("BEGIN", 0) == 0 || text.rfind("SAVEPOINT", 0) == 0) {
            // SQLite calls this on whichever thread runs the statement, while the test reads the
            // list from its own.
            std::lock_guard lock(t->m_mutex);
            t->m_seen.push_back(text);
        }
        return 0;
    }
    sqlite3* m_db;
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
};

class RefusedImport : public importtest::ImportDialogDb
{
protected:
    Database& Db() { return *m_doc.m_pDatabase; }
    std::string DocQuery(const QString& sql) { return Db().QueryValue(sql, {}).toString().toStdString(); }
    // What an import may change, and any staging table left behind.
    std::string State()
    {
        // Gives one string to compare, such as "0|0|0|0|0". It is read on the import's own
        // connection, so rows sitting in an uncommitted transaction would be counted as well.
        return DocQuery(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM WXObs) || '|' || (SELECT COUNT(*) FROM WxStation) || '|' || "
            "(SELECT COUNT(*) FROM Fires) || '|' || (SELECT COUNT(*) FROM FireUnits) || '|' || "
            "(SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'vtlTemp%')"));
    }
    // Runs command with the completion box answered; its text.
    QString RunCommand(const std::function<void()>& command)
    {
        QString shown;
        // Set before command runs, because the box opens inside command and blocks there until it
        // is answered. The handler writes to a local by reference, so it has to fire before this
        // function returns; if no box comes, the text stays empty.
        OnNextModal(
            [&](QWidget* w) {
                shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
                static_cast<QDialog*>(w)->reject(); // keeps the log
            },
            QStringLiteral("1320"));
        command();
        return shown;
    }
    // The newest import log.
    QString LastLog()
    {
        const QStringList logs =
            QDir(m_dir.path()).entryList({QStringLiteral("VTL*")}, QDir::Files, QDir::Time);
        // QDir::Time puts the newest first. With no log the result is empty, which satisfies the
        // tests' "does not contain" checks, so they pair them with a check for text that must be
        // there.
        if (logs.isEmpty())
            return QString();
        QFile f(m_dir.filePath(logs.first()));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Room for the project to grow by only a little.
    rlim_t LittleRoom() { return static_cast<rlim_t>(QFileInfo(Db().GetDatabaseName()).size() + 64 * 1024); }
};

// A whole FW13 file the disk refuses at its commit: the summary counts
// nothing, the project is as it was, and the connection is out of its
// transaction, so the next import starts one of its own.
TEST_F(RefusedImport, Fw13ImportOnAFullDiskStoresAndCountsNothing)
{
    std::vector<importtest::Fw13Line> lines;
    for (int year = 2001; year <= 2012; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 28; ++day) {
                // Ten digits and the terminator, as in "2001010113". Days stop at 28 so that every
                // month has them, giving 12 * 12 * 28 = 4032 records.
                char when[11];
                std::snprintf(when, sizeof when, "%04d%02d%02d13", year, month, day);
                lines.emplace_back("333333", when);
            }
    m_files = WriteLines("big.fw13", lines);
    const std::string before = State();
    CImportDialog dlg(nullptr, &m_doc);
    TransactionTrace trace(Db().Handle());

    m_prompt.Answer(IDNO);
    QString shown;
    {
        // The limit ends with this block, before the state is read and before the second import,
        // which needs the room.
        const FileSizeLimit limit(LittleRoom());
        shown = RunCommand([&] { dlg.OnFw13Files(); });
    }
    EXPECT_EQ(shown.toStdString(), "Import Complete.\n1 errors were encountered.\nNothing was imported.\n"
                                   "Check log file for Hourly Precip calculation notes.");
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(Db().InTransaction());
    const QString log = LastLog();
    EXPECT_TRUE(log.contains(QStringLiteral("File %1 was not imported.\n").arg(m_files))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Processed "))) << log.toStdString();

    // Drops what the refused run recorded, so First() speaks for the second import alone.
    trace.Clear();
    m_prompt.Answer(IDNO);
    shown = RunCommand([&] { dlg.OnFw13Files(); });
    EXPECT_EQ(trace.First(), "BEGIN IMMEDIATE");
    EXPECT_EQ(shown.toStdString(), "Import Complete.\n0 errors were encountered.\nRecords imported: " +
                                       std::to_string(lines.size()) +
                                       "\nCheck log file for Hourly Precip calculation notes.");
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT COUNT(*) FROM WXObs")), std::to_string(lines.size()));
    EXPECT_FALSE(Db().InTransaction());
}

// The same for a generic fire file, whose dialog is driven as a user would.
TEST_F(RefusedImport, GenericFireImportOnAFullDiskStoresAndCountsNothing)
{
    Exec(QStringLiteral("INSERT INTO FireAgency VALUES (8, 'Own Agency', 0)"));
    Exec(QStringLiteral("INSERT INTO FireRegions VALUES (80, 8, 'North')"));
    GenericLayout layout;
    // Same order as the columns of the lines built below; row 10 reads
    // "North,U3,F10,7/15/2005,1.5,1," and then the name.
    layout.fields = {kFireRegion, kFireUnit, kFireNumber, kFireDiscoveryDate, kFireTotalAcres, kFireCause, kFireName};
    SaveGenericFireLayout(*m_doc.m_pDatabase, 8, layout);
    QByteArray text;
    const int fires = 4000;
    // The text comes to more than 250,000 bytes. It names seven units, U0 to U6, that are not set
    // up beforehand, and a different fire number on each line.
    for (int i = 0; i < fires; ++i)
        text += QStringLiteral("North,U%1,F%2,7/15/2005,1.5,1,A fire with a name of some length\n")
                    .arg(i % 7)
                    .arg(i)
                    .toUtf8();
    m_files = WriteFile("fires.csv", text);
    const std::string before = State();
    CImportDialog dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    // findData gives -1 for an agency that is not listed, which clears the choice; the assertion
    // below then stops the test before anything is imported.
    dlg.m_wndAgency->setCurrentIndex(dlg.m_wndAgency->findData(QVariant::fromValue<qlonglong>(8)));
    ASSERT_EQ(dlg.SelectedAgency(), 8);
    TransactionTrace trace(Db().Handle());
    // "Import Fire Data" in the per-file dialog, then the completion box.
    const auto runImport = [&] {
        // One OnGenericFire call opens both boxes, so both handlers must be waiting before it
        // starts, and each run has to set them again.
        OnNextModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("1496"))->click(); },
                    QStringLiteral("1496"));
        return RunCommand([&] { dlg.OnGenericFire(); });
    };

    QString shown;
    {
        const FileSizeLimit limit(LittleRoom());
        shown = runImport();
    }
    EXPECT_EQ(shown.toStdString(), "Import Complete.\n1 errors were encountered.\nNothing was imported.");
    EXPECT_EQ(State(), before); // the units the file named are gone too
    EXPECT_FALSE(Db().InTransaction());
    const QString log = LastLog();
    EXPECT_TRUE(log.contains(QStringLiteral("File %1 was not imported.\n").arg(m_files))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Processed "))) << log.toStdString();

    trace.Clear();
    shown = runImport();
    EXPECT_EQ(trace.First(), "BEGIN IMMEDIATE");
    EXPECT_EQ(shown.toStdString(),
              "Import Complete.\n0 errors were encountered.\nRecords imported: " + std::to_string(fires));
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT COUNT(*) FROM Fires WHERE AgencyID = 8")), std::to_string(fires));
}

// A staging table that cannot be made (a broken view holds its name) stops
// the weather import at once: one error in the log, no message box, and
// nothing stored.
TEST_F(RefusedImport, StagingTableThatCannotBeMadeStopsTheImportWithOneError)
{
    // Tables and views share one set of names in SQLite, so the view keeps a table called
    // vtlTempWx from being made. With its source table dropped, reading through the view fails as
    // well.
    Exec(QStringLiteral("CREATE TABLE [gone] ([a] INTEGER)"));
    Exec(QStringLiteral("CREATE VIEW vtlTempWx AS SELECT a FROM gone"));
    Exec(QStringLiteral("DROP TABLE [gone]"));
    const struct
    {
        const char* name;
        QByteArray file;
        // Whether the command puts a question first, which needs an answer queued and counts as
        // one shown prompt.
        bool bAsksOverwrite;
        std::function<void(CImportDialog&)> command;
        const char* shown;
    } cases[] = {
        {"a.fw13", QByteArray::fromStdString(importtest::Fw13Line("333333", "2010070113").Str() + "\r\n"), true,
         [](CImportDialog& d) { d.OnFw13Files(); },
         "Import Complete.\n1 errors were encountered.\nNothing was imported.\n"
         "Check log file for Hourly Precip calculation notes."},
        {"a.fwx", QByteArray::fromStdString(FwxLine("333333", "100701") + "\r\n"), false,
         [](CImportDialog& d) { d.OnImportFwx(); }, "Import Complete.\n1 errors were encountered.\nNothing was imported."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_files = WriteFile(c.name, c.file);
        // Old logs go first, so LastLog() cannot pick up the previous case's log when the file
        // times are too close to tell apart.
        for (const QString& old : QDir(m_dir.path()).entryList({QStringLiteral("VTL*")}))
            QFile::remove(m_dir.filePath(old));
        m_prompt.m_shown.clear();
        if (c.bAsksOverwrite)
            m_prompt.Answer(IDNO);
        CImportDialog dlg(nullptr, &m_doc);
        const QString shown = RunCommand([&] { c.command(dlg); });
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(m_prompt.m_shown.size(), c.bAsksOverwrite ? 1u : 0u); // no box but the question
        const QString log = LastLog();
        EXPECT_EQ(log.count(QStringLiteral("\tError: ")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("vtlTempWx"))) << log.toStdString();
        // "no such table" is what SQLite reports on reading the broken view, so finding it would
        // mean the import went on after the staging table failed.
        EXPECT_FALSE(log.contains(QStringLiteral("no such table"))) << log.toStdString();
        EXPECT_EQ(DocQuery(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");
        EXPECT_EQ(DocQuery(QStringLiteral("SELECT COUNT(*) FROM WxStation")), "0");
        EXPECT_FALSE(Db().InTransaction());
    }
}

// Two FWX files: the total, and each file's own count as it was read.
TEST_F(RefusedImport, FwxFilesGiveTheTotalAndEachFilesCount)
{
    const QString a = WriteFile("a.fwx", QByteArray::fromStdString(FwxLine("111111", "100701") + "\r\n" +
                                                                    FwxLine("111111", "100702") + "\r\n" +
                                                                    FwxLine("111111", "100703") + "\r\n"));
    // The second line has six blanks for its id, which keeps the date in its columns but names no
    // station. It is the one error; the total is 3 + 1 = 4.
    const QString b = WriteFile("b.fwx", QByteArray::fromStdString(FwxLine("222222", "100701") + "\r\n" +
                                                                    FwxLine("      ", "100702") + "\r\n"));
    m_files = a + QLatin1Char('\n') + b;
    CImportDialog dlg(nullptr, &m_doc);
    const QString shown = RunCommand([&] { dlg.OnImportFwx(); });
    // Both files come from a single file request, their paths joined by a line break.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].strDefExt.toStdString(), "fwx");
    EXPECT_EQ(shown.toStdString(), "Import Complete.\n1 errors were encountered.\nRecords imported: 4\n"
                                   "   a.fwx: 3\n   b.fwx: 1");
    // Folds the rows into one "station:count" list, ordered by station, so a record stored under a
    // wrong or blank station would show.
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT group_concat(n) FROM (SELECT StationID || ':' || COUNT(*) AS n "
                                      "FROM WXObs GROUP BY StationID ORDER BY StationID)")),
              "111111:3,222222:1");
}

} // namespace
