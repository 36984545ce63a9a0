// Every kind of temporary the program writes is removed once its process has
// ended, and only then; names that merely look like one stay.

#include "database/Leftovers.h"
#include "database/ProjectFiles.h"
#include "database/schema/UpgradeStage.h"
#include "platform/db/Database.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/lock_records.h"
#include "platform/file/WholeFile.h"
#include "rating/CTarvex.h"
#include "support/child_process.h"
#include "support/folder_entries.h"
#include "support/kill_child.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Temporary
{
    QString name;
    bool folder;
};

// The start of every name the process pid of this machine makes.
QString NamePrefix(qint64 pid)
{
    return QStringLiteral("vtl-%1-%2-").arg(QString::asprintf("%08x", OwnHostHash())).arg(pid);
}

// A name of every kind, as the process pid would have made it.
std::vector<Temporary> TemporaryOfEveryKind(qint64 pid)
{
    const QString p = NamePrefix(pid);
    return {
        {p + "3.tmp", false},
        {p + "a1B2c3.compact", false},
        {p + "a1B2c3.compact-journal", false},
        {p + "a1B2c3.compact-wal", false},
        {p + "a1B2c3.backup", false},
        {p + "a1B2c3.nfd", false},
        {p + "5.claim", false},
        {p + "Zx9Yw8.staging", true},
    };
}

void MakeTemporary(const QString& folder, const Temporary& t)
{
    const QString path = QDir(folder).filePath(t.name);
    if (t.folder) {
        ASSERT_TRUE(QDir().mkpath(path));
        QFile inside(QDir(path).filePath(QStringLiteral("StatsTable.txt")));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
}

using childprocess::LiveChild;
using folderentries::EntriesOf;

} // namespace

// What another process that is still running writes stays, whatever kind
// it is; once that process has ended, every kind goes.
TEST(LeftoverKinds, AreKeptWhileTheirProcessRunsAndRemovedOnceItEnded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveChild child;
    ASSERT_GT(child.Pid(), 0);
    const std::vector<Temporary> temporaries = TemporaryOfEveryKind(child.Pid());
    for (const Temporary& t : temporaries)
        MakeTemporary(dir.path(), t);
    const QStringList all = EntriesOf(dir.path());
    ASSERT_EQ(all.size(), qsizetype(temporaries.size()));

    RemoveLeftovers(dir.path());
    EXPECT_EQ(EntriesOf(dir.path()), all);

    const qint64 pid = child.Pid();
    child.End();
    lockrecords::PlantMarker(dir.path(), pid); // what proves it ended
    RemoveLeftovers(dir.path());
    EXPECT_EQ(EntriesOf(dir.path()), QStringList());
}

// A name that only begins or only ends like a temporary is not one: it
// stays although the pid in it has ended.
TEST(LeftoverKinds, OnlyTheWholeNameMakesATemporary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 ended = killchild::EndedPid();
    std::vector<Temporary> lookAlikes;
    for (const Temporary& t : TemporaryOfEveryKind(ended)) {
        lookAlikes.push_back({t.name + ".bak", t.folder});
        lookAlikes.push_back({t.name + "x", t.folder});
        lookAlikes.push_back({t.name + "~", t.folder});
        lookAlikes.push_back({"my" + t.name, t.folder});
    }
    const QString p = NamePrefix(ended);
    lookAlikes.push_back({p + ".tmp", false});
    lookAlikes.push_back({p + "a1B2c3.compact-journal2", false});
    lookAlikes.push_back({p + "3.tmp", true});            // a folder of a file's name
    lookAlikes.push_back({p + "Zx9Yw8.staging", false}); // a file of a folder's name
    // The older forms carry no host: whose they are cannot be told.
    const QString e = QString::number(ended);
    lookAlikes.push_back({"vtl" + e + "-3.tmp", false});
    lookAlikes.push_back({"vtl" + e + "-a1B2c3.nfd", false});
    lookAlikes.push_back({".writing-" + e + "-Zx9Yw8", true});
    lookAlikes.push_back({"ridge.vtdb.compact" + e + "-a1B2c3", false});
    for (const Temporary& t : lookAlikes)
        MakeTemporary(dir.path(), t);
    const QStringList all = EntriesOf(dir.path());
    ASSERT_EQ(all.size(), qsizetype(lookAlikes.size()));

    RemoveLeftovers(dir.path());
    EXPECT_EQ(EntriesOf(dir.path()), all);
}

// Each writer of the program killed in the middle of its write (by a
// file-size limit it is not allowed to survive) leaves its temporary, which
// carries the name RemoveLeftovers knows: afterwards the folder is as it was.
TEST(LeftoverKinds, WhatAKilledWriterLeavesIsRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("ridge.vtdb"));
    {
        Database db;
        db.Open(project, Database::OpenMode::Create);
        db.ExecuteSQL(QStringLiteral("CREATE TABLE [Notes] ([Text] MEMO)"));
        for (int i = 0; i < 50; ++i)
            db.ExecuteSQL(QStringLiteral("INSERT INTO [Notes] VALUES (?)"), {QString(400, QChar('a' + i % 26))});
    }
    const QString old = dir.filePath(QStringLiteral("report.txt"));
    ASSERT_TRUE(WriteWholeFile(old, "an older report"));
    struct Case
    {
        const char* name;
        std::function<void()> write;
        // The system may keep a copy made through QTemporaryFile nameless
        // until it is renamed; where it cannot, the copy has a name.
        bool mayBeNameless;
    };
    const Case cases[] = {
        {"whole file", [&] { WriteWholeFile(old, QByteArray(65536, 'r')); }, false},
        {"rating state",
         [&] {
             CTarvex tarvex;
             tarvex.SaveState(QFile::encodeName(dir.filePath(QStringLiteral("042401.nfd"))).constData());
         },
         false},
        {"save as", [&] { CopyProjectTo(project, dir.filePath(QStringLiteral("copy.vtdb"))); }, false},
        {"compact", [&] { CompactProject(project); }, false},
        {"upgrade backup", [&] { MakeUpgradeBackup(project, nullptr, nullptr); }, true},
    };
    const QStringList before = EntriesOf(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit size{};
            ::getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = 256;
            ::setrlimit(RLIMIT_FSIZE, &size);
            c.write();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut";
        if (!c.mayBeNameless) {
            EXPECT_NE(EntriesOf(dir.path()), before);
        }
        RemoveLeftovers(dir.path());
        EXPECT_EQ(EntriesOf(dir.path()), before);
    }
}
