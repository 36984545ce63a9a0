// The DDL translator: any statement text either runs or fails with a
// database error; nothing else may happen.

#include "fuzz/harness_support.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <QString>

#include <unistd.h>

namespace {

// A few tables of the kinds the program's statements work on.
void MakeTables(Database& db)
{
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [WXObs] ([StationID] CHAR(6), [ObsDate] DATETIME, "
                                 "[ObsType] CHAR(1), [Temp] INTEGER, [PPTAMT] REAL)"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [WXObs] VALUES ('021207', '2004-07-01 13:00:00', "
                                 "'O', 85, 0.1)"));
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [vtlDescription] ([Description] CHAR(255), "
                                 "[StartYear] INTEGER, [Use78] YESNO NOT NULL)"));
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [Fire] ([FireID] INTEGER, [Year] CHAR(4))"));
    db.ExecuteSQL(QStringLiteral("CREATE INDEX iyear ON Fire (Year)"));
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [vtlRuns] ([runID] INTEGER, [Name] MEMO)"));
    db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlRuns] ADD CONSTRAINT PrimaryKey PRIMARY KEY "
                                 "([runID])"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A statement may name files (ATTACH, VACUUM INTO): keep them in the
    // scratch folder.
    static const bool inScratch = chdir(fuzz::Folder().c_str()) == 0;
    if (!inScratch)
        fuzz::Fail("no scratch folder");
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                          static_cast<qsizetype>(size));
    Database db;
    db.Open(QStringLiteral(":memory:"), Database::OpenMode::Create);
    MakeTables(db);
    try {
        db.ExecuteSQL(sql);
    } catch (const DbException&) {
        // A refused statement is an answer.
    }
    // The connection still works after whatever the statement did.
    try {
        db.ExecuteSQL(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbException&) {
        fuzz::Fail("the connection broke");
    }
    return 0;
}
