#include "open_fixture.h"

#include "platform/db/SqlLexer.h"
#include "platform/db/TextCollationUpgrade.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <map>

using namespace open_test;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Raw(Database& db, const char* sql)
{
    ASSERT_EQ(sqlite3_exec(db.Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db.Handle());
}

// Every table's rows by rowid, texts without trailing blanks: what a rewrite
// must keep.
std::map<QString, std::vector<QVariantList>> Dump(Database& db)
{
    std::map<QString, std::vector<QVariantList>> dump;
    for (const QVariantList& t :
         Rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                 "name NOT LIKE 'sqlite%' ORDER BY name"))) {
        const QString table = t[0].toString();
        std::vector<QVariantList> rows = Rows(
            db, QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(QuoteIdentifier(table)));
        for (QVariantList& row : rows)
            for (QVariant& v : row)
                if (v.typeId() == QMetaType::QString) {
                    QString s = v.toString();
                    while (s.endsWith(QLatin1Char(' ')))
                        s.chop(1);
                    v = s;
                }
        dump[table] = rows;
    }
    return dump;
}

// The schema as the file stores it.
std::vector<QVariantList> Schema(Database& db)
{
    return Rows(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
}

class OpenCollationTest : public OpenTest
{
protected:
    // A new project: a copy of the built master, with a station and its
    // weather.
    QString MakeNewProject(const QString& name)
    {
        const QString path = PathOf(name);
        EXPECT_TRUE(QFile::copy(MasterDatabasePath(master_test::BuiltProgramDir()), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO [WxStation] ([StationID],[Name]) VALUES (?, ?)"),
                      {QStringLiteral("452701"), QStringLiteral("Ridge")});
        db.ExecuteSQL(QStringLiteral("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType]) "
                                     "VALUES ('452701','2004-07-01 13:00:00','O')"));
        return path;
    }

    // The same written by an older build: text columns declared with the
    // program's own collation (unless oldSchema is false), and texts stored
    // padded.
    QString MakeOldProject(const QString& name, bool oldSchema = true)
    {
        const QString path = MakeNewProject(name);
        if (oldSchema) {
            Database db;
            db.Open(path);
            Raw(db, "PRAGMA writable_schema = ON");
            Raw(db, "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE NOCASE', "
                    "'COLLATE VTLTEXT') WHERE type = 'table'");
            Raw(db, "PRAGMA writable_schema = OFF");
        }
        Database db;
        db.Open(path);
        Raw(db, "REINDEX");
        Raw(db, "INSERT INTO WxStation (StationID, Name) VALUES ('021207', 'Valley    ')");
        Raw(db, "INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES "
                "('021207', '2004-07-02 13:00:00', 'O'), ('021207', '2004-07-03 13:00:00', 'R')");
        Raw(db, "UPDATE refState SET StateName = StateName || '   ' WHERE State = 'MT'");
        Raw(db, "DELETE FROM refState WHERE State = 'AL'"); // a gap in the rowids
        EXPECT_EQ(UsesOldTextCollation(db), oldSchema);
        return path;
    }

    bool Open(const QString& path)
    {
        CVantrelDoc doc(theApp.GetProjectHost());
        const bool opened = doc.OnOpenDocument(path);
        if (opened)
            doc.OnCloseDocument();
        return opened;
    }
};

// The sqlite3 shell's answers to a script on a file; empty with a failure
// when the shell reports an error.
QString Shell(const QString& file, const QString& script)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        ADD_FAILURE() << "the sqlite3 shell is missing: run tools/install-deps";
        return QString();
    }
    QProcess p;
    p.start(shell, {QStringLiteral("-bail"), file});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(-1));
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(OpenCollationTest, MasterAndNewProjectAnswerInAnySqliteTool)
{
    const QString master = MasterDatabasePath(master_test::BuiltProgramDir());
    const QString project = MakeNewProject(QStringLiteral("new.vtdb"));
    ASSERT_TRUE(Open(project)) << Shown();

    for (const QString& file : {master, project}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(Shell(file, QStringLiteral(".schema\n")).count(QLatin1String("VTLTEXT")), 0);
        // A filter without regard to case, a sort and a join on text columns,
        // answered as the program's own connection answers them.
        const QString filter = QStringLiteral("SELECT StateName FROM refState WHERE State = 'mt'");
        const QString sort =
            QStringLiteral("SELECT State FROM refState ORDER BY StateName DESC, State LIMIT 1");
        const QString join = QStringLiteral(
            "SELECT count(*) FROM refCounty c JOIN refState s ON c.State = lower(s.State)");
        Database db;
        db.Open(file);
        QStringList expected;
        for (const QString& sql : {filter, sort, join})
            expected << db.QueryValue(sql, {}).toString();
        EXPECT_EQ(expected[0], QStringLiteral("Montana"));
        EXPECT_NE(expected[2], QStringLiteral("0"));
        EXPECT_EQ(Shell(file, QStringList{filter, sort, join}.join(QLatin1String(";\n")) +
                                  QLatin1String(";\n")),
                  expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    EXPECT_EQ(Shell(project, QStringLiteral("SELECT Name FROM WxStation WHERE StationID = '452701';"
                                            "SELECT count(*) FROM WxStation s JOIN WXObs o ON "
                                            "o.StationID = s.StationID WHERE s.Name = 'RIDGE';")),
              QStringLiteral("Ridge\n1\n"));
}

TEST_F(OpenCollationTest, OldProjectIsRewrittenOnceKeepingEveryRow)
{
    // The same project in the plain schema, opened alike, shows what the
    // open itself writes: the rewrite must add nothing and lose nothing.
    const QString control = MakeOldProject(QStringLiteral("control.vtdb"), false);
    const QString path = MakeOldProject(QStringLiteral("old.vtdb"));
    const QByteArray original = Bytes(path);
    {
        Database db;
        db.Open(path);
        ASSERT_EQ(Dump(db)[QStringLiteral("WXObs")].size(), 3u);
    }

    ASSERT_TRUE(Open(control)) << Shown() << Joined(m_reports.texts);
    ASSERT_TRUE(Open(path)) << Shown() << Joined(m_reports.texts);
    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
    // The byte copy holds the file as it was.
    EXPECT_EQ(Bytes(PathOf(QStringLiteral("old_v3.vtdb"))), original);

    std::map<QString, std::vector<QVariantList>> expected;
    {
        Database db;
        db.Open(control);
        expected = Dump(db);
    }
    std::map<QString, std::vector<QVariantList>> after;
    std::vector<QVariantList> schema;
    {
        Database db;
        db.Open(path);
        EXPECT_FALSE(UsesOldTextCollation(db));
        EXPECT_EQ(Value(db, QStringLiteral("PRAGMA integrity_check")), QVariant("ok"));
        after = Dump(db);
        schema = Schema(db);
        EXPECT_EQ(Value(db, QStringLiteral("SELECT StateName FROM refState WHERE State = 'mt'")),
                  QVariant("Montana"));
        EXPECT_EQ(Value(db, QStringLiteral("SELECT Name FROM WxStation WHERE StationID = '021207'")),
                  QVariant("Valley"));
    }
    ASSERT_EQ(after.size(), expected.size());
    for (const auto& [table, rows] : expected)
        EXPECT_EQ(after[table], rows) << table.toStdString();

    // The next open finds nothing to rewrite and makes no second copy.
    ASSERT_TRUE(Open(path)) << Shown();
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("old_v3_2.vtdb"))));
    Database db;
    db.Open(path);
    EXPECT_EQ(Schema(db), schema);
    EXPECT_EQ(Dump(db), after);
}

TEST_F(OpenCollationTest, FailedRewriteLeavesTheFileByteIdentical)
{
    const QString path = MakeOldProject(QStringLiteral("old.vtdb"));
    {
        // The last table of the file stops its trimming: every table before
        // it has been rebuilt by then.
        Database db;
        db.Open(path);
        Raw(db, "INSERT INTO vtlBatchOptions (runDesc) VALUES ('padded   ')");
        Raw(db, "CREATE TRIGGER stop BEFORE UPDATE ON vtlBatchOptions BEGIN "
                "SELECT RAISE(ABORT, 'forced stop'); END");
    }
    const QByteArray original = Bytes(path);

    EXPECT_FALSE(Open(path));
    EXPECT_TRUE(Joined(m_reports.texts).find("forced stop") != std::string::npos)
        << Joined(m_reports.texts);
    EXPECT_EQ(Bytes(path), original);
}

} // namespace
