#include "database/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <limits>

#include <signal.h>
#include <unistd.h>

namespace {

// Compacted copies with the side files of their connection, and what the
// whole-file writer leaves of a "VTLnnnnn.txt" report.
const QRegularExpression kLeftoverFiles(QStringLiteral(
    "^(?:.+\\.compact(\\d+)-[A-Za-z0-9]{6}(?:-journal|-wal|-shm)?|VTL\\d{5,}\\.txt\\.tmp(\\d+)\\.\\d+)$"));
const QRegularExpression kLeftoverFolders(QStringLiteral("^\\.writing-(\\d+)-[A-Za-z0-9]{6}$"));

// A pid that cannot be judged counts as running.
bool IsRunningPid(const QString& digits)
{
    bool ok = false;
    const qlonglong pid = digits.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

QString LeftoverPid(const QRegularExpressionMatch& match)
{
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

} // namespace

QString CompactCopyTemplate(const QString& target)
{
    return target + QStringLiteral(".compact%1-XXXXXX").arg(qint64(::getpid()));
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
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            const QRegularExpressionMatch match = kLeftoverFolders.match(entry.fileName());
            if (match.hasMatch() && !IsRunningPid(match.captured(1)))
                QDir(entry.filePath()).removeRecursively();
        } else if (entry.isFile()) {
            const QRegularExpressionMatch match = kLeftoverFiles.match(entry.fileName());
            if (match.hasMatch() && !IsRunningPid(LeftoverPid(match)))
                QFile::remove(entry.filePath());
        }
    }
}
