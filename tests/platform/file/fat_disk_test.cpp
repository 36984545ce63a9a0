// Real exports into a FAT disk image mounted through FUSE, where a folder
// cannot be renamed over another (even an empty one) and a folder renamed
// loses what it held. Skipped, with the reason, where this machine cannot
// mount one (no FUSE device, no FAT tools, no right to mount), and under
// ThreadSanitizer, whose run-time aborts at the fork that mounts it.

#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#define FAT_DISK_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FAT_DISK_UNDER_TSAN 1
#endif
#endif

namespace fatdisk {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

const char* const kNames[] = {"a.dbf", "a.shp", "a.shx"};
constexpr int kWriters = 5;

// A FAT image of this test's own, mounted while it lives; Why() says why
// not where it cannot be.
class FatMount
{
public:
    FatMount()
    {
#ifdef FAT_DISK_UNDER_TSAN
        m_why = QStringLiteral("ThreadSanitizer's run-time aborts at the fork that mounts the disk");
        return;
#endif
        const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
        QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"));
        if (mkfs.isEmpty())
            mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"), {QStringLiteral("/usr/sbin"),
                                                                             QStringLiteral("/sbin")});
        if (::access("/dev/fuse", R_OK | W_OK) != 0 || fusefat.isEmpty() || mkfs.isEmpty()) {
            m_why = QStringLiteral("no FUSE device, fusefat or mkfs.fat here");
            return;
        }
        const QString image = m_dir.filePath(QStringLiteral("fat.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(32 << 20)) {
            m_why = QStringLiteral("no room for the image");
            return;
        }
        file.close();
        m_mount = m_dir.filePath(QStringLiteral("mnt"));
        QDir().mkpath(m_mount);
        if (QProcess::execute(mkfs, {QStringLiteral("-F"), QStringLiteral("16"), image}) != 0 ||
            QProcess::execute(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, m_mount}) != 0) {
            m_why = QStringLiteral("the image cannot be made or mounted here");
            return;
        }
        m_mounted = true;
    }
    ~FatMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mount});
    }
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;

    const QString& Why() const { return m_why; }
    // The disk's top folder.
    const QString& Top() const { return m_mount; }
    // A new folder on the disk.
    QString Folder(const QString& name) const
    {
        const QString folder = m_mount + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        return folder;
    }

private:
    QTemporaryDir m_dir;
    QString m_mount;
    QString m_why;
    bool m_mounted = false;
};

QByteArray Bytes(int writer, const char* name)
{
    return (writer < 0 ? QByteArray("earlier") : "w" + QByteArray::number(writer)) + ' ' + name;
}

bool Export(const QString& folder, int writer, QString* reason = nullptr)
{
    WholeFileSet set;
    for (const char* name : kNames)
        if (!set.Add(folder + QLatin1Char('/') + QLatin1String(name), Bytes(writer, name), reason))
            return false;
    return set.Commit(reason);
}

// A program of its own exporting writer's set into folder, telling through
// a pipe why it was refused.
class ExportingProgram
{
public:
    ExportingProgram(const QString& folder, int writer)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            QString reason;
            const bool done = Export(folder, writer, &reason);
            const QByteArray why = reason.toUtf8();
            const bool told = done || ::write(fds[1], why.constData(), size_t(why.size())) == why.size();
            ::_exit(done ? 0 : told ? 1 : 2);
        }
        ::close(fds[1]);
        m_read = fds[0];
        if (m_pid < 0)
            ::close(m_read);
    }
    ~ExportingProgram() { Refused(); }
    ExportingProgram(const ExportingProgram&) = delete;
    ExportingProgram& operator=(const ExportingProgram&) = delete;

    // Waits for the program to end: "" when it exported, else why not.
    QString Refused()
    {
        if (m_pid <= 0)
            return m_pid < 0 ? QStringLiteral("it could not be started") : QString();
        QByteArray why;
        char part[512];
        for (ssize_t n; (n = ::read(m_read, part, sizeof part)) != 0;)
            if (n > 0)
                why.append(part, n);
            else if (errno != EINTR)
                break;
        ::close(m_read);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return QString();
        return why.isEmpty() ? QStringLiteral("it ended with status %1").arg(status) : QString::fromUtf8(why);
    }

private:
    pid_t m_pid = -1;
    int m_read = -1;
};

// The writer whose set stands whole in folder, -1 for the earlier files;
// -2 where the names hold a mix.
int WholeSetIn(const QString& folder)
{
    int found = -2;
    for (int writer = -1; writer < kWriters; ++writer) {
        bool whole = true;
        for (const char* name : kNames)
            whole = whole && Content(folder + QLatin1Char('/') + QLatin1String(name)) == Bytes(writer, name);
        if (whole)
            found = writer;
    }
    return found;
}

// What folder holds, and each of the set's names, for a failure's words.
std::string Holds(const QString& folder)
{
    std::string holds = EntriesOf(folder).join(QLatin1Char(' ')).toStdString();
    for (const char* name : kNames)
        holds += std::string("; ") + name + ": " + Content(folder + QLatin1Char('/') + QLatin1String(name)).toStdString();
    return holds;
}

// No lock left in folder, and every name there. (This FAT driver may cut
// a long name it renames to its first thirteen letters: a set-aside so cut
// is no longer ours to recognise, and stands beside them.)
void ExpectNoLockLeft(const QString& folder)
{
    const QStringList entries = EntriesOf(folder);
    EXPECT_FALSE(entries.contains(QLatin1String(FolderLockFileName()))) << entries.join(QLatin1Char(' ')).toStdString();
    for (const char* name : kNames)
        EXPECT_TRUE(entries.contains(QLatin1String(name))) << name;
}

void PutEarlier(const QString& folder)
{
    for (const char* name : kNames)
        Put(folder + QLatin1Char('/') + QLatin1String(name), Bytes(-1, name));
}

// Five programs exporting into one folder at once: each waits while
// another holds it, none is refused, and one set stands whole, with no
// lock left. They write in the disk's top folder: in a folder below it
// this FUSE driver leaves stray entries where long names were removed
// (fsck finds them, under names cut to "~1"), whose clusters go to other
// files.
TEST(FatDisk, FiveProgramsExportingAtOnceEachWait)
{
    const FatMount fat;
    if (!fat.Why().isEmpty())
        GTEST_SKIP() << fat.Why().toStdString();
    const QString& folder = fat.Top();
    PutEarlier(folder);
    std::vector<std::unique_ptr<ExportingProgram>> programs;
    for (int writer = 0; writer < kWriters; ++writer)
        programs.push_back(std::make_unique<ExportingProgram>(folder, writer));
    for (int writer = 0; writer < kWriters; ++writer)
        EXPECT_EQ(programs[size_t(writer)]->Refused().toStdString(), "") << "program " << writer << " was refused";
    EXPECT_GE(WholeSetIn(folder), 0) << Holds(folder);
    ExpectNoLockLeft(folder);
}

// A program killed at any step of its export leaves nothing that blocks
// the folder: after the sweep every name holds its earlier file or the
// killed program's, whole, no lock stands there, and the next export goes
// in.
int g_killAt = 0;
int g_calls = 0;

void Counted()
{
    if (++g_calls == g_killAt)
        ::kill(::getpid(), SIGKILL);
}

int CountedRename(const char* from, const char* to)
{
    Counted();
    return std::rename(from, to);
}

int CountedUnlink(const char* path)
{
    Counted();
    return ::unlink(path);
}

int CountedRmdir(const char* path)
{
    Counted();
    return ::rmdir(path);
}

int CountedMkdir(const char* path, mode_t mode)
{
    Counted();
    return ::mkdir(path, mode);
}

int CountedSync(int fd)
{
    Counted();
    return ::fsync(fd);
}

TEST(FatDisk, AProgramKilledAtAnyStepBlocksNothing)
{
    const FatMount fat;
    if (!fat.Why().isEmpty())
        GTEST_SKIP() << fat.Why().toStdString();
    bool finished = false;
    for (int killAt = 1; !finished && killAt < 200; ++killAt) {
        SCOPED_TRACE(testing::Message() << "killed at step " << killAt);
        const QString folder = fat.Folder(QStringLiteral("out%1").arg(killAt));
        PutEarlier(folder);
        const pid_t pid = ::fork();
        if (pid == 0) {
            g_killAt = killAt;
            WholeFileCalls calls;
            calls.rename = CountedRename;
            calls.unlink = CountedUnlink;
            calls.rmdir = CountedRmdir;
            calls.mkdir = CountedMkdir;
            calls.sync = CountedSync;
            SetWholeFileCalls(calls);
            ::_exit(Export(folder, 0) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        finished = WIFEXITED(status);
        EXPECT_TRUE(finished || WTERMSIG(status) == SIGKILL);
        RemoveLeftovers(QFile::encodeName(folder).toStdString());
        // The driver lets go of a killed program's open files in its own
        // time (a file removed while open stands hidden until then): the
        // sweep may leave the lock busy for the next export to settle.
        if (!EntriesOf(folder).contains(QLatin1String(FolderLockFileName()))) {
            EXPECT_GE(WholeSetIn(folder), -1) << Holds(folder);
        }
        EXPECT_TRUE(Export(folder, 1)) << "the folder stays blocked";
        EXPECT_EQ(WholeSetIn(folder), 1) << Holds(folder);
        ExpectNoLockLeft(folder);
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_TRUE(finished);
}

} // namespace fatdisk
