// A set's way, on or back, decided once and on the disk before a file moves
// that way: an export of four files over an earlier set, cut short at any
// step after the record of its end, or at any removal of a name on a disk
// that places a file by a link and an unlink; and the lists a sweep reads.

#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileOutcome.h"
#include "platform/file/WholeFileSetRecovery.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace setway {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

const char* const kNames[] = {"a.dbf", "a.prj", "a.shp", "a.shx"};

QByteArray Bytes(const char* whose, const char* name)
{
    return QByteArray(whose) + ' ' + name;
}

std::string Entries(const QTemporaryDir& dir)
{
    return EntriesOf(dir).join(QLatin1Char(' ')).toStdString();
}

// The same but the folder's writer lock, which a killed writer leaves and
// the next taker of the folder removes.
std::string EntriesButTheLock(const QTemporaryDir& dir)
{
    QStringList names = EntriesOf(dir);
    names.removeAll(QLatin1String(FolderLockFileName()));
    return names.join(QLatin1Char(' ')).toStdString();
}

// What a step does once its turn comes.
enum class Fault { Refused, Killed };

// The faults of one export, in the child process that runs it.
struct Faults
{
    bool endSyncRefused = false; // the sync just after the list's end record fails
    bool noReplace = false;      // no rename that refuses a taken name: a link, then an unlink
    bool unlinksOnly = false;    // only removals of names count as steps
    const char* refusedName = nullptr; // a new file's placement onto it is refused
    Fault fault = Fault::Refused;
    int step = 0; // the step that fails, counted once the end's sync is refused (or from the start)
};

Faults g_faults;
bool g_endWritten = false;
bool g_counting = false;
int g_steps = 0;
bool g_fired = false;

bool IsList(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).endsWith(QLatin1String(".set"));
}

// The set's own names: its targets, temporaries, set-asides and list (not
// the folder's lock, nor a marker).
bool IsSetsName(const char* path)
{
    const std::string name = QFileInfo(QFile::decodeName(path)).fileName().toStdString();
    TemporaryName parsed;
    if (!ParseTemporaryName(name, &parsed))
        return name.compare(0, 2, "a.") == 0;
    return parsed.kind == TemporaryKind::Whole || parsed.kind == TemporaryKind::SetAside ||
           parsed.kind == TemporaryKind::SetList;
}

// True when this step is the one that fails; a kill never returns.
bool StepFails(const char* path, bool removal)
{
    if (!g_counting || !IsSetsName(path) || (g_faults.unlinksOnly && !removal) || ++g_steps != g_faults.step)
        return false;
    g_fired = true;
    if (g_faults.fault == Fault::Killed)
        ::kill(::getpid(), SIGKILL);
    errno = EIO;
    return true;
}

ssize_t WayWrite(int fd, const void* data, size_t size)
{
    if (IsList(fd) && size == 2 && static_cast<const char*>(data)[0] == 'e')
        g_endWritten = true;
    return SystemWrite(fd, data, size);
}

int WaySync(int fd)
{
    if (g_faults.endSyncRefused && g_endWritten && !g_counting && IsList(fd)) {
        g_counting = true;
        errno = EIO;
        return -1;
    }
    return SystemSync(fd);
}

int WayRename(const char* from, const char* to)
{
    return StepFails(from, false) ? -1 : SystemRename(from, to);
}

int WayRenameNoReplace(const char* from, const char* to)
{
    if (StepFails(from, false))
        return -1;
    if (g_faults.refusedName && QFile::decodeName(from).endsWith(QLatin1String(".tmp")) &&
        QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String(g_faults.refusedName)) {
        errno = EACCES;
        return -1;
    }
    if (g_faults.noReplace) {
        errno = EINVAL;
        return -1;
    }
    return SystemRenameNoReplace(from, to);
}

int WayLink(const char* from, const char* to)
{
    return StepFails(from, false) ? -1 : SystemLink(from, to);
}

int WayUnlink(const char* path)
{
    return StepFails(path, true) ? -1 : SystemUnlink(path);
}

WholeFileCalls WayCalls()
{
    WholeFileCalls calls;
    calls.sync = WaySync;
    calls.write = WayWrite;
    calls.rename = WayRename;
    calls.renameNoReplace = WayRenameNoReplace;
    calls.link = WayLink;
    calls.unlink = WayUnlink;
    return calls;
}

// What the writer was told.
enum Told { kDone, kRefused, kStandsNotDurable, kKilled, kOther };

const char* const kTold[] = {"done", "refused", "in place, not durable", "killed", "other"};

struct Exported
{
    Told told = kOther;
    bool fired = false;      // its step was reached
    bool saysNotBack = false; // its words say the earlier files are not all back
};

// Exports the four files over the earlier ones in a child process with
// faults.
Exported Export(const QTemporaryDir& dir, const Faults& faults)
{
    for (const char* name : kNames)
        Put(dir.filePath(QLatin1String(name)), Bytes("earlier", name));
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_faults = faults;
        g_counting = !faults.endSyncRefused;
        SetWholeFileCalls(WayCalls());
        WholeFileSet set;
        bool added = true;
        for (const char* name : kNames)
            added = added && set.Add(dir.filePath(QLatin1String(name)), Bytes("new", name));
        WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
        QString reason;
        const bool done = added && set.Commit(&reason, nullptr, &outcome);
        const int told = done ? kDone
                         : outcome == WholeFileOutcome::NotInPlace ? kRefused
                         : outcome == WholeFileOutcome::NotDurable ? kStandsNotDurable
                                                                   : kOther;
        ::_exit(told + (g_fired ? 8 : 0) + (reason.contains(QLatin1String("not all back")) ? 16 : 0));
    }
    int status = 0;
    Exported run;
    if (::waitpid(pid, &status, 0) != pid)
        return run;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        run.told = kKilled;
        run.fired = true;
    } else if (WIFEXITED(status)) {
        run.told = Told(WEXITSTATUS(status) & 7);
        run.fired = (WEXITSTATUS(status) & 8) != 0;
        run.saysNotBack = (WEXITSTATUS(status) & 16) != 0;
    }
    return run;
}

// An export whose end record's sync is refused goes on and says so, or,
// cut short after it (a step refused, or a kill), is put right by the next
// sweep; so is one killed at any removal of a name where files are placed
// by a link and an unlink, going in or, its last file refused, going back.
// After the sweep the four names hold all the earlier files or all the new
// ones, and nothing else stands: the new ones where the writer was told
// they stand, the earlier ones where it was told it was refused.
TEST(WholeFileSetWay, AnExportCutShortAtAnyStepEndsWhole)
{
    const struct
    {
        const char* name;
        Faults faults;
    } cases[] = {
        {"end's sync refused, then a step refused", {.endSyncRefused = true, .fault = Fault::Refused}},
        {"end's sync refused, then killed at a step", {.endSyncRefused = true, .fault = Fault::Killed}},
        {"end's sync refused, placed by links, then killed at a removal",
         {.endSyncRefused = true, .noReplace = true, .unlinksOnly = true, .fault = Fault::Killed}},
        {"a.shx refused, then a step refused", {.refusedName = "a.shx", .fault = Fault::Refused}},
        {"a.shx refused, then killed at a step", {.refusedName = "a.shx", .fault = Fault::Killed}},
        {"placed by links, killed at a removal", {.noReplace = true, .unlinksOnly = true, .fault = Fault::Killed}},
        {"placed by links, a.shx refused, killed at a removal",
         {.noReplace = true, .unlinksOnly = true, .refusedName = "a.shx", .fault = Fault::Killed}},
    };
    for (const auto& c : cases) {
        bool fired = true;
        for (int step = 1; fired; ++step) {
            SCOPED_TRACE(testing::Message() << c.name << ", step " << step);
            ASSERT_LT(step, 60);
            QTemporaryDir dir;
            Faults faults = c.faults;
            faults.step = step;
            const Exported run = Export(dir, faults);
            fired = run.fired;
            ASSERT_NE(run.told, kOther);
            // Refused, and nothing more said, only where the earlier set
            // stands whole before any sweep.
            if (run.told == kRefused && !run.saysNotBack) {
                for (const char* name : kNames)
                    EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes("earlier", name))
                        << name << ", before the sweep";
            }
            {
                WholeFileCalls disk;
                if (c.faults.noReplace)
                    disk.renameNoReplace = [](const char*, const char*) {
                        errno = EINVAL;
                        return -1;
                    };
                const ScopedCalls calls(disk);
                RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
            }
            const QByteArray first = Content(dir.filePath(QLatin1String(kNames[0])));
            const char* whose = first.startsWith("new") ? "new" : "earlier";
            for (const char* name : kNames)
                EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes(whose, name))
                    << name << ", told " << kTold[run.told];
            if (run.told == kRefused) {
                EXPECT_EQ(QByteArray(whose), "earlier");
            } else if (run.told != kKilled) {
                EXPECT_EQ(QByteArray(whose), "new") << "told " << kTold[run.told];
            }
            EXPECT_EQ(Entries(dir), "a.dbf a.prj a.shp a.shx");
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// Writes bytes; the process kills itself before the list's end record.
ssize_t KillAtEndRecord(int fd, const void* data, size_t size)
{
    if (IsList(fd) && size == 2 && static_cast<const char*>(data)[0] == 'e')
        ::kill(::getpid(), SIGKILL);
    return SystemWrite(fd, data, size);
}

// The earlier files in dir, then an export killed just before the record
// of its end: every new file in place and recorded, every earlier one
// aside. The path of its list.
QString KilledBeforeItsEnd(const QTemporaryDir& dir)
{
    for (const char* name : kNames)
        Put(dir.filePath(QLatin1String(name)), Bytes("earlier", name));
    const pid_t pid = ::fork();
    if (pid == 0) {
        SetWholeFileCalls({.write = KillAtEndRecord});
        WholeFileSet set;
        for (const char* name : kNames)
            set.Add(dir.filePath(QLatin1String(name)), Bytes("new", name));
        ::_exit(set.Commit() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status))
        return QString();
    const QStringList lists = EntriesOf(dir).filter(QLatin1String(".set"));
    return lists.size() == 1 ? dir.filePath(lists.front()) : QString();
}

void Sweep(const QTemporaryDir& dir)
{
    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
}

// A list goes on only where it holds the set's end whole, after records
// that all read: one without its end, with its end cut short, or with a
// record after one cut short goes back; each leaves the earlier set whole
// and nothing else.
TEST(WholeFileSetWay, OnlyAWholeEndRecordTakesAListOn)
{
    const struct
    {
        const char* name;
        QByteArray records; // after every placement
        const char* whose;
    } cases[] = {
        {"no end", "", "earlier"},
        {"its end", "e\n", "new"},
        {"its end cut short", "e", "earlier"},
        {"a record after one cut short", "eb\n", "earlier"},
        {"its end after a record cut short", "p1e\n", "earlier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString list = KilledBeforeItsEnd(dir);
        ASSERT_FALSE(list.isEmpty());
        for (const char* name : kNames)
            ASSERT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes("new", name));
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(c.records), c.records.size());
        file.close();

        Sweep(dir);
        for (const char* name : kNames)
            EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes(c.whose, name)) << name;
        EXPECT_EQ(Entries(dir), "a.dbf a.prj a.shp a.shx");
    }
}

ssize_t ListReadFails(int fd, void* data, size_t size, off_t offset)
{
    if (IsList(fd)) {
        errno = EIO;
        return -1;
    }
    return SystemPread(fd, data, size, offset);
}

int FolderListingFails(const char*, std::vector<std::string>*)
{
    errno = EIO;
    return -1;
}

// A list that cannot be read whole, or a folder that cannot be listed,
// gives no judgement of a set a killed writer left: the sweep leaves
// every name of it, its recovery does not say it settled, and a writer of
// the same files is refused and changes nothing; once they can be read,
// the sweep puts the earlier set back.
TEST(WholeFileSetWay, ASetThatCannotBeReadIsLeftAsItIs)
{
    const struct
    {
        const char* name;
        WholeFileCalls calls;
    } cases[] = {
        {"the list cannot be read", {.pread = ListReadFails}},
        {"the folder cannot be listed", {.readFolder = FolderListingFails}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_FALSE(KilledBeforeItsEnd(dir).isEmpty());
        const std::string left = EntriesButTheLock(dir);
        {
            const ScopedCalls calls(c.calls);
            Sweep(dir);
            EXPECT_EQ(EntriesButTheLock(dir), left);
            // What a writer asks before it sets anything aside.
            EXPECT_NE(RecoverWholeFileSets(QFile::encodeName(dir.path()).toStdString() + '/'), 0);
            EXPECT_EQ(EntriesButTheLock(dir), left);
            WholeFileSet set;
            bool done = true;
            for (const char* name : kNames)
                done = set.Add(dir.filePath(QLatin1String(name)), Bytes("later", name)) && done;
            EXPECT_FALSE(done && set.Commit());
        }
        EXPECT_EQ(EntriesButTheLock(dir), left);
        for (const char* name : kNames)
            EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes("new", name)) << name;

        Sweep(dir);
        for (const char* name : kNames)
            EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes("earlier", name)) << name;
        EXPECT_EQ(Entries(dir), "a.dbf a.prj a.shp a.shx");
    }
}

} // namespace setway
