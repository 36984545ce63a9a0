#include "platform/file/WholeFile.h"

#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSet.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    WholeFileSet file;
    return file.Add(path, bytes, reason) && file.Commit(reason);
}

bool MoveWholeFile(const QString& from, const QString& to, QString* reason)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (source.isEmpty() || target.isEmpty()) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        return false;
    }
    struct stat st {};
    const bool exists = ::lstat(target.constData(), &st) == 0;
    if (!exists || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        // Best effort: a file system without modes keeps its own.
        if (exists && S_ISREG(st.st_mode))
            (void)::chmod(source.constData(), st.st_mode & 07777);
        if (GetWholeFileCalls().rename(source.constData(), target.constData()) == 0)
            return true;
    }
    // What a rename cannot take: a device or a pipe, or a move across file
    // systems.
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (reason)
            *reason = in.errorString();
        return false;
    }
    in.close();
    if (!WriteWholeFile(to, bytes, reason))
        return false;
    QFile::remove(from);
    return true;
}

bool SyncWholeFile(const QString& path, QString* reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    int error = fd < 0 ? errno : 0;
    if (!error && GetWholeFileCalls().sync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (fd >= 0 && GetWholeFileCalls().close(fd) != 0 && !error)
        error = errno;
    if (error && reason)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return !error;
}
