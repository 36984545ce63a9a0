#include "export_fixture.h"
#include "support/kill_child.h"
#include "write_steps.h"

#include "exchange/FireExport.h"
#include "platform/file/WholeFileCalls.h"
#include "support/folder_entries.h"

#include <QDir>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Steps of a write until the child kills itself: every sync, close and
// rename of the files it writes is one.
using writesteps::CloseThenStep;
using writesteps::g_stepsLeft;
using writesteps::RenameThenStep;
using writesteps::SyncThenStep;

class ShapefileKill : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        Transaction trans(m_db);
        for (int i = 0; i < 40; ++i)
            Insert("Fires", {{"FireNumber", QStringLiteral("K-%1").arg(i)},
                             {"FireName", QStringLiteral("Fire %1").arg(i)},
                             {"Latitude", 44.0 + i * 0.01},
                             {"Longitude", -112.0},
                             {"TotalAcres", 2.5 * i}});
        trans.Commit();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
    }

    bool Export()
    {
        const auto fires = OpenFires();
        FireExportChoices choices;
        choices.fields = {0, 1, 3, 4, 7, 8};
        QString error;
        return WriteFireShapefile(*fires, m_dir.filePath(QStringLiteral("out/fires.shp")), choices, nullptr,
                                  &error);
    }

    QStringList OutEntries() const
    {
        return folderentries::EntriesOf(m_dir.filePath(QStringLiteral("out")));
    }

    using Outcome = killchild::Outcome;

    // The export in a child process that kills itself at its nth step.
    Outcome ExportKilledAt(int n)
    {
        const pid_t pid = ::fork();
        if (pid < 0)
            return Outcome::Failed;
        if (pid == 0) {
            g_stepsLeft = n;
            SetWholeFileCalls({.sync = SyncThenStep, .close = CloseThenStep, .rename = RenameThenStep});
            ::_exit(Export() ? 0 : 1);
        }
        return killchild::WaitForChild(pid);
    }
};

} // namespace

// A shapefile export killed at one step after another of its writing: the
// next export into the folder removes what the killed one left, and the
// folder then holds the four files of the shapefile and nothing else.
TEST_F(ShapefileKill, KilledExportLeavesNothingAfterTheNextExport)
{
    ASSERT_TRUE(Export());
    const QStringList whole = OutEntries();
    ASSERT_EQ(whole, (QStringList{QStringLiteral("fires.dbf"), QStringLiteral("fires.prj"),
                                  QStringLiteral("fires.shp"), QStringLiteral("fires.shx")}));
    const QByteArray shapes = ReadAll(m_dir.filePath(QStringLiteral("out/fires.shp")));

    bool leftBehind = false;
    bool finished = false;
    for (int n = 1; !finished && n < 100; ++n) {
        SCOPED_TRACE(n);
        const Outcome outcome = ExportKilledAt(n);
        ASSERT_NE(outcome, Outcome::Failed);
        finished = outcome == Outcome::Finished;
        leftBehind = leftBehind || OutEntries() != whole;
        ASSERT_TRUE(Export());
        EXPECT_EQ(OutEntries(), whole);
        EXPECT_EQ(ReadAll(m_dir.filePath(QStringLiteral("out/fires.shp"))), shapes);
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(leftBehind); // the kills came while the files were written
}
