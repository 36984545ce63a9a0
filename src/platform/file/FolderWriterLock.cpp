#include "platform/file/FolderWriterLock.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/NameLocks.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFolderLock[] = ".vtl-writer.lock";
constexpr char kHolderForm[] = "vtl writer %08x %lld\n";

std::string Shown(const std::string& folder)
{
    if (folder.empty())
        return ".";
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// The holder the lock fd has open names: false for one not (yet) written.
bool ReadHolder(int fd, unsigned* host, long long* pid)
{
    char text[64] = {};
    const ssize_t n = GetWholeFileCalls().pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return false;
    text[n] = '\0';
    return std::sscanf(text, "vtl writer %8x %lld\n", host, pid) == 2;
}

} // namespace

const char* FolderLockFileName()
{
    return kFolderLock;
}

int MakeFolderWriterLock(const std::string& path, int* error)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    char text[64];
    const int length = std::snprintf(text, sizeof text, kHolderForm, OwnHostHash(), static_cast<long long>(::getpid()));
    if (const int written = WriteEveryByte(fd, text, size_t(length), calls.write)) {
        DropFolderWriterLock(fd, path);
        *error = written;
        return -1;
    }
    return fd;
}

void DropFolderWriterLock(int fd, const std::string& path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (PathIsHeldFile(path.c_str(), fd))
        calls.unlink(path.c_str());
    calls.close(fd);
}

FolderLockHolder RemoveEndedFolderWriterLock(const std::string& folder, const std::string& path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return errno == ENOENT ? FolderLockHolder::Removed : FolderLockHolder::Unknown;
    struct stat st {};
    unsigned host = 0;
    long long pid = 0;
    FolderLockHolder holder = FolderLockHolder::Unknown;
    if (calls.fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadHolder(fd, &host, &pid) && IsOwnHost(host))
        holder = IsEndedProcess(pid) ? FolderLockHolder::Removed : FolderLockHolder::Running;
    if (holder == FolderLockHolder::Removed) {
        // Moved aside first and looked at after: a lock another writer made
        // meanwhile goes back, where its name is still free.
        const TemporaryNameHold aside = MakeTemporaryName(folder, TemporaryKind::Whole);
        if (calls.rename(path.c_str(), aside.Path().c_str()) == 0) {
            if (PathIsHeldFile(aside.Path().c_str(), fd))
                calls.unlink(aside.Path().c_str());
            else
                (void)RenameIfFree(aside.Path().c_str(), path.c_str());
        } else if (errno != ENOENT) {
            holder = FolderLockHolder::Unknown;
        }
    }
    calls.close(fd);
    return holder;
}

std::string UnusableLockFileWords(const std::string& folder, const std::string& path, int error)
{
    const bool notRegular = error == kNotRegularFile || error == ELOOP || error == EISDIR;
    return "The lock file " + path + " cannot be used: " +
           (notRegular ? std::string("it is not a regular file") : std::string(std::strerror(error))) +
           ". Nothing is written in " + Shown(folder) +
           " while it stands there; it may be removed when no program writes there.";
}

std::string HeldLockFileWords(const std::string& folder, const std::string& path)
{
    return "Another program is writing in " + Shown(folder) + ", or one that was stopped left its lock file " +
           path + ": it may be removed when no program writes there.";
}
