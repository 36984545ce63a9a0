#include "database/ProjectHold.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/WholeFileCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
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

// A file system that takes no locks: nothing can be known or held there.
bool NoLocksHere(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

QString NotLockedText(const QString& path, int error)
{
    return QStringLiteral("Could not lock the file:\n%1\n%2")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)));
}

// The descriptors of this process's holds: a lock of this program in the
// way is one of them, whatever name it was taken under.
std::mutex g_ownMutex;
std::vector<int> g_ownHolds;

void AddOwnHold(int fd)
{
    const std::lock_guard<std::mutex> lock(g_ownMutex);
    g_ownHolds.push_back(fd);
}

void RemoveOwnHold(int fd)
{
    const std::lock_guard<std::mutex> lock(g_ownMutex);
    g_ownHolds.erase(std::remove(g_ownHolds.begin(), g_ownHolds.end(), fd), g_ownHolds.end());
}

bool IsHeldHere(int fd)
{
    const FileIdentity file = IdentityOfDescriptor(fd);
    const std::lock_guard<std::mutex> lock(g_ownMutex);
    return std::any_of(g_ownHolds.begin(), g_ownHolds.end(),
                       [&](int own) { return IsSameFile(IdentityOfDescriptor(own), file); });
}

ProjectHoldStep& OpenedStep()
{
    static ProjectHoldStep step;
    return step;
}

// True while the file path leads to, through its links, is the one fd has
// open.
bool PathLeadsToHeldFile(const QString& path, int fd)
{
    return PathIsHeldFile(QFile::encodeName(QFileInfo(path).canonicalFilePath()).constData(), fd);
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
    RemoveOwnHold(m_fd);
    GetWholeFileCalls().close(m_fd);
    m_fd = -1;
}

QString ProjectHold::HeldElsewhereText(const QString& path)
{
    return QStringLiteral("Another program has the project open:\n%1\n"
                          "Close the project there first.")
        .arg(QDir::toNativeSeparators(path));
}

QString ProjectHold::HeldHereText(const QString& path)
{
    return QStringLiteral("This program has the project open, under this or another name:\n%1\n"
                          "Close the project here first.")
        .arg(QDir::toNativeSeparators(path));
}

bool ProjectHold::Take(const QString& path, Kind kind, QString* pError)
{
    Release();
    const WholeFileCalls& calls = GetWholeFileCalls();
    const QByteArray name = QFile::encodeName(path);
    const bool bExclusive = kind == Kind::Exclusive;
    const auto heldText = [&](int fd) { return IsHeldHere(fd) ? HeldHereText(path) : HeldElsewhereText(path); };
    // A program that replaces the file may finish between the open and the
    // lock: the hold is then on a file no longer at the path, so go again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = calls.open(name.constData(), (bExclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
        bool bTestOnly = false;
        if (fd < 0 && bExclusive && errno == EACCES) {
            // A file this user may not write can still be tested for holders.
            fd = calls.open(name.constData(), O_RDONLY | O_CLOEXEC, 0);
            bTestOnly = true;
        }
        if (fd < 0)
            return Refuse(pError, QStringLiteral("Could not open the file:\n%1\n%2")
                                    .arg(QDir::toNativeSeparators(path),
                                         QString::fromLocal8Bit(std::strerror(errno))));
        if (const ProjectHoldStep& step = OpenedStep())
            step(path);
        struct flock range = HoldRange(bExclusive ? F_WRLCK : F_RDLCK);
        if (bTestOnly) {
            QString text;
            if (calls.lock(fd, F_OFD_GETLK, &range) != 0) {
                if (!NoLocksHere(errno))
                    text = NotLockedText(path, errno);
            } else if (range.l_type != F_UNLCK) {
                text = heldText(fd);
            }
            calls.close(fd);
            return text.isEmpty() ? true : Refuse(pError, text);
        }
        if (calls.lock(fd, F_OFD_SETLK, &range) != 0) {
            const int error = errno;
            QString text;
            if (IsHoldConflict(error))
                text = bExclusive ? heldText(fd)
                                  : QStringLiteral("Another program is compacting or replacing the project:\n%1\n"
                                                   "Open it again once that is done.")
                                        .arg(QDir::toNativeSeparators(path));
            else if (!NoLocksHere(error))
                text = NotLockedText(path, error);
            calls.close(fd);
            // No locks here: the hold holds nothing and stands in no one's way.
            return text.isEmpty() ? true : Refuse(pError, text);
        }
        if (PathLeadsToHeldFile(path, fd)) {
            m_fd = fd;
            AddOwnHold(fd);
            return true;
        }
        calls.close(fd);
    }
    return Refuse(pError, bExclusive ? HeldElsewhereText(path)
                                   : QStringLiteral("The project file keeps changing:\n%1")
                                         .arg(QDir::toNativeSeparators(path)));
}

ProjectHoldStep SetProjectHoldOpenedStep(ProjectHoldStep step)
{
    return std::exchange(OpenedStep(), std::move(step));
}
