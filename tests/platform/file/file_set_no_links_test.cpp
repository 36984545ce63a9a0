// File sets on a file system without hard links (FAT, exFAT): every link
// is refused with EPERM, and so is a rename that refuses a taken name for
// itself (EINVAL).

#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"
#include "file_stand_ins.h"
#include "writer_lock_wait.h"

#include "platform/feedback/Prompt.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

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

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nolinks {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

const char* const kNames[] = {"a.dbf", "a.prj", "a.shp", "a.shx"};

QByteArray Bytes(const char* whose, const char* name)
{
    return QByteArray(whose) + ' ' + name;
}

int NoLink(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

int NoRenameNoReplace(const char*, const char*)
{
    errno = EINVAL;
    return -1;
}

int NoSync(int)
{
    return 0;
}

// The rename that puts the folder's writer lock in place, which the
// counts of a set's renames leave out.
bool PlacesLock(const char* to)
{
    return QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String(FolderLockFileName());
}

// Renames left until the process kills itself, before the rename is made;
// a new file's rename onto refusedName is refused.
int g_renamesLeft = 0;
const char* g_refusedName = nullptr;
bool g_stampOnRename = false;

int CountedRename(const char* from, const char* to)
{
    if (!PlacesLock(to) && g_renamesLeft > 0 && --g_renamesLeft == 0)
        ::kill(::getpid(), SIGKILL);
    if (g_refusedName && QFile::decodeName(from).endsWith(QLatin1String(".tmp")) &&
        QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String(g_refusedName)) {
        errno = EACCES;
        return -1;
    }
    const int renamed = SystemRename(from, to);
    // A disk that stamps a file it renames (FAT through FUSE).
    if (renamed == 0 && g_stampOnRename) {
        const timespec stamp[2] = {{1, 0}, {1, 0}};
        ::utimensat(AT_FDCWD, to, stamp, AT_SYMLINK_NOFOLLOW);
    }
    return renamed;
}

WholeFileCalls NoLinkCalls()
{
    WholeFileCalls calls;
    calls.sync = NoSync;
    calls.rename = CountedRename;
    calls.link = NoLink;
    calls.renameNoReplace = NoRenameNoReplace;
    return calls;
}

bool Export(const QTemporaryDir& dir, QString* reason)
{
    WholeFileSet set;
    for (const char* name : kNames)
        if (!set.Add(dir.filePath(QLatin1String(name)), Bytes("new", name), reason))
            return false;
    return set.Commit(reason);
}

std::string Entries(const QTemporaryDir& dir)
{
    return EntriesOf(dir).join(QLatin1Char(' ')).toStdString();
}

// An export goes in whole, onto free names or over earlier files; one
// refused at its last file leaves every earlier file, or none, as it was;
// and nothing is left beside them.
TEST(WholeFileSetNoLinks, AnExportGoesInWholeOrNotAtAll)
{
    const struct
    {
        const char* name;
        bool earlier;
        const char* refused;
    } cases[] = {
        {"onto free names", false, nullptr},
        {"over earlier files", true, nullptr},
        {"over earlier files, refused", true, "a.shx"},
        {"onto free names, refused", false, "a.shx"},
    };
    const ScopedCalls calls(NoLinkCalls());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (c.earlier)
            for (const char* name : kNames)
                Put(dir.filePath(QLatin1String(name)), Bytes("earlier", name));
        g_refusedName = c.refused;
        QString reason;
        const bool done = Export(dir, &reason);
        g_refusedName = nullptr;
        EXPECT_EQ(done, !c.refused) << reason.toStdString();
        if (c.refused) {
            EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EACCES)));
        }
        for (const char* name : kNames) {
            const QByteArray expected = !c.refused ? Bytes("new", name)
                                        : c.earlier ? Bytes("earlier", name)
                                                    : QByteArray("<missing>");
            EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), expected) << name;
        }
        EXPECT_EQ(Entries(dir), !c.refused || c.earlier ? "a.dbf a.prj a.shp a.shx" : "");
    }
}

// Puts the earlier files in dir, then exports in a child process that kills
// itself at its rename n, its new file's rename onto refused (when given)
// refused: true when it was killed, else *done says whether it was told
// "done".
bool KilledExport(const QTemporaryDir& dir, int n, const char* refused, bool* done)
{
    for (const char* name : kNames)
        Put(dir.filePath(QLatin1String(name)), Bytes("earlier", name));
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_renamesLeft = n;
        g_refusedName = refused;
        QString reason;
        ::_exit(Export(dir, &reason) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    *done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// An export killed at any of its renames is put right by the next sweep of
// its folder: every earlier file back, or every new one in. So is one
// refused at its last file and killed on its way back on a disk that
// changes a file's time when it renames it: the files it placed are known
// as its own, and no earlier file is kept aside. So are the files of one
// swept after a remount gave every file a new number, and of one swept on
// a disk that stamps a file it renames only once remounted.
TEST(WholeFileSetNoLinks, AnExportKilledIsPutRightWhole)
{
    const ScopedCalls calls(NoLinkCalls());
    const struct
    {
        const char* refused;
        bool stampWhileExporting;
        bool remount; // before the sweep
        bool stampWhileSweeping;
    } cases[] = {{nullptr, false, false, false},
                 {"a.shx", true, false, true},
                 {"a.shx", false, true, false},
                 {nullptr, false, true, false},
                 {"a.shx", false, true, true}};
    for (const auto& c : cases) {
        bool killed = true;
        for (int n = 1; killed; ++n) {
            SCOPED_TRACE(testing::Message() << (c.refused ? "refused, " : "")
                                            << (c.stampWhileExporting ? "renames stamped, " : "")
                                            << (c.remount ? "remounted, " : "")
                                            << (c.stampWhileSweeping ? "renames in the sweep stamped, " : "")
                                            << "killed at rename " << n);
            QTemporaryDir dir;
            bool done = false;
            g_stampOnRename = c.stampWhileExporting;
            killed = KilledExport(dir, n, c.refused, &done);
            if (!killed) {
                EXPECT_EQ(done, !c.refused);
            }
            g_stampOnRename = c.stampWhileSweeping;
            WholeFileCalls remounted = NoLinkCalls();
            remounted.lstat = filestandins::RemountedLstat;
            remounted.fstat = filestandins::RemountedFstat;
            remounted.stat = filestandins::RemountedStat;
            const ScopedCalls sweepCalls(c.remount ? remounted : NoLinkCalls());
            ScriptedPrompt prompt;
            {
                const ScopedPrompt scoped(&prompt);
                RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
            }
            const QByteArray first = Content(dir.filePath(QLatin1String(kNames[0])));
            const char* whose = first.startsWith("new") ? "new" : "earlier";
            for (const char* name : kNames)
                EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes(whose, name)) << name;
            EXPECT_EQ(Entries(dir), "a.dbf a.prj a.shp a.shx");
            EXPECT_TRUE(prompt.m_shown.empty());
            ASSERT_LT(n, 100);
        }
    }
    g_stampOnRename = false;
}

// A third writer's hold on the folder, let go when the later writer first
// waits.
FolderWriterLock* g_third = nullptr;

bool ThirdLetsGo(int attempt)
{
    if (g_third)
        g_third->Release();
    return attempt < 3;
}

// What came after an export killed at any of its renames (going in, or
// turning back after its last file was refused) stands once the sweep has
// put the export right: a later writer of two of its names, told
// "done" though a third writer held the folder while it began, keeps its
// files; another program's file moved onto a name
// stays. The killed export's other names are all its new files or all the
// earlier ones.
TEST(WholeFileSetNoLinks, WhatCameAfterAKilledExportStands)
{
    const ScopedCalls calls(NoLinkCalls());
    const ScopedFolderLockWait wait(ThirdLetsGo);
    for (const bool laterWriter : {true, false}) {
        for (const bool refused : {false, true}) {
            bool killed = true;
            for (int n = 1; killed; ++n) {
                SCOPED_TRACE(testing::Message() << (laterWriter ? "a later writer" : "another program's file")
                                                << (refused ? ", a.shx refused" : "") << ", killed at rename " << n);
                QTemporaryDir dir;
                bool done = false;
                killed = KilledExport(dir, n, refused ? "a.shx" : nullptr, &done);
                const char* const later[] = {"a.dbf", "a.shp"};
                if (laterWriter) {
                    FolderWriterLock third;
                    ASSERT_EQ(third.Take(QFile::encodeName(dir.path()).toStdString() + '/', false),
                              FolderWriterLock::Taken::Held);
                    g_third = &third;
                    WholeFileSet set;
                    QString reason;
                    for (const char* name : later)
                        ASSERT_TRUE(set.Add(dir.filePath(QLatin1String(name)), Bytes("later", name), &reason));
                    EXPECT_TRUE(set.Commit(&reason)) << reason.toStdString();
                    g_third = nullptr;
                } else {
                    Put(dir.filePath(QStringLiteral("moved")), "another's");
                    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("moved"))).constData(),
                                       QFile::encodeName(dir.filePath(QStringLiteral("a.shp"))).constData()),
                              0);
                }
                ScriptedPrompt prompt;
                {
                    const ScopedPrompt scoped(&prompt);
                    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
                }
                const char* whose = nullptr;
                for (const char* name : kNames) {
                    const QByteArray content = Content(dir.filePath(QLatin1String(name)));
                    const QByteArray bare(name);
                    if (laterWriter && (bare == later[0] || bare == later[1])) {
                        EXPECT_EQ(content, Bytes("later", name)) << name;
                    } else if (!laterWriter && bare == "a.shp") {
                        EXPECT_EQ(content, "another's");
                    } else {
                        whose = whose ? whose : content.startsWith("new") ? "new" : "earlier";
                        EXPECT_EQ(content, Bytes(whose, name)) << name;
                    }
                }
                // An earlier a.shp the sweep could not put back is kept, and
                // the user told.
                const QByteArray kept = Content(dir.filePath(QStringLiteral("a.shp.earlier")));
                const bool oldKept = kept != "<missing>";
                if (oldKept) {
                    EXPECT_EQ(kept, Bytes("earlier", "a.shp"));
                    EXPECT_EQ(QByteArray(whose), "earlier");
                }
                EXPECT_EQ(Entries(dir), oldKept ? "a.dbf a.prj a.shp a.shp.earlier a.shx" : "a.dbf a.prj a.shp a.shx");
                EXPECT_EQ(prompt.m_shown.size(), size_t(oldKept ? 1 : 0));
                ASSERT_LT(n, 100);
            }
        }
    }
}

// As CountedRename; where an undo takes a new file off its target, another
// program puts its own file at the name before the earlier one is back.
bool g_anotherWrote = false;

int AnotherWritesAtTakeOff(const char* from, const char* to)
{
    const int renamed = CountedRename(from, to);
    const QString target = QFile::decodeName(from);
    if (renamed == 0 && !g_anotherWrote && QFileInfo(target).fileName().startsWith(QLatin1String("a.")) &&
        QFile::decodeName(to).endsWith(QLatin1String(".tmp"))) {
        g_anotherWrote = true;
        const QString other = target + QStringLiteral(".another");
        Put(other, "another's");
        SystemRename(QFile::encodeName(other).constData(), from);
    }
    return renamed;
}

// An export refused at its last file goes back; another program writes a
// name between the undo's taking the new file off and putting the earlier
// one back: that program's file stays, and the earlier one is kept beside
// it as "<name>.earlier", and the user told.
TEST(WholeFileSetNoLinks, AnEarlierFileAnUndoCannotPutBackIsKept)
{
    WholeFileCalls calls = NoLinkCalls();
    calls.rename = AnotherWritesAtTakeOff;
    QTemporaryDir dir;
    for (const char* name : kNames)
        Put(dir.filePath(QLatin1String(name)), Bytes("earlier", name));
    g_refusedName = "a.shx";
    g_anotherWrote = false;
    ScriptedPrompt prompt;
    QString reason;
    bool done = true;
    {
        const ScopedCalls scoped(calls);
        const ScopedPrompt said(&prompt);
        done = Export(dir, &reason);
    }
    g_refusedName = nullptr;
    EXPECT_FALSE(done);
    ASSERT_TRUE(g_anotherWrote);
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp"))), QByteArray("another's"));
    EXPECT_EQ(Content(dir.filePath(QStringLiteral("a.shp.earlier"))), Bytes("earlier", "a.shp"));
    for (const char* name : {"a.dbf", "a.prj", "a.shx"})
        EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes("earlier", name)) << name;
    EXPECT_EQ(Entries(dir), "a.dbf a.prj a.shp a.shp.earlier a.shx");
    ASSERT_EQ(prompt.m_shown.size(), size_t(1));
    EXPECT_TRUE(prompt.m_shown[0].text.contains(QStringLiteral("a.shp.earlier")));
}

} // namespace nolinks
