/*
 * Writes, copies and moves single files, and syncs a file or a folder on request. A write or a
 * copy is a WholeFileSet of one: Add or AddCopy, then Commit. A move tries a plain rename first;
 * where that cannot serve, it runs Put and Place, removes the source, and only then calls Finish,
 * or Undo if the source would not go.
 */
#include "platform/file/WholeFile.h"

#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"
#include "platform/file/WholeFileSet.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

QString NotDurableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The file %1 is in place but not made durable.\n\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason,
                    WholeFileOutcome* outcome)
{
    // Set before anything can fail: when Add refuses, Commit is not reached and nothing else here
    // would write *outcome.
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    WholeFileSet file;
    return file.Add(path, bytes, reason) && file.Commit(reason, nullptr, outcome);
}

bool MoveWholeFile(const QString& from, const QString& to, QString* reason,
                   WholeFileOutcome* outcome)
{
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (source.isEmpty() || target.isEmpty())
        return WholeFileSet::FailWith(reason, ENOENT);
    struct stat st {};
    // lstat looks at the name itself, so a link to a device counts as a link and is replaced by
    // the rename, not written through.
    const bool exists = GetWholeFileCalls().lstat(target.constData(), &st) == 0;
    if (!exists || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        const int refused = RenameTakingTargetMode(source.constData(), target.constData());
        if (!refused) {
            const int error = SyncFolderOfPath(target.constData());
            if (outcome)
                *outcome = error ? WholeFileOutcome::NotDurable : WholeFileOutcome::Durable;
            return error ? WholeFileSet::FailWith(reason, error) : true;
        }
        // Any other refusal (a sticky folder, a busy file) is the move's:
        // a copy would leave both files standing.
        if (refused != EXDEV)
            return WholeFileSet::FailWith(reason, refused);
    }
    // Across file systems, or onto a device or a pipe: copied, and the
    // source removed. A source that cannot go takes the copy back.
    WholeFileSet copy;
    // CopyMode::Target gives the copy the replaced file's mode, as the rename above does. Place is
    // asked to be undoable because removing the source can still fail.
    if (!copy.Put(to, nullptr, &from, false, WholeFileSet::CopyMode::Target, reason) ||
        !copy.Place(true, reason, nullptr, nullptr))
        return false;
    if (GetWholeFileCalls().unlink(source.constData()) != 0) {
        // Saved at once, since the calls Undo makes may overwrite errno.
        const int error = errno;
        const bool whole = copy.Undo();
        WholeFileSet::FailWith(reason, error, whole);
        if (reason)
            *reason = QStringLiteral("%1: %2").arg(from, *reason);
        return false;
    }
    // The source is gone: the copy stays in place whatever its list says.
    return copy.Finish(false, reason, nullptr, outcome);
}

bool CopyWholeFile(const QString& from, const QString& to, QString* reason, CopyOnto onto,
                   WholeFileOutcome* outcome)
{
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    WholeFileSet copy;
    return copy.AddCopy(to, from, reason, onto == CopyOnto::FreeNameOnly) &&
           copy.Commit(reason, nullptr, outcome);
}

bool SyncFolderOf(const QString& path, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    const int error = name.isEmpty() ? ENOENT : SyncFolderOfPath(name.constData());
    if (error && reason)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return !error;
}

bool SyncWholeFile(const QString& path, QString* reason)
{
    const int fd =
        GetWholeFileCalls().open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY, 0);
    int error = fd < 0 ? errno : 0;
    // EINVAL is what fsync gives for something that cannot be synced, such as a pipe, so it is not
    // counted as a failure.
    if (!error && GetWholeFileCalls().sync(fd) != 0 && errno != EINVAL)
        error = errno;
    // The descriptor is closed after a failed sync too, but the first error is the one reported.
    if (fd >= 0 && GetWholeFileCalls().close(fd) != 0 && !error)
        error = errno;
    if (error && reason)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return !error;
}
