#include "batch/StagedFilePlacing.h"

#include "platform/file/WholeFile.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>

#include <sys/stat.h>

bool PlaceStagedFile(const QString& staged, const QString& target)
{
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(target);
    if (from.isEmpty() || to.isEmpty())
        return false;
    struct stat st {};
    const bool exists = ::lstat(to.constData(), &st) == 0;
    if (!exists || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        // Best effort: a file system without modes keeps its own.
        if (exists && S_ISREG(st.st_mode))
            (void)::chmod(from.constData(), st.st_mode & 07777);
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
    }
    // What a rename cannot take: a device or a pipe, or a move across file
    // systems.
    QFile in(staged);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();
    if (!WriteWholeFile(target, bytes))
        return false;
    QFile::remove(staged);
    return true;
}
