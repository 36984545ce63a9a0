#include "platform/file/NameLocks.h"

#include "file_bytes.h"
#include "name_lock_wait.h"

#include "platform/file/SystemFileCalls.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSet.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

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

} // namespace namelocks
