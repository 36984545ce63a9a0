// The one rule of temporaries' names: what it makes it recognises, and the
// sweep removes only this machine's names whose process has ended.

#include "lock_records.h"

#include "platform/file/FolderMarkers.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "support/child_process.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Bytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

using folderentries::EntriesOf;

QString HostHex(unsigned host)
{
    return QString::asprintf("%08x", host);
}

// A name of kind as the process pid on host would have made it.
QString NameOf(unsigned host, long long pid, const char* kind, const char* unique = "a1B2c3")
{
    return QStringLiteral("vtl-%1-%2-%3.%4").arg(HostHex(host)).arg(pid).arg(QLatin1String(unique),
                                                                              QLatin1String(kind));
}

using childprocess::EndedPid;
using childprocess::LiveChild;

// A marker of this machine gets its process's record.
void MakeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    long long pid = -1;
    const bool marker = folderentries::IsMarker(QFileInfo(path).fileName(), &pid) && pid > 0;
    file.write(marker ? QByteArray::fromStdString(lockrecords::MarkerRecord(pid)) : bytes);
}

void MakeEntry(const QString& path, bool folder)
{
    if (!folder) {
        MakeFile(path);
        return;
    }
    ASSERT_TRUE(QDir().mkpath(path));
    MakeFile(QDir(path).filePath(QStringLiteral("StatsTable.txt")));
}

// The marker of the process pid on host, as that process names it.
QString MarkerOf(unsigned host, long long pid, const char* unique = "a1B2c3")
{
    return QLatin1Char('.') + NameOf(host, pid, "live", unique);
}

using folderentries::OwnMarkers;

// Takes an OFD lock of type on the whole of path through a description of
// its own: the descriptor, or -1 when the lock is held elsewhere.
int TakeLock(const QString& path, short type)
{
    const int fd = ::open(Bytes(path).c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool IsHeldElsewhere(const QString& path)
{
    const int fd = TakeLock(path, F_RDLCK);
    if (fd < 0)
        return QFileInfo::exists(path);
    ::close(fd);
    return false;
}

// The verdict judge gives (a small number) as another user than root: in a
// child dropped to uid 65534 when this process is root (noDrop when it
// cannot drop), here otherwise; -1 when the child did not end normally.
int JudgedAsAnotherUser(const std::function<int()>& judge, int noDrop)
{
    if (::geteuid() != 0)
        return judge();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(noDrop);
        ::_exit(judge());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs the test's checks from the current folder moved to folder.
class InFolder
{
public:
    explicit InFolder(const QString& folder) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~InFolder() { QDir::setCurrent(m_previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QString m_previous;
};

} // namespace

TEST(TemporaryNames, HostHashIsFnv1aOfTheHostName)
{
    EXPECT_EQ(HostHash(""), 0x811c9dc5u);
    EXPECT_EQ(HostHash("a"), 0xe40c292cu);
    EXPECT_EQ(HostHash("foobar"), 0xbf9cf968u);
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    EXPECT_EQ(OwnHostHash(), HostHash(name));
    EXPECT_TRUE(IsOwnHost(OwnHostHash()));
    EXPECT_FALSE(IsOwnHost(OwnHostHash() ^ 1u));
}

// Every kind's names and templates carry this host and process, and read
// back as what they are.
TEST(TemporaryNames, MadeNamesReadBackAsTheirKind)
{
    struct Case
    {
        TemporaryKind kind;
        const char* suffix;
        bool folder;
    };
    const Case cases[] = {
        {TemporaryKind::Whole, ".tmp", false},      {TemporaryKind::Compact, ".compact", false},
        {TemporaryKind::Backup, ".backup", false},  {TemporaryKind::State, ".nfd", false},
        {TemporaryKind::Claim, ".claim", false},    {TemporaryKind::Staging, ".staging", true},
        {TemporaryKind::SetAside, ".old", false},   {TemporaryKind::SetList, ".set", false},
    };
    const std::string prefix = "/some/folder/vtl-" + HostHex(OwnHostHash()).toStdString() + '-' +
                               std::to_string(::getpid()) + '-';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        const std::string name = MakeTemporaryName("/some/folder/", c.kind).Path();
        const std::string again = MakeTemporaryName("/some/folder", c.kind).Path();
        const std::string pattern = MakeTemporaryTemplate("/some/folder/", c.kind).Path();
        EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
        EXPECT_NE(name, again);
        EXPECT_EQ(pattern, prefix + "XXXXXX" + c.suffix);
        for (const std::string& path : {name, pattern}) {
            TemporaryName parsed;
            ASSERT_TRUE(ParseTemporaryName(path.substr(path.rfind('/') + 1), &parsed)) << path;
            EXPECT_EQ(parsed.kind, c.kind);
            EXPECT_EQ(parsed.host, OwnHostHash());
            EXPECT_EQ(parsed.pid, ::getpid());
            EXPECT_EQ(parsed.folder, c.folder);
        }
    }
    // A bare folder gives a bare name (its marker goes in the current folder).
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    const InFolder in(current.path());
    EXPECT_EQ(MakeTemporaryName("", TemporaryKind::Whole).Path().find('/'), std::string::npos);
}

// Only a whole name of the rule is one: look-alikes and the older forms
// without a host are not.
TEST(TemporaryNames, OnlyWholeNamesOfTheRuleAreRecognised)
{
    const std::string own = "vtl-0badcafe-123-";
    const char* const recognised[] = {"vtl-0badcafe-123-7.tmp", "vtl-0badcafe-123-a1B2c3.compact-journal",
                                      "vtl-0badcafe-123-a1B2c3.compact-wal", "vtl-0badcafe-123-a1B2c3.compact-shm",
                                      "vtl-00000000-1-Z.staging", ".vtl-0badcafe-123-7.live"};
    for (const char* name : recognised)
        EXPECT_TRUE(ParseTemporaryName(name, nullptr)) << name;
    const char* const others[] = {
        "vtl123-3.tmp",                        // the older form, no host
        "vtl123-a1B2c3.nfd",                   //
        ".writing-123-a1B2c3",                 //
        "VTL00012.txt.tmp123.4",               //
        "vtl-0BADCAFE-123-7.tmp",              // host in capitals
        "vtl-0badcaf-123-7.tmp",               // seven digits
        "vtl-0badcafe0-123-7.tmp",             // nine
        "vtl-0badcafe--7.tmp",                 // no pid
        "vtl-0badcafe-12a-7.tmp",              //
        "vtl-0badcafe-123-.tmp",               // no unique part
        "vtl-0badcafe-123-a_b.tmp",            //
        "vtl-0badcafe-123-7.txt",              // no such kind
        "vtl-0badcafe-123-7.tmp~",             //
        "vtl-0badcafe-123-7.tmp.bak",          //
        "vtl-0badcafe-123-7.compact-journal2", //
        "vtl-0badcafe-123-7.nfd-journal",      // sides are the compacted copy's only
        "myvtl-0badcafe-123-7.tmp",            //
        "vtl-0badcafe-123-7",                  //
        "vtl-0badcafe-99999999999999999999-7.tmp",
        "vtl-0badcafe-123-7.live",             // a marker is hidden
        ".vtl-0badcafe-123-7.tmp",             // and only a marker is
        "..vtl-0badcafe-123-7.live",           //
    };
    for (const char* name : others)
        EXPECT_FALSE(ParseTemporaryName(name, nullptr)) << name;
    TemporaryName parsed;
    ASSERT_TRUE(ParseTemporaryName(own + "x.claim", &parsed));
    EXPECT_EQ(parsed.host, 0x0badcafeu);
    EXPECT_EQ(parsed.pid, 123);
    EXPECT_EQ(parsed.kind, TemporaryKind::Claim);
    ASSERT_TRUE(ParseTemporaryName("." + own + "x.live", &parsed));
    EXPECT_EQ(parsed.pid, 123);
    EXPECT_EQ(parsed.kind, TemporaryKind::Live);
}

TEST(TemporaryNames, OnlyAnEndedProcessIsEnded)
{
    LiveChild running;
    ASSERT_GT(running.Pid(), 0);
    EXPECT_TRUE(IsEndedProcess(EndedPid()));
    EXPECT_FALSE(IsEndedProcess(running.Pid()));
    EXPECT_FALSE(IsEndedProcess(::getpid()));
    // Not to be judged: counts as running.
    for (const long long pid : {0LL, -1LL, 1LL << 40})
        EXPECT_FALSE(IsEndedProcess(pid)) << pid;
}

// A process the program may not signal (another user's) is living, and the
// sweep keeps its names. As root, a child dropped to nobody judges this
// process; otherwise this process judges pid 1.
TEST(TemporaryNames, AProcessWeMayNotSignalCountsAsLiving)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The judge could remove the name: only its judgement keeps it.
    ASSERT_EQ(::chmod(Bytes(dir.path()).c_str(), 0777), 0);
    const bool root = ::geteuid() == 0;
    const long long other = root ? ::getpid() : 1;
    const QString name = dir.filePath(NameOf(OwnHostHash(), other, "tmp", "7"));
    MakeFile(name);
    enum Verdict { Kept, Ended, Removed, Signalled, Unseen, NoDrop };
    const auto judge = [&] {
        if (!QFileInfo::exists(name))
            return Unseen;
        if (::kill(static_cast<pid_t>(other), 0) == 0 || errno != EPERM)
            return Signalled;
        if (IsEndedProcess(other))
            return Ended;
        RemoveLeftovers(Bytes(dir.path()));
        return QFileInfo::exists(name) ? Kept : Removed;
    };
    const int verdict = JudgedAsAnotherUser(judge, NoDrop);
    ASSERT_GE(verdict, 0) << "the judging child failed";
    if (verdict == NoDrop)
        GTEST_SKIP() << "a child cannot drop to uid 65534 here";
    if (verdict == Unseen)
        GTEST_SKIP() << "uid 65534 cannot read the test's folder here";
    if (verdict == Signalled)
        GTEST_SKIP() << "pid " << other << " may be signalled here, so no process of another user is at hand";
    EXPECT_EQ(verdict, Kept) << (verdict == Ended ? "judged ended" : "its name was removed");
}

// While a name of a process is out in a folder, the process holds a marker
// there, locked against any other open file: one marker serves all its
// names there, one someone removed is made again before the next name, and
// the last name given back takes it along, so the folder can go.
TEST(TemporaryNames, AProcessHoldsALockedMarkerWhileItsNamesAreOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(OwnMarkers(dir.path()), QStringList());

    TemporaryNameHold whole = MakeTemporaryName(Bytes(dir.path()), TemporaryKind::Whole);
    const QStringList markers = OwnMarkers(dir.path());
    ASSERT_EQ(markers.size(), 1);
    EXPECT_TRUE(IsHeldElsewhere(dir.filePath(markers[0])));
    TemporaryNameHold pattern = MakeTemporaryTemplate(Bytes(dir.path()) + '/', TemporaryKind::Compact);
    EXPECT_EQ(OwnMarkers(dir.path()), markers);

    ASSERT_TRUE(QFile::remove(dir.filePath(markers[0])));
    TemporaryNameHold claim = MakeTemporaryName(Bytes(dir.path()), TemporaryKind::Claim);
    const QStringList again = OwnMarkers(dir.path());
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(again, markers);
    EXPECT_TRUE(IsHeldElsewhere(dir.filePath(again[0])));

    whole = TemporaryNameHold();
    {
        // A hold moved on is given back once, by where it went.
        const TemporaryNameHold moved = std::move(pattern);
    }
    EXPECT_EQ(OwnMarkers(dir.path()), again) << "given back while a name was still out";
    claim = TemporaryNameHold();
    EXPECT_EQ(OwnMarkers(dir.path()), QStringList());
    EXPECT_TRUE(QDir().rmdir(dir.path()));
}

// A forked child that ends normally, with a marker of its own or after
// letting go of the name it inherited, takes only its own markers along:
// the marker it inherited stays its parent's, standing and held.
TEST(TemporaryNames, AChildThatEndsTakesOnlyItsOwnMarkersAlong)
{
    const struct
    {
        const char* what;
        bool makesItsOwn;     // the child makes a name there of its own
        bool letsInheritedGo; // and ends its copy of its parent's hold
    } cases[] = {
        {"a name of its own", true, false},
        {"the inherited name let go", false, true},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        std::optional<TemporaryNameHold> held(MakeTemporaryName(Bytes(dir.path()), TemporaryKind::Whole));
        const QStringList ours = OwnMarkers(dir.path());
        ASSERT_FALSE(ours.isEmpty());
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (c.letsInheritedGo)
                held.reset();
            // Still out as the child ends: its marker goes with the child.
            std::optional<TemporaryNameHold> own;
            if (c.makesItsOwn) {
                own.emplace(MakeTemporaryName(Bytes(dir.path()), TemporaryKind::Whole));
                if (OwnMarkers(dir.path()).isEmpty())
                    std::exit(1);
            }
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child held no marker";

        EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList()) << "the child's marker stayed";
        EXPECT_EQ(OwnMarkers(dir.path()), ours);
        for (const QString& marker : ours)
            EXPECT_TRUE(IsHeldElsewhere(dir.filePath(marker))) << marker.toStdString();
        held.reset();
        EXPECT_EQ(OwnMarkers(dir.path()), QStringList());
    }
}

namespace {

// Stands in for a sweep that takes a new marker before its maker locks it:
// removes it, or locks it.
bool g_sweepLocks = false;
QString g_taken;
int g_sweepLock = -1;

void SweepTakesNewMarker(const char* path)
{
    if (!g_taken.isEmpty())
        return;
    g_taken = QFile::decodeName(path);
    if (g_sweepLocks)
        g_sweepLock = TakeLock(g_taken, F_RDLCK);
    else
        ::unlink(path);
}

} // namespace

// A sweep may take a marker between its creation and its lock: the maker
// then holds another one, at its path.
TEST(TemporaryNames, AMarkerTakenBeforeItsLockIsReplaced)
{
    for (const bool locks : {false, true}) {
        SCOPED_TRACE(locks ? "the sweep locked it" : "the sweep removed it");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        g_sweepLocks = locks;
        g_taken.clear();
        const MarkerMadeHook previous = SetMarkerMadeHook(SweepTakesNewMarker);
        HandedOutNames names;
        names.Make(Bytes(dir.path()), TemporaryKind::Whole);
        SetMarkerMadeHook(previous);
        ASSERT_FALSE(g_taken.isEmpty());
        if (locks) {
            ASSERT_GE(g_sweepLock, 0) << "the sweep could not lock the new marker";
            ::close(g_sweepLock);
            g_sweepLock = -1;
        }

        const QStringList markers = OwnMarkers(dir.path());
        ASSERT_FALSE(markers.isEmpty());
        for (const QString& marker : markers) {
            EXPECT_NE(dir.filePath(marker), g_taken);
            EXPECT_TRUE(IsHeldElsewhere(dir.filePath(marker))) << marker.toStdString();
        }
    }
}

// This machine's temporaries of an ended process go, whatever kind; another
// machine's, a running process's, this process's, links and entries of the
// wrong type stay.
TEST(LeftoverSweep, RemovesOnlyThisHostsTemporariesOfEndedProcesses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveChild running;
    ASSERT_GT(running.Pid(), 0);
    const unsigned own = OwnHostHash();
    const unsigned other = own ^ 0x10000001u;
    const long long ended = EndedPid();
    struct Case
    {
        QString name;
        bool folder;
        bool removed;
    };
    const Case cases[] = {
        {NameOf(own, ended, "tmp", "3"), false, true},
        {NameOf(own, ended, "compact"), false, true},
        {NameOf(own, ended, "compact-journal"), false, true},
        {NameOf(own, ended, "compact-wal"), false, true},
        {NameOf(own, ended, "backup"), false, true},
        {NameOf(own, ended, "nfd"), false, true},
        {NameOf(own, ended, "claim", "4"), false, true},
        {NameOf(own, ended, "staging"), true, true},
        // A marker whose lock the sweep took goes with its process's names.
        {MarkerOf(own, ended), false, true},
        {MarkerOf(own, EndedPid()), false, true},
        {NameOf(own, ended, "live"), false, false}, // not hidden: no marker
        {MarkerOf(other, ended), false, false},
        // Another machine's pid says nothing about this machine's processes.
        {NameOf(other, ended, "tmp", "3"), false, false},
        {NameOf(other, ended, "nfd"), false, false},
        {NameOf(other, ended, "staging"), true, false},
        {NameOf(own, running.Pid(), "tmp", "3"), false, false},
        {NameOf(own, running.Pid(), "staging"), true, false},
        {NameOf(own, ::getpid(), "compact"), false, false},
        // A folder of a file's name, a file of a folder's name.
        {NameOf(own, ended, "tmp", "5"), true, false},
        {NameOf(own, ended, "staging", "Zx9Yw8"), false, false},
        // The older forms carry no host: nobody can tell whose they are.
        {QStringLiteral("vtl%1-3.tmp").arg(ended), false, false},
        {QStringLiteral(".writing-%1-Zx9Yw8").arg(ended), true, false},
        {QStringLiteral("ridge.vtdb"), false, false},
        {QStringLiteral("VTL00003.txt"), false, false},
    };
    for (const Case& c : cases)
        MakeEntry(dir.filePath(c.name), c.folder);
    // A link of a temporary's name, and the file it names, stay.
    const QString link = NameOf(own, ended, "tmp", "9");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ridge.vtdb")), dir.filePath(link)));

    RemoveLeftovers(Bytes(dir.path()));

    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink());
}

// A process's markers, where they stand, decide alone: its names stay
// while any of them is held, and go with the markers once the sweep can
// take every lock, whether its pid is free here (a process of another pid
// namespace, or another machine of the same host name) or taken by a
// living process (a sandbox's pid 1 is this machine's init).
TEST(LeftoverSweep, NamesStayWhileAnyMarkerOfTheirPidIsHeld)
{
    LiveChild running;
    ASSERT_GT(running.Pid(), 0);
    for (const long long pid : {static_cast<long long>(EndedPid()), static_cast<long long>(running.Pid())}) {
        SCOPED_TRACE(pid == running.Pid() ? "a pid living here" : "a pid free here");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const unsigned own = OwnHostHash();
        const QString held = dir.filePath(MarkerOf(own, pid, "1"));
        const QStringList names = {NameOf(own, pid, "tmp", "2"), NameOf(own, pid, "claim", "3"),
                                   NameOf(own, pid, "staging", "4"), MarkerOf(own, pid, "5")};
        MakeFile(held);
        for (const QString& name : names)
            MakeEntry(dir.filePath(name), name.endsWith(QLatin1String(".staging")));
        // Its process holds the lock through its own open file.
        const int lock = TakeLock(held, F_WRLCK);
        ASSERT_GE(lock, 0);

        RemoveLeftovers(Bytes(dir.path()));
        for (const QString& name : names)
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(held));

        ::close(lock);
        RemoveLeftovers(Bytes(dir.path()));
        EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList());
    }
}

// A marker whose maker was killed before its record was whole goes with
// its process's names once the sweep can lock it, whoever has the pid now;
// while a maker holds its lock, they stay.
TEST(LeftoverSweep, AMarkerCutShortInItsMakingGoesOnceItsLockIsFree)
{
    LiveChild running;
    ASSERT_GT(running.Pid(), 0);
    const long long pid = running.Pid();
    const std::string record = lockrecords::MarkerRecord(pid);
    for (const std::string& made : {std::string(), record.substr(0, record.size() / 2)}) {
        SCOPED_TRACE(made.empty() ? "empty" : "half written");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString marker = dir.filePath(MarkerOf(OwnHostHash(), pid));
        const QString name = dir.filePath(NameOf(OwnHostHash(), pid, "tmp", "8"));
        MakeFile(name);
        {
            QFile file(marker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(made.data(), qint64(made.size()));
        }
        const int lock = TakeLock(marker, F_WRLCK);
        ASSERT_GE(lock, 0);
        RemoveLeftovers(Bytes(dir.path()));
        EXPECT_TRUE(QFileInfo::exists(name));
        EXPECT_TRUE(QFileInfo::exists(marker));

        ::close(lock);
        RemoveLeftovers(Bytes(dir.path()));
        EXPECT_EQ(EntriesOf(dir.path()), QStringList());
    }
}

// A marker the sweep may not open (another user's) may be held: its
// process counts as living, though its pid is free here. Once it opens,
// the names go.
TEST(LeftoverSweep, AMarkerWeMayNotOpenCountsAsLiving)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const long long pid = EndedPid();
    const QString marker = dir.filePath(MarkerOf(OwnHostHash(), pid));
    const QString name = dir.filePath(NameOf(OwnHostHash(), pid, "tmp", "7"));
    MakeFile(marker);
    MakeFile(name);
    {
        // As for another user's marker, whoever runs the test.
        const MarkerOpenCall previous = SetMarkerOpenCall([](const char*, int) {
            errno = EACCES;
            return -1;
        });
        RemoveLeftovers(Bytes(dir.path()));
        SetMarkerOpenCall(previous);
    }
    EXPECT_TRUE(QFileInfo::exists(name)) << "the names of a process whose marker could not be opened were removed";
    EXPECT_TRUE(QFileInfo::exists(marker));

    RemoveLeftovers(Bytes(dir.path()));
    EXPECT_EQ(EntriesOf(dir.path()), QStringList());
}

// A file set's list that cannot be read is no guide to what its set-aside
// holds: an ended writer's old file stays for whoever puts it right, and
// so does the list, which is not taken for one cut short before anything
// was set aside; its plain temporary goes.
TEST(LeftoverSweep, ASetAsideBesideADamagedListStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const long long pid = EndedPid();
    const QString setAside = dir.filePath(NameOf(OwnHostHash(), pid, "old", "1"));
    const QString list = dir.filePath(NameOf(OwnHostHash(), pid, "set", "2"));
    const QString temporary = dir.filePath(NameOf(OwnHostHash(), pid, "tmp", "3"));
    MakeFile(setAside, "the user's old file");
    MakeFile(list, QByteArray("not a list\n\0\0", 14));
    MakeFile(temporary);
    MakeFile(dir.filePath(MarkerOf(OwnHostHash(), pid)));

    RemoveLeftovers(Bytes(dir.path()));

    EXPECT_FALSE(QFileInfo::exists(temporary));
    QFile kept(setAside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the set-aside beside a damaged list was swept";
    EXPECT_EQ(kept.readAll(), QByteArray("the user's old file"));
    EXPECT_TRUE(QFileInfo::exists(list));
}

// A claim holds a report name by a link to it. The claim of an ended
// process goes with the name while the name is still the claim (never
// written); a name its holder wrote over is a report and stays, and so
// does any name not spelled as a report name. A running holder keeps both.
TEST(LeftoverSweep, AClaimGoesWithTheNameItStillHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveChild running;
    ASSERT_GT(running.Pid(), 0);
    const long long ended = EndedPid();
    struct Case
    {
        QString claim;
        QString name;
        bool written; // the name was written over after the claim
        bool claimRemoved;
        bool nameRemoved;
    };
    const Case cases[] = {
        {NameOf(OwnHostHash(), ended, "claim", "1"), QStringLiteral("VTL00000.txt"), false, true, true},
        {NameOf(OwnHostHash(), ended, "claim", "2"), QStringLiteral("VTL00001.txt"), true, true, false},
        {NameOf(OwnHostHash(), running.Pid(), "claim", "3"), QStringLiteral("VTL00002.txt"), false, false, false},
        {NameOf(OwnHostHash() ^ 1u, ended, "claim", "4"), QStringLiteral("VTL00003.txt"), false, false, false},
        // A name of another spelling linked to the claim (a user's link) is
        // not the claim's.
        {NameOf(OwnHostHash(), ended, "claim", "5"), QStringLiteral("notes.txt"), false, true, false},
        {NameOf(OwnHostHash(), ended, "claim", "6"), QStringLiteral("VTL0004.txt"), false, true, false},
        {NameOf(OwnHostHash(), ended, "claim", "7"), QStringLiteral("vtl00005.txt"), false, true, false},
        {NameOf(OwnHostHash(), ended, "claim", "8"), QStringLiteral("VTL012345.txt"), false, true, false},
        {NameOf(OwnHostHash(), ended, "claim", "9"), QStringLiteral("VTL123456.txt"), false, true, true},
    };
    for (const Case& c : cases) {
        MakeFile(dir.filePath(c.claim), QByteArray());
        ASSERT_EQ(::link(Bytes(dir.filePath(c.claim)).c_str(), Bytes(dir.filePath(c.name)).c_str()), 0);
        if (c.written) {
            ASSERT_TRUE(WriteWholeFile(dir.filePath(c.name), "a report"));
        }
    }
    MakeFile(dir.filePath(MarkerOf(OwnHostHash(), ended)));

    RemoveLeftovers(Bytes(dir.path()));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.claim)), !c.claimRemoved);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.nameRemoved);
    }
    QFile written(dir.filePath(QStringLiteral("VTL00001.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("a report"));
}

// An export killed in the middle of its write leaves its temporary; the
// next write into that folder, of any file, removes it first.
TEST(LeftoverSweep, AKilledWritersTemporaryGoesAtTheNextWriteIntoItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exported = dir.filePath(QStringLiteral("weather.fw13"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Killed by the file size limit it may not survive.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 256;
        ::setrlimit(RLIMIT_FSIZE, &size);
        WriteWholeFile(exported, QByteArray(65536, 'w'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut";
    // Only the killed writer's temporary stands.
    const QStringList left = EntriesOf(dir.path());
    ASSERT_FALSE(left.isEmpty());
    for (const QString& name : left) {
        TemporaryName parsed;
        EXPECT_TRUE(ParseTemporaryName(Bytes(name), &parsed) && parsed.pid == pid) << name.toStdString();
    }

    const QString image = dir.filePath(QStringLiteral("graph.png"));
    ASSERT_TRUE(WriteWholeFile(image, "an image"));
    EXPECT_EQ(EntriesOf(dir.path()), QStringList{QStringLiteral("graph.png")});
}
