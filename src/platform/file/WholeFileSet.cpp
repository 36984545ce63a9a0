#include "platform/file/WholeFileSet.h"

#include "platform/file/WholeFileCalls.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> g_temporaryCounter{0};

bool FailWith(QString* reason, int error)
{
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

// Every byte to fd; 0 or the error that stopped it.
int WriteEveryByte(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        left -= n;
    }
    return 0;
}

// A device or a pipe cannot be replaced by a file: it gets the bytes as it
// is. Opened without waiting, so a pipe nobody reads fails instead of
// hanging.
int WriteInPlace(const QByteArray& target, const QByteArray& bytes)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = WriteEveryByte(fd, bytes);
    if (GetWholeFileCalls().close(fd) != 0 && !error)
        error = errno;
    return error;
}

// A new name in the folder of target, so the rename stays in one file
// system; short, so it fits wherever the target's name fits.
QByteArray TemporaryBeside(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + "vtl" + QByteArray::number(qint64(::getpid())) + '-' +
           QByteArray::number(g_temporaryCounter++) + ".tmp";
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
    if (entry.target.isEmpty())
        return fail(ENOENT);
    struct stat st {};
    const bool exists = ::lstat(entry.target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        entry.bytes = bytes;
        m_entries.push_back(std::move(entry));
        return true;
    }

    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        entry.temp = TemporaryBeside(entry.target);
        fd = ::open(entry.temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);

    // Best effort: a file system without modes keeps its own.
    if (exists && S_ISREG(st.st_mode))
        (void)::fchmod(fd, st.st_mode & 07777);
    const WholeFileCalls& calls = GetWholeFileCalls();
    int error = WriteEveryByte(fd, bytes);
    if (!error && calls.sync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (calls.close(fd) != 0 && !error)
        error = errno;
    if (error) {
        ::unlink(entry.temp.constData());
        return fail(error);
    }
    m_entries.push_back(std::move(entry));
    return true;
}

bool WholeFileSet::Commit(QString* reason, QString* failedPath)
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
        if (const int error = WriteInPlace(entry.target, entry.bytes))
            return fail(entry, error);
        entry.bytes.clear();
    }
    for (Entry& entry : m_entries) {
        if (entry.temp.isEmpty())
            continue;
        if (GetWholeFileCalls().rename(entry.temp.constData(), entry.target.constData()) != 0)
            return fail(entry, errno);
        entry.temp.clear();
    }
    m_entries.clear();
    return true;
}
