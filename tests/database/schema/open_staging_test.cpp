#include "open_fixture.h"

#include "database/schema/StagingTables.h"

using namespace open_test;

namespace {

// Staging tables live only inside an import's transaction: one found in the
// file is a leftover of a program that stopped, and the open drops it.
TEST_F(OpenTest, OpenDropsStagingTablesLeftBehind)
{
    const QString path = MakeCurrentFile();
    {
        Database db;
        db.Open(path);
        CreateTempWxTable(db);
        CreateTempFireTable(db);
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTempWx] ([StationID],[ObsDate]) VALUES (?,?)"),
                      {QStringLiteral("021207"), QStringLiteral("2004-07-01 13:00:00")});
        db.ExecuteSQL(QStringLiteral("CREATE VIEW vtlTempUser AS SELECT 1 AS a"));
    }
    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.OnOpenDocument(path)) << Shown();
    Database& db = *doc.m_pDatabase;
    EXPECT_FALSE(TableExists(db, QStringLiteral("vtlTempWx")));
    EXPECT_FALSE(TableExists(db, QStringLiteral("vtlTempFire")));
    // Only tables of those names: a view of the user's is left alone.
    EXPECT_EQ(Count(db, QStringLiteral("vtlTempUser")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("WXObs")), 2);
}

} // namespace
