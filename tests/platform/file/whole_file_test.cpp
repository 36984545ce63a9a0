/*
 * Checks that replacing a file's content happens in one step, whether the bytes come as one array
 * or through a stream that is committed at the end. Each test works in a temporary folder of its
 * own, sets up what stands at the path, writes, and reads the path back. Refusals are provoked by
 * a size limit, a missing folder or a pipe without a reader. Where a leftover would matter, the
 * folder's listing is compared too, so a stray temporary fails the test.
 */
#include "platform/file/WholeFile.h"

#include "file_bytes.h"

#include "platform/file/WholeFileStream.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ios>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

} // namespace

TEST(WholeFile, ReplacesTheOldContentWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    // Longer than the new content on purpose: four bytes written over 5000 without truncating
    // would leave 4996 old ones behind.
    Put(path, QByteArray(5000, 'o'));
    QString reason;
    ASSERT_TRUE(WriteWholeFile(path, "new\n", &reason)) << reason.toStdString();
    EXPECT_EQ(Content(path), QByteArray("new\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.txt")});
}

TEST(WholeFile, ARefusedWriteLeavesTheOldFileAndNoCutOne)
{
    // Below the buffer size of a stream, so only a checked final write or
    // flush sees the refusal.
    const QByteArray sizes[] = {QByteArray(3000, 'x'), QByteArray(12000, 'y'), QByteArray(70000, 'z')};
    // Every size exceeds the limit of 2048 set below, the smallest by 952 bytes, so each pass must
    // end in a refusal.
    for (const QByteArray& bytes : sizes) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.txt"));
        Put(path, "old");
        QString reason;
        // Starts as true, so only a false returned by the call satisfies the check.
        bool written = true;
        {
            FileSizeLimit limit(2048);
            written = WriteWholeFile(path, bytes, &reason);
        }
        EXPECT_FALSE(written) << bytes.size();
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(Content(path), QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.txt")});
    }
}

TEST(WholeFile, ALinkIsReplacedNotWrittenThrough)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
    Put(elsewhere, "keep");
    const QString path = dir.filePath(QStringLiteral("discards.dat"));
    // The link is the path written to, and it points at the other file; writing through it would
    // put "mine" there.
    ASSERT_TRUE(QFile::link(elsewhere, path));
    ASSERT_TRUE(WriteWholeFile(path, "mine"));
    EXPECT_EQ(Content(elsewhere), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(Content(path), QByteArray("mine"));
}

TEST(WholeFile, AMissingFolderIsAFailure)
{
    QTemporaryDir dir;
    QString reason;
    EXPECT_FALSE(WriteWholeFile(dir.filePath(QStringLiteral("no/such.txt")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// What a stream writer puts out reaches the file only at the commit, whole;
// a refused commit leaves the old file.
TEST(WholeFileStream, WritesTheFileAtTheCommitOnly)
{
    for (const bool refused : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        Put(path, "old");
        QByteArray expected;
        WholeFileStream stream;
        ASSERT_NE(stream.File(), nullptr);
        // The lines add up to 28890 bytes (70 + 720 + 8100 + 20000 for one to four digits), well
        // past the 2048 of the refused pass.
        for (int i = 0; i < 3000; ++i) {
            std::fprintf(stream.File(), "line %d\n", i);
            expected += "line " + QByteArray::number(i) + '\n';
        }
        EXPECT_EQ(Content(path), QByteArray("old"));
        bool written = false;
        {
            // Made only after the stream is filled, so the refusal can strike nothing but the
            // commit.
            std::optional<FileSizeLimit> limit;
            if (refused)
                limit.emplace(2048);
            written = stream.Commit(path);
        }
        EXPECT_EQ(written, !refused);
        EXPECT_EQ(Content(path), refused ? QByteArray("old") : expected) << refused;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("log.txt")});
    }
}

// A pipe at the path gets the bytes and stays a pipe; with nobody reading it
// the write fails at once instead of waiting.
TEST(WholeFile, APipeIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe"));
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    QString reason;
    EXPECT_FALSE(WriteWholeFile(path, "nobody reads", &reason));
    EXPECT_FALSE(reason.isEmpty());

    // The reader must be open before the write, and O_NONBLOCK lets it open with no writer yet; a
    // blocking open would hang this single thread.
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(WriteWholeFile(path, "through the pipe", &reason)) << reason.toStdString();
    char buf[64] = {};
    // The 16 bytes wait in the pipe until here; the zeroed buffer ends them for the comparison
    // below.
    EXPECT_EQ(::read(reader, buf, sizeof buf), qsizetype(sizeof "through the pipe" - 1));
    EXPECT_EQ(QByteArray(buf), QByteArray("through the pipe"));
    ::close(reader);
    struct stat st {};
    ASSERT_EQ(::lstat(name.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // QDir::System is needed for the listing to include a pipe.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("pipe")});
}

TEST(WholeFile, AReplacedFileKeepsItsPermissions)
{
    // None of these is 0644, which a new file commonly gets under umask 022, so a mode not carried
    // over shows.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.cfg"));
        Put(path, "old");
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        ASSERT_TRUE(WriteWholeFile(path, "new"));
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(Content(path), QByteArray("new"));
    }
}
