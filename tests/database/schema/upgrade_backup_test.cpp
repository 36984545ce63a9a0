#include "database/schema/UpgradeStage.h"

#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace upgradebackup {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

using filecalls::FailingClose;
using filecalls::FailingSync;
using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// The project's bytes: several pieces of a copy long.
QByteArray ProjectBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 400000; ++i)
        bytes += "page " + QByteArray::number(i) + '\n';
    return bytes;
}

// A backup that could not be brought to the disk is no backup: the upgrade
// is told why, and no copy, whole or cut, is left beside the project.
TEST(UpgradeBackup, AFailedSyncOrCloseMakesNoBackup)
{
    const struct
    {
        const char* name;
        WholeFileCalls calls;
    } cases[] = {
        {"sync", {.sync = FailingSync}},
        {"close", {.close = FailingClose}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("ridge.vtdb"));
        WriteFile(project, ProjectBytes());
        QString backup;
        QString error;
        bool made = true;
        {
            ScopedCalls calls(c.calls);
            made = MakeUpgradeBackup(project, &backup, &error);
        }
        EXPECT_FALSE(made);
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EIO)));
        EXPECT_EQ(backup, dir.filePath(QStringLiteral("ridge_v3.vtdb")));
        EXPECT_EQ(EntriesOf(dir), QStringList{QStringLiteral("ridge.vtdb")});
    }
}

// The backup is the project byte for byte, with its mode, under the first
// free name: an earlier backup is never replaced.
TEST(UpgradeBackup, CopiesTheProjectUnderAFreeName)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("ridge.vtdb"));
    const QByteArray bytes = ProjectBytes();
    WriteFile(project, bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(project).constData(), 0640), 0);
    const QString earlier = dir.filePath(QStringLiteral("ridge_v3.vtdb"));
    WriteFile(earlier, "an earlier backup");

    QString backup;
    QString error;
    ASSERT_TRUE(MakeUpgradeBackup(project, &backup, &error)) << error.toStdString();
    EXPECT_EQ(backup, dir.filePath(QStringLiteral("ridge_v3_2.vtdb")));
    EXPECT_EQ(ReadFile(backup), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(ReadFile(earlier), QByteArray("an earlier backup"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("ridge.vtdb"), QStringLiteral("ridge_v3.vtdb"),
                                       QStringLiteral("ridge_v3_2.vtdb")}));
}

} // namespace upgradebackup
