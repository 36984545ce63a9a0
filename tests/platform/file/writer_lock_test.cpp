#include "platform/file/FolderWriterLock.h"

#include "file_bytes.h"
#include "lock_records.h"
#include "writer_lock_wait.h"

#include "platform/feedback/ProgressSink.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileOutcome.h"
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
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace writerlock {

using folderentries::EntriesOf;
using lockrecords::LineOf;
using lockrecords::OwnLockText;
using lockrecords::WithLine;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

const QStringList kNames = {QStringLiteral("a.dbf"), QStringLiteral("a.shp")};

// The bound: three looks, then the writer gives up.
int g_lastAttempt = -1;

bool ThreeLooks(int attempt)
{
    g_lastAttempt = attempt;
    return attempt < 3;
}

bool Commit(const QTemporaryDir& dir, const char* whose, QString* reason, QString* failed)
{
    WholeFileSet set;
    for (const QString& name : kNames)
        if (!set.Add(dir.filePath(name), whose + (' ' + name.toUtf8()), reason))
            return false;
    return set.Commit(reason, failed);
}

void PutEarlier(const QTemporaryDir& dir)
{
    for (const QString& name : kNames)
        Put(dir.filePath(name), "earlier " + name.toUtf8());
}

void ExpectFiles(const QTemporaryDir& dir, const char* whose)
{
    for (const QString& name : kNames)
        EXPECT_EQ(Content(dir.filePath(name)), whose + (' ' + name.toUtf8())) << name.toStdString();
    EXPECT_EQ(EntriesOf(dir), kNames);
}


std::string FolderOf(const QTemporaryDir& dir)
{
    return QFile::encodeName(dir.path()).toStdString() + '/';
}

std::string LockOf(const QTemporaryDir& dir)
{
    return FolderOf(dir) + FolderLockFileName();
}

// The words of a refusal by a folder another holds.
QString HeldWords(const QTemporaryDir& dir)
{
    return QStringLiteral("Another program is writing in %1: its lock %2 may be removed when no program writes there.")
        .arg(dir.path(), QFile::decodeName(LockOf(dir).c_str()));
}

// A writer that finds the folder held past the bound is refused with words
// that name the folder and its lock file, and every earlier file stays.
// Once the other lets go, the lock file is gone and the folder takes a set.
TEST(FolderWriterLock, AWriterPastTheBoundIsRefusedNamingTheLock)
{
    QTemporaryDir dir;
    PutEarlier(dir);
    FolderWriterLock other;
    ASSERT_EQ(other.Take(FolderOf(dir), false), FolderWriterLock::Taken::Held);
    QString reason;
    QString failed;
    {
        const ScopedFolderLockWait wait(ThreeLooks);
        g_lastAttempt = -1;
        EXPECT_FALSE(Commit(dir, "new", &reason, &failed));
    }
    EXPECT_EQ(g_lastAttempt, 3);
    EXPECT_EQ(reason, HeldWords(dir));
    for (const QString& name : kNames)
        EXPECT_EQ(Content(dir.filePath(name)), "earlier " + name.toUtf8());

    other.Release();
    EXPECT_EQ(EntriesOf(dir), kNames);
    EXPECT_TRUE(Commit(dir, "new", &reason, &failed)) << reason.toStdString();
    ExpectFiles(dir, "new");
}

// A folder that takes no locks: sets go in under the lock file, whole or
// not at all, and no lock file is left there.
int g_lockError = 0;
bool g_refuseShp = false;

int NoLock(int, int, struct flock*)
{
    errno = g_lockError;
    return -1;
}

int RenameRefusingShp(const char* from, const char* to)
{
    if (g_refuseShp && QFile::decodeName(from).endsWith(QLatin1String(".tmp")) &&
        QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String("a.shp")) {
        errno = ENOSPC;
        return -1;
    }
    return SystemRenameNoReplace(from, to);
}

TEST(FolderWriterLock, AFolderWithoutLocksTakesSetsByItsLockFile)
{
    for (const int error : {ENOLCK, EINVAL, EOPNOTSUPP}) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lock fails with " << error << (refused ? ", refused" : ""));
            QTemporaryDir dir;
            PutEarlier(dir);
            g_lockError = error;
            g_refuseShp = refused;
            WholeFileCalls calls;
            calls.lock = NoLock;
            calls.renameNoReplace = RenameRefusingShp;
            QString reason;
            QString failed;
            bool done = false;
            {
                const ScopedCalls scoped(calls);
                done = Commit(dir, "new", &reason, &failed);
            }
            EXPECT_EQ(done, !refused) << reason.toStdString();
            ExpectFiles(dir, refused ? "earlier" : "new");
        }
    }
}

// One writer in a folder, whatever names it writes; another folder is
// another lock.
TEST(FolderWriterLock, OneWriterInAFolderAtATime)
{
    for (const bool lockless : {false, true}) {
        for (const bool sameFolder : {true, false}) {
            SCOPED_TRACE(testing::Message() << (lockless ? "no locks, " : "") << (sameFolder ? "one folder" : "two"));
            QTemporaryDir dir;
            QTemporaryDir elsewhere;
            g_lockError = ENOLCK;
            WholeFileCalls calls;
            if (lockless)
                calls.lock = NoLock;
            const ScopedCalls scoped(calls);
            FolderWriterLock other;
            ASSERT_EQ(other.Take(FolderOf(dir), false), FolderWriterLock::Taken::Held);
            FolderWriterLock mine;
            EXPECT_EQ(mine.Take(FolderOf(sameFolder ? dir : elsewhere), false),
                      sameFolder ? FolderWriterLock::Taken::Busy : FolderWriterLock::Taken::Held);
        }
    }
}

// The program's own wait for a folder ends fifteen seconds after its first
// look by the monotonic clock, however long each of its sleeps lasts (a
// loaded machine oversleeps) and wherever the wall clock is set meanwhile,
// and starts anew at the next writer's.
long long g_now = 0;      // the monotonic clock
long long g_wall = 0;     // the wall clock, set back or on
long long g_stretch = 1;  // how many times longer than asked a sleep lasts
long long g_wallStep = 0; // how far the wall clock moves at each sleep

constexpr long long kSecond = 1000LL * 1000 * 1000;

int TestClock(clockid_t clock, struct timespec* now)
{
    const long long at = clock == CLOCK_MONOTONIC ? g_now : g_wall;
    now->tv_sec = time_t(at / kSecond);
    now->tv_nsec = long(at % kSecond);
    return 0;
}

int StretchedSleep(const struct timespec* moment)
{
    g_now += g_stretch * (moment->tv_sec * kSecond + moment->tv_nsec);
    g_wall += g_wallStep;
    return 0;
}

TEST(FolderWriterLock, TheProgramsOwnWaitEndsFifteenSecondsOnByTheMonotonicClock)
{
    WholeFileCalls calls;
    calls.clockTime = TestClock;
    calls.sleep = StretchedSleep;
    const ScopedCalls scoped(calls);
    const FolderLockWait wait = ProgramFolderLockWait();
    const struct
    {
        long long stretch;
        long long wallStep;
    } cases[] = {{1, 0}, {5, 0}, {100, 0}, {1, -kSecond}, {1, 3600 * kSecond}};
    for (const auto& c : cases) {
        for (int writer = 0; writer < 2; ++writer) {
            SCOPED_TRACE(testing::Message() << "sleeps " << c.stretch << " times as long, the wall clock moving "
                                            << c.wallStep << " ns at each, writer " << writer);
            g_stretch = c.stretch;
            g_wallStep = c.wallStep;
            const long long start = g_now = 1000 * kSecond * (writer + 1);
            g_wall = 2000000 * kSecond;
            int attempt = 0;
            while (attempt < 1000000 && wait(attempt))
                ++attempt;
            EXPECT_LT(attempt, 1000000);
            EXPECT_GE(g_now - start, 15 * kSecond);
            EXPECT_LT(g_now - start, 15 * kSecond + c.stretch * kSecond / 50);
        }
    }
}

// A writer waiting for a folder another program holds says so behind the
// progress dialog, and the user may cancel it: the cancel is said as one,
// naming the folder and its lock, and every earlier file stays.
struct WaitShown : NullProgressSink
{
    void SetText(const QString& text) override { texts << text; }
    bool IsCancelled() const override { return cancel && ++looks > 1; }
    QStringList texts;
    bool cancel = false;
    mutable int looks = 0;
};

FolderWriterLock* g_holder = nullptr;

bool HolderLetsGoLater(int attempt)
{
    if (attempt == 2 && g_holder)
        g_holder->Release();
    return attempt < 50;
}

TEST(FolderWriterLock, AWaitingWriterSaysSoAndCanBeCancelled)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "the other lets go");
        QTemporaryDir dir;
        PutEarlier(dir);
        FolderWriterLock other;
        ASSERT_EQ(other.Take(FolderOf(dir), false), FolderWriterLock::Taken::Held);
        g_holder = cancel ? nullptr : &other;
        WaitShown shown;
        shown.cancel = cancel;
        QStringList captions;
        const ProgressRunner previous = SetProgressRunner([&](const QString& caption, const ProgressWork& work) {
            captions << caption;
            return work(shown) ? kProgressDone : kProgressFailed;
        });
        QString reason;
        bool done = false;
        WholeFileOutcome outcome = WholeFileOutcome::Durable;
        {
            const ScopedFolderLockWait wait(HolderLetsGoLater);
            WholeFileSet set;
            set.ShowWaitsAs(QStringLiteral("Export Fire Data"));
            for (const QString& name : kNames)
                ASSERT_TRUE(set.Add(dir.filePath(name), "new " + name.toUtf8(), &reason));
            done = set.Commit(&reason, nullptr, &outcome);
        }
        SetProgressRunner(previous);
        g_holder = nullptr;
        other.Release();
        EXPECT_EQ(done, !cancel) << reason.toStdString();
        EXPECT_EQ(outcome, cancel ? WholeFileOutcome::Cancelled : WholeFileOutcome::Durable);
        EXPECT_EQ(captions, QStringList{QStringLiteral("Export Fire Data")});
        EXPECT_EQ(shown.texts, QStringList{QStringLiteral("Waiting for another program writing in %1...").arg(dir.path())});
        if (cancel) {
            EXPECT_EQ(reason, QStringLiteral("Cancelled while another program is writing in %1: nothing was written. "
                                             "Its lock %2 may be removed when no program writes there.")
                                  .arg(dir.path(), QFile::decodeName(LockOf(dir).c_str())));
        }
        ExpectFiles(dir, cancel ? "earlier" : "new");
    }
}

// Nothing planted at the lock's name is trusted, with the kernel's locks or
// without: a pipe, a link, a user's file linked there (empty or not) or a
// folder of a user's file refuses the folder's sets at once with words that
// name the lock, and what was planted stays as it was, its mode too.
TEST(FolderWriterLock, NothingPlantedAtTheLocksNameIsTrusted)
{
    enum class Planted { Pipe, Link, LinkedFile, LinkedEmptyFile, Folder };
    const struct
    {
        const char* name;
        Planted planted;
    } cases[] = {
        {"a pipe", Planted::Pipe},
        {"a symbolic link", Planted::Link},
        {"a user's file linked there", Planted::LinkedFile},
        {"a user's empty file linked there", Planted::LinkedEmptyFile},
        {"a folder of a user's file", Planted::Folder},
    };
    for (const bool lockless : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (lockless ? ", no locks" : ""));
            QTemporaryDir dir;
            PutEarlier(dir);
            const QByteArray folder = QFile::encodeName(dir.path());
            const QByteArray lock = folder + '/' + FolderLockFileName();
            const QByteArray theirs = folder + "/theirs";
            Put(QFile::decodeName(theirs), "theirs");
            ASSERT_EQ(::chmod(theirs.constData(), 0600), 0);
            switch (c.planted) {
            case Planted::Pipe: ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0); break;
            case Planted::Link: ASSERT_EQ(::symlink(theirs.constData(), lock.constData()), 0); break;
            case Planted::LinkedFile: ASSERT_EQ(::link(theirs.constData(), lock.constData()), 0); break;
            case Planted::LinkedEmptyFile:
                Put(QFile::decodeName(folder + "/empty"), "");
                ASSERT_EQ(::link(folder + "/empty", lock.constData()), 0);
                break;
            case Planted::Folder:
                ASSERT_EQ(::mkdir(lock.constData(), 0700), 0);
                ASSERT_EQ(::link(theirs.constData(), lock + "/theirs"), 0);
                break;
            }
            struct stat before {};
            ASSERT_EQ(::lstat(lock.constData(), &before), 0);
            QString reason;
            QString failed;
            bool done = false;
            g_lastAttempt = -1;
            {
                g_lockError = ENOLCK;
                WholeFileCalls calls;
                if (lockless)
                    calls.lock = NoLock;
                const ScopedCalls scoped(calls);
                const ScopedFolderLockWait wait(ThreeLooks);
                done = Commit(dir, "new", &reason, &failed);
            }
            EXPECT_FALSE(done);
            EXPECT_EQ(g_lastAttempt, -1); // at once
            EXPECT_EQ(reason.toStdString(), "The lock " + lock.toStdString() +
                                                " cannot be used: it is not a lock of this program. Nothing is written in " +
                                                folder.toStdString() +
                                                " while it stands there; it may be removed when no program writes there.");
            for (const QString& name : kNames)
                EXPECT_EQ(Content(dir.filePath(name)), "earlier " + name.toUtf8());
            struct stat after {};
            ASSERT_EQ(::lstat(lock.constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            struct stat theirsNow {};
            ASSERT_EQ(::stat(theirs.constData(), &theirsNow), 0);
            EXPECT_EQ(theirsNow.st_mode & 07777, 0600u);
            EXPECT_EQ(Content(QFile::decodeName(theirs)), QByteArray("theirs"));
        }
}

// A lock is taken over only where its holder is proven ended (its pid gone,
// or taken again by another process, under this boot even where the machine
// has no machine id; the machine booted since the lock was written; the
// kernel's lock it took free), or where a taker killed after moving its
// holder out left it empty. One a running process holds, or one whose
// holder cannot be told (another machine's, whatever it says of the
// kernel's lock; another pid namespace's; a clone of this machine booted
// after it was written; another boot of a machine without an id; one empty
// or not of this form), refuses the set past the bound with words that name it, and
// stays as it is: in a folder that takes no locks, and beside a writer
// whose locks work alike. Either way the earlier files stay, and a lock
// taken goes with its writer.
TEST(FolderWriterLock, OnlyAHolderProvenEndedIsTakenOver)
{
    using lockrecords::PlantLock;
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    const std::string endedPid = std::to_string(childprocess::EndedPid());
    const auto flipped = [](std::string id) {
        id[0] = id[0] == '0' ? '1' : '0';
        return id;
    };
    const std::string start = LineOf(own, "start");
    const std::string pidNamespace = LineOf(own, "pidns");
    const std::string otherBoot = WithLine(own, "boot", flipped(LineOf(own, "boot")));
    const std::string otherNamespace = WithLine(own, "pidns", std::to_string(std::stoull(pidNamespace) + 1));
    const struct
    {
        const char* name;
        std::string planted; // "-": nothing; "=": an emptied lock
        bool takes;
        bool old = false;        // written long before this boot
        bool kernelOnly = false; // told by the kernel's lock alone
    } cases[] = {
        {"no lock there", "-", true},
        {"emptied by a taker killed after moving its holder out", "=", true},
        {"left by a process that ended", WithLine(own, "pid", endedPid), true},
        {"its pid taken again by another process", WithLine(own, "start", std::to_string(std::stoull(start) + 1)),
         true},
        {"its pid taken again by the first process", WithLine(WithLine(own, "pid", "1"), "start", "123456789"),
         true},
        {"the machine booted since", otherBoot, true, true},
        {"its kernel's lock let go, in another pid namespace", WithLine(otherNamespace, "kernel", "1"), true, false, true},
        {"held by a running process", own, false},
        {"held by a running process that took no kernel's lock", WithLine(own, "kernel", "0"), false},
        {"a clone of this machine, booted after the lock was written", otherBoot, false},
        {"held on another machine", WithLine(WithLine(own, "machine", flipped(LineOf(own, "machine"))), "pid", endedPid),
         false},
        // Each machine may see only its own kernel's locks.
        {"held on another machine by its kernel's lock",
         WithLine(WithLine(WithLine(own, "machine", flipped(LineOf(own, "machine"))), "pid", endedPid), "kernel", "1"),
         false},
        {"left by a process that ended, on a machine without a machine id", WithLine(WithLine(own, "pid", endedPid),
                                                                                    "machine", "-"),
         true},
        {"a clone of this machine without a machine id, booted since", WithLine(otherBoot, "machine", "-"), false, true},
        {"held in another pid namespace", WithLine(otherNamespace, "pid", endedPid), false},
        {"empty", "", false},
        {"cut short", own.substr(0, own.size() / 2), false},
        {"garbage", "vtl writer 3\nmachine ?\n", false},
        {"of an earlier form", "vtl writer 2\nmachine ?\n" + endedPid + "\n", false},
    };
    for (const bool lockless : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (lockless ? ", no locks" : ""));
            const bool takes = c.takes && !(c.kernelOnly && lockless);
            QTemporaryDir dir;
            PutEarlier(dir);
            const QString lock = QFile::decodeName(LockOf(dir).c_str());
            const QString holder = lock + QStringLiteral("/holder-planted");
            if (c.planted == "=")
                ASSERT_TRUE(QDir().mkpath(lock));
            else if (c.planted != "-")
                PlantLock(dir.path(), c.planted);
            if (c.old) {
                const struct timespec times[2] = {{1000, 0}, {1000, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(holder).constData(), times, 0), 0);
            }
            struct stat before {};
            ::lstat(QFile::encodeName(holder).constData(), &before);
            g_lockError = ENOLCK;
            WholeFileCalls calls;
            if (lockless)
                calls.lock = NoLock;
            QString reason;
            QString failed;
            bool done = false;
            {
                const ScopedCalls scoped(calls);
                const ScopedFolderLockWait wait(ThreeLooks);
                done = Commit(dir, "new", &reason, &failed);
            }
            EXPECT_EQ(done, takes) << reason.toStdString();
            if (!takes) {
                EXPECT_EQ(reason, HeldWords(dir));
                struct stat after {};
                ASSERT_EQ(::lstat(QFile::encodeName(holder).constData(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(Content(holder).toStdString(), c.planted);
            }
            for (const QString& name : kNames)
                EXPECT_EQ(Content(dir.filePath(name)), (takes ? "new " : "earlier ") + name.toUtf8());
            EXPECT_EQ(QFileInfo::exists(lock), !takes);
            EXPECT_EQ(EntriesOf(dir).size(), kNames.size() + (takes ? 0 : 1));
        }
}

// A taker acts only on the holder it judged: where another taker moved it
// out and a live writer's lock took the name meanwhile, that lock stays,
// and the taker waits for it.
std::string g_fresh;

void FreshLockAppears(const char* path)
{
    const QString holder = QFile::decodeName(path);
    ASSERT_TRUE(QFile::remove(holder));
    Put(QFileInfo(holder).dir().filePath(QStringLiteral("holder-fresh")), QByteArray::fromStdString(g_fresh));
}

TEST(FolderWriterLock, ATakerActsOnlyOnTheHolderItJudged)
{
    const std::string own = OwnLockText();
    ASSERT_FALSE(own.empty());
    g_fresh = own;
    QTemporaryDir dir;
    PutEarlier(dir);
    const QString lock = QFile::decodeName(LockOf(dir).c_str());
    lockrecords::PlantLock(dir.path(), WithLine(own, "pid", std::to_string(childprocess::EndedPid())));
    g_lockError = ENOLCK;
    WholeFileCalls calls;
    calls.lock = NoLock;
    QString reason;
    bool done = false;
    {
        const ScopedCalls scoped(calls);
        const ScopedFolderLockWait wait(ThreeLooks);
        const FolderLockTakeHook previous = SetFolderLockTakeHook(FreshLockAppears);
        done = Commit(dir, "new", &reason, nullptr);
        SetFolderLockTakeHook(previous);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(reason, HeldWords(dir));
    EXPECT_EQ(Content(lock + QStringLiteral("/holder-fresh")).toStdString(), own);
    EXPECT_EQ(EntriesOf(lock), QStringList{QStringLiteral("holder-fresh")});
    for (const QString& name : kNames)
        EXPECT_EQ(Content(dir.filePath(name)), "earlier " + name.toUtf8());
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral(".vtl-writer.lock"), kNames[0], kNames[1]}));
}

} // namespace writerlock
