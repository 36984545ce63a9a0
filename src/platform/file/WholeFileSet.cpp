/*
 * Prepares the new files of a set as temporaries beside their targets. Add and AddCopy both end in
 * Put, which sweeps the folder, fills a temporary, syncs and closes it, and then records an Entry.
 * A target that is a device or a pipe gets no temporary: its entry keeps the bytes or the source's
 * name for later. The first failure discards what was gathered and sets m_bFailed, which makes
 * later calls of Put fail.
 */
#include "platform/file/WholeFileSet.h"

#include "platform/file/LeftoverSweep.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSetList.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The result is false in every case, so a caller can fill the reason and fail in one return
// statement.
bool WholeFileSet::FailWith(QString* reason, int error, bool earlierWhole)
{
    if (reason) {
        *reason = QString::fromLocal8Bit(std::strerror(error));
        // "Refused" alone only where the earlier files all stand again.
        if (!earlierWhole)
            *reason += QStringLiteral("; the earlier files are not all back yet: the next write in "
                                      "this folder, or the program's next start, puts them back");
    }
    return false;
}

QByteArray WholeFileSet::FolderOf(const QByteArray& path)
{
    // For "/a/b.txt" the last slash is at 2 and "/a/" is kept; without a slash the index is -1 and
    // the result is empty.
    return path.left(path.lastIndexOf('/') + 1);
}

WholeFileSet::WholeFileSet() = default;

WholeFileSet::~WholeFileSet()
{
    Discard();
}

void WholeFileSet::Discard()
{
    // Entries are cleared afterwards, so the destructor's call after a failed Put finds nothing
    // left to remove.
    for (const Entry& entry : m_entries)
        if (!entry.temp.isEmpty())
            GetWholeFileCalls().unlink(entry.temp.constData());
    m_entries.clear();
}

bool WholeFileSet::Add(const QString& path, const QByteArray& bytes, QString* reason)
{
    return Put(path, &bytes, nullptr, false, CopyMode::Source, reason);
}

bool WholeFileSet::AddCopy(const QString& path, const QString& from, QString* reason,
                           bool onlyIfFree)
{
    return Put(path, nullptr, &from, onlyIfFree, CopyMode::Source, reason);
}

bool WholeFileSet::Put(const QString& path, const QByteArray* bytes, const QString* from,
                       bool onlyIfFree, CopyMode mode, QString* reason)
{
    // error is passed by value, so the unlinks in Discard cannot change what is reported.
    const auto fail = [&](int error) {
        m_bFailed = true;
        Discard();
        return FailWith(reason, error);
    };
    // The cause was reported by the call that failed; later ones get ECANCELED and create nothing.
    if (m_bFailed)
        return FailWith(reason, ECANCELED);
    Entry entry;
    entry.path = path;
    entry.target = QFile::encodeName(path);
    entry.onlyIfFree = onlyIfFree;
    if (entry.target.isEmpty() || (from && from->isEmpty()))
        return fail(ENOENT);
    // What ended writers left in the folder goes before this one writes
    // there: once for each folder of the set.
    const QByteArray folder = FolderOf(entry.target);
    // With targets a/x, a/y and b/z, a/ is swept at the first and b/ at the third. A bare name has
    // an empty folder, which is swept as ".".
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [&](const Entry& other) { return FolderOf(other.target) == folder; }))
        RemoveLeftovers(folder.isEmpty() ? std::string(".") : folder.toStdString());
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    // Looked at after the sweep, which may undo or finish a set cut short and so change what
    // stands at the target.
    const bool exists = calls.lstat(entry.target.constData(), &st) == 0;
    if (exists && onlyIfFree)
        return fail(EEXIST);
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        if (from)
            entry.from = QFile::encodeName(*from);
        else
            entry.bytes = *bytes;
        m_entries.push_back(std::move(entry));
        return true;
    }

    int source = -1;
    struct stat sourceStat {};
    if (from) {
        // Opened before the temporary is created, so a source that cannot be opened leaves nothing
        // to remove.
        source = calls.open(QFile::encodeName(*from).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
        if (source < 0)
            return fail(errno);
        if (calls.fstat(source, &sourceStat) != 0) {
            const int error = errno;
            calls.close(source);
            return fail(error);
        }
    }
    const auto closeSource = [&] {
        if (source >= 0)
            calls.close(source);
        source = -1;
    };
    int fd = -1;
    // Only a taken name is tried again, each time with a new one; after 100 taken names the loop
    // gives up with EEXIST.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // In the target's folder, so the rename stays in one file system.
        entry.temp = QByteArray::fromStdString(m_names.Make(folder.toStdString(), TemporaryKind::Whole));
        // O_EXCL keeps this from opening a file that already stands there. The 0666, cut by the
        // umask, is the final mode only for bytes written where no regular file stood.
        fd = calls.open(entry.temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        0666);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            closeSource();
            return fail(error);
        }
    }
    if (fd < 0) {
        closeSource();
        return fail(EEXIST);
    }

    // A file replaced keeps its mode, a copy of a new name its source's.
    // Best effort: a file system without modes keeps its own.
    if (exists && S_ISREG(st.st_mode) && (!from || mode == CopyMode::Target))
        (void)calls.fchmod(fd, st.st_mode & 07777);
    else if (from)
        (void)calls.fchmod(fd, sourceStat.st_mode & 07777);
    int error = from ? CopyEveryByte(source, fd, calls.read, calls.write)
                     : WriteEveryByte(fd, bytes->constData(), size_t(bytes->size()), calls.write);
    closeSource();
    if (!error && calls.sync(fd) != 0 && errno != EINVAL)
        error = errno;
    // close can report a write error that came late, so the file counts as whole only after it.
    if (calls.close(fd) != 0 && !error)
        error = errno;
    if (error) {
        // This entry is not yet in m_entries, so Discard would not reach its temporary.
        calls.unlink(entry.temp.constData());
        entry.temp.clear();
        return fail(error);
    }
    m_entries.push_back(std::move(entry));
    return true;
}
