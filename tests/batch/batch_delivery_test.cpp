#include "batch_fixture.h"

#include "batch/CBatchRunList.h"
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "database/CBatchSet.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While set, a rename between two folders fails as it does between two file
// systems; a rename inside one folder goes through.
std::atomic<bool> g_renameCrossesFileSystems{false};

std::string ParentOf(const char* path)
{
    const std::string text(path);
    const std::string::size_type slash = text.rfind('/');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

} // namespace

// Every rename of this test program comes here: the program's own code and
// the libraries alike.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (g_renameCrossesFileSystems.load() && from && to && ParentOf(from) != ParentOf(to)) {
        errno = EXDEV;
        return -1;
    }
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

using batchtest::BatchProject;

namespace {

struct RenameAcrossFileSystems
{
    RenameAcrossFileSystems() { g_renameCrossesFileSystems = true; }
    ~RenameAcrossFileSystems() { g_renameCrossesFileSystems = false; }
};

QStringList AllEntries(const QString& folder)
{
    return folderentries::EntriesOf(folder);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The regular files of a folder with their bytes.
std::map<QString, QByteArray> FolderContents(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!folderentries::IsOwnMarker(name))
            files[name] = FileBytes(QDir(folder).filePath(name));
    return files;
}

// A batch of one climatology run with three text reports and a graph,
// written into out.
class DeliveryProject : public BatchProject
{
public:
    DeliveryProject()
    {
        m_run = SaveRun(2001, 2003,
                        {{1, QStringLiteral("Stats Table")},
                         {1, QStringLiteral("Stats Graph")},
                         {9, QStringLiteral("Stats Table")},
                         {9, QStringLiteral("Daily Freqs")}});
        Batch(3, {m_run});
    }

    int RunInto(const QString& out)
    {
        db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveFileType] = 3, [AutoSaveWidth] = "
                                        "320, [AutoSaveHeight] = 200, [AutoSaveLocation] = ?"),
                         {out});
        CBatchSet batches(db());
        batches.Open();
        return RunBatch(batches, 3, db(), true);
    }

    QString RunFolder(const QString& out) const { return out + QStringLiteral("/Batch3/Run%1").arg(m_run); }
    QString Summary() const { return prompt.m_shown.empty() ? QString() : prompt.m_shown.back().text; }
    int RunID() const { return m_run; }

private:
    int m_run = 0;
};

const QStringList kRunFiles = {QStringLiteral("TempGraph.PNG"), QStringLiteral("TempStatsTable.txt"),
                               QStringLiteral("precipFrequencyTable.txt"), QStringLiteral("precipTable.txt")};

// The run made once more into other, after a first run into the project's
// own out folder: the same files arrive whole, the summary counts them all,
// and nothing is left in the project folder or beside the files.
void ExpectSameFilesIn(DeliveryProject& p, const QString& other, bool renameCrossesFileSystems)
{
    const QString out = p.Folder() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_EQ(p.RunInto(out), 4);
    const std::map<QString, QByteArray> expected = FolderContents(p.RunFolder(out));
    ASSERT_EQ(AllEntries(p.RunFolder(out)), kRunFiles);
    const QStringList projectEntries = AllEntries(p.Folder());

    int count = -1;
    {
        std::unique_ptr<RenameAcrossFileSystems> refused;
        if (renameCrossesFileSystems)
            refused = std::make_unique<RenameAcrossFileSystems>();
        count = p.RunInto(other);
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(p.Summary(),
              QStringLiteral("Batch Autosave Run Complete\n4 reports and graphs created.\nOutput saved to: ") + other +
                  QStringLiteral("/Batch3"));
    EXPECT_EQ(AllEntries(p.RunFolder(other)), kRunFiles);
    EXPECT_TRUE(FolderContents(p.RunFolder(other)) == expected);
    // No report is left waiting in the project folder.
    EXPECT_EQ(AllEntries(p.Folder()), projectEntries);
}

TEST(BatchDelivery, EveryReportArrivesWhenNothingCanBeRenamedBetweenFolders)
{
    DeliveryProject p;
    const QString other = p.Folder() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    ExpectSameFilesIn(p, other, true);
}

TEST(BatchDelivery, EveryReportArrivesOnAnotherFileSystem)
{
    DeliveryProject p;
    QTemporaryDir shm(QStringLiteral("/dev/shm/vantrel-batch-XXXXXX"));
    struct stat project {}, elsewhere {};
    if (!shm.isValid() || ::stat(QFile::encodeName(p.Folder()).constData(), &project) != 0 ||
        ::stat(QFile::encodeName(shm.path()).constData(), &elsewhere) != 0 || project.st_dev == elsewhere.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    ExpectSameFilesIn(p, shm.path(), false);
}

// A file that cannot take its place in the run folder (a folder stands at
// its name) is not counted: the summary names it, as a report or an image,
// with the reason, and the other files arrive.
TEST(BatchDelivery, AFileThatDoesNotArriveIsNamedAndNotCounted)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(EISDIR));
    const struct
    {
        const char* name;
        QString note;
    } cases[] = {
        {"TempStatsTable.txt",
         QStringLiteral("1 report could not be written. Not written: TempStatsTable.txt (%1).").arg(reason)},
        {"TempGraph.PNG",
         QStringLiteral("1 image could not be written. Not written: TempGraph.PNG (%1).").arg(reason)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeliveryProject p;
        const QString out = p.Folder() + QStringLiteral("/out");
        const QString blocked = QDir(p.RunFolder(out)).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(blocked));
        ASSERT_TRUE(QFile(blocked + QStringLiteral("/kept")).open(QIODevice::WriteOnly));

        EXPECT_EQ(p.RunInto(out), 3);
        const QString summary = p.Summary();
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Batch Autosave Run Complete\n3 reports and graphs created.")))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("Run %1: ").arg(p.RunID()) + c.note))
            << summary.toStdString();
        EXPECT_EQ(AllEntries(p.RunFolder(out)), kRunFiles);
        EXPECT_EQ(AllEntries(blocked), QStringList{QStringLiteral("kept")});
    }
}

// What stands at a file's name in the run folder stays what it is, as the
// checked writer keeps it: a file is replaced by the report, which keeps
// that file's mode as the writer keeps it, a pipe is written into
// (or, with nobody reading, refused at once and named), a link is replaced
// and what it pointed to left alone.
TEST(BatchDelivery, WhatStandsAtAFileNameIsKept)
{
    const QString name = QStringLiteral("TempStatsTable.txt");
    enum class Standing { File640, ReadPipe, UnreadPipe, Link };
    const struct
    {
        Standing standing;
        const char* label;
        bool arrives;
    } cases[] = {
        {Standing::File640, "file of mode 640", true},
        {Standing::ReadPipe, "pipe being read", true},
        {Standing::UnreadPipe, "pipe nobody reads", false},
        {Standing::Link, "link", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DeliveryProject p;
        const QString reference = p.Folder() + QStringLiteral("/reference");
        ASSERT_TRUE(QDir().mkpath(reference));
        ASSERT_EQ(p.RunInto(reference), 4);
        const QByteArray report = FileBytes(QDir(p.RunFolder(reference)).filePath(name));

        const QString out = p.Folder() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(p.RunFolder(out)));
        const QString target = QDir(p.RunFolder(out)).filePath(name);
        const QByteArray targetBytes = QFile::encodeName(target);
        const QString pointed = p.Folder() + QStringLiteral("/pointed.txt");
        int reader = -1;
        switch (c.standing) {
        case Standing::File640: {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older table\n");
            old.close();
            ASSERT_EQ(::chmod(targetBytes.constData(), 0640), 0);
            break;
        }
        case Standing::ReadPipe:
        case Standing::UnreadPipe:
            ASSERT_EQ(::mkfifo(targetBytes.constData(), 0600), 0);
            if (c.standing == Standing::ReadPipe) {
                reader = ::open(targetBytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                ASSERT_GE(reader, 0);
            }
            break;
        case Standing::Link: {
            QFile old(pointed);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("not a report\n");
            old.close();
            ASSERT_TRUE(QFile::link(pointed, target));
            break;
        }
        }

        EXPECT_EQ(p.RunInto(out), c.arrives ? 4 : 3);
        struct stat st {};
        ASSERT_EQ(::lstat(targetBytes.constData(), &st), 0);
        switch (c.standing) {
        case Standing::File640: {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
            EXPECT_EQ(FileBytes(target), report);
            break;
        }
        case Standing::ReadPipe: {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            QByteArray got(report.size() + 1, '\0');
            const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
            got.resize(n < 0 ? 0 : n);
            EXPECT_EQ(got, report);
            ::close(reader);
            break;
        }
        case Standing::UnreadPipe:
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            EXPECT_TRUE(p.Summary().contains(
                QStringLiteral("Run %1: 1 report could not be written. Not written: %2 (%3).")
                    .arg(QString::number(p.RunID()), name, QString::fromLocal8Bit(std::strerror(ENXIO)))))
                << p.Summary().toStdString();
            break;
        case Standing::Link:
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(FileBytes(target), report);
            EXPECT_EQ(FileBytes(pointed), QByteArray("not a report\n"));
            break;
        }
        // Nothing of the run's writing is left beside its files.
        for (const QString& entry : AllEntries(p.RunFolder(out)))
            EXPECT_TRUE(kRunFiles.contains(entry)) << entry.toStdString() << "\n" << p.Summary().toStdString();
    }
}

// An Auto-Save report is written where it is asked for, or counted and
// named as not written; the project folder never holds any of it.
TEST(BatchDelivery, AnAutoSaveReportIsWrittenInPlaceOrNamed)
{
    const struct
    {
        const char* label;
        bool blocked;
    } cases[] = {{"free", false}, {"a folder at its name", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BatchProject p;
        const QString out = p.Folder() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
        const QString target = out + QStringLiteral("/Table.txt");
        if (c.blocked) {
            ASSERT_TRUE(QDir().mkpath(target));
            ASSERT_TRUE(QFile(target + QStringLiteral("/kept")).open(QIODevice::WriteOnly));
        }
        const QStringList projectEntries = AllEntries(p.Folder());
        CClimAnalysis engine(p.db());
        engine.m_bAutoSave = 1;
        engine.m_strAutoSaveDir = out; // without a separator at its end
        const int failedBefore = ReportWriteFailures();
        ReportFile rf;
        ASSERT_TRUE(rf.Open(p.db()));
        rf << QStringLiteral("line one\n") << QStringLiteral("line two\n");

        const QString path = FinishReport(engine, rf, QStringLiteral("Table.txt"), true, QStringLiteral("Title"));
        EXPECT_EQ(AllEntries(p.Folder()), projectEntries);
        EXPECT_TRUE(p.prompt.m_shown.empty());
        if (c.blocked) {
            EXPECT_EQ(path, QString());
            const std::vector<ReportWriteFailure> failed = NamedReportWriteFailures(failedBefore);
            ASSERT_EQ(failed.size(), 1u);
            EXPECT_EQ(failed[0].name, QStringLiteral("Table.txt"));
            EXPECT_EQ(AllEntries(target), QStringList{QStringLiteral("kept")});
        } else {
            EXPECT_EQ(path, target);
            EXPECT_EQ(ReportWriteFailures(), failedBefore);
            EXPECT_EQ(FileBytes(target), QByteArray("line one\nline two\n"));
        }
        EXPECT_EQ(AllEntries(out), QStringList{QStringLiteral("Table.txt")});
    }
}

} // namespace
