// The one judge of an ended writer, seen through the folder's writer lock:
// the lock files of the earlier form, what /proc tells of a process (through
// the file calls, so a process the machine cannot make is had), and the
// words of a lock that cannot be used.

#include "platform/file/FolderWriterLock.h"

#include "file_bytes.h"
#include "lock_records.h"
#include "writer_lock_wait.h"

#include "platform/file/SystemFileCalls.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSet.h"
#include "support/child_process.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace writerjudge {

using folderentries::EntriesOf;
using lockrecords::LineOf;
using lockrecords::OwnLockText;
using lockrecords::WithLine;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

const QStringList kNames = {QStringLiteral("a.dbf"), QStringLiteral("a.shp")};

int g_lastAttempt = -1;

bool ThreeLooks(int attempt)
{
    g_lastAttempt = attempt;
    return attempt < 3;
}

int NoLocks(int, int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

void PutEarlier(const QTemporaryDir& dir)
{
    for (const QString& name : kNames)
        Put(dir.filePath(name), "earlier " + name.toUtf8());
}

// Writes the set, looking three times at most at a folder another holds.
bool Commit(const QTemporaryDir& dir, QString* reason)
{
    const ScopedFolderLockWait wait(ThreeLooks);
    WholeFileSet set;
    for (const QString& name : kNames)
        if (!set.Add(dir.filePath(name), "new " + name.toUtf8(), reason))
            return false;
    return set.Commit(reason);
}

// Every file new, or every file earlier.
void ExpectFiles(const QTemporaryDir& dir, bool written)
{
    for (const QString& name : kNames)
        EXPECT_EQ(Content(dir.filePath(name)), (written ? "new " : "earlier ") + name.toUtf8())
            << name.toStdString();
}

std::string Path(const QTemporaryDir& dir, const char* name)
{
    return QFile::encodeName(dir.path()).toStdString() + '/' + name;
}

std::string LockOf(const QTemporaryDir& dir)
{
    return Path(dir, FolderLockFileName());
}

QString HeldWords(const QTemporaryDir& dir)
{
    return QStringLiteral("Another program is writing in %1: its lock %2 may be removed when no program writes there.")
        .arg(dir.path(), QFile::decodeName(LockOf(dir).c_str()));
}

QString UnusableWords(const QTemporaryDir& dir, const std::string& path, const char* why,
                      const char* who = "it may be removed when no program writes there")
{
    return QStringLiteral("The lock %1 cannot be used: %2. Nothing is written in %3 while it stands there; %4.")
        .arg(QFile::decodeName(path.c_str()), QLatin1String(why), dir.path(), QLatin1String(who));
}

// A lock file of the earlier form (at the lock's name, or at its ".take"
// beside it), as a writer of the previous release left it: where the
// folder took locks an empty file locked by the kernel alone, else its
// holder's record of that form. Judged by that record, it goes once its
// writer is proven ended, and the set goes in; held by a living writer, or
// by one that cannot be told (another machine's, or one of an empty file
// where the folder takes no locks), it refuses the set past the bound, and
// stays as it is.
TEST(WriterJudge, ALockOfTheEarlierFormGoesOnceItsWriterIsProvenEnded)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    const std::string earlier = lockrecords::EarlierForm(own);
    const std::string ended = WithLine(earlier, "pid", std::to_string(childprocess::EndedPid()));
    const std::string elsewhere = lockrecords::OfAnotherMachine(ended);
    const struct
    {
        const char* name;
        const char* file; // "" at the lock's name, or what follows it
        std::string text;
        bool lockless;  // the folder takes no locks
        bool heldHere;  // a living writer holds the kernel's lock on it
        bool takes;
    } cases[] = {
        {"an empty lock file whose kernel's lock is free", "", "", false, false, true},
        {"an empty lock file a living writer locks", "", "", false, true, false},
        {"a lock file naming an ended writer", "", ended, true, false, true},
        {"a lock file naming a running writer", "", earlier, true, false, false},
        {"a second lock naming an ended writer", ".take", ended, true, false, true},
        {"a second lock naming a running writer", ".take", earlier, true, false, false},
        {"a second lock, empty, whose kernel's lock is free", ".take", "", false, false, true},
        {"an empty lock file where the folder takes no locks", "", "", true, false, false},
        {"a second lock, empty, where the folder takes no locks", ".take", "", true, false, false},
        {"a lock file naming an ended writer of another machine", "", elsewhere, true, false, false},
        {"a lock file naming an ended writer of another machine, with locks", "", elsewhere, false, false, false},
        {"a second lock naming an ended writer of another machine", ".take", elsewhere, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PutEarlier(dir);
        const std::string path = LockOf(dir) + c.file;
        Put(QFile::decodeName(path.c_str()), QByteArray::fromStdString(c.text));
        int held = -1;
        if (c.heldHere) {
            held = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);
        }
        WholeFileCalls calls;
        if (c.lockless)
            calls.lock = NoLocks;
        QString reason;
        bool done = false;
        {
            const ScopedCalls scoped(calls);
            done = Commit(dir, &reason);
        }
        if (held >= 0)
            ::close(held);
        EXPECT_EQ(done, c.takes) << reason.toStdString();
        ExpectFiles(dir, c.takes);
        if (c.takes) {
            EXPECT_EQ(EntriesOf(dir), kNames);
        } else {
            EXPECT_EQ(reason, HeldWords(dir));
            EXPECT_EQ(Content(QFile::decodeName(path.c_str())).toStdString(), c.text);
        }
    }
}

// What /proc tells of the process a record names, had through the file
// calls: a main thread ended while another thread of it runs has not ended;
// one ended with no other thread, or not yet reaped, has.
long long g_pid = 0;
std::string g_start;
bool g_liveThread = false;
std::string g_statFile;

int ProcOpen(const char* path, int flags, mode_t mode)
{
    if (std::string(path) == "/proc/" + std::to_string(g_pid) + "/stat")
        return SystemOpen(g_statFile.c_str(), O_RDONLY | O_CLOEXEC, 0);
    return SystemOpen(path, flags, mode);
}

int ProcReadFolder(const char* folder, std::vector<std::string>* names)
{
    if (std::string(folder) == "/proc/" + std::to_string(g_pid) + "/task") {
        *names = {std::to_string(g_pid)};
        if (g_liveThread)
            names->push_back(std::to_string(g_pid + 1));
        return 0;
    }
    return SystemReadFolder(folder, names);
}

TEST(WriterJudge, AMainThreadEndedWhileAnotherRunsHasNotEnded)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    QTemporaryDir proc;
    g_pid = childprocess::EndedPid();
    g_start = LineOf(own, "start");
    g_statFile = QFile::encodeName(proc.filePath(QStringLiteral("stat"))).toStdString();
    // The fields after the state, up to the start time (field 22).
    std::string stat = std::to_string(g_pid) + " (vtl (writer)) Z";
    for (int field = 4; field < 22; ++field)
        stat += " 0";
    Put(QFile::decodeName(g_statFile.c_str()), QByteArray::fromStdString(stat + ' ' + g_start + " 0 0\n"));
    for (const bool liveThread : {false, true}) {
        SCOPED_TRACE(liveThread ? "another thread runs" : "no other thread");
        g_liveThread = liveThread;
        QTemporaryDir dir;
        PutEarlier(dir);
        lockrecords::PlantLock(dir.path(), WithLine(WithLine(own, "pid", std::to_string(g_pid)), "kernel", "0"));
        WholeFileCalls calls;
        calls.lock = NoLocks;
        calls.open = ProcOpen;
        calls.readFolder = ProcReadFolder;
        QString reason;
        bool done = false;
        {
            const ScopedCalls scoped(calls);
            done = Commit(dir, &reason);
        }
        EXPECT_EQ(done, !liveThread) << reason.toStdString();
        ExpectFiles(dir, !liveThread);
    }
}

// A /proc that is not this process's own (another pid namespace's) tells of
// another process by our pid: it judges no writer, and where the folder
// takes no locks nothing could ever prove this process ended, so it takes
// no lock there but says why.
std::string g_foreignStat;

int ForeignProcOpen(const char* path, int flags, mode_t mode)
{
    if (std::strcmp(path, "/proc/self/stat") == 0)
        return SystemOpen(g_foreignStat.c_str(), O_RDONLY | O_CLOEXEC, 0);
    return SystemOpen(path, flags, mode);
}

TEST(WriterJudge, AProcNotThisProcesssOwnIsNotTrusted)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    QTemporaryDir proc;
    g_foreignStat = QFile::encodeName(proc.filePath(QStringLiteral("stat"))).toStdString();
    Put(QFile::decodeName(g_foreignStat.c_str()), QByteArray::number(::getpid() + 1) + " (other) S 1 1 1\n");
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "a lock of an ended writer" : "no lock");
        QTemporaryDir dir;
        PutEarlier(dir);
        if (planted)
            lockrecords::PlantLock(dir.path(), WithLine(own, "pid", std::to_string(childprocess::EndedPid())));
        WholeFileCalls calls;
        calls.lock = NoLocks;
        calls.open = ForeignProcOpen;
        QString reason;
        bool done = true;
        {
            const ScopedCalls scoped(calls);
            // A thread of its own reads what names this process anew.
            std::thread([&] { done = Commit(dir, &reason); }).join();
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(reason, planted ? HeldWords(dir)
                                  : UnusableWords(dir, LockOf(dir),
                                                  "the folder takes no locks, and this program cannot name itself "
                                                  "there for other programs (its /proc is not its own, or the "
                                                  "machine has no boot id)"));
        ExpectFiles(dir, false);
        EXPECT_EQ(EntriesOf(dir).size(), kNames.size() + (planted ? 1 : 0));
    }
}

// A lock that cannot be used says what is wrong: a folder the user may not
// read, an ended writer's holder the user may not remove, a folder of a
// user's file (read with errno left over from before), each refused at
// once, nothing made, the earlier files kept.
std::string g_lock;
int g_refusal = 0;
bool g_made = false;

int LockUnreadable(const char* folder, std::vector<std::string>* names)
{
    if (folder == g_lock) {
        errno = g_refusal;
        return -1;
    }
    return SystemReadFolder(folder, names);
}

int HolderStays(const char* path)
{
    if (std::strncmp(path, g_lock.c_str(), g_lock.size()) == 0 && path[g_lock.size()] == '/') {
        errno = g_refusal;
        return -1;
    }
    return SystemUnlink(path);
}

int ReadLeavingErrno(const char* folder, std::vector<std::string>* names)
{
    const int read = SystemReadFolder(folder, names);
    errno = ENOENT;
    return read;
}

int NoteMkdir(const char* path, mode_t mode)
{
    g_made = true;
    return SystemMkdir(path, mode);
}

TEST(WriterJudge, ALockThatCannotBeUsedSaysWhy)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    const std::string ended = WithLine(own, "pid", std::to_string(childprocess::EndedPid()));
    enum class Planted { Holder, UsersFile };
    const struct
    {
        const char* name;
        Planted planted;
        int (*readFolder)(const char*, std::vector<std::string>*);
        int (*unlink)(const char*);
        int error;
        const char* why;
    } cases[] = {
        {"a lock folder the user may not read", Planted::Holder, LockUnreadable, nullptr, EACCES, "Permission denied"},
        {"an ended writer's lock the user may not remove", Planted::Holder, nullptr, HolderStays, EACCES,
         "its writer has ended, but it may not be removed (Permission denied)"},
        {"a folder of a user's file, errno left at ENOENT", Planted::UsersFile, ReadLeavingErrno, nullptr, 0,
         "it is not a lock of this program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PutEarlier(dir);
        g_lock = LockOf(dir);
        g_refusal = c.error;
        g_made = false;
        std::string refused = g_lock;
        if (c.planted == Planted::Holder) {
            lockrecords::PlantLock(dir.path(), ended);
            if (c.unlink)
                refused += "/holder-planted";
        } else {
            ASSERT_TRUE(QDir().mkpath(QFile::decodeName(g_lock.c_str())));
            Put(QFile::decodeName((g_lock + "/theirs").c_str()), "theirs");
        }
        WholeFileCalls calls;
        calls.lock = NoLocks;
        calls.readFolder = c.readFolder;
        calls.unlink = c.unlink;
        calls.mkdir = NoteMkdir;
        QString reason;
        bool done = true;
        {
            const ScopedCalls scoped(calls);
            done = Commit(dir, &reason);
        }
        EXPECT_FALSE(done);
        EXPECT_FALSE(g_made);
        EXPECT_EQ(reason, UnusableWords(dir, refused, c.why));
        ExpectFiles(dir, false);
    }
}

// A holder removed while another program had it open, which a disk
// through FUSE keeps under a hidden name (for good, where the mount ended
// first), is the holder's file: judged by its record, it goes once its
// writer is proven ended, and stays while it runs. On a disk not through
// FUSE nothing keeps such a name a while: what is not proven ended there
// refuses the folder at once, as no lock of this program, and stays.
TEST(WriterJudge, AHolderKeptHiddenIsJudgedByItsRecord)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    const std::string ended = WithLine(own, "pid", std::to_string(childprocess::EndedPid()));
    enum class Said { Done, Held, NotALock };
    const struct
    {
        const char* name;
        std::string text;
        bool fuse;
        Said said;
    } cases[] = {
        {"ended", ended, true, Said::Done},
        {"running", own, true, Said::Held},
        {"ended, not through FUSE", ended, false, Said::Done},
        {"running, not through FUSE", own, false, Said::NotALock},
        {"a user's file, not through FUSE", "theirs", false, Said::NotALock},
    };
    for (const bool lockless : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (lockless ? ", no locks" : ""));
            QTemporaryDir dir;
            PutEarlier(dir);
            const QString hidden = QStringLiteral(".fuse_hidden0000000700000001");
            lockrecords::PlantLock(dir.path(), c.text, hidden);
            WholeFileCalls calls;
            if (lockless)
                calls.lock = NoLocks;
            calls.statfs = c.fuse ? lockrecords::FuseDisk : lockrecords::LocalDisk;
            QString reason;
            bool done = false;
            g_lastAttempt = -1;
            {
                const ScopedCalls scoped(calls);
                done = Commit(dir, &reason);
            }
            EXPECT_EQ(done, c.said == Said::Done) << reason.toStdString();
            ExpectFiles(dir, c.said == Said::Done);
            EXPECT_EQ(EntriesOf(QFile::decodeName(LockOf(dir).c_str())),
                      c.said == Said::Done ? QStringList() : QStringList{hidden});
            EXPECT_EQ(g_lastAttempt, c.said == Said::Held ? 3 : -1);
            if (c.said == Said::Held) {
                EXPECT_EQ(reason, HeldWords(dir));
            } else if (c.said == Said::NotALock) {
                EXPECT_EQ(reason, UnusableWords(dir, LockOf(dir), "it is not a lock of this program"));
            }
        }
}

// In a shared folder (sticky) the lock of an ended writer that another
// user owns is one this user may not remove: the set is refused at once,
// without a wait, with words that say so and who may remove it (by name
// where the user has one), and the lock stays. A removal refused in a
// folder that is not sticky (a FAT disk through FUSE refuses a while), or
// of a lock this very user owns, is waited for.
std::string g_stuck;  // what this user may not remove
std::string g_folder; // the folder, without a '/' at its end
bool g_sticky = false;
constexpr uid_t kOwner = 54321;

int StuckLstat(const char* path, struct stat* st)
{
    const int looked = SystemLstat(path, st);
    if (looked == 0 && path == g_stuck)
        st->st_uid = kOwner;
    if (looked == 0 && path == g_folder && g_sticky)
        st->st_mode |= S_ISVTX;
    return looked;
}

int StuckRmdir(const char* path)
{
    if (path == g_stuck) {
        errno = EPERM;
        return -1;
    }
    return SystemRmdir(path);
}

int StuckUnlink(const char* path)
{
    if (path == g_stuck) {
        errno = EPERM;
        return -1;
    }
    return SystemUnlink(path);
}

uid_t TheOwner()
{
    return kOwner;
}

int NamedOwner(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found)
{
    *found = nullptr;
    if (uid != kOwner || size < 6)
        return 0;
    std::strcpy(buffer, "alice");
    *entry = {};
    entry->pw_name = buffer;
    entry->pw_uid = uid;
    *found = entry;
    return 0;
}

TEST(WriterJudge, AnotherUsersEndedLockInASharedFolderSaysWhoMayRemoveIt)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    const std::string ended = WithLine(own, "pid", std::to_string(childprocess::EndedPid()));
    enum class Planted { Emptied, Holder, EarlierForm };
    const struct
    {
        const char* name;
        Planted planted;
        bool sticky;
        bool ownersOwn = false; // this user is the lock's owner
        bool named = false;     // the owner has a name
    } cases[] = {
        {"an emptied lock", Planted::Emptied, true},
        {"an ended writer's lock", Planted::Holder, true},
        {"an ended writer's lock file of the earlier form", Planted::EarlierForm, true},
        {"an ended writer's lock, its owner named", Planted::Holder, true, false, true},
        {"an ended writer's lock, the folder not sticky", Planted::Holder, false},
        {"an emptied lock, the folder not sticky", Planted::Emptied, false},
        {"an ended writer's lock this very user owns", Planted::Holder, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PutEarlier(dir);
        g_stuck = LockOf(dir);
        g_folder = QFile::encodeName(dir.path()).toStdString();
        g_sticky = c.sticky;
        const QString lock = QFile::decodeName(g_stuck.c_str());
        switch (c.planted) {
        case Planted::Emptied: ASSERT_TRUE(QDir().mkpath(lock)); break;
        case Planted::Holder: lockrecords::PlantLock(dir.path(), ended); break;
        case Planted::EarlierForm: Put(lock, QByteArray::fromStdString(lockrecords::EarlierForm(ended))); break;
        }
        WholeFileCalls calls;
        calls.lock = NoLocks;
        calls.lstat = StuckLstat;
        calls.rmdir = StuckRmdir;
        calls.unlink = StuckUnlink;
        if (c.ownersOwn)
            calls.userId = TheOwner;
        if (c.named)
            calls.userEntry = NamedOwner;
        QString reason;
        bool done = true;
        g_lastAttempt = -1;
        {
            const ScopedCalls scoped(calls);
            done = Commit(dir, &reason);
        }
        const bool refused = c.sticky && !c.ownersOwn;
        EXPECT_FALSE(done);
        EXPECT_EQ(g_lastAttempt, refused ? -1 : 3);
        EXPECT_EQ(reason, refused ? UnusableWords(dir, g_stuck,
                                                  "its writer has ended, but this user may not remove it from the "
                                                  "shared folder",
                                                  c.named ? "its owner (user alice) or the administrator may remove it"
                                                          : "its owner (user 54321) or the administrator may remove it")
                                  : HeldWords(dir));
        ExpectFiles(dir, false);
        EXPECT_TRUE(QFileInfo::exists(lock));
    }
}

} // namespace writerjudge
