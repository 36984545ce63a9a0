// A writer's lock while it is being made: empty for a moment on a disk
// that loses what a renamed folder held, and refused by a disk that refuses
// a writer's own names a while (FAT through FUSE, with others making
// theirs).

#include "platform/file/FolderWriterLock.h"

#include "file_bytes.h"
#include "lock_records.h"
#include "writer_lock_wait.h"

#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"
#include "support/child_process.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace writerlockmade {

using folderentries::EntriesOf;
using lockrecords::OwnLockText;
using lockrecords::WithLine;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;
using Taken = FolderWriterLock::Taken;

int g_lastAttempt = -1;

bool ThreeLooks(int attempt)
{
    g_lastAttempt = attempt;
    return attempt < 3;
}

std::string FolderOf(const QTemporaryDir& dir)
{
    return QFile::encodeName(dir.path()).toStdString() + '/';
}

QString LockOf(const QTemporaryDir& dir)
{
    return dir.filePath(QLatin1String(FolderLockFileName()));
}

// A disk that loses what a folder held once it is renamed.
int LosingRename(const char* from, const char* to)
{
    struct stat st {};
    const bool folder = ::lstat(from, &st) == 0 && S_ISDIR(st.st_mode);
    const int renamed = SystemRename(from, to);
    if (renamed == 0 && folder) {
        std::vector<std::string> names;
        SystemReadFolder(to, &names);
        for (const std::string& name : names)
            SystemUnlink((std::string(to) + '/' + name).c_str());
    }
    return renamed;
}

// Another writer looks at the folder as the first one's holder goes into
// its lock, emptied by the disk; the folder's listing may be refused
// meanwhile.
std::string g_folder;
bool g_looked = false;
bool g_unlisted = false;
bool g_otherLooking = false;
Taken g_otherTook = Taken::Failed;
QStringList g_lockAsSeen;

int OtherLooksFirst(const char* from, const char* to)
{
    if (!g_looked && std::strstr(to, FolderLockFileName()) != nullptr) {
        g_looked = true;
        g_lockAsSeen = EntriesOf(QFile::decodeName((g_folder + FolderLockFileName()).c_str()));
        FolderWriterLock other;
        g_otherLooking = true;
        g_otherTook = other.Take(g_folder, false);
        g_otherLooking = false;
    }
    return RenameIfFreeThroughCalls(from, to);
}

int FolderUnlisted(const char* folder, std::vector<std::string>* names)
{
    if (g_unlisted && g_otherLooking && folder == g_folder) {
        errno = EIO;
        return -1;
    }
    return SystemReadFolder(folder, names);
}

// On a disk that loses what a renamed folder held, a lock just placed
// stands empty until its holder goes in beside it: another writer looking
// then waits, and does not take it for emptied, even where it cannot list
// the folder to see that holder; the first one holds the folder, and
// nothing is left once it lets go.
TEST(WriterLockMade, AJustPlacedLockIsNotTakenForEmptied)
{
    for (const bool lockless : {false, true})
        for (const bool unlisted : {false, true}) {
            SCOPED_TRACE(testing::Message() << (lockless ? "no locks" : "locks")
                                            << (unlisted ? ", the folder cannot be listed" : ""));
            QTemporaryDir dir;
            g_folder = FolderOf(dir);
            g_looked = false;
            g_unlisted = unlisted;
            g_otherTook = Taken::Failed;
            WholeFileCalls calls;
            calls.rename = LosingRename;
            calls.renameIfFree = OtherLooksFirst;
            calls.readFolder = FolderUnlisted;
            if (lockless)
                calls.lock = lockrecords::NoLocks;
            const ScopedCalls scoped(calls);
            {
                FolderWriterLock lock;
                EXPECT_EQ(lock.Take(g_folder, false), Taken::Held);
                EXPECT_TRUE(g_looked);
                EXPECT_EQ(g_lockAsSeen, QStringList());
                EXPECT_EQ(g_otherTook, Taken::Busy);
                EXPECT_EQ(EntriesOf(LockOf(dir)).size(), 1);
            }
            EXPECT_EQ(EntriesOf(dir), QStringList());
        }
}

// An empty lock is emptied for certain only where no writer that may be
// making it has its holder beside it: one beside it of a running writer,
// or of one that cannot be told, keeps it; one of an ended writer, or a
// file that is no holder, does not, and the lock is taken.
TEST(WriterLockMade, AnEmptyLockIsEmptiedOnlyWithoutAHolderBesideIt)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    const std::string ended = WithLine(own, "pid", std::to_string(childprocess::EndedPid()));
    const struct
    {
        const char* name;
        std::string beside; // "-": nothing
        bool takes;
    } cases[] = {
        {"nothing beside it", "-", true},
        {"the holder of a running writer", own, false},
        {"the holder of another machine's writer", lockrecords::OfAnotherMachine(ended), false},
        {"the holder of an ended writer", ended, true},
        {"a file being written", "new a.dbf", true},
    };
    for (const bool lockless : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (lockless ? ", no locks" : ""));
            QTemporaryDir dir;
            ASSERT_TRUE(QDir().mkpath(LockOf(dir)));
            const QString beside = QFile::decodeName(SpellTemporaryName(FolderOf(dir), TemporaryKind::Whole).c_str());
            if (c.beside != "-")
                Put(beside, QByteArray::fromStdString(c.beside));
            WholeFileCalls calls;
            if (lockless)
                calls.lock = lockrecords::NoLocks;
            const ScopedCalls scoped(calls);
            FolderWriterLock lock;
            EXPECT_EQ(lock.Take(FolderOf(dir), false), c.takes ? Taken::Held : Taken::Busy);
            EXPECT_EQ(EntriesOf(LockOf(dir)).size(), c.takes ? 1 : 0);
            lock.Release();
            EXPECT_EQ(QFile::exists(LockOf(dir)), !c.takes);
            EXPECT_EQ(QFile::exists(beside), c.beside != "-");
        }
}

// What the disk refuses of a writer's own lock while it is made (the
// folder it is made in, its holder there or beside it, the folder's rename
// with the name free, the lock read back once placed) is made anew within
// the wait; refused past the wait the words say what the disk refused, not
// that another program writes. A full disk, a read-only one and a refused
// permission are said at once; EPERM is no refused permission on a disk
// through FUSE, which refuses a writer's names a while. Nothing is left.
enum class Call { Mkdir, Create, Write, Rename, List };
Call g_refusedCall = Call::Mkdir;
const char* g_refusedPart = "";
int g_refusal = 0;
int g_refusalsLeft = 0;

bool Refused(Call call, const char* path, const char* part)
{
    if (call != g_refusedCall || std::strcmp(part, g_refusedPart) != 0 || std::strstr(path, part) == nullptr ||
        g_refusalsLeft == 0)
        return false;
    --g_refusalsLeft;
    errno = g_refusal;
    return true;
}

int RefusingMkdir(const char* path, mode_t mode)
{
    return Refused(Call::Mkdir, path, ".staging") ? -1 : SystemMkdir(path, mode);
}

int RefusingOpen(const char* path, int flags, mode_t mode)
{
    if ((flags & O_CREAT) && (Refused(Call::Create, path, ".staging/holder-") || Refused(Call::Create, path, ".tmp")))
        return -1;
    return SystemOpen(path, flags, mode);
}

ssize_t RefusingWrite(int fd, const void* data, size_t size)
{
    char path[4096] = {};
    if (::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1) > 0 &&
        Refused(Call::Write, path, ".tmp"))
        return -1;
    return SystemWrite(fd, data, size);
}

int RefusingRename(const char* from, const char* to)
{
    return Refused(Call::Rename, from, ".staging") ? -1 : SystemRename(from, to);
}

int RefusingReadFolder(const char* folder, std::vector<std::string>* names)
{
    return Refused(Call::List, folder, g_refusedPart) ? -1 : SystemReadFolder(folder, names);
}

TEST(WriterLockMade, WhatTheDiskRefusesOfAWritersOwnLockIsMadeAnewWithinTheWait)
{
    const std::string noRename = "cannot be used: the disk refuses to rename a folder (%2). Nothing is written in "
                                 "%1 while it stands there; it may be removed when no program writes there.";
    const struct
    {
        const char* name;
        Call call;
        const char* part;
        int error;
        int refusals; // -1: every time
        bool held;
        int lastAttempt; // the wait's last look; -1: none
        bool fuse = false;
        bool lockless = false;
        std::string words = "cannot be made: %2. Nothing is written in %1.";
    } cases[] = {
        {"the folder it is made in, twice", Call::Mkdir, ".staging", EPERM, 2, true, 1, true},
        {"its holder in that folder, twice", Call::Create, ".staging/holder-", ENOENT, 2, true, 1},
        {"its holder beside, once", Call::Create, ".tmp", EPERM, 1, true, 0, true},
        {"the folder's rename and again to a new name, once", Call::Rename, ".staging", EPERM, 2, true, 0},
        {"the lock read back, once", Call::List, FolderLockFileName(), EIO, 1, true, 0},
        {"the lock read back, once, no locks", Call::List, FolderLockFileName(), EIO, 1, true, 0, false, true},
        {"the folder it is made in, every time", Call::Mkdir, ".staging", EPERM, -1, false, 3, true},
        {"its holder beside, every time", Call::Create, ".tmp", EIO, -1, false, 3},
        {"the folder's rename, every time", Call::Rename, ".staging", EPERM, -1, false, 3, false, false, noRename},
        {"the lock read back, every time, no locks", Call::List, FolderLockFileName(), EIO, -1, false, 3, false, true},
        {"the folder it is made in, for good", Call::Mkdir, ".staging", EACCES, -1, false, -1},
        {"its holder beside, for good", Call::Create, ".tmp", EROFS, -1, false, -1},
        {"the folder it is made in, a refused permission", Call::Mkdir, ".staging", EPERM, -1, false, -1},
        {"its holder beside, a full disk", Call::Create, ".tmp", ENOSPC, -1, false, -1},
        {"its holder in that folder, over quota", Call::Create, ".staging/holder-", EDQUOT, -1, false, -1},
        {"its holder's record, a full disk", Call::Write, ".tmp", ENOSPC, -1, false, -1},
        {"the folder's rename, a full disk", Call::Rename, ".staging", ENOSPC, -1, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        g_refusedCall = c.call;
        g_refusedPart = c.part;
        g_refusal = c.error;
        g_refusalsLeft = c.refusals;
        g_lastAttempt = -1;
        WholeFileCalls calls;
        calls.mkdir = RefusingMkdir;
        calls.open = RefusingOpen;
        calls.write = RefusingWrite;
        calls.rename = RefusingRename;
        calls.readFolder = RefusingReadFolder;
        calls.statfs = c.fuse ? lockrecords::FuseDisk : lockrecords::LocalDisk;
        if (c.lockless)
            calls.lock = lockrecords::NoLocks;
        const ScopedCalls scoped(calls);
        const ScopedFolderLockWait wait(ThreeLooks);
        FolderWriterLock lock;
        FolderLockRefusal refusal;
        const Taken taken = lock.Take(FolderOf(dir), true, &refusal);
        EXPECT_EQ(taken, c.held ? Taken::Held : c.lastAttempt < 0 ? Taken::Failed : Taken::Busy);
        EXPECT_EQ(g_lastAttempt, c.lastAttempt);
        if (!c.held) {
            EXPECT_EQ(refusal.error, c.error);
            EXPECT_EQ(QString::fromStdString(refusal.words),
                      QStringLiteral("The lock %1 ").arg(LockOf(dir)) +
                          QString::fromStdString(c.words).arg(dir.path(), QString::fromUtf8(std::strerror(c.error))));
        }
        lock.Release();
        EXPECT_EQ(EntriesOf(dir), QStringList());
    }
}

} // namespace writerlockmade
