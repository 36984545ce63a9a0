#include "platform/file/WholeFile.h"

#include "file_bytes.h"

#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace movetest {

// What the stand-ins refuse: a rename out of the source's folder, and the
// removal of the source.
QByteArray g_sourceFolder;
int g_renameError = 0;
int g_unlinkError = 0;

bool InSourceFolder(const char* path)
{
    return QFileInfo(QFile::decodeName(path)).absolutePath() == QFile::decodeName(g_sourceFolder);
}

int RefusingRename(const char* from, const char* to)
{
    if (g_renameError && InSourceFolder(from)) {
        errno = g_renameError;
        return -1;
    }
    return std::rename(from, to);
}

int RefusingUnlink(const char* path)
{
    if (g_unlinkError && InSourceFolder(path)) {
        errno = g_unlinkError;
        return -1;
    }
    return ::unlink(path);
}

using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;
using folderentries::EntriesOf;

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

enum class AtTarget { Nothing, File, Pipe, Device };


// A move renames, and copies only across file systems or onto a device or
// a pipe. Any other refused rename is the move's failure, not a reason to
// copy; a source that cannot go after a copy takes the copy back. A file
// that replaces one keeps that file's mode, onto a free name the source's;
// a move that fails leaves the source, its mode and the target as they
// were, and nothing beside them.
TEST(MoveWholeFile, RenamesCopiesOnlyWhereItMustAndFailsWhole)
{
    struct Case
    {
        const char* name;
        int renameError;
        int unlinkError;
        AtTarget target;
        bool moved;
    };
    const Case cases[] = {
        {"one file system", 0, 0, AtTarget::File, true},
        {"one file system, no file there", 0, 0, AtTarget::Nothing, true},
        {"rename refused: EPERM (a sticky folder)", EPERM, 0, AtTarget::File, false},
        {"rename refused: EACCES", EACCES, 0, AtTarget::File, false},
        {"rename refused: EBUSY", EBUSY, 0, AtTarget::Nothing, false},
        {"across file systems", EXDEV, 0, AtTarget::File, true},
        {"across file systems, no file there", EXDEV, 0, AtTarget::Nothing, true},
        {"across file systems, source cannot go", EXDEV, EPERM, AtTarget::File, false},
        {"across file systems, source cannot go, no file there", EXDEV, EACCES, AtTarget::Nothing, false},
        {"a pipe with a reader", EPERM, 0, AtTarget::Pipe, true},
        {"a device", EPERM, 0, AtTarget::Device, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir from;
        QTemporaryDir to;
        const QString source = from.filePath(QStringLiteral("staged.txt"));
        const QString target = to.filePath(QStringLiteral("report.txt"));
        const QByteArray bytes(70000, 'r');
        const QByteArray old("an older report\r\n");
        Put(source, bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
        const QByteArray targetName = QFile::encodeName(target);
        int reader = -1;
        switch (c.target) {
        case AtTarget::Nothing: break;
        case AtTarget::File:
            Put(target, old);
            ASSERT_EQ(::chmod(targetName.constData(), 0640), 0);
            break;
        case AtTarget::Pipe:
            ASSERT_EQ(::mkfifo(targetName.constData(), 0640), 0);
            reader = ::open(targetName.constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            // Room for every byte, so the writer never waits for the reader.
            ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 1 << 20), int(bytes.size()));
            break;
        case AtTarget::Device:
            // The null device, made in the test's own folder.
            if (::mknod(targetName.constData(), S_IFCHR | 0640, makedev(1, 3)) != 0)
                GTEST_SKIP() << "no device can be made here";
            break;
        }

        g_sourceFolder = QFile::encodeName(from.path());
        g_renameError = c.renameError;
        g_unlinkError = c.unlinkError;
        QString reason;
        bool moved = false;
        {
            ScopedCalls calls({.rename = RefusingRename, .unlink = RefusingUnlink});
            moved = MoveWholeFile(source, target, &reason);
        }
        EXPECT_EQ(moved, c.moved) << reason.toStdString();

        if (c.moved) {
            EXPECT_TRUE(EntriesOf(from.path()).isEmpty());
        } else {
            EXPECT_EQ(Content(source), bytes);
            EXPECT_EQ(ModeOf(source) & 07777, mode_t(0600));
            const int error = c.unlinkError ? c.unlinkError : c.renameError;
            EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(error)))) << reason.toStdString();
            if (c.unlinkError) {
                EXPECT_TRUE(reason.contains(source)) << reason.toStdString();
            }
            EXPECT_EQ(EntriesOf(from.path()), QStringList{QStringLiteral("staged.txt")});
        }

        switch (c.target) {
        case AtTarget::Nothing:
        case AtTarget::File:
            if (c.moved) {
                EXPECT_EQ(Content(target), bytes);
                EXPECT_EQ(ModeOf(target) & 07777, c.target == AtTarget::File ? mode_t(0640) : mode_t(0600));
            } else if (c.target == AtTarget::File) {
                EXPECT_EQ(Content(target), old);
                EXPECT_EQ(ModeOf(target) & 07777, mode_t(0640));
            }
            EXPECT_EQ(EntriesOf(to.path()), c.moved || c.target == AtTarget::File
                                                ? QStringList{QStringLiteral("report.txt")}
                                                : QStringList());
            break;
        case AtTarget::Pipe: {
            QByteArray got(int(bytes.size()) + 1, '\0');
            EXPECT_EQ(::read(reader, got.data(), size_t(got.size())), qsizetype(bytes.size()));
            ::close(reader);
            EXPECT_TRUE(S_ISFIFO(ModeOf(target)));
            EXPECT_EQ(EntriesOf(to.path()), QStringList{QStringLiteral("report.txt")});
            break;
        }
        case AtTarget::Device:
            EXPECT_TRUE(S_ISCHR(ModeOf(target)));
            EXPECT_EQ(EntriesOf(to.path()), QStringList{QStringLiteral("report.txt")});
            break;
        }
    }
}

// A copy reads its source a piece at a time, keeps the source's mode, and
// with FreeNameOnly never replaces a file that stands at its target.
TEST(CopyWholeFile, CopiesWholeAndTakesOnlyAFreeName)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ridge.vtdb"));
    // Some pieces long, and not a whole number of them.
    QByteArray bytes;
    for (int i = 0; i < 500000; ++i)
        bytes += QByteArray::number(i) + '\n';
    Put(source, bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0640), 0);

    const QString copy = dir.filePath(QStringLiteral("ridge_v3.vtdb"));
    QString reason;
    ASSERT_TRUE(CopyWholeFile(source, copy, &reason, CopyOnto::FreeNameOnly)) << reason.toStdString();
    EXPECT_EQ(Content(copy), bytes);
    EXPECT_EQ(ModeOf(copy) & 07777, mode_t(0640));

    Put(copy, "an earlier backup");
    EXPECT_FALSE(CopyWholeFile(source, copy, &reason, CopyOnto::FreeNameOnly));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_EQ(Content(copy), QByteArray("an earlier backup"));
    EXPECT_TRUE(CopyWholeFile(source, copy, &reason)) << reason.toStdString();
    EXPECT_EQ(Content(copy), bytes);
    EXPECT_EQ(EntriesOf(dir.path()), (QStringList{QStringLiteral("ridge.vtdb"), QStringLiteral("ridge_v3.vtdb")}));
}

} // namespace movetest
