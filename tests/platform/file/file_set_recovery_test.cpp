#include "platform/file/WholeFileSetRecovery.h"

#include "file_bytes.h"
#include "file_stand_ins.h"

#include "platform/feedback/Prompt.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSet.h"
#include "platform/file/WholeFileSetList.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace setrecovery {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// The rename that puts the folder's writer lock in place, which the
// counts of a set's renames leave out.
bool PlacesLock(const char* to)
{
    return QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String(FolderLockFileName());
}

// Renames left until the process kills itself, before the rename is made.
int g_renamesLeft = 0;

int KillAtRename(const char* from, const char* to)
{
    if (!PlacesLock(to) && g_renamesLeft > 0 && --g_renamesLeft == 0)
        ::kill(::getpid(), SIGKILL);
    return std::rename(from, to);
}

int RefuseEveryRename(const char*, const char*)
{
    errno = EACCES;
    return -1;
}

// As KillAtRename, and a new file's rename onto a.shp is refused.
int KillAtRenameRefusingShapes(const char* from, const char* to)
{
    if (!PlacesLock(to) && g_renamesLeft > 0 && --g_renamesLeft == 0)
        ::kill(::getpid(), SIGKILL);
    if (QFile::decodeName(from).endsWith(QLatin1String(".tmp")) &&
        QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String("a.shp")) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

using Files = std::vector<std::pair<const char*, QByteArray>>;

// Removes path; the process kills itself before it removes an old file
// set aside, once its set stands whole.
int KillAtSetAsideUnlink(const char* path)
{
    if (QFile::decodeName(path).endsWith(QLatin1String(".old")))
        ::kill(::getpid(), SIGKILL);
    return ::unlink(path);
}

// Commits files into dir as one set in a child process with calls, whose
// KillAtRename kills it at its nth rename: true when it was killed.
bool CommitKilled(const QTemporaryDir& dir, const Files& files, int n, const WholeFileCalls& calls)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_renamesLeft = n;
        SetWholeFileCalls(calls);
        WholeFileSet set;
        bool added = true;
        for (const auto& [name, bytes] : files)
            added = added && set.Add(dir.filePath(QLatin1String(name)), bytes);
        ::_exit(added && set.Commit() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool CommitKilledAtRename(const QTemporaryDir& dir, const Files& files, int n,
                          int (*rename)(const char*, const char*) = KillAtRename)
{
    return CommitKilled(dir, files, n, {.rename = rename});
}

// The temporaries in dir with this suffix.
QStringList WithSuffix(const QTemporaryDir& dir, const char* suffix)
{
    return EntriesOf(dir).filter(QRegularExpression(QStringLiteral("^vtl-.*\\.%1$").arg(QLatin1String(suffix))));
}

// The temporaries with this suffix that hold bytes.
QStringList Holding(const QTemporaryDir& dir, const char* suffix, const QByteArray& bytes)
{
    QStringList names = WithSuffix(dir, suffix);
    names.removeIf([&](const QString& name) { return Content(dir.filePath(name)) != bytes; });
    return names;
}

// The one of them ("" when there is not exactly one), or the one that holds
// bytes.
QString OneWithSuffix(const QTemporaryDir& dir, const char* suffix, const QByteArray& bytes = QByteArray())
{
    const QStringList names = bytes.isNull() ? WithSuffix(dir, suffix) : Holding(dir, suffix, bytes);
    return names.size() == 1 ? dir.filePath(names.front()) : QString();
}

QStringList WithoutLockFile(QStringList names)
{
    names.removeAll(QLatin1String(FolderLockFileName()));
    return names;
}

void Sweep(const QTemporaryDir& dir)
{
    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
}

// Another program's file put at path as a writer puts one: renamed over
// whatever stands there.
void PutOver(const QString& path, const QByteArray& bytes)
{
    const QString other = path + QStringLiteral(".another");
    Put(other, bytes);
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
}

const Files kShapes = {{"a.dbf", "new dbf"}, {"a.shp", "new shp"}};

class InterruptedSet : public ::testing::Test
{
protected:
    // Old files, then a set of new ones killed before its second new file
    // took its name: both old files are aside, the first new one stands,
    // the list goes back, as it proves neither every placement nor the
    // set's end.
    void SetUp() override
    {
        Put(dir.filePath(QStringLiteral("a.dbf")), "old dbf");
        Put(dir.filePath(QStringLiteral("a.shp")), "old shp");
        ASSERT_TRUE(CommitKilledAtRename(dir, kShapes, 4));
        ASSERT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("new dbf"));
        ASSERT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.shp"))));
        ASSERT_EQ(WithSuffix(dir, "old").size(), 2);
        ASSERT_FALSE(OneWithSuffix(dir, "old", "old shp").isEmpty());
        ASSERT_FALSE(Holding(dir, "tmp", "new shp").isEmpty());
        ASSERT_FALSE(OneWithSuffix(dir, "set").isEmpty());
    }

    QTemporaryDir dir;
};

// Rolled back, a set whose target another program has written since
// leaves that file as it is: the old file goes back only where the name is
// free, else it is kept beside it and the user told; nothing of the set is
// left.
TEST_F(InterruptedSet, AListGoingBackLeavesAFileWrittenSince)
{
    const QString shp = dir.filePath(QStringLiteral("a.shp"));
    Put(shp, "another program's shapes");
    ScriptedPrompt prompt;
    {
        const ScopedPrompt scoped(&prompt);
        Sweep(dir);
    }
    EXPECT_EQ(Content(shp), QByteArray("another program's shapes"));
    EXPECT_EQ(Content(shp + QStringLiteral(".earlier")), QByteArray("old shp"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("old dbf"));
    EXPECT_EQ(EntriesOf(dir),
              (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp"), QStringLiteral("a.shp.earlier")}));
    EXPECT_EQ(prompt.m_shown.size(), size_t(1));
}

// A roll-back whose renames are refused keeps the list, the old files set
// aside and the new ones for the next sweep, and the sweep of leftovers
// removes none of them meanwhile; the next sweep then puts the set back.
TEST_F(InterruptedSet, ARefusedRollBackKeepsTheSetForTheNextSweep)
{
    // The killed writer's lock is gone: its file goes with the sweep.
    const QStringList interrupted = WithoutLockFile(EntriesOf(dir));
    const QString setAside = OneWithSuffix(dir, "old", "old shp");
    const QStringList temporaries = Holding(dir, "tmp", "new shp");
    {
        ScopedCalls calls({.rename = RefuseEveryRename});
        Sweep(dir);
        Sweep(dir);
    }
    EXPECT_EQ(EntriesOf(dir), interrupted);
    EXPECT_EQ(Content(setAside), QByteArray("old shp"));
    EXPECT_EQ(Holding(dir, "tmp", "new shp"), temporaries);

    Sweep(dir);
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("old dbf"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("old shp"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// A rename of another process's temporary is refused: a killed writer's
// set cannot be finished, this process's own goes on.
int RefuseOthersTemporaries(const char* from, const char* to)
{
    TemporaryName parsed;
    if (ParseTemporaryName(QFileInfo(QFile::decodeName(from)).fileName().toStdString(), &parsed) &&
        parsed.pid != ::getpid()) {
        errno = ENOSPC;
        return -1;
    }
    return std::rename(from, to);
}

// A writer that cannot settle the set a killed one left puts nothing of its
// own over it (a.shp stands nowhere, its old file aside): it is refused,
// the set stays whole for the next sweep, which puts it back.
TEST_F(InterruptedSet, AWriterGoesNoFurtherThanASetItCannotSettle)
{
    const QStringList interrupted = WithoutLockFile(EntriesOf(dir));
    {
        ScopedCalls calls({.rename = RefuseOthersTemporaries});
        WholeFileSet set;
        ASSERT_TRUE(set.Add(dir.filePath(QStringLiteral("a.dbf")), "third dbf"));
        ASSERT_TRUE(set.Add(dir.filePath(QStringLiteral("a.shp")), "third shp"));
        QString reason;
        EXPECT_FALSE(set.Commit(&reason));
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_EQ(WithoutLockFile(EntriesOf(dir)).join(QLatin1Char(' ')).toStdString(),
              interrupted.join(QLatin1Char(' ')).toStdString());
    Sweep(dir);
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("old dbf"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("old shp"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// A set whose new file is gone still gets every old file back.
TEST_F(InterruptedSet, ANewFileLostPutsTheOldOneBack)
{
    for (const QString& name : Holding(dir, "tmp", "new shp"))
        ASSERT_TRUE(QFile::remove(dir.filePath(name)));
    Sweep(dir);
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("old shp"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("old dbf"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// A recovery whose folder cannot be synced leaves the list and every old
// file, at its name or set aside, for the next sweep, which finishes the
// set: on to the new files, or back to the old ones.
TEST(FileSetRecovery, AFolderSyncRefusedKeepsTheSetForTheNextSweep)
{
    const struct
    {
        const char* name;
        WholeFileCalls calls;
        const char* finished; // what the targets hold at last
    } cases[] = {
        {"going on, killed once whole", {.unlink = KillAtSetAsideUnlink}, "new"},
        {"going back, killed with a new file placed", {.rename = KillAtRename}, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Put(dir.filePath(QStringLiteral("a.dbf")), "old dbf");
        Put(dir.filePath(QStringLiteral("a.shp")), "old shp");
        ASSERT_TRUE(CommitKilled(dir, kShapes, 4, c.calls));
        {
            ScopedCalls calls({.sync = filecalls::FolderSyncFails});
            Sweep(dir);
        }
        EXPECT_FALSE(OneWithSuffix(dir, "set").isEmpty());
        for (const char* name : {"dbf", "shp"}) {
            const QByteArray old = QByteArray("old ") + name;
            EXPECT_TRUE(Content(dir.filePath(QStringLiteral("a.") + QLatin1String(name))) == old ||
                        !Holding(dir, "old", old).isEmpty())
                << name;
        }

        Sweep(dir);
        EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray(c.finished) + " dbf");
        EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray(c.finished) + " shp");
        EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
    }
}

// A set killed while it goes back, its new file at one name and its old
// ones at the others or aside: files another program puts at those names
// afterwards stay through the sweep, an old file still aside is kept
// beside its name, and the user told; nothing else of the set is left.
// With none put there, the old files are back.
TEST(FileSetRecovery, ASetKilledInItsUndoLeavesFilesWrittenSince)
{
    // Refused at a.shp, the set goes back from its fifth rename on: a.shp's
    // old file first, then a.dbf's.
    const struct
    {
        int killedAt;
        QStringList aside; // old files still aside when it is killed
    } cases[] = {
        {5, {QStringLiteral("a.dbf"), QStringLiteral("a.shp")}},
        {6, {QStringLiteral("a.dbf")}},
        {7, {QStringLiteral("a.dbf")}},
    };
    for (const auto& c : cases) {
        for (const bool another : {false, true}) {
            SCOPED_TRACE(testing::Message() << "killed at rename " << c.killedAt << (another ? ", another's files" : ""));
            QTemporaryDir dir;
            const QString dbf = dir.filePath(QStringLiteral("a.dbf"));
            const QString shp = dir.filePath(QStringLiteral("a.shp"));
            Put(dbf, "old dbf");
            Put(shp, "old shp");
            ASSERT_TRUE(CommitKilledAtRename(dir, kShapes, c.killedAt, KillAtRenameRefusingShapes));
            ASSERT_FALSE(OneWithSuffix(dir, "set").isEmpty());
            if (another) {
                PutOver(dbf, "another's dbf");
                PutOver(shp, "another's shp");
            }
            ScriptedPrompt prompt;
            {
                const ScopedPrompt scoped(&prompt);
                Sweep(dir);
            }
            EXPECT_EQ(Content(dbf), another ? QByteArray("another's dbf") : QByteArray("old dbf"));
            EXPECT_EQ(Content(shp), another ? QByteArray("another's shp") : QByteArray("old shp"));
            QStringList entries = {QStringLiteral("a.dbf"), QStringLiteral("a.shp")};
            if (another) {
                for (const QString& name : c.aside) {
                    EXPECT_EQ(Content(dir.filePath(name + QStringLiteral(".earlier"))),
                              "old " + QFileInfo(name).suffix().toLatin1());
                    entries << name + QStringLiteral(".earlier");
                }
                entries.sort();
            }
            EXPECT_EQ(EntriesOf(dir), entries);
            EXPECT_EQ(prompt.m_shown.size(), size_t(another ? c.aside.size() : 0));
        }
    }
}

// As KillAtRenameRefusingShapes, and where the undo takes the set's new
// file off a target, another program puts its file there first, and the
// process is killed once the move is made: the undo has taken the other's
// file by mistake.
int AnotherWritesAsTheUndoMoves(const char* from, const char* to)
{
    const QString target = QFile::decodeName(from);
    if (QFileInfo(target).fileName().startsWith(QLatin1String("a.")) &&
        QFile::decodeName(to).endsWith(QLatin1String(".tmp"))) {
        const QString other = target + QStringLiteral(".another");
        QFile file(other);
        if (file.open(QIODevice::WriteOnly))
            file.write("another's " + QFileInfo(target).suffix().toLatin1());
        file.close();
        std::rename(QFile::encodeName(other).constData(), from);
        std::rename(from, to);
        ::kill(::getpid(), SIGKILL);
    }
    return KillAtRenameRefusingShapes(from, to);
}

// A set killed in its undo just after it moved off a target the file
// another program had put there a moment before: the sweep gives the other
// program's file its name back, and takes nothing of it.
TEST(FileSetRecovery, ASweepGivesBackAFileTheUndoTookByMistake)
{
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("a.dbf"));
    const QString shp = dir.filePath(QStringLiteral("a.shp"));
    Put(dbf, "old dbf");
    Put(shp, "old shp");
    ASSERT_TRUE(CommitKilledAtRename(dir, kShapes, 0, AnotherWritesAsTheUndoMoves));
    ASSERT_FALSE(QFile::exists(dbf));
    ASSERT_FALSE(Holding(dir, "tmp", "another's dbf").isEmpty());
    ScriptedPrompt prompt;
    {
        const ScopedPrompt scoped(&prompt);
        Sweep(dir);
    }
    EXPECT_EQ(Content(dbf), QByteArray("another's dbf"));
    EXPECT_EQ(Content(shp), QByteArray("old shp"));
    // The earlier a.dbf, whose name the other's file holds, is kept.
    EXPECT_EQ(Content(dbf + QStringLiteral(".earlier")), QByteArray("old dbf"));
    EXPECT_EQ(EntriesOf(dir),
              (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.dbf.earlier"), QStringLiteral("a.shp")}));
    EXPECT_EQ(prompt.m_shown.size(), size_t(1));
}

// Two sweepers over one interrupted set: the one that finds the folder's
// writer lock held by the other leaves the list, and everything it names,
// alone; once the other lets go, the set is put right whole.
TEST(FileSetRecovery, ASweeperLeavesAListAnotherSweeperHolds)
{
    QTemporaryDir dir;
    Put(dir.filePath(QStringLiteral("a.dbf")), "old dbf");
    Put(dir.filePath(QStringLiteral("a.shp")), "old shp");
    // Killed before the second old file went aside: the list goes back.
    ASSERT_TRUE(CommitKilledAtRename(dir, kShapes, 2));
    const QStringList interrupted = WithoutLockFile(EntriesOf(dir));
    const QString list = OneWithSuffix(dir, "set");
    ASSERT_FALSE(list.isEmpty());

    {
        FolderWriterLock other;
        ASSERT_EQ(other.Take(QFile::encodeName(dir.path()).toStdString() + '/', false),
                  FolderWriterLock::Taken::Held);
        Sweep(dir);
        EXPECT_EQ(WithoutLockFile(EntriesOf(dir)), interrupted);
    }

    Sweep(dir);
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.dbf"))), QByteArray("old dbf"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("old shp"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// A list going back, as a sweeper or a writer cut short in its undo may
// leave it: a target loses the set's new file only while it is still that
// file, known by the name the set keeps of it, and gets its old file back
// only onto a free name. A file another program put there stays, and so
// does one the set cannot know (a list of the earlier form keeps no second
// name of its files): the old file is then kept beside the target, and the
// user told.
TEST(FileSetRecovery, AnUndoTouchesATargetOnlyWhileItHoldsTheSetsFile)
{
    enum class There { Nothing, TheSets, Another };
    const struct
    {
        const char* name;
        bool earlierForm;
        const char* records;
        bool temporaryStands; // the new file still under its temporary's name
        There there;
        bool oldAside;
        const char* expected;              // at the target
        const char* earlier = "<missing>"; // at a.prj.earlier
    } cases[] = {
        {"never put in place, another's file there", false, "b\n", true, There::Another, false, "another's"},
        {"put in place and undone", false, "p0\nb\nu0\n", false, There::Another, false, "another's"},
        {"put in place, no old file", false, "p0\nb\n", false, There::TheSets, false, "<missing>"},
        {"put in place over an old file", false, "a0\np0\nb\n", false, There::TheSets, true, "old"},
        {"put in place, not yet recorded", false, "a0\nb\n", false, There::TheSets, true, "old"},
        {"put in place, another's file there since", false, "a0\np0\nb\n", false, There::Another, true,
         "another's", "old"},
        {"set aside, another's file there since", false, "a0\nb\n", true, There::Another, true, "another's", "old"},
        {"earlier form, put in place", true, "a0\np0\nb\n", false, There::TheSets, true, "the set's", "old"},
        {"earlier form, never put in place", true, "a0\nb\n", true, There::Nothing, true, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
        HandedOutNames names;
        const std::string temporary = names.Make(folder, TemporaryKind::Whole);
        const std::string kept = c.earlierForm ? std::string() : names.Make(folder, TemporaryKind::Whole);
        const std::string setAside = names.Make(folder, TemporaryKind::SetAside);
        const std::string listPath = names.Make(folder, TemporaryKind::SetList);
        const QString target = dir.filePath(QStringLiteral("a.prj"));
        // The set's new file, under each name the case gives it.
        const QString newFile = QFile::decodeName(c.earlierForm ? temporary.c_str() : kept.c_str());
        Put(newFile, "the set's");
        if (!c.earlierForm && c.temporaryStands) {
            ASSERT_EQ(::link(kept.c_str(), temporary.c_str()), 0);
        }
        if (c.there == There::TheSets) {
            ASSERT_EQ(::link(QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData()), 0);
        }
        if (c.earlierForm && !c.temporaryStands)
            QFile::remove(newFile);
        if (c.there == There::Another)
            Put(target, "another's");
        if (c.oldAside)
            Put(QFile::decodeName(setAside.c_str()), "old");
        const auto bare = [&](const std::string& path) { return path.empty() ? path : path.substr(folder.size()); };
        const WholeFileSetItem item{"a.prj", bare(temporary), c.oldAside ? bare(setAside) : std::string(), bare(kept)};
        QByteArray list;
        if (c.earlierForm) {
            list = "vtl file set 2\n1\n";
            for (const std::string* name : {&item.target, &item.temporary, &item.setAside})
                list += QByteArray::fromStdString(*name) + '\0';
        } else {
            list = QByteArray::fromStdString(WholeFileSetListBytes({item}));
        }
        Put(QFile::decodeName(listPath.c_str()), list + c.records);

        ScriptedPrompt prompt;
        {
            const ScopedPrompt scoped(&prompt);
            RecoverWholeFileSets(folder);
        }
        EXPECT_EQ(Content(target), QByteArray(c.expected));
        const QString earlier = target + QStringLiteral(".earlier");
        EXPECT_EQ(Content(earlier), QByteArray(c.earlier));
        QStringList entries;
        for (const QString& path : {target, earlier})
            if (QFile::exists(path))
                entries << QFileInfo(path).fileName();
        EXPECT_EQ(EntriesOf(dir), entries);
        ASSERT_EQ(prompt.m_shown.size(), size_t(QFile::exists(earlier) ? 1 : 0));
        if (QFile::exists(earlier)) {
            EXPECT_EQ(prompt.m_shown[0].text, target +
                                                  QStringLiteral(" could not be put back as it was: another file "
                                                                 "stands there now. The earlier file is kept as ") +
                                                  earlier + QLatin1Char('.'));
        }
    }
}

int NoLink(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

// A set of one file, a.prj over an old one, cut short on its way back: its
// list made with hard links or without, the old file aside, the new one
// renamed onto the target when placed, and the list saying so when
// recorded. The target's path.
std::string UndoCutShort(const QTemporaryDir& dir, bool links, bool placed, bool recorded)
{
    const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
    const std::string target = folder + "a.prj";
    HandedOutNames names;
    const std::string temporary = names.Make(folder, TemporaryKind::Whole);
    const std::string setAside = names.Make(folder, TemporaryKind::SetAside);
    Put(QFile::decodeName(temporary.c_str()), "the set's");
    Put(QFile::decodeName(target.c_str()), "old");
    WholeFileSetList list;
    {
        const ScopedCalls calls(links ? WholeFileCalls{} : WholeFileCalls{.link = NoLink});
        WholeFileSetItem item;
        item.target = "a.prj";
        item.temporary = temporary.substr(folder.size());
        item.setAside = setAside.substr(folder.size());
        EXPECT_EQ(list.Create(folder, {item}), 0);
    }
    EXPECT_EQ(::rename(target.c_str(), setAside.c_str()), 0);
    list.Record(WholeFileSetStep::SetAside, 0);
    if (placed) {
        EXPECT_EQ(::rename(temporary.c_str(), target.c_str()), 0);
    }
    if (recorded)
        list.Record(WholeFileSetStep::Placed, 0);
    list.Record(WholeFileSetStep::Back);
    list.Keep();
    return target;
}

// Without hard links a list keeps no second name of its new files, only
// their identity: an undo takes a file off a target only where the list
// recorded placing it and the file there still has that identity, which
// a remount that gives every file a new number leaves it. Where it leaves
// the file there, the old one is kept beside it, and the user told.
TEST(FileSetRecovery, WithoutLinksAnUndoTakesBackOnlyTheFileItRecordedPlacing)
{
    enum class There { Nothing, TheSets, Another, SameBytes };
    const struct
    {
        const char* name;
        bool placed;   // the new file renamed onto the target
        bool recorded; // and the list says so
        There there;
        bool remount;         // before the undo
        const char* expected; // at the target
        bool oldKept;         // the old file kept as a.prj.earlier
    } cases[] = {
        {"put in place", true, true, There::TheSets, false, "old", false},
        {"put in place, remounted", true, true, There::TheSets, true, "old", false},
        {"put in place, another's file there since", true, true, There::Another, false, "another program's", true},
        {"put in place, another's file of the same bytes there since", true, true, There::SameBytes, false,
         "the set's", true},
        {"put in place, another's file of the same bytes there since, remounted", true, true, There::SameBytes, true,
         "the set's", true},
        {"put in place, not recorded", true, false, There::TheSets, false, "the set's", true},
        {"never put in place", false, false, There::Nothing, false, "old", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
        const std::string target = UndoCutShort(dir, false, c.placed, c.recorded);
        if (c.there == There::Another || c.there == There::SameBytes) {
            // A file of its own number, made while the set's still stands.
            PutOver(QFile::decodeName(target.c_str()), c.there == There::Another ? "another program's" : "the set's");
            // Written at a time of its own.
            const timespec times[2] = {{1000000, 0}, {1000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
        }

        ScriptedPrompt prompt;
        {
            const ScopedCalls calls(c.remount ? WholeFileCalls{.lstat = filestandins::RemountedLstat,
                                                               .fstat = filestandins::RemountedFstat,
                                                               .stat = filestandins::RemountedStat}
                                              : WholeFileCalls{});
            const ScopedPrompt scoped(&prompt);
            RecoverWholeFileSets(folder);
        }
        EXPECT_EQ(Content(QFile::decodeName(target.c_str())), QByteArray(c.expected));
        const QString kept = QFile::decodeName(target.c_str()) + QStringLiteral(".earlier");
        EXPECT_EQ(Content(kept), QByteArray(c.oldKept ? "old" : "<missing>"));
        EXPECT_EQ(EntriesOf(dir), c.oldKept ? (QStringList{QStringLiteral("a.prj"), QStringLiteral("a.prj.earlier")})
                                            : QStringList{QStringLiteral("a.prj")});
        ASSERT_EQ(prompt.m_shown.size(), size_t(c.oldKept ? 1 : 0));
        if (c.oldKept) {
            EXPECT_EQ(prompt.m_shown[0].text,
                      QFile::decodeName(target.c_str()) +
                          QStringLiteral(" could not be put back as it was: another file stands there now. The "
                                         "earlier file is kept as ") +
                          kept + QLatin1Char('.'));
        }
    }
}

// A disk that stamps a file it renames with a time of its own.
int StampingRename(const char* from, const char* to)
{
    if (std::rename(from, to) != 0)
        return -1;
    const timespec stamp[2] = {{1, 0}, {1, 0}};
    return ::utimensat(AT_FDCWD, to, stamp, AT_SYMLINK_NOFOLLOW);
}

// An undo after a remount that gave every file a new number, on a disk
// whose renames stamp a file: the file it moves off a target is still the
// one it saw there, with hard links or without, and the old file is back.
TEST(FileSetRecovery, AnUndoKnowsTheFileItMovedThoughTheMoveStampedIt)
{
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "with links" : "without links");
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
        const std::string target = UndoCutShort(dir, links, true, true);
        ScriptedPrompt prompt;
        {
            const ScopedCalls calls({.rename = StampingRename,
                                     .lstat = filestandins::RemountedLstat,
                                     .fstat = filestandins::RemountedFstat,
                                     .stat = filestandins::RemountedStat});
            const ScopedPrompt scoped(&prompt);
            RecoverWholeFileSets(folder);
        }
        EXPECT_EQ(Content(QFile::decodeName(target.c_str())), QByteArray("old"));
        EXPECT_EQ(EntriesOf(dir), QStringList{QStringLiteral("a.prj")});
        EXPECT_TRUE(prompt.m_shown.empty());
    }
}

// A file the set placed, then written in place by another program (the
// same file, the same size, its time put back), is that program's now: an
// undo leaves it, with hard links or without, keeps the earlier file
// beside it and tells the user where.
TEST(FileSetRecovery, AnUndoLeavesAPlacedFileAnotherProgramWroteInPlace)
{
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "with links" : "without links");
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
        const std::string target = UndoCutShort(dir, links, true, true);
        struct stat placed {};
        ASSERT_EQ(::stat(target.c_str(), &placed), 0);
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "the Set's", 9), 9);
        const timespec times[2] = {placed.st_atim, placed.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);

        ScriptedPrompt prompt;
        {
            const ScopedPrompt scoped(&prompt);
            RecoverWholeFileSets(folder);
        }
        EXPECT_EQ(Content(QFile::decodeName(target.c_str())), QByteArray("the Set's"));
        const QString kept = QFile::decodeName(target.c_str()) + QStringLiteral(".earlier");
        EXPECT_EQ(Content(kept), QByteArray("old"));
        EXPECT_EQ(prompt.m_shown.size(), size_t(1));
    }
}

// A list names only its own writer's temporaries, set-asides and kept
// names, in its own folder: one that names anything else is not read as a
// list.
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
        {"its writer's own", {"a.shp", own + ".tmp", own + "8.old", own + "9.tmp"}, true},
        {"no old file", {"a.shp", own + ".tmp", "", own + "9.tmp"}, true},
        {"no kept name", {"a.shp", own + ".tmp", own + "8.old", ""}, true},
        {"a temporary of another pid", {"a.shp", otherPid + ".tmp", own + ".old", own + "9.tmp"}, false},
        {"a temporary of another host", {"a.shp", otherHosts + ".tmp", own + ".old", own + "9.tmp"}, false},
        {"a temporary of another kind", {"a.shp", own + ".backup", own + ".old", own + "9.tmp"}, false},
        {"a plain name for a temporary", {"a.shp", "a.shp.new", own + ".old", own + "9.tmp"}, false},
        {"a set-aside of another pid", {"a.shp", own + ".tmp", otherPid + ".old", own + "9.tmp"}, false},
        {"a plain name for a set-aside", {"a.shp", own + ".tmp", "a.shp.bak", own + "9.tmp"}, false},
        {"a kept name of another pid", {"a.shp", own + ".tmp", own + ".old", otherPid + "9.tmp"}, false},
        {"a plain name kept", {"a.shp", own + ".tmp", own + ".old", "a.shp"}, false},
        {"the temporary kept as itself", {"a.shp", own + ".tmp", own + ".old", own + ".tmp"}, false},
        {"a target in another folder", {"../a.shp", own + ".tmp", own + ".old", own + "9.tmp"}, false},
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
            EXPECT_EQ(items[0].kept, c.item.kept);
            // Nothing recorded yet: the set goes back.
            EXPECT_EQ(way, WholeFileSetWay::Back);
        }
    }
}

} // namespace setrecovery
