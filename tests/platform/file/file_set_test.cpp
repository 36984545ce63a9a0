#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"

#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/file_size_limit.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace filesettest {

using filecalls::FailingSync;
using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// The rename of a new file onto the target of this name is refused.
QString g_refusedTarget;

int RefuseOneTarget(const char* from, const char* to)
{
    if (QFileInfo(QFile::decodeName(to)).fileName() == g_refusedTarget &&
        QFile::decodeName(from).endsWith(QLatin1String(".tmp"))) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

// The nth sync of a folder fails.
int g_folderSyncsLeft = 0;

int FailingFolderSync(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && --g_folderSyncsLeft == 0) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// The nth rename of an old file to its set-aside name is refused.
int g_setAsidesLeft = 0;

int RefuseNthSetAside(const char* from, const char* to)
{
    if (QFile::decodeName(to).endsWith(QLatin1String(".old")) && --g_setAsidesLeft == 0) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

// A failed Add fails the set for good: a later Add is refused and the
// commit puts nothing in place, not even the files added before or after.
TEST(WholeFileSet, AFailedAddIsNotForgotten)
{
    enum class Failure { MissingFolder, RefusedWrite, FailedSync };
    const struct
    {
        const char* name;
        Failure failure;
    } cases[] = {
        {"a missing folder", Failure::MissingFolder},
        {"a refused write", Failure::RefusedWrite},
        {"a failed sync", Failure::FailedSync},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("a.dbf"));
        const QString last = dir.filePath(QStringLiteral("a.shp"));
        Put(first, "old first");
        WholeFileSet set;
        QString reason;
        ASSERT_TRUE(set.Add(first, "new first", &reason)) << reason.toStdString();
        {
            std::optional<FileSizeLimit> limit;
            std::optional<ScopedCalls> calls;
            QString bad = dir.filePath(QStringLiteral("a.shx"));
            if (c.failure == Failure::MissingFolder)
                bad = dir.filePath(QStringLiteral("gone/a.shx"));
            else if (c.failure == Failure::RefusedWrite)
                limit.emplace(4096);
            else
                calls.emplace(WholeFileCalls{.sync = FailingSync});
            EXPECT_FALSE(set.Add(bad, QByteArray(8192, 'x'), &reason));
        }
        EXPECT_FALSE(set.Add(last, "new last", &reason));
        EXPECT_FALSE(set.Commit(&reason));
        EXPECT_EQ(Content(first), QByteArray("old first"));
        EXPECT_EQ(EntriesOf(dir), QStringList{QStringLiteral("a.dbf")});
    }
}

// A set whose rename into place is refused part-way, or whose folder
// cannot be synced, is all old again: the files put in place go back to
// their old content, a file that was not there is not there, and nothing
// is left beside them. Without a refusal it is all new.
TEST(WholeFileSet, ARefusedStepLeavesTheSetAllOld)
{
    const struct
    {
        const char* name;
        const char* refusedTarget;
        int failedFolderSync; // 1: before anything is renamed; 2: after
    } cases[] = {
        {"nothing refused", "", 0},
        {"the first, a new file", "a.dbf", 0},
        {"the second", "a.shx", 0},
        {"the last", "a.shp", 0},
        {"the folder before the renames", "", 1},
        {"the folder after the renames", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString dbf = dir.filePath(QStringLiteral("a.dbf"));
        const QString shx = dir.filePath(QStringLiteral("a.shx"));
        const QString shp = dir.filePath(QStringLiteral("a.shp"));
        Put(shx, "old shx");
        Put(shp, "old shp");
        g_refusedTarget = QLatin1String(c.refusedTarget);
        g_folderSyncsLeft = c.failedFolderSync;
        WholeFileSet set;
        QString reason;
        QString failed;
        bool done = false;
        {
            ScopedCalls calls({.sync = c.failedFolderSync ? FailingFolderSync : nullptr, .rename = RefuseOneTarget});
            done = set.Add(dbf, "new dbf", &reason) && set.Add(shx, "new shx", &reason) &&
                   set.Add(shp, "new shp", &reason) && set.Commit(&reason, &failed);
        }
        const bool refused = *c.refusedTarget || c.failedFolderSync;
        EXPECT_EQ(done, !refused) << reason.toStdString();
        if (refused) {
            EXPECT_FALSE(reason.isEmpty());
            if (*c.refusedTarget) {
                EXPECT_EQ(QFileInfo(failed).fileName(), QLatin1String(c.refusedTarget));
            }
            EXPECT_EQ(Content(shx), QByteArray("old shx"));
            EXPECT_EQ(Content(shp), QByteArray("old shp"));
            EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.shp"), QStringLiteral("a.shx")}));
        } else {
            EXPECT_EQ(Content(dbf), QByteArray("new dbf"));
            EXPECT_EQ(Content(shx), QByteArray("new shx"));
            EXPECT_EQ(Content(shp), QByteArray("new shp"));
            EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp"),
                                                 QStringLiteral("a.shx")}));
        }
    }
}

// A set whose rename of an old file to its set-aside name is refused, the
// first, a middle or the last one, stops there: the file and the reason
// are said, every old file is back in place, and nothing is left beside
// them.
TEST(WholeFileSet, ARefusedSetAsideStopsTheSetWithEveryOldFileInPlace)
{
    const struct
    {
        const char* name;
        int refused;
        const char* file;
    } cases[] = {
        {"the first", 1, "a.dbf"},
        {"the second", 2, "a.shx"},
        {"the last", 3, "a.shp"},
    };
    const QStringList files = {QStringLiteral("a.dbf"), QStringLiteral("a.shp"), QStringLiteral("a.shx")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString& file : files)
            Put(dir.filePath(file), "old " + file.toUtf8());
        g_setAsidesLeft = c.refused;
        WholeFileSet set;
        QString reason;
        QString failed;
        bool done = true;
        {
            ScopedCalls calls({.rename = RefuseNthSetAside});
            done = set.Add(dir.filePath(QStringLiteral("a.dbf")), "new dbf", &reason) &&
                   set.Add(dir.filePath(QStringLiteral("a.shx")), "new shx", &reason) &&
                   set.Add(dir.filePath(QStringLiteral("a.shp")), "new shp", &reason) &&
                   set.Commit(&reason, &failed);
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(QFileInfo(failed).fileName(), QLatin1String(c.file));
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EACCES)));
        for (const QString& file : files)
            EXPECT_EQ(Content(dir.filePath(file)), "old " + file.toUtf8());
        EXPECT_EQ(EntriesOf(dir), files);
    }
}

} // namespace filesettest
