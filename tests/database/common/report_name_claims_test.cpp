// Report names are claimed on disk: two programs with projects in one folder
// never get the same one, and a killed holder's name is swept once it ended.

#include "database/common/TempReportFile.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "support/child_process.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"
#include "support/open_file_limit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FreeClaimedName
{
    void operator()(char* p) const { std::free(p); }
};
using ClaimedName = std::unique_ptr<char, FreeClaimedName>;

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray ReportOf(const char* who, int n)
{
    // Long enough that a report replaced or cut would show.
    return QByteArray(who) + ' ' + QByteArray::number(n) + '\n' + QByteArray(20000, who[0]) + '\n';
}

// Reads everything from fd until its writer closes it.
QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

// Names a process claimed and wrote, one a line, with the text it wrote.
QStringList WriteReports(const QString& folder, const char* who, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const ClaimedName name(GetTempReportFileName(folder));
        if (!name)
            return names << QString();
        const QString path = QString::fromUtf8(name.get());
        if (!WriteWholeFile(path, ReportOf(who, i)))
            return names << QString();
        ReleaseTempReportFileName(path);
        names << path;
    }
    return names;
}

bool IsClaim(const QString& name)
{
    TemporaryName parsed;
    return ParseTemporaryName(QFile::encodeName(name).toStdString(), &parsed) &&
           parsed.kind == TemporaryKind::Claim;
}

// The claims of the process pid in folder.
QStringList ClaimsOf(const QString& folder, long long pid)
{
    QStringList found;
    for (const QString& name : folderentries::EntriesOf(folder)) {
        TemporaryName parsed;
        if (ParseTemporaryName(QFile::encodeName(name).toStdString(), &parsed) &&
            parsed.kind == TemporaryKind::Claim && parsed.pid == pid)
            found << name;
    }
    return found;
}

bool Send(int fd, const QByteArray& text)
{
    return ::write(fd, text.constData(), size_t(text.size())) == text.size();
}

// What folder holds beside markers (a child that ends at once leaves its
// own, unlocked, to the sweep).
QStringList NamesBesideMarkers(const QString& folder)
{
    QStringList names = folderentries::EntriesOf(folder);
    names.removeIf([](const QString& name) { return folderentries::IsMarker(name); });
    return names;
}

} // namespace

// Two processes ask for names in one folder at the same moment: every name
// is distinct and each report holds what its own writer wrote.
TEST(ReportNameClaims, TwoProcessesNeverShareAName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kReports = 60;
    int start[2];
    int result[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(start[1]);
        ::close(result[0]);
        ReadAll(start[0]); // both begin when the parent closes its end
        const QByteArray names = WriteReports(dir.path(), "child", kReports).join('\n').toUtf8();
        const bool sent = ::write(result[1], names.constData(), size_t(names.size())) == names.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(start[0]);
    ::close(result[1]);
    ::close(start[1]);
    const QStringList ours = WriteReports(dir.path(), "parent", kReports);
    const QStringList theirs = QString::fromUtf8(ReadAll(result[0])).split('\n');
    ::close(result[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<QString> seen;
    const struct
    {
        const QStringList& names;
        const char* who;
    } writers[] = {{ours, "parent"}, {theirs, "child"}};
    for (const auto& w : writers) {
        ASSERT_EQ(w.names.size(), kReports) << w.who;
        for (int i = 0; i < kReports; ++i) {
            const QString& name = w.names[i];
            ASSERT_FALSE(name.isEmpty()) << w.who << " got no name";
            EXPECT_TRUE(seen.insert(name).second) << name.toStdString() << " was given twice";
            EXPECT_EQ(Content(name), ReportOf(w.who, i)) << name.toStdString();
        }
    }
    // Released claims are gone; only reports stand.
    for (const QString& name : NamesBesideMarkers(dir.path()))
        EXPECT_TRUE(name.startsWith(QLatin1String("VTL")) && name.endsWith(QLatin1String(".txt")))
            << name.toStdString();
}

// A holder killed with one report written and one name still unwritten:
// while it runs the sweep keeps both; once it ended, the unwritten name and
// both claims go, and the written report stays whole.
TEST(ReportNameClaims, AKilledHoldersNameIsSweptOnlyOnceItEnded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int hold[2];
    int result[2];
    ASSERT_EQ(::pipe(hold), 0);
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(hold[1]);
        ::close(result[0]);
        const ClaimedName written(GetTempReportFileName(dir.path()));
        const ClaimedName unwritten(GetTempReportFileName(dir.path()));
        if (!written || !unwritten || !WriteWholeFile(QString::fromUtf8(written.get()), ReportOf("held", 0)))
            ::_exit(1);
        const QByteArray names = QByteArray(written.get()) + '\n' + unwritten.get();
        if (::write(result[1], names.constData(), size_t(names.size())) != names.size())
            ::_exit(1);
        ::close(result[1]);
        ReadAll(hold[0]); // held until killed
        ::_exit(0);
    }
    ::close(hold[0]);
    ::close(result[1]);
    const QList<QByteArray> names = ReadAll(result[0]).split('\n');
    ::close(result[0]);
    ASSERT_EQ(names.size(), 2);
    const QString written = QFile::decodeName(names[0]);
    const QString unwritten = QFile::decodeName(names[1]);
    const auto claims = [&] {
        QStringList found;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (IsClaim(name))
                found << name;
        return found;
    };
    ASSERT_FALSE(claims().isEmpty());

    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_TRUE(QFileInfo::exists(unwritten));
    EXPECT_FALSE(claims().isEmpty());
    // Nor does this process take a name another one holds.
    const ClaimedName mine(GetTempReportFileName(dir.path()));
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(QString::fromUtf8(mine.get()), unwritten);
    EXPECT_NE(QString::fromUtf8(mine.get()), written);
    AbandonTempReportFileName(QString::fromUtf8(mine.get()));

    ::kill(pid, SIGKILL);
    ::close(hold[1]);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_FALSE(QFileInfo::exists(unwritten));
    EXPECT_EQ(claims(), QStringList());
    EXPECT_EQ(Content(written), ReportOf("held", 0));
}

// A caller that gives up its name removes it only while it is still its
// claim: a report another program wrote under that name since stays.
TEST(ReportNameClaims, GivingUpANameNeverRemovesAnotherProgramsReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ClaimedName name(GetTempReportFileName(dir.path()));
    ASSERT_NE(name, nullptr);
    const QString path = QString::fromUtf8(name.get());
    // Someone removed the empty name; another program claimed and wrote it.
    ASSERT_TRUE(QFile::remove(path));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const ClaimedName theirs(GetTempReportFileName(dir.path()));
        const bool ok = theirs && QString::fromUtf8(theirs.get()) == path &&
                        WriteWholeFile(path, ReportOf("other", 1));
        if (ok)
            ReleaseTempReportFileName(path);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    AbandonTempReportFileName(path);
    EXPECT_EQ(Content(path), ReportOf("other", 1));
    EXPECT_EQ(NamesBesideMarkers(dir.path()), QStringList{QFileInfo(path).fileName()});
}

// A program in a sandbox of its own pid namespace holds a name: its pid
// means nothing here (this machine has no such process), yet our sweep
// keeps its claim while it runs, and we never get its name. Once it ended
// the sweep removes the name and its claim.
TEST(ReportNameClaims, AHolderInAnotherPidNamespaceKeepsItsClaimThroughOurSweep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Free here; the holder gets it in its own namespace.
    const pid_t pid = childprocess::EndedPid();
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    std::fflush(nullptr);
    const pid_t outer = ::fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(Send(ready[1], QByteArray("skip:unshare of the pid namespace: ") + std::strerror(errno)) ? 0 : 1);
        const pid_t init = ::fork();
        if (init == 0) {
            // The namespace's first process chooses the next pid in it.
            const QByteArray last = QByteArray::number(pid - 1);
            const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
            if (fd < 0 || ::write(fd, last.constData(), size_t(last.size())) != last.size())
                ::_exit(Send(ready[1], QByteArray("skip:the pid in the namespace cannot be chosen: ") +
                                           std::strerror(errno))
                            ? 0
                            : 1);
            ::close(fd);
            const pid_t holder = ::fork();
            if (holder == 0) {
                if (::getpid() != pid)
                    ::_exit(Send(ready[1], "skip:the namespace gave another pid") ? 0 : 1);
                const ClaimedName name(GetTempReportFileName(dir.path()));
                if (!name || !Send(ready[1], QByteArray("name:") + name.get()))
                    ::_exit(1);
                ::close(ready[1]);
                ReadAll(hold[0]); // held until the test lets go
                ::_exit(0);
            }
            ::close(ready[1]);
            ::close(hold[0]);
            ::waitpid(holder, nullptr, 0);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        ::waitpid(init, nullptr, 0);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    const QByteArray said = ReadAll(ready[0]);
    ::close(ready[0]);
    const auto endHolder = [&] {
        ::close(hold[1]);
        ::waitpid(outer, nullptr, 0);
    };
    if (said.startsWith("skip:")) {
        endHolder();
        GTEST_SKIP() << said.mid(5).toStdString();
    }
    ASSERT_TRUE(said.startsWith("name:")) << said.toStdString();
    const QString name = QFile::decodeName(said.mid(5));
    const QStringList claims = ClaimsOf(dir.path(), pid);
    ASSERT_FALSE(claims.isEmpty());
    ASSERT_TRUE(IsEndedProcess(pid)) << "pid " << pid << " was taken here meanwhile";

    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_EQ(ClaimsOf(dir.path(), pid), claims);
    const ClaimedName mine(GetTempReportFileName(dir.path()));
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(QString::fromUtf8(mine.get()), name);
    AbandonTempReportFileName(QString::fromUtf8(mine.get()));

    endHolder();
    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList());
}

namespace {

// A link over NFS whose answer was lost and which was sent again: made, yet
// answered EEXIST. Only the first call; then the system's own.
bool g_linkAnswered = false;

int LinkMadeButAnsweredTaken(const char* from, const char* to)
{
    if (g_linkAnswered)
        return ::link(from, to);
    g_linkAnswered = true;
    if (::link(from, to) != 0)
        return -1;
    errno = EEXIST;
    return -1;
}

} // namespace

// A link that was made but answered EEXIST took the name for us: the name
// is ours (given up, it goes) and no stray name stays beside it.
TEST(ReportNameClaims, ALinkMadeButAnsweredTakenLeavesTheNameOurs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    g_linkAnswered = false;
    ClaimedName name;
    {
        const filecalls::ScopedCalls<WholeFileCalls, &SetWholeFileCalls> calls(
            WholeFileCalls{.link = &LinkMadeButAnsweredTaken});
        name.reset(GetTempReportFileName(dir.path()));
    }
    ASSERT_TRUE(g_linkAnswered);
    ASSERT_NE(name, nullptr);
    const QString path = QString::fromUtf8(name.get());
    EXPECT_EQ(path, dir.filePath(QStringLiteral("VTL00000.txt")));
    QStringList expected = ClaimsOf(dir.path(), ::getpid()) << QStringLiteral("VTL00000.txt");
    expected.sort();
    EXPECT_EQ(NamesBesideMarkers(dir.path()), expected);

    AbandonTempReportFileName(path);
    EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList());
}

// A forked child takes a name of its own and gives it up, tries to give up
// its parent's, and ends: the parent's claim stands throughout, so the
// parent's own giving up then removes its unwritten name.
TEST(ReportNameClaims, AForkedChildNeverEndsItsParentsClaim)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ClaimedName ours(GetTempReportFileName(dir.path()));
    ASSERT_NE(ours, nullptr);
    const QString path = QString::fromUtf8(ours.get());
    const QStringList claims = ClaimsOf(dir.path(), ::getpid());
    ASSERT_FALSE(claims.isEmpty());
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const ClaimedName theirs(GetTempReportFileName(dir.path()));
        const bool own = theirs && QString::fromUtf8(theirs.get()) != path;
        if (theirs)
            AbandonTempReportFileName(QString::fromUtf8(theirs.get()));
        // What it inherited is not its own to give up.
        AbandonTempReportFileName(path);
        ReleaseTempReportFileName(path);
        std::exit(own ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child was given its parent's name";

    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(ClaimsOf(dir.path(), ::getpid()), claims);
    AbandonTempReportFileName(path);
    EXPECT_FALSE(QFileInfo::exists(path)) << "the claim no longer stood";
    EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList());
}

namespace {

// Another program removes VTL00000.txt right after our link found it taken.
int LinkTakenThenRemoved(const char* from, const char* to)
{
    const int linked = ::link(from, to);
    const int error = errno;
    if (linked != 0 && error == EEXIST && QFileInfo(QFile::decodeName(to)).fileName() == "VTL00000.txt")
        ::unlink(to);
    errno = error;
    return linked;
}

} // namespace

// A name found taken is taken, even when its file is removed before the
// claim looks whether it was its own: the claim goes on to the next name.
TEST(ReportNameClaims, ANameRemovedAfterItWasFoundTakenPassesToTheNext)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile taken(dir.filePath(QStringLiteral("VTL00000.txt")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    ClaimedName name;
    {
        const filecalls::ScopedCalls<WholeFileCalls, &SetWholeFileCalls> calls(
            WholeFileCalls{.link = &LinkTakenThenRemoved});
        name.reset(GetTempReportFileName(dir.path()));
    }
    ASSERT_NE(name, nullptr) << "no name was claimed in " << dir.path().toStdString();
    EXPECT_EQ(QString::fromUtf8(name.get()), dir.filePath(QStringLiteral("VTL00001.txt")));
    AbandonTempReportFileName(QString::fromUtf8(name.get()));
    EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList());
}

// A program killed inside a pid namespace of its own leaves names whose pid
// means a living process here (its pid 1 is our init): its markers, whose
// locks the kernel dropped, tell that it has no name there any more. The
// sweep removes its markers, claims, unwritten name and temporary, and
// keeps the report it wrote.
TEST(ReportNameClaims, AHolderKilledInItsOwnPidNamespaceIsSwept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    std::fflush(nullptr);
    const pid_t outer = ::fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        const auto skip = [&](const char* what) {
            ::_exit(Send(ready[1], QByteArray("skip:") + what + ": " + std::strerror(errno)) ? 0 : 1);
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
            skip("unshare of a user and pid namespace");
        // The same ids inside, so the test's folder stays ours.
        const auto write = [](const char* path, const QByteArray& text) {
            QFile file(QString::fromLatin1(path));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        if (!write("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1\n") ||
            !write("/proc/self/setgroups", "deny") ||
            !write("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1\n"))
            skip("the ids of the user namespace cannot be mapped");
        int named[2];
        if (::pipe(named) != 0)
            skip("pipe");
        const pid_t holder = ::fork();
        if (holder < 0)
            skip("fork in the pid namespace");
        if (holder == 0) {
            ::close(ready[1]);
            ::close(named[0]);
            const ClaimedName written(GetTempReportFileName(dir.path()));
            const ClaimedName unwritten(GetTempReportFileName(dir.path()));
            const TemporaryNameHold temporaryName =
                MakeTemporaryName(QFile::encodeName(dir.path()).toStdString(), TemporaryKind::Whole);
            const std::string& temporary = temporaryName.Path();
            const bool made = written && unwritten &&
                              WriteWholeFile(QString::fromUtf8(written.get()), ReportOf("held", 0)) &&
                              QFile(QFile::decodeName(QByteArray::fromStdString(temporary))).open(QIODevice::WriteOnly);
            if (!made || !Send(named[1], QByteArray::number(::getpid()) + ':' + written.get()))
                ::_exit(1);
            ::close(named[1]);
            ReadAll(hold[0]); // held until killed
            ::_exit(0);
        }
        ::close(named[1]);
        ::close(hold[0]);
        // The holder's pid as the test sees it (to kill it by), then what
        // the holder said.
        const QByteArray names = ReadAll(named[0]);
        ::close(named[0]);
        if (!Send(ready[1], QByteArray::number(holder) + ':' + names))
            ::_exit(1);
        ::close(ready[1]);
        int status = 0;
        ::waitpid(holder, &status, 0);
        ::_exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    const QByteArray said = ReadAll(ready[0]);
    ::close(ready[0]);
    if (said.startsWith("skip:")) {
        ::close(hold[1]);
        ::waitpid(outer, nullptr, 0);
        GTEST_SKIP() << said.mid(5).toStdString();
    }
    // The holder's pid here, its pid in its namespace, its written report.
    const QList<QByteArray> parts = said.split(':');
    ASSERT_EQ(parts.size(), 3) << "the holder made no names: " << said.toStdString();
    const pid_t holder = parts[0].toInt();
    const long long inner = parts[1].toLongLong();
    const QString written = QFile::decodeName(parts[2]);
    ASSERT_GT(holder, 0) << said.toStdString();
    EXPECT_FALSE(IsEndedProcess(inner)) << "pid " << inner << " is free here: the pid alone would judge";
    const QStringList left = folderentries::EntriesOf(dir.path());
    ASSERT_FALSE(ClaimsOf(dir.path(), inner).isEmpty()) << left.join(' ').toStdString();

    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_EQ(folderentries::EntriesOf(dir.path()), left) << "swept while its holder ran";

    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    ::close(hold[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(outer, &status, 0), outer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the holder was not killed";
    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList{QFileInfo(written).fileName()});
    EXPECT_EQ(Content(written), ReportOf("held", 0));
}

// Report names claimed, written and released in more folders than the
// process may hold descriptors: every claim succeeds and nothing is held
// afterwards.
TEST(ReportNameClaims, ClaimsInManyFoldersHoldNoDescriptors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int before = OpenDescriptorCount();
    ASSERT_GE(before, 0) << "/proc/self/fd cannot be read";
    ASSERT_LT(before, 200) << "too many descriptors open for the limit to tell";
    {
        const OpenFileLimit limit(256);
        for (int i = 0; i < 400; ++i) {
            const QString folder = dir.filePath(QString::number(i));
            ASSERT_TRUE(QDir().mkdir(folder)) << folder.toStdString();
            const ClaimedName name(GetTempReportFileName(folder));
            ASSERT_NE(name, nullptr) << "no report name in " << folder.toStdString() << ": "
                                     << std::strerror(errno);
            const QString path = QString::fromUtf8(name.get());
            QString reason;
            ASSERT_TRUE(WriteWholeFile(path, ReportOf("report", i), &reason))
                << path.toStdString() << ": " << reason.toStdString();
            ReleaseTempReportFileName(path);
        }
    }
    EXPECT_LE(OpenDescriptorCount(), before);
    const QStringList report{QStringLiteral("VTL00000.txt")};
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(folderentries::EntriesOf(dir.filePath(QString::number(i))), report) << "folder " << i;
}
