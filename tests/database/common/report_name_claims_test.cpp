// Report names are claimed on disk: two programs with projects in one folder
// never get the same one, and a killed holder's name is swept once it ended.

#include "database/common/TempReportFile.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FreeClaimedName
{
    void operator()(char* p) const { std::free(p); }
};
using ClaimedName = std::unique_ptr<char, FreeClaimedName>;

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray ReportOf(const char* who, int n)
{
    // Long enough that a report replaced or cut would show.
    return QByteArray(who) + ' ' + QByteArray::number(n) + '\n' + QByteArray(20000, who[0]) + '\n';
}

// Reads everything from fd until its writer closes it.
QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

// Names a process claimed and wrote, one a line, with the text it wrote.
QStringList WriteReports(const QString& folder, const char* who, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const ClaimedName name(GetTempReportFileName(folder));
        if (!name)
            return names << QString();
        const QString path = QString::fromUtf8(name.get());
        if (!WriteWholeFile(path, ReportOf(who, i)))
            return names << QString();
        ReleaseTempReportFileName(path);
        names << path;
    }
    return names;
}

bool IsClaim(const QString& name)
{
    TemporaryName parsed;
    return ParseTemporaryName(QFile::encodeName(name).toStdString(), &parsed) &&
           parsed.kind == TemporaryKind::Claim;
}

} // namespace

// Two processes ask for names in one folder at the same moment: every name
// is distinct and each report holds what its own writer wrote.
TEST(ReportNameClaims, TwoProcessesNeverShareAName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kReports = 60;
    int start[2];
    int result[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(start[1]);
        ::close(result[0]);
        ReadAll(start[0]); // both begin when the parent closes its end
        const QByteArray names = WriteReports(dir.path(), "child", kReports).join('\n').toUtf8();
        const bool sent = ::write(result[1], names.constData(), size_t(names.size())) == names.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(start[0]);
    ::close(result[1]);
    ::close(start[1]);
    const QStringList ours = WriteReports(dir.path(), "parent", kReports);
    const QStringList theirs = QString::fromUtf8(ReadAll(result[0])).split('\n');
    ::close(result[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<QString> seen;
    const struct
    {
        const QStringList& names;
        const char* who;
    } writers[] = {{ours, "parent"}, {theirs, "child"}};
    for (const auto& w : writers) {
        ASSERT_EQ(w.names.size(), kReports) << w.who;
        for (int i = 0; i < kReports; ++i) {
            const QString& name = w.names[i];
            ASSERT_FALSE(name.isEmpty()) << w.who << " got no name";
            EXPECT_TRUE(seen.insert(name).second) << name.toStdString() << " was given twice";
            EXPECT_EQ(Content(name), ReportOf(w.who, i)) << name.toStdString();
        }
    }
    // Released claims are gone; only reports stand.
    for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(name.startsWith(QLatin1String("VTL")) && name.endsWith(QLatin1String(".txt")))
            << name.toStdString();
}

// A holder killed with one report written and one name still unwritten:
// while it runs the sweep keeps both; once it ended, the unwritten name and
// both claims go, and the written report stays whole.
TEST(ReportNameClaims, AKilledHoldersNameIsSweptOnlyOnceItEnded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int hold[2];
    int result[2];
    ASSERT_EQ(::pipe(hold), 0);
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(hold[1]);
        ::close(result[0]);
        const ClaimedName written(GetTempReportFileName(dir.path()));
        const ClaimedName unwritten(GetTempReportFileName(dir.path()));
        if (!written || !unwritten || !WriteWholeFile(QString::fromUtf8(written.get()), ReportOf("held", 0)))
            ::_exit(1);
        const QByteArray names = QByteArray(written.get()) + '\n' + unwritten.get();
        if (::write(result[1], names.constData(), size_t(names.size())) != names.size())
            ::_exit(1);
        ::close(result[1]);
        ReadAll(hold[0]); // held until killed
        ::_exit(0);
    }
    ::close(hold[0]);
    ::close(result[1]);
    const QList<QByteArray> names = ReadAll(result[0]).split('\n');
    ::close(result[0]);
    ASSERT_EQ(names.size(), 2);
    const QString written = QFile::decodeName(names[0]);
    const QString unwritten = QFile::decodeName(names[1]);
    const auto claims = [&] {
        QStringList found;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (IsClaim(name))
                found << name;
        return found;
    };
    ASSERT_FALSE(claims().isEmpty());

    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_TRUE(QFileInfo::exists(unwritten));
    EXPECT_FALSE(claims().isEmpty());
    // Nor does this process take a name another one holds.
    const ClaimedName mine(GetTempReportFileName(dir.path()));
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(QString::fromUtf8(mine.get()), unwritten);
    EXPECT_NE(QString::fromUtf8(mine.get()), written);
    AbandonTempReportFileName(QString::fromUtf8(mine.get()));

    ::kill(pid, SIGKILL);
    ::close(hold[1]);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_FALSE(QFileInfo::exists(unwritten));
    EXPECT_EQ(claims(), QStringList());
    EXPECT_EQ(Content(written), ReportOf("held", 0));
}

// A caller that gives up its name removes it only while it is still its
// claim: a report another program wrote under that name since stays.
TEST(ReportNameClaims, GivingUpANameNeverRemovesAnotherProgramsReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ClaimedName name(GetTempReportFileName(dir.path()));
    ASSERT_NE(name, nullptr);
    const QString path = QString::fromUtf8(name.get());
    // Someone removed the empty name; another program claimed and wrote it.
    ASSERT_TRUE(QFile::remove(path));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const ClaimedName theirs(GetTempReportFileName(dir.path()));
        const bool ok = theirs && QString::fromUtf8(theirs.get()) == path &&
                        WriteWholeFile(path, ReportOf("other", 1));
        if (ok)
            ReleaseTempReportFileName(path);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    AbandonTempReportFileName(path);
    EXPECT_EQ(Content(path), ReportOf("other", 1));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(path).fileName()});
}
