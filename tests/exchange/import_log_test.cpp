#include "database/common/TempReportFile.h"
#include "exchange/ui/ImportRoad.h"
#include "platform/feedback/Prompt.h"
#include "support/shown_texts.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A link (or a stale file) under a name beside the log is never written
// through; the log ends on its reserved name.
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
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("VTL00000.txt.part"))).symLinkTarget(), victim);
    EXPECT_EQ(Bytes(stale), QByteArray("stale bytes that must not stay\n"));
}

// A log the disk refuses says so and leaves neither a cut log nor its
// reserved name; the completion dialog then has no log to show.
TEST(ImportLog, ARefusedWriteSaysSoAndLeavesNoLog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString start = QDir::currentPath();
    SetTempReportFolder(dir.path());
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    QString path;
    {
        ImportLog log;
        ASSERT_TRUE(log.Open("Log %s\n"));
        path = log.Path();
        // More than a stream buffer, so a progressive writer has put some
        // of it on disk before the end.
        for (int i = 0; i < 2000; ++i)
            std::fprintf(log.File(), "line %d of the log\n", i);
        {
            FileSizeLimit limit(1024);
            EXPECT_FALSE(log.Finish());
        }
        EXPECT_EQ(log.Path(), QString());
    }
    SetTempReportFolder(QString());
    QDir::setCurrent(start);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    ASSERT_EQ(prompt.m_shown.size(), 1u);
    EXPECT_EQ(prompt.m_shown[0].text,
              QStringLiteral("Error: The import log file %1 could not be written.").arg(path));
}

// A log that cannot be made says which folder refused it and why.
TEST(ImportLog, ALogThatCannotBeMadeNamesTheFolderAndReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString start = QDir::currentPath();
    const QString gone = dir.filePath(QStringLiteral("gone"));
    SetTempReportFolder(gone);
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    {
        ImportLog log;
        EXPECT_FALSE(log.Open("Log %s\n"));
        EXPECT_EQ(log.File(), nullptr);
        EXPECT_EQ(log.Path(), QString());
    }
    SetTempReportFolder(QString());
    QDir::setCurrent(start);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    const QString expected =
        QStringLiteral("Error: The import log file could not be created in the folder %1.\n%2")
            .arg(QDir::toNativeSeparators(gone), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(ShownTexts(prompt), QStringList{expected});
}

} // namespace
