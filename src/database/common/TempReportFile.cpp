#include "database/common/TempReportFile.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace {

std::mutex g_folderMutex;
QString g_folder;

// A name this process holds, by a descriptor held open on the file the
// name was when it was claimed (the claim file linked to it, or the name
// itself where the file system has no links). Held open, that file cannot
// pass its identity to another while the name is held.
struct HeldName
{
    TemporaryNameHold claim; // empty without a claim file
    int pin = -1;
    pid_t owner = 0;
};

std::mutex g_heldMutex;
std::map<QByteArray, HeldName> g_held;

// Where and why this thread's last call gave no name.
struct NameFailure
{
    QString folder;
    int error = 0;
};
thread_local NameFailure t_lastFailure;

char* NoName(const QByteArray& dir, int error)
{
    t_lastFailure = {QFile::decodeName(dir), error};
    errno = error;
    return nullptr;
}

QByteArray ReportFolderBytes(const QString& folder)
{
    const QString dir = folder.isEmpty() ? QDir::currentPath() : QDir(folder).absolutePath();
    QByteArray bytes = QFile::encodeName(QDir::cleanPath(dir));
    if (!bytes.endsWith('/'))
        bytes += '/';
    return bytes;
}

// Removes a claim file while it is still the one fd holds, lets go of the
// descriptor, and gives the claim's name back.
void DropClaim(TemporaryNameHold& claim, int& fd)
{
    if (!claim.Empty() && PathIsHeldFile(claim.Path().c_str(), fd))
        GetWholeFileCalls().unlink(claim.Path().c_str());
    if (fd >= 0)
        GetWholeFileCalls().close(fd);
    claim = TemporaryNameHold();
    fd = -1;
}

// Lets go of a held name: its claim file goes, the name stays. What a
// forked child inherited is its parent's: only its own copy of the
// descriptor goes.
void LetGo(HeldName& held)
{
    if (held.owner != ::getpid())
        held.claim = TemporaryNameHold();
    DropClaim(held.claim, held.pin);
}

// True while path is still the file that this process claimed. A claim
// file someone removed no longer holds the name.
bool StillClaimed(const QByteArray& path, const HeldName& held)
{
    if (held.owner != ::getpid())
        return false;
    if (!held.claim.Empty() && !PathIsHeldFile(held.claim.Path().c_str(), held.pin))
        return false;
    return PathIsHeldFile(path.constData(), held.pin);
}


// Claims whose name was since written or removed hold nothing any more.
void DropSpentClaims()
{
    for (auto it = g_held.begin(); it != g_held.end();) {
        if (StillClaimed(it->first, it->second)) {
            ++it;
            continue;
        }
        LetGo(it->second);
        it = g_held.erase(it);
    }
}

// A new empty claim file in dir, held open; its path and descriptor, or an
// empty path with errno set.
TemporaryNameHold NewClaim(const QByteArray& dir, int* fd)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        TemporaryNameHold claim = MakeTemporaryName(dir.toStdString(), TemporaryKind::Claim);
        *fd = GetWholeFileCalls().open(claim.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                       0666);
        if (*fd >= 0)
            return claim;
        const int error = errno;
        if (error != EEXIST) {
            errno = error;
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

// Where a file system has no hard links, the name is made exclusively
// instead; a killed holder then leaves an empty file of that name behind.
bool NoLinksHere(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}


// Takes path for this process: 1 taken, 0 already there, -1 failed. The
// claim (and its descriptor) pass to *held when it is linked.
int TakeName(const QByteArray& path, TemporaryNameHold& claim, int& claimFd, HeldName* held)
{
    if (!claim.Empty()) {
        const int error = GetWholeFileCalls().link(claim.Path().c_str(), path.constData()) == 0 ? 0 : errno;
        // Over NFS a link retried after a lost answer says EEXIST although
        // it was made: the name is ours when it is the claim's file.
        if (error == 0 || (error == EEXIST && PathIsHeldFile(path.constData(), claimFd))) {
            *held = HeldName{std::move(claim), claimFd, ::getpid()};
            claim = TemporaryNameHold();
            claimFd = -1;
            return 1;
        }
        // Taken, even when another program has removed it since.
        if (error == EEXIST)
            return 0;
        if (!NoLinksHere(error)) {
            errno = error;
            return -1;
        }
        DropClaim(claim, claimFd);
    }
    const int fd =
        GetWholeFileCalls().open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno == EEXIST ? 0 : -1;
    *held = HeldName{TemporaryNameHold(), fd, ::getpid()};
    return 1;
}

} // namespace

void SetTempReportFolder(const QString& folder)
{
    const std::lock_guard<std::mutex> lock(g_folderMutex);
    g_folder = folder;
}

QString GetTempReportFolder()
{
    const std::lock_guard<std::mutex> lock(g_folderMutex);
    return g_folder;
}

char* GetTempReportFileName(const QString& folder)
{
    const QByteArray dir = ReportFolderBytes(folder);
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    if (calls.stat(dir.constData(), &st) != 0)
        return NoName(dir, errno);
    if (!S_ISDIR(st.st_mode))
        return NoName(dir, ENOTDIR);
    if (calls.access(dir.constData(), W_OK | X_OK) != 0)
        return NoName(dir, errno);

    const std::lock_guard<std::mutex> lock(g_heldMutex);
    DropSpentClaims();
    // Without a claim (a path too long for its name) the name itself is
    // made exclusively, as where the file system has no links.
    int claimFd = -1;
    TemporaryNameHold claim = NewClaim(dir, &claimFd);
    for (int counter = 0; counter < INT_MAX; ++counter) {
        const QByteArray path = dir + QByteArray::fromStdString(ReportFileName(counter));
        HeldName held;
        const int taken = TakeName(path, claim, claimFd, &held);
        if (taken == 0)
            continue;
        if (taken < 0)
            break;
        char* copy = strdup(path.constData());
        if (!copy) {
            const int error = errno;
            if (StillClaimed(path, held))
                calls.unlink(path.constData());
            LetGo(held);
            errno = error;
            break;
        }
        g_held[path] = std::move(held);
        return copy;
    }
    // The caller is told why.
    const int error = errno;
    DropClaim(claim, claimFd);
    return NoName(dir, error);
}

char* GetTempReportFileName()
{
    return GetTempReportFileName(GetTempReportFolder());
}

QString ReportFileFailure(const QString& what, const QString& folderPath, int error)
{
    QString folder = QDir::toNativeSeparators(folderPath);
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString reason = error ? QString::fromLocal8Bit(std::strerror(error))
                                 : QStringLiteral("No name was asked for.");
    return QStringLiteral("Error: The %1 could not be created in the folder %2.\n%3").arg(what, folder, reason);
}

QString TempReportNameFailure(const QString& what)
{
    const NameFailure& last = t_lastFailure;
    return ReportFileFailure(what, last.folder, last.error);
}

namespace {

// Lets go of the name at path this process holds; with removeUnwritten,
// the name itself goes too while it is still the claimed, unwritten file.
void GiveBack(const QString& path, bool removeUnwritten)
{
    if (path.isEmpty())
        return;
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    const auto it = g_held.find(QFile::encodeName(path));
    if (it == g_held.end())
        return;
    if (removeUnwritten && StillClaimed(it->first, it->second))
        GetWholeFileCalls().unlink(it->first.constData());
    LetGo(it->second);
    g_held.erase(it);
}

} // namespace

void ReleaseTempReportFileName(const QString& path)
{
    GiveBack(path, false);
}

void AbandonTempReportFileName(const QString& path)
{
    GiveBack(path, true);
}
