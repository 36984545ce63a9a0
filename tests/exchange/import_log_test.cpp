#include "database/common/TempReportFile.h"
#include "exchange/ui/ImportRoad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A link (or a stale file) already under the log's part name is replaced,
// never written through; the log ends on its reserved name.
TEST(ImportLog, PartFileIsNeverWrittenThroughWhatIsAlreadyThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString start = QDir::currentPath();
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept\n");
    }
    const QString stale = dir.filePath(QStringLiteral("VTL00001.txt.part"));
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale bytes that must not stay\n");
    }
    ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("VTL00000.txt.part"))));
    SetTempReportFolder(dir.path());

    QString first, second;
    {
        ImportLog a;
        ImportLog b;
        ASSERT_TRUE(a.Open("Log A %s\n"));
        ASSERT_TRUE(b.Open("Log B %s\n"));
        first = a.Path();
        second = b.Path();
    }
    SetTempReportFolder(QString());
    QDir::setCurrent(start);

    EXPECT_EQ(Bytes(victim), QByteArray("kept\n"));
    EXPECT_TRUE(Bytes(first).startsWith("Log A ")) << Bytes(first).constData();
    EXPECT_TRUE(Bytes(second).startsWith("Log B ")) << Bytes(second).constData();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("VTL00000.txt.part"))));
    EXPECT_FALSE(QFile::exists(stale));
}

} // namespace
