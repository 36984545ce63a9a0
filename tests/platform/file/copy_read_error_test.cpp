#include "platform/file/WholeFile.h"

#include "file_bytes.h"

#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace copyreaderror {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// The first read gives a piece of the file, the next one fails.
int g_readsLeft = 0;

ssize_t PieceThenError(int fd, void* data, size_t size)
{
    if (g_readsLeft-- <= 0) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, data, size < 4096 ? size : 4096);
}

int RenameAcrossFails(const char*, const char*)
{
    errno = EXDEV;
    return -1;
}

enum class Call { Copy, Backup, MoveAcross };

// A source that fails to read part way, or at once (a folder), ends the
// copy as a failure with the reason, never as the end of the file: nothing
// is committed (a file replaced stays whole, an upgrade's backup is not
// made cut), and a move across file systems keeps its whole source.
TEST(CopyWholeFile, AReadErrorFailsTheCopyAndCommitsNothing)
{
    const struct
    {
        const char* name;
        Call call;
        bool folderSource; // else a file whose second read fails
    } cases[] = {
        {"a copy", Call::Copy, false},
        {"a copy of a folder", Call::Copy, true},
        {"a backup taking a free name", Call::Backup, false},
        {"a backup of a folder", Call::Backup, true},
        {"a move across file systems", Call::MoveAcross, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir other;
        QString source = other.filePath(QStringLiteral("ridge.vtdb"));
        const QByteArray bytes(20000, 'p');
        if (c.folderSource)
            ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("ridge.vtdb")));
        else
            Put(source, bytes);
        const QString target = dir.filePath(QStringLiteral("ridge_v3.vtdb"));
        const bool replaces = c.call != Call::Backup;
        if (replaces)
            Put(target, "the file replaced");
        g_readsLeft = 1;
        QString reason;
        bool done = true;
        {
            WholeFileCalls calls;
            if (!c.folderSource)
                calls.read = PieceThenError;
            if (c.call == Call::MoveAcross)
                calls.rename = RenameAcrossFails;
            ScopedCalls scoped(calls);
            if (c.call == Call::MoveAcross)
                done = MoveWholeFile(source, target, &reason);
            else
                done = CopyWholeFile(source, target, &reason,
                                     c.call == Call::Backup ? CopyOnto::FreeNameOnly : CopyOnto::Replace);
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(c.folderSource ? EISDIR : EIO)));
        if (replaces) {
            EXPECT_EQ(Content(target), QByteArray("the file replaced"));
        }
        EXPECT_EQ(EntriesOf(dir), replaces ? QStringList{QStringLiteral("ridge_v3.vtdb")} : QStringList());
        if (!c.folderSource) {
            EXPECT_EQ(Content(source), bytes);
        }
        EXPECT_EQ(EntriesOf(other), QStringList{QStringLiteral("ridge.vtdb")});
    }
}

} // namespace copyreaderror
