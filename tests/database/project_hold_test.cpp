#include "database/ProjectConnection.h"
#include "database/ProjectFiles.h"
#include "database/ProjectHold.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"
#include "support/project_held_elsewhere.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Captures what ReportDBException shows, for the life of the object.
class HoldReports
{
public:
    HoldReports()
        : m_previous(SetDbErrorReporter([this](const QString& text) { m_texts << text; }))
    {
    }
    ~HoldReports() { SetDbErrorReporter(m_previous); }
    QStringList m_texts;

private:
    DbErrorReporter m_previous;
};

// A project with rows deleted, so that a compaction would change the file.
void MakeHeldProject(const QString& path, const QString& note)
{
    Database db;
    db.Open(path, Database::OpenMode::Create);
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [Notes] ([Text] MEMO)"));
    for (int i = 0; i < 40; ++i)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Notes] VALUES (?)"), {note + QString(300, QLatin1Char('n'))});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [Notes] WHERE rowid > 20"));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compact of held and Save As of mine onto held are refused with text, and
// leave held and the folder as they were.
void ExpectCompactAndSaveAsRefused(const QString& held, const QString& mine, const QString& text)
{
    const QString folder = QFileInfo(held).absolutePath();
    const QByteArray before = FileBytes(held);
    const QStringList names = folderentries::EntriesOf(folder);
    const struct
    {
        const char* what;
        std::function<bool(QString*)> run;
    } cases[] = {
        {"compact", [&](QString* error) { return CompactProject(held, error); }},
        {"save as", [&](QString* error) { return CopyProjectTo(mine, held, error); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(c.run(&error));
        EXPECT_EQ(error, text);
        EXPECT_EQ(FileBytes(held), before);
        EXPECT_EQ(folderentries::EntriesOf(folder), names);
    }
}

// This thread minds file modes as any user's does while the object lives:
// root's power to write a file its mode forbids is put aside, and back
// after. Capabilities belong to a thread, so nothing else is touched.
class FileModesMinded
{
public:
    FileModesMinded()
    {
        if (::geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct minded[2] = {m_saved[0], m_saved[1]};
        minded[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_bSet = ::syscall(SYS_capset, &m_header, minded) == 0;
    }
    ~FileModesMinded()
    {
        if (m_bSet)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    FileModesMinded(const FileModesMinded&) = delete;
    FileModesMinded& operator=(const FileModesMinded&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_bSet = false;
};

// The hold's step between its open and its lock, for the life of the object.
class OpenedStep
{
public:
    explicit OpenedStep(ProjectHoldStep step) : m_previous(SetProjectHoldOpenedStep(std::move(step))) {}
    ~OpenedStep() { SetProjectHoldOpenedStep(std::move(m_previous)); }
    OpenedStep(const OpenedStep&) = delete;
    OpenedStep& operator=(const OpenedStep&) = delete;

private:
    ProjectHoldStep m_previous;
};

// A project to be held, and one of this program's own to save onto it.
class HeldProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        MakeHeldProject(m_held, QStringLiteral("held"));
        MakeHeldProject(m_mine, QStringLiteral("mine"));
    }

    QTemporaryDir m_dir;
    const QString m_held = m_dir.filePath(QStringLiteral("held.vtdb"));
    const QString m_mine = m_dir.filePath(QStringLiteral("mine.vtdb"));
};

} // namespace

TEST_F(HeldProjectTest, CompactAndSaveAsOntoAProjectAnotherProgramHasOpenAreRefused)
{
    ProjectHeldElsewhere other(m_held);
    ASSERT_TRUE(other.HasItOpen());
    const QByteArray before = FileBytes(m_held);
    ExpectCompactAndSaveAsRefused(m_held, m_mine, ProjectHold::HeldElsewhereText(m_held));
    EXPECT_TRUE(ProjectHold::HeldElsewhereText(m_held).startsWith(QLatin1String("Another program has the project open")));

    // Once the other program has closed it, both go ahead.
    other.LetGo();
    QString error;
    EXPECT_TRUE(CompactProject(m_held, &error)) << qPrintable(error);
    EXPECT_TRUE(CopyProjectTo(m_mine, m_held, &error)) << qPrintable(error);
    EXPECT_NE(FileBytes(m_held), before);
}

// A file this user may not write is still tested for holders before it is
// replaced (its folder may be written, so it could be).
TEST_F(HeldProjectTest, CompactAndSaveAsOntoAReadOnlyProjectAnotherProgramHasOpenAreRefused)
{
    ProjectHeldElsewhere other(m_held);
    ASSERT_TRUE(other.HasItOpen());
    ASSERT_EQ(::chmod(QFile::encodeName(m_held).constData(), 0444), 0);

    FileModesMinded minded;
    const int fd = ::open(QFile::encodeName(m_held).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "this process writes read-only files (root whose override cannot be put aside)";
    }
    ASSERT_EQ(errno, EACCES);
    ExpectCompactAndSaveAsRefused(m_held, m_mine, ProjectHold::HeldElsewhereText(m_held));
}

// This program's own open project, under another name, is said to be open
// here: closing it in another program would not help.
TEST_F(HeldProjectTest, CompactAndSaveAsOntoAProjectOpenHereUnderAnotherNameSayItIsOpenHere)
{
    const QString& project = m_held;
    const QString symbolic = m_dir.filePath(QStringLiteral("symbolic.vtdb"));
    const QString hard = m_dir.filePath(QStringLiteral("hard.vtdb"));
    ASSERT_TRUE(QFile::link(project, symbolic));
    ASSERT_EQ(::link(QFile::encodeName(project).constData(), QFile::encodeName(hard).constData()), 0);

    ProjectConnection open;
    ASSERT_TRUE(open.Connect(project));
    const struct
    {
        const char* what;
        QString name;
        QString said; // the file compacted is the one a link names
    } cases[] = {
        {"symbolic link", symbolic, project},
        {"hard link", hard, hard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = FileBytes(project);
        QString error;
        EXPECT_FALSE(CompactProject(c.name, &error));
        EXPECT_EQ(error, ProjectHold::HeldHereText(c.said));
        EXPECT_FALSE(CopyProjectTo(m_mine, c.name, &error));
        EXPECT_EQ(error, ProjectHold::HeldHereText(c.name));
        EXPECT_EQ(FileBytes(project), before);
        EXPECT_EQ(QFileInfo(c.name).isSymLink(), c.name == symbolic);
    }
    EXPECT_FALSE(ProjectHold::HeldHereText(project).contains(QLatin1String("Another program")));
}

namespace {

// The project whose hold the stand-ins below fail.
QByteArray g_failedProject;

bool IsFailedProject(int fd)
{
    struct stat project {};
    struct stat opened {};
    return ::stat(g_failedProject.constData(), &project) == 0 && ::fstat(fd, &opened) == 0 &&
           project.st_dev == opened.st_dev && project.st_ino == opened.st_ino;
}

int ProjectOpenFails(const char* path, int flags, mode_t mode)
{
    if (g_failedProject == path) {
        errno = EIO;
        return -1;
    }
    return ::open(path, flags, mode);
}

int ProjectLockFails(int fd, int command, struct flock* range)
{
    if (IsFailedProject(fd)) {
        errno = EIO;
        return -1;
    }
    return ::fcntl(fd, command, range);
}

// A file system that takes no locks.
int ProjectTakesNoLocks(int fd, int command, struct flock* range)
{
    if (IsFailedProject(fd)) {
        errno = ENOLCK;
        return -1;
    }
    return ::fcntl(fd, command, range);
}

} // namespace

// The hold's open or lock fails: Compact and Save As onto the project are
// refused, saying which file and why, and leave it and its folder as they
// were. Where the file system takes no locks they go ahead.
TEST_F(HeldProjectTest, AHoldThatCannotBeTakenRefusesWithItsReason)
{
    const struct
    {
        const char* what;
        WholeFileCalls calls;
        QString text; // empty: nothing refused
    } cases[] = {
        {"open", {.open = ProjectOpenFails},
         QStringLiteral("Could not open the file:\n%1\n%2")
             .arg(QDir::toNativeSeparators(m_held), QString::fromLocal8Bit(std::strerror(EIO)))},
        {"lock", {.lock = ProjectLockFails},
         QStringLiteral("Could not lock the file:\n%1\n%2")
             .arg(QDir::toNativeSeparators(m_held), QString::fromLocal8Bit(std::strerror(EIO)))},
        {"no locks", {.lock = ProjectTakesNoLocks}, QString()},
    };
    g_failedProject = QFile::encodeName(m_held);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const filecalls::ScopedCalls<WholeFileCalls, &SetWholeFileCalls> failing(c.calls);
        if (!c.text.isEmpty()) {
            ExpectCompactAndSaveAsRefused(m_held, m_mine, c.text);
            continue;
        }
        const QByteArray before = FileBytes(m_held);
        QString error;
        EXPECT_TRUE(CompactProject(m_held, &error)) << qPrintable(error);
        EXPECT_TRUE(CopyProjectTo(m_mine, m_held, &error)) << qPrintable(error);
        EXPECT_NE(FileBytes(m_held), before);
    }
}

// A program may replace the file between the hold's open and its lock: the
// hold then ends on the file that stands at the path, not on the old one.
TEST(ProjectHold, AFileReplacedWhileTheHoldIsTakenIsHeldAsItNowStands)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.vtdb"));
    const QString replacement = dir.filePath(QStringLiteral("replacement.vtdb"));
    const struct
    {
        const char* what;
        ProjectHold::Kind kind;
        ProjectHold::Kind other; // refused while the hold is on the file at path
    } cases[] = {
        {"shared", ProjectHold::Kind::Shared, ProjectHold::Kind::Exclusive},
        {"exclusive", ProjectHold::Kind::Exclusive, ProjectHold::Kind::Shared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeHeldProject(path, QStringLiteral("old"));
        MakeHeldProject(replacement, QStringLiteral("new"));
        bool bReplaced = false;
        ProjectHold hold;
        {
            OpenedStep step([&](const QString& opened) {
                if (!bReplaced)
                    bReplaced = ::rename(QFile::encodeName(replacement).constData(),
                                         QFile::encodeName(opened).constData()) == 0;
            });
            ASSERT_TRUE(hold.Take(path, c.kind));
        }
        ASSERT_TRUE(bReplaced);
        ProjectHold other;
        EXPECT_FALSE(other.Take(path, c.other));
        hold.Release();
        EXPECT_TRUE(other.Take(path, c.other));
        other.Release();
        QFile::remove(path);
    }
}

TEST(ProjectHold, AProjectBeingReplacedDoesNotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.vtdb"));
    MakeHeldProject(path, QStringLiteral("p"));

    ProjectHold replacing;
    ASSERT_TRUE(replacing.Take(path, ProjectHold::Kind::Exclusive));
    {
        HoldReports reports;
        ProjectConnection project;
        EXPECT_FALSE(project.Connect(path));
        EXPECT_FALSE(project.IsConnected());
        ASSERT_EQ(reports.m_texts.size(), 1);
        EXPECT_TRUE(reports.m_texts[0].startsWith(QLatin1String("Another program is compacting or replacing")))
            << qPrintable(reports.m_texts[0]);
    }
    replacing.Release();

    // Two programs may have one project open; neither lets it be replaced.
    ProjectConnection first;
    ProjectConnection second;
    ASSERT_TRUE(first.Connect(path));
    ASSERT_TRUE(second.Connect(path));
    ProjectHold replace;
    EXPECT_FALSE(replace.Take(path, ProjectHold::Kind::Exclusive));
    first.Disconnect();
    EXPECT_FALSE(replace.Take(path, ProjectHold::Kind::Exclusive));
    second.Disconnect();
    EXPECT_TRUE(replace.Take(path, ProjectHold::Kind::Exclusive));
}

// SQLite's journal is the project's name with "-journal" added: a name that
// leaves no room for that is refused where a project is made or opened, and
// the longest name that leaves room works to its first write.
TEST(ProjectJournalName, ANameTooLongForTheJournalIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source.vtdb"));
    MakeHeldProject(source, QStringLiteral("s"));
    const long nameMax = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);

    const struct
    {
        long bytes; // of the whole file name
        bool fits;
    } cases[] = {
        {nameMax - 8, true},
        {nameMax - 7, false},
        {nameMax, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString name = QString(int(c.bytes) - 5, QLatin1Char('p')) + QStringLiteral(".vtdb");
        const QString target = dir.filePath(name);
        QString reason;
        EXPECT_EQ(JournalNameFits(target, &reason), c.fits);
        EXPECT_EQ(CopyProjectTo(source, target, &reason), c.fits) << qPrintable(reason);
        if (!c.fits) {
            EXPECT_TRUE(reason.startsWith(QLatin1String("The project name is too long"))) << qPrintable(reason);
            EXPECT_TRUE(reason.contains(QStringLiteral("at most %1 bytes").arg(nameMax - 8))) << qPrintable(reason);
            EXPECT_FALSE(QFile::exists(target));
            // One made by other means does not open.
            ASSERT_TRUE(QFile::copy(source, target));
            HoldReports reports;
            ProjectConnection project;
            EXPECT_FALSE(project.Connect(target));
            ASSERT_EQ(reports.m_texts.size(), 1);
            EXPECT_TRUE(reports.m_texts[0].startsWith(QLatin1String("The project name is too long")));
        } else {
            ProjectConnection project;
            ASSERT_TRUE(project.Connect(target));
            project.m_pDatabase->BeginTrans();
            project.m_pDatabase->ExecuteSQL(QStringLiteral("DELETE FROM [Notes]"));
            EXPECT_NO_THROW(project.m_pDatabase->CommitTrans());
        }
        QFile::remove(target);
    }
}
