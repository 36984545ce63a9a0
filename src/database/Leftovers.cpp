#include "database/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <limits>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace {

// Every kind of temporary the program leaves when it is killed. The whole
// name must match; the group "pid" is the process that wrote it.
struct LeftoverKind
{
    const char* pattern;
    bool bFolder;
};

const LeftoverKind kLeftoverKinds[] = {
    // WriteWholeFile's temporary (platform/file/WholeFileSet.cpp).
    {R"(vtl(?<pid>\d+)-\d+\.tmp)", false},
    // A compacted copy of Compact and Save As, with the side files of its
    // connection.
    {R"(vtl(?<pid>\d+)-[A-Za-z0-9]{6}\.compact(?:-journal|-wal|-shm)?)", false},
    // The partial copy of an upgrade's backup.
    {R"(vtl(?<pid>\d+)-[A-Za-z0-9]{6}\.backup)", false},
    // A rating state being saved (rating/CTarvexStateFile.cpp).
    {R"(vtl(?<pid>\d+)-[A-Za-z0-9]{6}\.nfd)", false},
    // A batch Auto-Save run's staging folder.
    {R"(\.writing-(?<pid>\d+)-[A-Za-z0-9]{6})", true},
    // What earlier versions named their compacted copies and report
    // temporaries.
    {R"(.+\.compact(?<pid>\d+)-[A-Za-z0-9]{6}(?:-journal|-wal|-shm)?)", false},
    {R"(VTL\d{5,}\.txt\.tmp(?<pid>\d+)\.\d+)", false},
};

struct CompiledKind
{
    QRegularExpression name;
    bool bFolder;
};

const std::vector<CompiledKind>& Kinds()
{
    static const std::vector<CompiledKind> kinds = [] {
        std::vector<CompiledKind> compiled;
        for (const LeftoverKind& kind : kLeftoverKinds)
            compiled.push_back({QRegularExpression(QRegularExpression::anchoredPattern(
                                    QString::fromLatin1(kind.pattern))),
                                kind.bFolder});
        return compiled;
    }();
    return kinds;
}

// A pid that cannot be judged counts as running.
bool IsRunningPid(const QString& digits)
{
    bool ok = false;
    const qlonglong pid = digits.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// True when entry is a temporary of a process that has ended.
bool IsLeftover(const QFileInfo& entry)
{
    for (const CompiledKind& kind : Kinds()) {
        if (kind.bFolder != entry.isDir())
            continue;
        const QRegularExpressionMatch match = kind.name.match(entry.fileName());
        if (match.hasMatch())
            return !IsRunningPid(match.captured(QStringLiteral("pid")));
    }
    return false;
}

QString ShortTemplate(const QString& beside, const char* kind)
{
    return QFileInfo(beside).absoluteDir().filePath(
        QStringLiteral("vtl%1-XXXXXX.%2").arg(qint64(::getpid())).arg(QLatin1String(kind)));
}

} // namespace

QString CompactCopyTemplate(const QString& target)
{
    return ShortTemplate(target, "compact");
}

QString BackupCopyTemplate(const QString& backup)
{
    return ShortTemplate(backup, "backup");
}

QString StagingFolderTemplate(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".writing-%1-XXXXXX").arg(qint64(::getpid())));
}

void RemoveLeftovers(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || (!entry.isDir() && !entry.isFile()) || !IsLeftover(entry))
            continue;
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}
