#include "platform/file/WholeFileSet.h"

#include "platform/file/WholeFileCalls.h"
#include "platform/file/LeftoverSweep.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"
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

namespace {

bool FailWith(QString* reason, int error)
{
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

int WriteEveryByte(int fd, const QByteArray& bytes)
{
    return ::WriteEveryByte(fd, bytes.constData(), size_t(bytes.size()));
}

// Every byte from in to out, a piece at a time, so a large file never sits
// in memory whole; 0 or the error that stopped it.
int CopyEveryByte(int in, int out)
{
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), size_t(piece.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : 0;
        if (const int error = WriteEveryByte(out, QByteArray::fromRawData(piece.constData(), qsizetype(n))))
            return error;
    }
}

int OpenSource(const QByteArray& from)
{
    return ::open(from.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

// A device or a pipe cannot be replaced by a file: it gets the bytes (or
// those of the file from) as it is. Opened without waiting, so a pipe
// nobody reads fails instead of hanging.
int WriteInPlace(const QByteArray& target, const QByteArray& bytes, const QByteArray& from)
{
    const int source = from.isEmpty() ? -1 : OpenSource(from);
    if (!from.isEmpty() && source < 0)
        return errno;
    const int fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (source >= 0)
            ::close(source);
        return error;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = source >= 0 ? CopyEveryByte(source, fd) : WriteEveryByte(fd, bytes);
    if (source >= 0)
        ::close(source);
    if (GetWholeFileCalls().close(fd) != 0 && !error)
        error = errno;
    return error;
}

// A rename that never replaces what took the name meanwhile (EEXIST). Where
// the file system cannot refuse for itself, a hard link does; where it has
// none, a look first is the best there is.
int RenameIfFree(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    struct stat st {};
    if (::lstat(to, &st) == 0)
        return EEXIST;
    return GetWholeFileCalls().rename(from, to) == 0 ? 0 : errno;
}

// Writes the list of a set at path: synced, and its name made to last,
// before anything it names is renamed.
int WriteSetList(const QByteArray& path, const std::string& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    const WholeFileCalls& calls = GetWholeFileCalls();
    int error = WriteEveryByte(fd, QByteArray::fromStdString(bytes));
    if (!error && calls.sync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (calls.close(fd) != 0 && !error)
        error = errno;
    if (!error)
        error = SyncFolderOfPath(path.constData());
    if (error)
        ::unlink(path.constData());
    return error;
}

// Turns a list in place to going back, so a kill in the middle of an undo
// is undone by the sweep, not finished.
void TurnSetListBack(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st {};
    const char back = char(WholeFileSetWay::Back);
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pwrite(fd, &back, 1, st.st_size - 1) == 1)
        GetWholeFileCalls().sync(fd);
    GetWholeFileCalls().close(fd);
}

// The folder part of target, with its '/' ("" for a bare name).
QByteArray FolderOf(const QByteArray& target)
{
    return target.left(target.lastIndexOf('/') + 1);
}

// A new name in the folder of target, so the rename stays in one file
// system; named by the temporaries' rule, so the sweep knows it.
QByteArray TemporaryBeside(const QByteArray& target)
{
    return QByteArray::fromStdString(MakeTemporaryName(FolderOf(target).toStdString(), TemporaryKind::Whole));
}

} // namespace

WholeFileSet::~WholeFileSet()
{
    Discard();
}

void WholeFileSet::Discard()
{
    for (const Entry& entry : m_entries)
        if (!entry.temp.isEmpty())
            ::unlink(entry.temp.constData());
    m_entries.clear();
}

bool WholeFileSet::Add(const QString& path, const QByteArray& bytes, QString* reason)
{
    return Put(path, &bytes, nullptr, false, reason);
}

bool WholeFileSet::AddCopy(const QString& path, const QString& from, QString* reason, bool onlyIfFree)
{
    return Put(path, nullptr, &from, onlyIfFree, reason);
}

bool WholeFileSet::Put(const QString& path, const QByteArray* bytes, const QString* from, bool onlyIfFree,
                       QString* reason)
{
    const auto fail = [&](int error) {
        m_bFailed = true;
        Discard();
        return FailWith(reason, error);
    };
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
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [&](const Entry& other) { return FolderOf(other.target) == folder; }))
        RemoveLeftovers(folder.isEmpty() ? std::string(".") : folder.toStdString());
    struct stat st {};
    const bool exists = ::lstat(entry.target.constData(), &st) == 0;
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
        source = OpenSource(QFile::encodeName(*from));
        if (source < 0)
            return fail(errno);
        if (::fstat(source, &sourceStat) != 0) {
            const int error = errno;
            ::close(source);
            return fail(error);
        }
    }
    const auto closeSource = [&] {
        if (source >= 0)
            ::close(source);
        source = -1;
    };
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        entry.temp = TemporaryBeside(entry.target);
        fd = ::open(entry.temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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

    // A copy keeps the mode of its source, a file replaced its own. Best
    // effort: a file system without modes keeps its own.
    if (from)
        (void)::fchmod(fd, sourceStat.st_mode & 07777);
    else if (exists && S_ISREG(st.st_mode))
        (void)::fchmod(fd, st.st_mode & 07777);
    const WholeFileCalls& calls = GetWholeFileCalls();
    int error = from ? CopyEveryByte(source, fd) : WriteEveryByte(fd, *bytes);
    closeSource();
    if (!error && calls.sync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (calls.close(fd) != 0 && !error)
        error = errno;
    if (error) {
        ::unlink(entry.temp.constData());
        entry.temp.clear();
        return fail(error);
    }
    m_entries.push_back(std::move(entry));
    return true;
}

bool WholeFileSet::Commit(QString* reason, QString* failedPath)
{
    if (!Place(false, reason, failedPath))
        return false;
    Finish();
    return true;
}

bool WholeFileSet::Place(bool undoable, QString* reason, QString* failedPath)
{
    const auto fail = [&](const Entry& entry, int error) {
        if (failedPath)
            *failedPath = entry.path;
        m_bFailed = true;
        Discard();
        return FailWith(reason, error);
    };
    if (m_bFailed)
        return FailWith(reason, ECANCELED);
    // What can refuse goes first: a pipe nobody reads leaves every target
    // as it was.
    for (Entry& entry : m_entries) {
        if (!entry.temp.isEmpty())
            continue;
        if (const int error = WriteInPlace(entry.target, entry.bytes, entry.from))
            return fail(entry, error);
        entry.bytes.clear();
    }
    std::vector<Entry*> renamed;
    for (Entry& entry : m_entries)
        if (!entry.temp.isEmpty())
            renamed.push_back(&entry);
    if (renamed.empty()) {
        m_entries.clear();
        return true;
    }
    const WholeFileCalls& calls = GetWholeFileCalls();
    const auto putInPlace = [&](const Entry& entry) {
        if (entry.onlyIfFree)
            return RenameIfFree(entry.temp.constData(), entry.target.constData());
        return calls.rename(entry.temp.constData(), entry.target.constData()) == 0 ? 0 : errno;
    };

    // One file is put in place by one rename, which a kill cannot cut.
    if (renamed.size() == 1 && !undoable) {
        Entry& entry = *renamed.front();
        if (const int error = putInPlace(entry))
            return fail(entry, error);
        entry.temp.clear();
        const int error = SyncFolderOfPath(entry.target.constData());
        if (error && failedPath)
            *failedPath = entry.path;
        m_entries.clear();
        return error ? FailWith(reason, error) : true;
    }

    m_folder = FolderOf(renamed.front()->target);
    for (Entry* entry : renamed) {
        if (FolderOf(entry->target) != m_folder)
            return fail(*entry, EXDEV);
        struct stat st {};
        if (!entry->onlyIfFree && ::lstat(entry->target.constData(), &st) == 0)
            entry->setAside = QByteArray::fromStdString(
                MakeTemporaryName(m_folder.toStdString(), TemporaryKind::SetAside));
    }
    const QByteArray list =
        QByteArray::fromStdString(MakeTemporaryName(m_folder.toStdString(), TemporaryKind::SetList));
    if (const int error = WriteSetList(list, WholeFileSetListBytes(ListItems())))
        return fail(*renamed.front(), error);
    m_list = list;
    for (Entry* entry : renamed) {
        if (!entry->setAside.isEmpty() &&
            calls.rename(entry->target.constData(), entry->setAside.constData()) != 0)
            return UndoAfter(*entry, errno, reason, failedPath);
        if (const int error = putInPlace(*entry))
            return UndoAfter(*entry, error, reason, failedPath);
    }
    if (const int error = SyncFolderOfPath(m_list.constData()))
        return UndoAfter(*renamed.back(), error, reason, failedPath);
    return true;
}

bool WholeFileSet::UndoAfter(const Entry& entry, int error, QString* reason, QString* failedPath)
{
    if (failedPath)
        *failedPath = entry.path;
    Undo();
    return FailWith(reason, error);
}

std::vector<WholeFileSetItem> WholeFileSet::ListItems() const
{
    const auto bare = [this](const QByteArray& path) { return path.mid(m_folder.size()).toStdString(); };
    std::vector<WholeFileSetItem> items;
    for (const Entry& entry : m_entries)
        if (!entry.temp.isEmpty())
            items.push_back({bare(entry.target), bare(entry.temp),
                             entry.setAside.isEmpty() ? std::string() : bare(entry.setAside)});
    return items;
}

void WholeFileSet::Undo()
{
    if (!m_list.isEmpty()) {
        TurnSetListBack(m_list);
        // Kept for the sweep when a step fails: it tries again once this
        // process has ended.
        if (UndoWholeFileSet(m_folder.toStdString(), ListItems(), GetWholeFileCalls().rename) == 0) {
            SyncFolderOfPath(m_list.constData());
            ::unlink(m_list.constData());
        }
        m_list.clear();
    }
    m_bFailed = true;
    Discard();
}

void WholeFileSet::Finish()
{
    if (!m_list.isEmpty()) {
        if (FinishWholeFileSet(m_folder.toStdString(), ListItems(), GetWholeFileCalls().rename) == 0)
            ::unlink(m_list.constData());
        m_list.clear();
    }
    for (Entry& entry : m_entries)
        entry.temp.clear();
    m_entries.clear();
}
