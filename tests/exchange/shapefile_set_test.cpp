#include "export_fixture.h"
#include "write_steps.h"

#include "exchange/FireExport.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/WholeFileCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace shapefileset {

using Snapshot = std::map<QString, QByteArray>;

const char* const kExtensions[] = {".dbf", ".prj", ".shp", ".shx"};

// Steps of a write until the child kills itself: every sync, close and
// rename is one.
using writesteps::CloseThenStep;
using writesteps::g_stepsLeft;
using writesteps::SyncThenStep;

// The rename of a new file onto the shapefile's file of this name is
// refused (none when empty).
QString g_refused;

int RenameThenStep(const char* from, const char* to)
{
    writesteps::Step();
    if (!g_refused.isEmpty() && QFileInfo(QFile::decodeName(to)).fileName() == g_refused &&
        QFile::decodeName(from).endsWith(QLatin1String(".tmp"))) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

// The sync just after the record of the set's end in its list is refused,
// the record's bytes written, as on a disk whose sync failed after the
// write landed.
bool g_endWritten = false;

bool IsSetList(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).endsWith(QLatin1String(".set"));
}

ssize_t WriteNotingTheEnd(int fd, const void* data, size_t size)
{
    if (IsSetList(fd) && size == 2 && static_cast<const char*>(data)[0] == 'e')
        g_endWritten = true;
    return ::write(fd, data, size);
}

int SyncRefusedAfterTheEnd(int fd)
{
    if (g_endWritten && IsSetList(fd)) {
        g_endWritten = false;
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

class ShapefileSet : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        AddFires(0, 40);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("new")));
    }

    void AddFires(int first, int end)
    {
        Transaction trans(m_db);
        for (int i = first; i < end; ++i)
            Insert("Fires", {{"FireNumber", QStringLiteral("K-%1").arg(i)},
                             {"FireName", QStringLiteral("Fire %1").arg(i)},
                             {"Latitude", 44.0 + i * 0.01},
                             {"Longitude", -112.0},
                             {"TotalAcres", 2.5 * i}});
        trans.Commit();
    }

    QString Folder(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    bool Export(const char* folder, QString* error = nullptr)
    {
        const auto fires = OpenFires();
        FireExportChoices choices;
        choices.fields = {0, 1, 3, 4, 7, 8};
        QString message;
        const bool done = WriteFireShapefile(*fires, QDir(Folder(folder)).filePath(QStringLiteral("fires.shp")),
                                             choices, nullptr, &message);
        if (error)
            *error = message;
        return done;
    }

    QStringList Entries(const char* folder) const
    {
        return QDir(Folder(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    Snapshot Files(const char* folder)
    {
        Snapshot files;
        for (const char* ext : kExtensions)
            files[QLatin1String(ext)] = ReadAll(QDir(Folder(folder)).filePath(QStringLiteral("fires") + ext));
        return files;
    }

    void PutBack(const char* folder, const Snapshot& files)
    {
        for (const auto& [ext, bytes] : files) {
            QFile f(QDir(Folder(folder)).filePath(QStringLiteral("fires") + ext));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
    }

    // The export into out in a child that kills itself at its nth step:
    // true when it was killed, false when it ran to its end.
    bool ExportKilledAt(int n, const QString& refused)
    {
        const pid_t pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            g_stepsLeft = n;
            g_refused = refused;
            SetWholeFileCalls({.sync = SyncThenStep, .close = CloseThenStep, .rename = RenameThenStep});
            ::_exit(Export("out") ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

// An export killed at one step after another of its writing, plainly or
// while it undoes a refused rename: once the folder is swept, the four
// files are all those of the old export or all those of the new one, and
// nothing is left beside them.
TEST_F(ShapefileSet, AKilledExportLeavesAllOldOrAllNew)
{
    ASSERT_TRUE(Export("out"));
    const Snapshot oldFiles = Files("out");
    const QStringList four = Entries("out");
    AddFires(40, 55);
    ASSERT_TRUE(Export("new"));
    const Snapshot newFiles = Files("new");
    ASSERT_NE(oldFiles, newFiles);

    for (const char* refused : {"", "fires.shx"}) {
        SCOPED_TRACE(*refused ? "a refused rename undone" : "a plain export");
        bool sawOld = false;
        bool sawNew = false;
        bool ranToItsEnd = false;
        for (int n = 1; !ranToItsEnd && n < 200; ++n) {
            SCOPED_TRACE(n);
            PutBack("out", oldFiles);
            ranToItsEnd = !ExportKilledAt(n, QLatin1String(refused));
            RemoveLeftovers(QFile::encodeName(Folder("out")).toStdString());
            const Snapshot now = Files("out");
            EXPECT_TRUE(now == oldFiles || now == newFiles);
            sawOld = sawOld || now == oldFiles;
            sawNew = sawNew || now == newFiles;
            EXPECT_EQ(Entries("out"), four);
        }
        EXPECT_TRUE(ranToItsEnd);
        EXPECT_TRUE(sawOld);
        if (!*refused) {
            EXPECT_TRUE(sawNew);
        }
    }
}

// A rename refused for any one of the four files fails the export with
// that file and the reason, and leaves the old shapefile whole.
TEST_F(ShapefileSet, ARefusedRenameLeavesTheOldShapefile)
{
    ASSERT_TRUE(Export("out"));
    const Snapshot oldFiles = Files("out");
    const QStringList four = Entries("out");
    AddFires(40, 55);
    for (const char* ext : kExtensions) {
        const QString refused = QStringLiteral("fires") + QLatin1String(ext);
        SCOPED_TRACE(refused.toStdString());
        g_refused = refused;
        QString error;
        bool done = true;
        {
            const WholeFileCalls previous = SetWholeFileCalls({.rename = RenameThenStep});
            done = Export("out", &error);
            SetWholeFileCalls(previous);
        }
        g_refused.clear();
        EXPECT_FALSE(done);
        EXPECT_TRUE(error.contains(QDir(Folder("out")).filePath(refused))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << error.toStdString();
        EXPECT_EQ(Files("out"), oldFiles);
        EXPECT_EQ(Entries("out"), four);
    }
}

// The sync of the set's end refused: the new shapefile stands, and the
// export says so with the disk's words, never that the old one stayed.
TEST_F(ShapefileSet, AnEndWhoseSyncIsRefusedSaysTheNewFilesStand)
{
    ASSERT_TRUE(Export("out"));
    AddFires(40, 55);
    ASSERT_TRUE(Export("new"));
    const Snapshot newFiles = Files("new");
    const QStringList four = Entries("out");
    QString error;
    bool done = true;
    {
        const WholeFileCalls previous =
            SetWholeFileCalls({.sync = SyncRefusedAfterTheEnd, .write = WriteNotingTheEnd});
        done = Export("out", &error);
        SetWholeFileCalls(previous);
    }
    EXPECT_FALSE(done);
    EXPECT_TRUE(error.contains(QLatin1String("is in place but not made durable"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << error.toStdString();
    EXPECT_EQ(Files("out"), newFiles);
    RemoveLeftovers(QFile::encodeName(Folder("out")).toStdString());
    EXPECT_EQ(Files("out"), newFiles);
    EXPECT_EQ(Entries("out"), four);
}

} // namespace shapefileset
