#include "database/common/TempReportFile.h"

#include "platform/file/TemporaryNames.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace {

std::mutex g_folderMutex;
QString g_folder;

// A name this process holds: the claim file linked to it (empty where the
// file system has no links and the name itself was made), and the file the
// name was when it was claimed. The claim file, or else an open descriptor,
// keeps that file alive, so its inode number cannot pass to another file
// while the name is held.
struct HeldName
{
    std::string claim;
    int pin = -1; // without a claim file
    pid_t owner = 0;
    dev_t dev = 0;
    ino_t ino = 0;
};

std::mutex g_heldMutex;
std::map<QByteArray, HeldName> g_held;

QByteArray ReportFolderBytes(const QString& folder)
{
    const QString dir = folder.isEmpty() ? QDir::currentPath() : QDir(folder).absolutePath();
    QByteArray bytes = QFile::encodeName(QDir::cleanPath(dir));
    if (!bytes.endsWith('/'))
        bytes += '/';
    return bytes;
}

bool IsFile(const char* path, const HeldName& held)
{
    struct stat st {};
    return ::lstat(path, &st) == 0 && st.st_dev == held.dev && st.st_ino == held.ino;
}

// True while path is still the file that this process claimed. A claim
// file someone removed no longer vouches for the inode number.
bool StillClaimed(const QByteArray& path, const HeldName& held)
{
    if (held.owner != ::getpid())
        return false;
    if (!held.claim.empty() && !IsFile(held.claim.c_str(), held))
        return false;
    return IsFile(path.constData(), held);
}

// Lets go of a held name: its claim file goes, the name stays. What a
// forked child inherited is its parent's, and is left alone.
void LetGo(const HeldName& held)
{
    if (held.owner != ::getpid())
        return;
    if (!held.claim.empty() && IsFile(held.claim.c_str(), held))
        ::unlink(held.claim.c_str());
    if (held.pin >= 0)
        ::close(held.pin);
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

// A new empty claim file in dir; its path, or empty with errno set.
std::string NewClaim(const QByteArray& dir)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string claim = MakeTemporaryName(dir.toStdString(), TemporaryKind::Claim);
        const int fd = ::open(claim.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return claim;
        }
        if (errno != EEXIST)
            return {};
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

// Takes path for this process: 1 taken, 0 already there, -1 failed.
int TakeName(const QByteArray& path, std::string& claim, HeldName* held)
{
    struct stat st {};
    if (!claim.empty()) {
        if (::link(claim.c_str(), path.constData()) == 0) {
            if (::lstat(path.constData(), &st) != 0)
                return -1;
            *held = HeldName{claim, -1, ::getpid(), st.st_dev, st.st_ino};
            return 1;
        }
        if (errno == EEXIST)
            return 0;
        if (!NoLinksHere(errno))
            return -1;
        ::unlink(claim.c_str());
        claim.clear();
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno == EEXIST ? 0 : -1;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        ::unlink(path.constData());
        return -1;
    }
    *held = HeldName{std::string(), fd, ::getpid(), st.st_dev, st.st_ino};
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
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(dir.constData(), W_OK | X_OK) != 0)
        return nullptr;

    const std::lock_guard<std::mutex> lock(g_heldMutex);
    DropSpentClaims();
    // Without a claim (a path too long for its name) the name itself is
    // made exclusively, as where the file system has no links.
    std::string claim = NewClaim(dir);
    for (int counter = 0; counter < INT_MAX; ++counter) {
        char name[32];
        std::snprintf(name, sizeof name, "VTL%05d.txt", counter);
        const QByteArray path = dir + name;
        HeldName held;
        const int taken = TakeName(path, claim, &held);
        if (taken == 0)
            continue;
        if (taken < 0)
            break;
        char* copy = strdup(path.constData());
        if (!copy) {
            ::unlink(path.constData());
            if (held.pin >= 0)
                ::close(held.pin);
            break;
        }
        g_held[path] = held;
        return copy;
    }
    if (!claim.empty())
        ::unlink(claim.c_str());
    return nullptr;
}

char* GetTempReportFileName()
{
    return GetTempReportFileName(GetTempReportFolder());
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
        ::unlink(it->first.constData());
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
