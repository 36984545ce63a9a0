#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"
#include "writer_lock_wait.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace setwriters {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// Installs a wait for locked names while it lives.
const char* const kNames[] = {"a.dbf", "a.prj", "a.shp", "a.shx"};

// What writer puts in the file name.
QByteArray ExportBytes(const char* writer, const char* name)
{
    return QByteArray(writer) + ' ' + name;
}

bool Export(const QTemporaryDir& dir, const char* writer, QString* reason)
{
    WholeFileSet set;
    for (const char* name : kNames)
        if (!set.Add(dir.filePath(QLatin1String(name)), ExportBytes(writer, name), reason))
            return false;
    return set.Commit(reason);
}

// The first writer's renames, counted; at the nth the second writer's whole
// export runs before it. The first writer's placement of a new file onto
// refusedName is refused.
const QTemporaryDir* g_dir = nullptr;
int g_stepsLeft = 0;
bool g_inSecond = false;
bool g_secondDone = false;
const char* g_refusedName = nullptr;

void MaybeRunSecond()
{
    if (g_inSecond || g_stepsLeft <= 0 || --g_stepsLeft > 0)
        return;
    g_inSecond = true;
    QString reason;
    g_secondDone = Export(*g_dir, "second", &reason);
    g_inSecond = false;
}

bool IsRefused(const char* from, const char* to)
{
    return !g_inSecond && g_refusedName && QFile::decodeName(from).endsWith(QLatin1String(".tmp")) &&
           QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String(g_refusedName);
}

int RenameBetweenWriters(const char* from, const char* to)
{
    MaybeRunSecond();
    if (IsRefused(from, to)) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

int RenameIfFreeBetweenWriters(const char* from, const char* to)
{
    MaybeRunSecond();
    if (IsRefused(from, to)) {
        errno = EACCES;
        return -1;
    }
    return RenameIfFreeThroughCalls(from, to);
}

// The second writer finds the folder held and gives up at once.
bool GiveUp(int)
{
    return false;
}

// Two programs export the same four files at the same moment: the second
// runs whole between any two renames of the first, while the first goes in
// or, refused at its last file, goes back. Whichever is told "done" last
// has every one of its files; when neither is, every old file is back; and
// nothing is left beside them.
TEST(WholeFileSetWriters, TheWriterToldDoneLastHasEveryFile)
{
    const ScopedFolderLockWait wait(GiveUp);
    for (const char* refused : {static_cast<const char*>(nullptr), "a.shx"}) {
        for (int step = 1; step <= 16; ++step) {
            SCOPED_TRACE(testing::Message() << (refused ? "first refused, " : "") << "second at step " << step);
            QTemporaryDir dir;
            for (const char* name : kNames)
                Put(dir.filePath(QLatin1String(name)), ExportBytes("old", name));
            g_dir = &dir;
            g_stepsLeft = step;
            g_secondDone = false;
            g_refusedName = refused;
            QString reason;
            bool firstDone = false;
            {
                ScopedCalls calls({.rename = RenameBetweenWriters, .renameIfFree = RenameIfFreeBetweenWriters});
                firstDone = Export(dir, "first", &reason);
            }
            if (refused) {
                EXPECT_FALSE(firstDone);
            }
            if (!firstDone) {
                EXPECT_FALSE(reason.isEmpty());
            }
            const char* winner = firstDone ? "first" : g_secondDone ? "second" : "old";
            for (const char* name : kNames)
                EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), ExportBytes(winner, name)) << name;
            EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.prj"),
                                                 QStringLiteral("a.shp"), QStringLiteral("a.shx")}));
        }
    }
}

// The nth sync of a set's list fails.
int g_listSyncsLeft = 0;

int ListSyncFails(int fd)
{
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    if (path.endsWith(QLatin1String(".set")) && --g_listSyncsLeft == 0) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// The list a recovery needs must last a power cut before anything is
// renamed on its word: a set whose list cannot be synced, when it is made or
// after any step it records, fails, says which file and why, and leaves
// every old file in place and nothing beside them.
TEST(WholeFileSetWriters, AListNotSyncedFailsTheSet)
{
    // The list is synced once made, then after each of two set-asides and
    // three placements.
    const struct
    {
        const char* name;
        int failedSync;
    } cases[] = {
        {"made", 1},
        {"the first set-aside", 2},
        {"the first placement", 4},
        {"the last placement", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString prj = dir.filePath(QStringLiteral("a.prj"));
        Put(dir.filePath(QStringLiteral("a.dbf")), "old dbf");
        Put(dir.filePath(QStringLiteral("a.shp")), "old shp");
        WholeFileSet set;
        QString reason;
        QString failed;
        ASSERT_TRUE(set.Add(prj, "new prj", &reason) && set.Add(dir.filePath(QStringLiteral("a.dbf")), "new dbf", &reason) &&
                    set.Add(dir.filePath(QStringLiteral("a.shp")), "new shp", &reason))
            << reason.toStdString();
        g_listSyncsLeft = c.failedSync;
        bool done = true;
        {
            ScopedCalls calls({.sync = ListSyncFails});
            done = set.Commit(&reason, &failed);
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EIO)));
        EXPECT_FALSE(failed.isEmpty());
        EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("old dbf"));
        EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("old shp"));
        EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
    }
}

} // namespace setwriters
