#include "master_support.h"

#include "database/CClimateSet.h"
#include "database/ValueFilter.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A new project: a copy of the built master.
void OpenNewProject(const QTemporaryDir& dir, Database& db)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("new.vtdb"));
    ASSERT_TRUE(QFile::copy(QDir(master_test::BuiltProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db.Open(path);
}

} // namespace

// None of a new project's variables filters a value out of the graphs, and
// each says so by an empty Filter Value.
TEST(FilterValue, ANewProjectFiltersNothing)
{
    QTemporaryDir dir;
    Database db;
    OpenNewProject(dir, db);
    CClimateSet row(&db);
    row.Open();
    int rows = 0;
    for (; !row.IsEOF(); row.MoveNext(), ++rows) {
        SCOPED_TRACE(row.m_VariableName.toStdString());
        EXPECT_TRUE(row.IsFieldNull(&row.m_FilterValue));
        const ValueFilter filter = FilterOf(row);
        EXPECT_FALSE(filter.IsSet());
        for (double v : {-40.0, -1.0, 0.0, 3.0, 100.0})
            EXPECT_FALSE(filter.LeavesOut(v)) << v;
    }
    EXPECT_GT(rows, 0);
}

// What a stored Filter Value leaves out. The -1 that every row of an older
// project (and of its saved runs) was given leaves out nothing, in either
// direction, as an empty value does.
TEST(FilterValue, StoredValuesAndWhatTheyLeaveOut)
{
    QTemporaryDir dir;
    Database db;
    OpenNewProject(dir, db);
    const struct
    {
        const char* name;
        int cp1, cp2;
        QVariant stored;
        std::vector<double> leftOut, kept;
    } cases[] = {
        {"empty, low is severe", 10, 3, QVariant(), {}, {-5, 0, 3, 99}},
        {"old default, low is severe", 10, 3, -1.0, {}, {-5, -1, 0, 3, 99}},
        {"old default, high is severe", 90, 97, -1.0, {}, {-30, -1, 0, 40}},
        {"zero, high is severe", 90, 97, 0.0, {-2, 0}, {0.5, 40}},
        {"a limit, low is severe", 10, 3, 12.5, {12.5, 30}, {0, 12}},
        {"below the old default", 90, 97, -1.5, {-1.5, -20}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [CriticalPercentile] = ?, "
                                     "[CriticalPercentile2] = ?, [FilterValue] = ? WHERE [VarID] = 1"),
                      {c.cp1, c.cp2, c.stored});
        CClimateSet row(&db);
        row.m_strFilter = QStringLiteral("[VarID] = 1");
        row.Open();
        ASSERT_FALSE(row.IsEOF());
        const ValueFilter filter = FilterOf(row);
        EXPECT_EQ(filter.IsSet(), !c.leftOut.empty());
        for (double v : c.leftOut)
            EXPECT_TRUE(filter.LeavesOut(v)) << v;
        for (double v : c.kept)
            EXPECT_FALSE(filter.LeavesOut(v)) << v;
    }
}
