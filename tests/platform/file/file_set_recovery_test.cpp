#include "platform/file/WholeFileSetRecovery.h"

#include "file_bytes.h"

#include "platform/file/LeftoverSweep.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSet.h"
#include "platform/file/WholeFileSetList.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace setrecovery {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// Renames left until the process kills itself, before the rename is made.
int g_renamesLeft = 0;

int KillAtRename(const char* from, const char* to)
{
    if (g_renamesLeft > 0 && --g_renamesLeft == 0)
        ::kill(::getpid(), SIGKILL);
    return std::rename(from, to);
}

int RefuseEveryRename(const char*, const char*)
{
    errno = EACCES;
    return -1;
}

using Files = std::vector<std::pair<const char*, QByteArray>>;

// Commits files into dir as one set in a child process that kills itself
// at its nth rename: true when it was killed.
bool CommitKilledAtRename(const QTemporaryDir& dir, const Files& files, int n)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_renamesLeft = n;
        SetWholeFileCalls({nullptr, nullptr, KillAtRename});
        WholeFileSet set;
        bool added = true;
        for (const auto& [name, bytes] : files)
            added = added && set.Add(dir.filePath(QLatin1String(name)), bytes);
        ::_exit(added && set.Commit() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The temporaries in dir with this suffix.
QStringList WithSuffix(const QTemporaryDir& dir, const char* suffix)
{
    return EntriesOf(dir).filter(QRegularExpression(QStringLiteral("^vtl-.*\\.%1$").arg(QLatin1String(suffix))));
}

// The one of them ("" when there is not exactly one), or the one that holds
// bytes.
QString OneWithSuffix(const QTemporaryDir& dir, const char* suffix, const QByteArray& bytes = QByteArray())
{
    QStringList names = WithSuffix(dir, suffix);
    if (!bytes.isNull())
        names.removeIf([&](const QString& name) { return Content(dir.filePath(name)) != bytes; });
    return names.size() == 1 ? dir.filePath(names.front()) : QString();
}

void Sweep(const QTemporaryDir& dir)
{
    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
}

const Files kShapes = {{"a.dbf", "new dbf"}, {"a.shp", "new shp"}};

class InterruptedSet : public ::testing::Test
{
protected:
    // Old files, then a set of new ones killed before its second new file
    // took its name: both old files are aside, the first new one stands,
    // the list goes forward.
    void SetUp() override
    {
        Put(dir.filePath(QStringLiteral("a.dbf")), "old dbf");
        Put(dir.filePath(QStringLiteral("a.shp")), "old shp");
        ASSERT_TRUE(CommitKilledAtRename(dir, kShapes, 4));
        ASSERT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("new dbf"));
        ASSERT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.shp"))));
        ASSERT_EQ(WithSuffix(dir, "old").size(), 2);
        ASSERT_FALSE(OneWithSuffix(dir, "old", "old shp").isEmpty());
        ASSERT_EQ(Content(OneWithSuffix(dir, "tmp")), QByteArray("new shp"));
        ASSERT_FALSE(OneWithSuffix(dir, "set").isEmpty());
    }

    QTemporaryDir dir;
};

// Rolled forward, a set whose target another program has written since
// leaves that file as it is: the new file goes in only where the name is
// free, and nothing of the set is left.
TEST_F(InterruptedSet, AForwardListIsNotRolledOverAFileWrittenSince)
{
    const QString shp = dir.filePath(QStringLiteral("a.shp"));
    Put(shp, "another program's shapes");
    Sweep(dir);
    EXPECT_EQ(Content(shp), QByteArray("another program's shapes"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("new dbf"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// A roll-forward whose rename into place is refused keeps the list, the old
// file set aside and the new one for the next sweep, and the sweep of
// leftovers removes none of them meanwhile; the next sweep then finishes
// the set.
TEST_F(InterruptedSet, ARefusedRollForwardKeepsTheSetForTheNextSweep)
{
    const QString list = OneWithSuffix(dir, "set");
    const QString setAside = OneWithSuffix(dir, "old", "old shp");
    const QString temporary = OneWithSuffix(dir, "tmp");
    {
        ScopedCalls calls({nullptr, nullptr, RefuseEveryRename});
        Sweep(dir);
        Sweep(dir);
    }
    EXPECT_TRUE(QFile::exists(list));
    EXPECT_EQ(Content(setAside), QByteArray("old shp"));
    EXPECT_EQ(Content(temporary), QByteArray("new shp"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.shp"))));

    Sweep(dir);
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("new dbf"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("new shp"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// Two sweepers over one interrupted set: the one that finds the list held
// by the other leaves it, and everything it names, alone; once the other
// lets go, the set is put right whole.
TEST(FileSetRecovery, ASweeperLeavesAListAnotherSweeperHolds)
{
    QTemporaryDir dir;
    Put(dir.filePath(QStringLiteral("a.dbf")), "old dbf");
    Put(dir.filePath(QStringLiteral("a.shp")), "old shp");
    // Killed before the second old file went aside: the list goes back.
    ASSERT_TRUE(CommitKilledAtRename(dir, kShapes, 2));
    const QStringList interrupted = EntriesOf(dir);
    const QString list = OneWithSuffix(dir, "set");
    ASSERT_FALSE(list.isEmpty());

    const int other = ::open(QFile::encodeName(list).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
    Sweep(dir);
    EXPECT_EQ(EntriesOf(dir), interrupted);
    ::close(other);

    Sweep(dir);
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("old dbf"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("old shp"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// A list going back, as a sweeper cut short may leave it: its undo removes
// a target only where the records say this set put its new file there. A
// file that took a name since the set let it go stays, whatever of the
// set's own names are gone.
TEST(FileSetRecovery, AnUndoRemovesOnlyWhatTheListSaysTheSetPutThere)
{
    const struct
    {
        const char* name;
        const char* records;
        bool temporaryStands;
        bool targetIsTheSets; // else another program's
    } cases[] = {
        {"never put in place, its temporary gone", "b\n", false, false},
        {"put in place and undone, its temporary gone", "p0\nb\nu0\n", false, false},
        {"put in place, not yet undone", "p0\nb\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
        const std::string temporary = MakeTemporaryName(folder, TemporaryKind::Whole);
        const std::string listPath = MakeTemporaryName(folder, TemporaryKind::SetList);
        const QString target = dir.filePath(QStringLiteral("a.prj"));
        const QByteArray there = c.targetIsTheSets ? "the set's projection" : "another program's projection";
        Put(target, there);
        if (c.temporaryStands)
            Put(QFile::decodeName(temporary.c_str()), "the set's projection");
        const std::vector<WholeFileSetItem> items = {
            {"a.prj", temporary.substr(folder.size()), std::string()}};
        Put(QFile::decodeName(listPath.c_str()),
            QByteArray::fromStdString(WholeFileSetListBytes(items)) + c.records);

        RecoverWholeFileSets(folder);
        if (c.targetIsTheSets) {
            EXPECT_EQ(EntriesOf(dir), QStringList());
        } else {
            EXPECT_EQ(Content(target), there);
            EXPECT_EQ(EntriesOf(dir), QStringList{QStringLiteral("a.prj")});
        }
    }
}

// A list names only its own writer's temporaries and set-asides, in its own
// folder: one that names anything else is not read as a list.
TEST(FileSetRecovery, AListNamingFilesNotItsWritersIsRefused)
{
    char host[9];
    std::snprintf(host, sizeof host, "%08x", OwnHostHash());
    char otherHost[9];
    std::snprintf(otherHost, sizeof otherHost, "%08x", OwnHostHash() ^ 1u);
    const long long pid = ::getpid();
    const std::string own = std::string("vtl-") + host + '-' + std::to_string(pid) + "-7";
    const std::string otherPid = std::string("vtl-") + host + '-' + std::to_string(pid + 1) + "-7";
    const std::string otherHosts = std::string("vtl-") + otherHost + '-' + std::to_string(pid) + "-7";
    const struct
    {
        const char* name;
        WholeFileSetItem item;
        bool accepted;
    } cases[] = {
        {"its writer's own", {"a.shp", own + ".tmp", own + "8.old"}, true},
        {"no old file", {"a.shp", own + ".tmp", ""}, true},
        {"a temporary of another pid", {"a.shp", otherPid + ".tmp", own + ".old"}, false},
        {"a temporary of another host", {"a.shp", otherHosts + ".tmp", own + ".old"}, false},
        {"a temporary of another kind", {"a.shp", own + ".backup", own + ".old"}, false},
        {"a plain name for a temporary", {"a.shp", "a.shp.new", own + ".old"}, false},
        {"a set-aside of another pid", {"a.shp", own + ".tmp", otherPid + ".old"}, false},
        {"a plain name for a set-aside", {"a.shp", own + ".tmp", "a.shp.bak"}, false},
        {"a target in another folder", {"../a.shp", own + ".tmp", own + ".old"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = WholeFileSetListBytes({c.item});
        std::vector<WholeFileSetItem> items;
        WholeFileSetWay way = WholeFileSetWay::Back;
        EXPECT_EQ(ParseWholeFileSetList(bytes, pid, OwnHostHash(), &items, &way), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(items.size(), size_t(1));
            EXPECT_EQ(items[0].target, c.item.target);
            EXPECT_EQ(items[0].temporary, c.item.temporary);
            EXPECT_EQ(items[0].setAside, c.item.setAside);
            // Nothing recorded yet: an old file not yet aside goes back.
            EXPECT_EQ(way, c.item.setAside.empty() ? WholeFileSetWay::Forward : WholeFileSetWay::Back);
        }
    }
}

} // namespace setrecovery
