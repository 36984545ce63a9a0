// A folder's marker stands exactly while a name of this process is out or
// still stands there, so what the process holds stays bounded however many
// folders it writes into.

#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileSet.h"
#include "support/folder_entries.h"
#include "support/open_file_limit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string EncodedPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

using folderentries::OwnMarkers;

bool PutFile(const std::string& path)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// One way the program writes into a folder; false with the file and the
// reason in *failure.
using WriteInto = bool (*)(const QString& folder, QString* failure);

bool Failed(const QString& path, const QString& reason, QString* failure)
{
    *failure = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    return false;
}

bool WriteOneFile(const QString& folder, QString* failure)
{
    const QString path = QDir(folder).filePath(QStringLiteral("report.txt"));
    QString reason;
    return WriteWholeFile(path, "a report\n", &reason) || Failed(path, reason, failure);
}

// Two files together, one replacing a file: a list and a set-aside too.
bool WriteTwoFiles(const QString& folder, QString* failure)
{
    const QString old = QDir(folder).filePath(QStringLiteral("fires.dbf"));
    QFile file(old);
    if (!file.open(QIODevice::WriteOnly) || file.write("old") != 3)
        return Failed(old, file.errorString(), failure);
    file.close();
    WholeFileSet set;
    QString reason;
    QString failedPath;
    if (!set.Add(old, "new", &reason))
        return Failed(old, reason, failure);
    const QString shape = QDir(folder).filePath(QStringLiteral("fires.shp"));
    if (!set.Add(shape, "shape", &reason))
        return Failed(shape, reason, failure);
    return set.Commit(&reason, &failedPath) || Failed(failedPath, reason, failure);
}

// As a batch run writes: into a staging folder made from a template, then
// moved out of it.
bool WriteThroughStaging(const QString& folder, QString* failure)
{
    const TemporaryNameHold pattern = MakeTemporaryTemplate(EncodedPath(folder), TemporaryKind::Staging);
    QTemporaryDir staging(QFile::decodeName(QByteArray::fromStdString(pattern.Path())));
    if (!staging.isValid())
        return Failed(folder, staging.errorString(), failure);
    const QString staged = staging.filePath(QStringLiteral("report.txt"));
    const QString path = QDir(folder).filePath(QStringLiteral("report.txt"));
    QString reason;
    if (!WriteWholeFile(staged, "a report\n", &reason))
        return Failed(staged, reason, failure);
    return MoveWholeFile(staged, path, &reason) || Failed(path, reason, failure);
}

} // namespace

// A name given back while it still stands keeps its folder's marker; once
// it is gone, the next name anywhere lets the marker go.
TEST(FolderMarkers, ANameGivenBackStandingKeepsTheMarkerUntilItIsGone)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    std::string kept;
    {
        const TemporaryNameHold keptName = MakeTemporaryName(EncodedPath(dir.path()), TemporaryKind::Whole);
        const TemporaryNameHold unmade = MakeTemporaryName(EncodedPath(dir.path()), TemporaryKind::Whole);
        kept = keptName.Path();
        ASSERT_TRUE(PutFile(kept)) << kept;
    }
    EXPECT_EQ(OwnMarkers(dir.path()).size(), 1) << "let go while a name stood";

    ASSERT_EQ(::unlink(kept.c_str()), 0) << kept;
    MakeTemporaryName(EncodedPath(elsewhere.path()), TemporaryKind::Whole);
    EXPECT_EQ(OwnMarkers(dir.path()), QStringList());
    EXPECT_EQ(OwnMarkers(elsewhere.path()), QStringList());
}

// A folder made from a template holds the marker of the folder it stands in
// until it is removed and its name given back, as a batch run's staging
// folder does.
TEST(FolderMarkers, AFolderMadeFromATemplateHoldsTheMarkerUntilGivenBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        const TemporaryNameHold pattern = MakeTemporaryTemplate(EncodedPath(dir.path()), TemporaryKind::Staging);
        QTemporaryDir made(QFile::decodeName(QByteArray::fromStdString(pattern.Path())));
        ASSERT_TRUE(made.isValid()) << pattern.Path() << ": " << made.errorString().toStdString();
        EXPECT_EQ(OwnMarkers(dir.path()).size(), 1);
    }
    EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList());
    EXPECT_EQ(OwnMarkers(dir.path()), QStringList());
}

// Thousands of new folders, each written once in one of the program's ways,
// under a limit of 256 descriptors: every write succeeds, no folder keeps a
// marker, and the process holds no more descriptors than before.
TEST(FolderMarkers, WritingIntoManyFoldersHoldsNoDescriptors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int before = OpenDescriptorCount();
    ASSERT_GE(before, 0) << "/proc/self/fd cannot be read";
    ASSERT_LT(before, 200) << "too many descriptors open for the limit to tell";
    const WriteInto ways[] = {WriteOneFile, WriteTwoFiles, WriteThroughStaging};
    constexpr int kFolders = 2000;
    {
        const OpenFileLimit limit(256);
        for (int i = 0; i < kFolders; ++i) {
            const QString folder = dir.filePath(QString::number(i));
            ASSERT_TRUE(QDir().mkdir(folder)) << folder.toStdString();
            QString failure;
            ASSERT_TRUE(ways[i % 3](folder, &failure)) << "folder " << i << ": " << failure.toStdString();
        }
    }
    EXPECT_LE(OpenDescriptorCount(), before);
    QStringList marked;
    for (int i = 0; i < kFolders; ++i)
        if (!OwnMarkers(dir.filePath(QString::number(i))).isEmpty())
            marked << QString::number(i);
    EXPECT_EQ(marked, QStringList());
}

// A marker never takes a process's last descriptor: a name handed out with
// one descriptor left can still be made, markerless if need be.
TEST(FolderMarkers, ANameHandedOutWithOneDescriptorLeftCanBeMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int made = -1;
    {
        const OpenFileLimit limit(64);
        std::vector<int> taken;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        ASSERT_FALSE(taken.empty());
        ::close(taken.back());
        taken.pop_back();
        const TemporaryNameHold name = MakeTemporaryName(EncodedPath(dir.path()), TemporaryKind::Whole);
        made = ::open(name.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        for (const int fd : taken)
            ::close(fd);
        if (made >= 0) {
            ::close(made);
            ::unlink(name.Path().c_str());
        }
    }
    EXPECT_GE(made, 0) << "the name's own descriptor went to its folder's marker";
}
