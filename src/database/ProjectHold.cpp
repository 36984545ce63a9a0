#include "database/ProjectHold.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite locks 0x40000000 to 0x400001FF; this byte lies beyond them.
constexpr off_t kHoldByte = 0x40000000 + 1024;

struct flock HoldRange(short type)
{
    struct flock range;
    std::memset(&range, 0, sizeof range);
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kHoldByte;
    range.l_len = 1;
    return range;
}

// Another holder stands in the way.
bool IsHoldConflict(int error)
{
    return error == EAGAIN || error == EACCES;
}

bool IsSameFile(int fd, const QByteArray& path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool Refuse(QString* pError, const QString& text)
{
    if (pError)
        *pError = text;
    return false;
}

} // namespace

ProjectHold::~ProjectHold()
{
    Release();
}

void ProjectHold::Release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

QString ProjectHold::HeldElsewhereText(const QString& path)
{
    return QStringLiteral("Another program has the project open:\n%1\n"
                          "Close the project there first.")
        .arg(QDir::toNativeSeparators(path));
}

bool ProjectHold::Take(const QString& path, Kind kind, QString* pError)
{
    Release();
    const QByteArray name = QFile::encodeName(path);
    const bool bExclusive = kind == Kind::Exclusive;
    // A program that replaces the file may finish between the open and the
    // lock: the hold is then on a file no longer at the path, so go again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(name.constData(), (bExclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        bool bTestOnly = false;
        if (fd < 0 && bExclusive && errno == EACCES) {
            // A file this user may not write can still be tested for holders.
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            bTestOnly = true;
        }
        if (fd < 0)
            return Refuse(pError, QStringLiteral("Could not open the file:\n%1\n%2")
                                    .arg(QDir::toNativeSeparators(path),
                                         QString::fromLocal8Bit(std::strerror(errno))));
        struct flock range = HoldRange(bExclusive ? F_WRLCK : F_RDLCK);
        const QString conflict =
            bExclusive ? HeldElsewhereText(path)
                       : QStringLiteral("Another program is compacting or replacing the project:\n%1\n"
                                        "Open it again once that is done.")
                             .arg(QDir::toNativeSeparators(path));
        if (bTestOnly) {
            const int rc = ::fcntl(fd, F_OFD_GETLK, &range);
            ::close(fd);
            if (rc == 0 && range.l_type != F_UNLCK)
                return Refuse(pError, HeldElsewhereText(path));
            return true;
        }
        if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
            const int error = errno;
            ::close(fd);
            if (IsHoldConflict(error))
                return Refuse(pError, conflict);
            // No locks here (ENOLCK, EINVAL): nothing can be known or held.
            return true;
        }
        if (IsSameFile(fd, name)) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
    return Refuse(pError, bExclusive ? HeldElsewhereText(path)
                                   : QStringLiteral("The project file keeps changing:\n%1")
                                         .arg(QDir::toNativeSeparators(path)));
}
