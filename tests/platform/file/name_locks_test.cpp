#include "platform/file/NameLocks.h"

#include "file_bytes.h"
#include "name_lock_wait.h"

#include "platform/feedback/ProgressSink.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSet.h"
#include "support/child_process.h"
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
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace namelocks {

using folderentries::EntriesOf;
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

// A writer that finds a name of its set locked past the bound is refused
// with words that name the file and say another program is writing it,
// and every earlier file stays. Once the other lets go, the lock file is
// gone and the names take a set.
TEST(NameLocks, AWriterPastTheBoundIsRefusedNamingTheFile)
{
    QTemporaryDir dir;
    PutEarlier(dir);
    NameLocks other;
    ASSERT_EQ(other.Take(QFile::encodeName(dir.path()).toStdString() + '/', {"a.shp"}, false),
              NameLocks::Taken::Held);
    QString reason;
    QString failed;
    {
        const ScopedNameLockWait wait(ThreeLooks);
        g_lastAttempt = -1;
        EXPECT_FALSE(Commit(dir, "new", &reason, &failed));
    }
    EXPECT_EQ(g_lastAttempt, 3);
    EXPECT_EQ(reason, QStringLiteral("Another program is writing a.shp."));
    EXPECT_EQ(QFileInfo(failed).fileName(), QStringLiteral("a.shp"));
    for (const QString& name : kNames)
        EXPECT_EQ(Content(dir.filePath(name)), "earlier " + name.toUtf8());

    other.Release();
    EXPECT_EQ(EntriesOf(dir), kNames);
    EXPECT_TRUE(Commit(dir, "new", &reason, &failed)) << reason.toStdString();
    ExpectFiles(dir, "new");
}

// A folder that takes no locks: sets go in unlocked, whole or not at all,
// and no lock file is left there.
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

TEST(NameLocks, AFolderWithoutLocksTakesSetsUnlocked)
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

// Names a disk without case holds as one file share a lock; others do not
// wait for each other.
TEST(NameLocks, NamesOneDiskHoldsAsOneShareALock)
{
    const struct
    {
        const char* held;
        const char* taken;
        bool shared;
    } cases[] = {
        {"a.shp", "a.shp", true},
        {"A.SHP", "a.shp", true},
        {"a.Shp", "A.sHP", true},
        {"a.shp", "a.shx", false},
        {"a.shp", "b.shp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " held, " << c.taken << " taken");
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
        NameLocks other;
        ASSERT_EQ(other.Take(folder, {c.held}, false), NameLocks::Taken::Held);
        NameLocks mine;
        EXPECT_EQ(mine.Take(folder, {c.taken}, false), c.shared ? NameLocks::Taken::Busy : NameLocks::Taken::Held);
    }
}

// The program's own wait for a name ends, some seconds on.
long long g_slept = 0;

void CountSleep(long nanoseconds)
{
    g_slept += nanoseconds;
}

TEST(NameLocks, TheProgramsOwnWaitEndsAfterSomeSeconds)
{
    const NameLockSleep previous = SetNameLockSleep(CountSleep);
    g_slept = 0;
    const NameLockWait wait = ProgramNameLockWait();
    int attempt = 0;
    while (attempt < 1000000 && wait(attempt))
        ++attempt;
    SetNameLockSleep(previous);
    EXPECT_LT(attempt, 1000000);
    EXPECT_GE(g_slept, 10LL * 1000 * 1000 * 1000);
    EXPECT_LE(g_slept, 60LL * 1000 * 1000 * 1000);
}

// A writer waiting for a name another program holds says so behind the
// progress dialog, and the user may cancel it: every earlier file stays.
struct WaitShown : NullProgressSink
{
    void SetText(const QString& text) override { texts << text; }
    bool IsCancelled() const override { return cancel && ++looks > 1; }
    QStringList texts;
    bool cancel = false;
    mutable int looks = 0;
};

NameLocks* g_holder = nullptr;

bool HolderLetsGoLater(int attempt)
{
    if (attempt == 2 && g_holder)
        g_holder->Release();
    return attempt < 50;
}

TEST(NameLocks, AWaitingWriterSaysSoAndCanBeCancelled)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "the other lets go");
        QTemporaryDir dir;
        PutEarlier(dir);
        NameLocks other;
        ASSERT_EQ(other.Take(QFile::encodeName(dir.path()).toStdString() + '/', {"a.shp"}, false),
                  NameLocks::Taken::Held);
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
        {
            const ScopedNameLockWait wait(HolderLetsGoLater);
            WholeFileSet set;
            set.ShowWaitsAs(QStringLiteral("Export Fire Data"));
            for (const QString& name : kNames)
                ASSERT_TRUE(set.Add(dir.filePath(name), "new " + name.toUtf8(), &reason));
            done = set.Commit(&reason);
        }
        SetProgressRunner(previous);
        g_holder = nullptr;
        other.Release();
        EXPECT_EQ(done, !cancel) << reason.toStdString();
        EXPECT_EQ(captions, QStringList{QStringLiteral("Export Fire Data")});
        EXPECT_EQ(shown.texts, QStringList{QStringLiteral("Waiting for another program writing a.shp...")});
        if (cancel) {
            EXPECT_EQ(reason, QStringLiteral("Cancelled: another program is writing a.shp."));
        }
        ExpectFiles(dir, cancel ? "earlier" : "new");
    }
}

// Nothing planted at the lock file's name is trusted: a pipe, a folder or
// a link there refuses the folder's sets with words that name the lock
// file, and a user's file linked there is locked through as it is, its
// mode and its name kept. One that opens only without create (another
// user's, in a sticky folder) serves as it is.
bool g_refuseCreateOfLockFile = false;

int OpenAsStickyFolder(const char* path, int flags, mode_t mode)
{
    struct stat st {};
    if (g_refuseCreateOfLockFile && (flags & O_CREAT) && ::lstat(path, &st) == 0) {
        errno = EACCES;
        return -1;
    }
    return SystemOpen(path, flags, mode);
}

TEST(NameLocks, NothingPlantedAtTheLockFilesNameIsTrusted)
{
    enum class Planted { Pipe, Folder, Link, LinkedFile, StickyFolder };
    const struct
    {
        const char* name;
        Planted planted;
    } cases[] = {
        {"a pipe", Planted::Pipe},
        {"a folder", Planted::Folder},
        {"a symbolic link", Planted::Link},
        {"a user's file linked there", Planted::LinkedFile},
        {"another user's file in a sticky folder", Planted::StickyFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PutEarlier(dir);
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray lock = folder + '/' + NameLockFileName();
        const QByteArray theirs = folder + "/theirs";
        Put(QFile::decodeName(theirs), "theirs");
        ASSERT_EQ(::chmod(theirs.constData(), 0600), 0);
        switch (c.planted) {
        case Planted::Pipe: ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0); break;
        case Planted::Folder: ASSERT_EQ(::mkdir(lock.constData(), 0700), 0); break;
        case Planted::Link: ASSERT_EQ(::symlink(theirs.constData(), lock.constData()), 0); break;
        case Planted::LinkedFile: ASSERT_EQ(::link(theirs.constData(), lock.constData()), 0); break;
        case Planted::StickyFolder: Put(QFile::decodeName(lock), ""); break;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(lock.constData(), &before), 0);
        QString reason;
        QString failed;
        bool done = false;
        {
            g_refuseCreateOfLockFile = true;
            WholeFileCalls calls;
            calls.open = OpenAsStickyFolder;
            const ScopedCalls scoped(calls);
            done = Commit(dir, "new", &reason, &failed);
            g_refuseCreateOfLockFile = false;
        }
        const bool serves = c.planted == Planted::LinkedFile || c.planted == Planted::StickyFolder;
        EXPECT_EQ(done, serves) << reason.toStdString();
        if (!serves) {
            EXPECT_EQ(reason.toStdString(), "The lock file " + lock.toStdString() +
                                                " cannot be used: it is not a regular file. Nothing is written in " +
                                                folder.toStdString() +
                                                " while it stands there; it may be removed when no program writes "
                                                "there.");
        }
        for (const QString& name : kNames)
            EXPECT_EQ(Content(dir.filePath(name)), (serves ? "new " : "earlier ") + name.toUtf8());
        // An empty lock file of one name goes when free, as any does.
        if (c.planted != Planted::StickyFolder) {
            struct stat after {};
            ASSERT_EQ(::lstat(lock.constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        struct stat theirsNow {};
        ASSERT_EQ(::stat(theirs.constData(), &theirsNow), 0);
        EXPECT_EQ(theirsNow.st_mode & 07777, 0600u);
        EXPECT_EQ(Content(QFile::decodeName(theirs)), QByteArray("theirs"));
    }
}

// Where the folder takes no locks, its writer lock decides: one a process
// of this machine left when it ended is taken over; one a running process
// holds, or one whose holder cannot be told (another machine's), refuses
// the set past the bound, the latter naming the lock file. Either way the
// earlier files stay, and a lock taken goes with its writer.
TEST(NameLocks, AFolderWithoutLocksTakesTurnsByItsWriterLock)
{
    enum class Holder { None, Ended, Running, OtherMachine };
    const struct
    {
        const char* name;
        Holder holder;
    } cases[] = {
        {"no lock there", Holder::None},
        {"left by a process that ended", Holder::Ended},
        {"held by a running process", Holder::Running},
        {"held on another machine", Holder::OtherMachine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PutEarlier(dir);
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray lock = folder + '/' + FolderLockFileName();
        const auto plant = [&](unsigned host, long long pid) {
            char text[64];
            std::snprintf(text, sizeof text, "vtl writer %08x %lld\n", host, pid);
            Put(QFile::decodeName(lock), text);
        };
        switch (c.holder) {
        case Holder::None: break;
        case Holder::Ended: plant(OwnHostHash(), childprocess::EndedPid()); break;
        case Holder::Running: plant(OwnHostHash(), ::getpid()); break;
        case Holder::OtherMachine: plant(OwnHostHash() ^ 1u, ::getpid()); break;
        }
        g_lockError = ENOLCK;
        WholeFileCalls calls;
        calls.lock = NoLock;
        QString reason;
        QString failed;
        bool done = false;
        {
            const ScopedCalls scoped(calls);
            const ScopedNameLockWait wait(ThreeLooks);
            done = Commit(dir, "new", &reason, &failed);
        }
        const bool takes = c.holder == Holder::None || c.holder == Holder::Ended;
        EXPECT_EQ(done, takes) << reason.toStdString();
        if (c.holder == Holder::Running) {
            EXPECT_EQ(reason, QStringLiteral("Another program is writing a.dbf."));
        }
        if (c.holder == Holder::OtherMachine) {
            EXPECT_EQ(reason.toStdString(), HeldLockFileWords(folder.toStdString() + '/', lock.toStdString()));
            EXPECT_NE(reason.indexOf(QFile::decodeName(lock)), -1);
        }
        for (const QString& name : kNames)
            EXPECT_EQ(Content(dir.filePath(name)), (takes ? "new " : "earlier ") + name.toUtf8());
        EXPECT_EQ(QFileInfo::exists(QFile::decodeName(lock)), !takes);
    }
}

} // namespace namelocks
