// The folders' markers and the sweep make their calls through the file
// calls in use, so a file system the machine has not got (one without
// locks, one that refuses a removal) is had here.

#include "file_bytes.h"
#include "lock_records.h"

#include "platform/file/LeftoverSweep.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSet.h"
#include "support/child_process.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace markercalls {

using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;
using childprocess::EndedPid;
using childprocess::LiveChild;
using folderentries::EntriesOf;

std::string Bytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A name of kind ("tmp", "staging", "live") as the process pid of this
// machine would have made it; a marker's is hidden.
QString NameOf(long long pid, const char* kind, const char* unique = "a1B2c3")
{
    const QString name = QStringLiteral("vtl-%1-%2-%3.%4")
                             .arg(QString::asprintf("%08x", OwnHostHash()))
                             .arg(pid)
                             .arg(QLatin1String(unique), QLatin1String(kind));
    return std::strcmp(kind, "live") == 0 ? QLatin1Char('.') + name : name;
}

// A marker of this machine gets its process's record.
void MakeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    long long pid = -1;
    const bool marker = folderentries::IsMarker(QFileInfo(path).fileName(), &pid) && pid > 0;
    ASSERT_GT(file.write(marker ? QByteArray::fromStdString(lockrecords::MarkerRecord(pid)) : QByteArray("x")), 0);
}

// Every marker in folder, of any process.
QStringList Markers(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (folderentries::IsMarker(name))
            found << name;
    return found;
}

// A file system without locks (NFS without its lock service).
int NoLocks(int, int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

// A name whose removal is refused (a file another machine has open on a
// share); every other one goes.
int BusyNamesStay(const char* path)
{
    if (QFileInfo(QFile::decodeName(path)).fileName() == QLatin1String("busy.txt")) {
        errno = EBUSY;
        return -1;
    }
    return ::unlink(path);
}

// Where the folder takes no locks, a process's marker still stands there,
// holding its record, and the sweep judges names by it alone: an ended
// process's go with its marker; a running process's stay, and so do those
// of a process of another pid namespace, whose pid is free here; names
// without a marker are from before markers and go by their pid.
TEST(MarkerSweepCalls, AFolderWithoutLocksJudgesNamesByTheirMarkersRecord)
{
    using lockrecords::LineOf;
    using lockrecords::WithLine;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveChild running;
    ASSERT_GT(running.Pid(), 0);
    const long long endedPid = EndedPid();
    const long long otherNamespacePid = EndedPid();
    const std::string record = lockrecords::MarkerRecord(otherNamespacePid);
    const std::string otherNamespace = WithLine(WithLine(record, "kernel", "0"), "pidns",
                                                std::to_string(std::stoull(LineOf(record, "pidns")) + 1));
    const QStringList stay = {NameOf(running.Pid(), "tmp"), NameOf(otherNamespacePid, "tmp"),
                              NameOf(otherNamespacePid, "live")};
    MakeFile(dir.filePath(NameOf(endedPid, "tmp")));
    MakeFile(dir.filePath(NameOf(endedPid, "live")));
    MakeFile(dir.filePath(stay[0]));
    MakeFile(dir.filePath(stay[1]));
    Put(dir.filePath(stay[2]), QByteArray::fromStdString(otherNamespace));

    WholeFileCalls calls;
    calls.lock = NoLocks;
    const ScopedCalls noLocks(calls);
    const TemporaryNameHold ours = MakeTemporaryName(Bytes(dir.path()), TemporaryKind::Whole);
    MakeFile(QFile::decodeName(QByteArray::fromStdString(ours.Path())));
    const QStringList own = folderentries::OwnMarkers(dir.path());
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(LineOf(Content(dir.filePath(own[0])).toStdString(), "kernel"), "0");

    QString reason;
    ASSERT_TRUE(WriteWholeFile(dir.filePath(QStringLiteral("report.txt")), "a report\n", &reason))
        << reason.toStdString();
    QStringList expected = stay;
    expected << QFileInfo(QFile::decodeName(QByteArray::fromStdString(ours.Path()))).fileName()
             << QStringLiteral("report.txt");
    expected.sort();
    EXPECT_EQ(EntriesOf(dir.path()), expected);
}

// What a sweep cannot remove this time stays, and goes at the next sweep:
// a staging folder keeps only the name it could not remove (and the
// folders that hold it), and the ended process's marker, which proves it
// ended, stays with it; its other names go at once.
TEST(MarkerSweepCalls, WhatASweepCouldNotRemoveGoesAtTheNext)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const long long pid = EndedPid();
    const QString staging = NameOf(pid, "staging");
    const QDir stagingDir(dir.filePath(staging));
    ASSERT_TRUE(QDir().mkpath(stagingDir.filePath(QStringLiteral("inner/deeper"))));
    ASSERT_TRUE(QDir().mkpath(stagingDir.filePath(QStringLiteral("done"))));
    MakeFile(stagingDir.filePath(QStringLiteral("inner/deeper/busy.txt")));
    MakeFile(stagingDir.filePath(QStringLiteral("inner/StatsTable.txt")));
    MakeFile(stagingDir.filePath(QStringLiteral("done/StatsTable.txt")));
    MakeFile(dir.filePath(NameOf(pid, "tmp")));
    MakeFile(dir.filePath(NameOf(pid, "live")));

    {
        WholeFileCalls calls;
        calls.unlink = BusyNamesStay;
        const ScopedCalls busy(calls);
        RemoveLeftovers(Bytes(dir.path()));
    }
    EXPECT_EQ(EntriesOf(dir.path()), (QStringList{NameOf(pid, "live"), staging}));
    EXPECT_EQ(EntriesOf(stagingDir.path()), QStringList{QStringLiteral("inner")});
    EXPECT_EQ(EntriesOf(stagingDir.filePath(QStringLiteral("inner"))), QStringList{QStringLiteral("deeper")});
    EXPECT_TRUE(QFileInfo::exists(stagingDir.filePath(QStringLiteral("inner/deeper/busy.txt"))));

    RemoveLeftovers(Bytes(dir.path()));
    EXPECT_EQ(EntriesOf(dir.path()), QStringList());
}

// A staging folder goes whole, folders inside it too, but a link in it is
// removed as a name: the folder and the file it leads to stay.
TEST(MarkerSweepCalls, ASweptStagingFolderFollowsNoLink)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    const QString kept = elsewhere.filePath(QStringLiteral("kept/ridge.vtdb"));
    ASSERT_TRUE(QDir().mkpath(elsewhere.filePath(QStringLiteral("kept"))));
    MakeFile(kept);
    const long long pid = EndedPid();
    const QDir staging(dir.filePath(NameOf(pid, "staging")));
    MakeFile(dir.filePath(NameOf(pid, "live")));
    ASSERT_TRUE(QDir().mkpath(staging.filePath(QStringLiteral("inner"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("kept")), staging.filePath(QStringLiteral("inner/folder"))));
    ASSERT_TRUE(QFile::link(kept, staging.filePath(QStringLiteral("file"))));

    RemoveLeftovers(Bytes(dir.path()));

    EXPECT_EQ(EntriesOf(dir.path()), QStringList());
    EXPECT_TRUE(QFileInfo::exists(kept));
}

// The ended writer of the interleaving below: its names, and the listing
// of the sweep after which it adds one more.
QString g_writerFolder;
long long g_writerPid = 0;
int g_listingsLeft = 0;

// Lists a folder; the writer adds a half-made lock folder and a temporary
// just after the nth listing of its folder.
int WriterAddsAfterListing(const char* folder, std::vector<std::string>* names)
{
    const int listed = SystemReadFolder(folder, names);
    if (QDir(QFile::decodeName(folder)) == QDir(g_writerFolder) && g_listingsLeft > 0 && --g_listingsLeft == 0) {
        const QDir dir(g_writerFolder);
        dir.mkpath(NameOf(g_writerPid, "staging", "Lk9Lk9") + QStringLiteral("/.vtl-holder"));
        MakeFile(dir.filePath(NameOf(g_writerPid, "tmp", "Tm8Tm8")));
    }
    return listed;
}

// A writer that adds names after a sweep listed the folder, then is found
// ended: whichever listing it comes after, up to the one by which the
// sweep judges it, its marker stays as long as a name of it stands, so
// after the next sweep nothing of it is left.
TEST(MarkerSweepCalls, NamesAWriterAddedAfterTheSweepListedGoAtTheLatest)
{
    for (int listing = 1; listing <= 4; ++listing) {
        SCOPED_TRACE(testing::Message() << "added after listing " << listing);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        g_writerFolder = dir.path();
        g_writerPid = EndedPid();
        g_listingsLeft = listing;
        MakeFile(dir.filePath(NameOf(g_writerPid, "tmp")));
        MakeFile(dir.filePath(NameOf(g_writerPid, "live")));
        {
            WholeFileCalls calls;
            calls.readFolder = WriterAddsAfterListing;
            const ScopedCalls interleaved(calls);
            RemoveLeftovers(Bytes(dir.path()));
        }
        RemoveLeftovers(Bytes(dir.path()));
        EXPECT_EQ(EntriesOf(dir.path()), QStringList());
    }
}

// The removal of a writer's temporary refused once, with g_refusal.
int g_refusal = 0;
bool g_removalRefused = false;

int RefuseTemporaryRemovalOnce(const char* path)
{
    if (!g_removalRefused && QFile::decodeName(path).endsWith(QLatin1String(".tmp"))) {
        g_removalRefused = true;
        errno = g_refusal;
        return -1;
    }
    return ::unlink(path);
}

int RefuseRename(const char*, const char*)
{
    errno = EACCES;
    return -1;
}

// A writer whose temporary's removal is refused once, its file left
// uncommitted or refused at its placement, then ends normally: its marker
// stays beside the temporary, so the next sweep takes both, and the
// earlier file stays.
TEST(MarkerSweepCalls, ATemporaryWhoseRemovalWasRefusedGoesAtTheNextSweep)
{
    for (const bool committed : {false, true}) {
        for (const int refusal : {EIO, EPERM}) {
            SCOPED_TRACE(testing::Message() << (committed ? "refused at its placement" : "not committed") << ", "
                                            << std::strerror(refusal));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString target = dir.filePath(QStringLiteral("a.dbf"));
            Put(target, "earlier");
            const pid_t pid = ::fork();
            if (pid == 0) {
                g_refusal = refusal;
                WholeFileCalls calls;
                calls.rename = RefuseRename;
                calls.unlink = RefuseTemporaryRemovalOnce;
                SetWholeFileCalls(calls);
                {
                    WholeFileSet set;
                    if (set.Add(target, "new") && committed)
                        set.Commit();
                }
                // Ends as the program does, its exit handlers run.
                std::exit(g_removalRefused ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_EQ(EntriesOf(dir.path()).filter(QLatin1String(".tmp")).size(), 1);

            RemoveLeftovers(Bytes(dir.path()));
            EXPECT_EQ(EntriesOf(dir.path()), QStringList{QStringLiteral("a.dbf")});
            EXPECT_EQ(Content(target), QByteArray("earlier"));
        }
    }
}

} // namespace markercalls
