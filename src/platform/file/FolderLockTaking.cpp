#include "platform/file/FolderLockTaking.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/FolderLockDisk.h"
#include "platform/file/FolderLockNames.h"
#include "platform/file/FolderLockWords.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WriterRecord.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace folderlock {

namespace {

using Taken = FolderWriterLock::Taken;

bool TakesNoLocks(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// A new holder file at path, locked where the folder takes locks, holding
// this process's record, synced: its descriptor, or -1 with *refusal
// (naming lock; Why::Draft for what the system refused).
int MakeHolderFile(const std::string& path, const std::string& lock, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Refuse(refusal, Why::Draft, errno, lock);
        return -1;
    }
    const bool kernel = LockWholeFile(fd, F_WRLCK);
    const int lockError = errno;
    const std::string record = OwnWriterRecord(kernel);
    Why why = Why::None;
    int error = 0;
    if (!kernel && !TakesNoLocks(lockError))
        why = Why::Draft, error = lockError;
    else if (record.empty())
        why = Why::CannotName;
    else if ((error = WriteEveryByte(fd, record.data(), record.size(), calls.write)) != 0)
        why = Why::Draft;
    else if (calls.sync(fd) != 0 && errno != EINVAL)
        why = Why::Draft, error = errno;
    if (why == Why::None)
        return fd;
    Refuse(refusal, why, error, lock);
    calls.unlink(path.c_str());
    calls.close(fd);
    return -1;
}

// What the lock at path holds once this writer's holder went in by the
// name name, open as fd: itself alone, nothing (the disk lost what the
// renamed folder held), others too (or it went meanwhile: look again), or
// what could not be listed (*error), which tells neither.
enum class ReadBack { Alone, Empty, Others, Unlisted };

ReadBack ReadLockBack(const std::string& path, const std::string& name, int fd, int* error)
{
    std::vector<std::string> names;
    if (GetWholeFileCalls().readFolder(path.c_str(), &names) != 0) {
        *error = errno;
        return *error == ENOENT ? ReadBack::Others : ReadBack::Unlisted;
    }
    if (names.empty())
        return ReadBack::Empty;
    return names.size() == 1 && names[0] == name && PathIsHeldFile((path + '/' + name).c_str(), fd)
               ? ReadBack::Alone
               : ReadBack::Others;
}

// A lock this writer placed but could not list: its holder goes, and the
// lock once empty, and the listing's refusal is this writer's own lock
// refused (made anew within the wait).
Taken LetUnlistedGo(const std::string& path, const std::string& holder, int fd, int error, Refusal* refusal)
{
    DropHolder(holder, fd);
    GetWholeFileCalls().rmdir(path.c_str());
    Refuse(refusal, Why::Draft, error, path);
    return Taken::Failed;
}

} // namespace

void DropHolder(const std::string& path, int fd)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const bool held = PathIsHeldFile(path.c_str(), fd);
    calls.close(fd);
    if (held)
        calls.unlink(path.c_str());
}

Taken PlaceLock(const std::string& folder, const std::string& path, int* held, std::string* holder,
                Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const TemporaryNameHold beside = MakeTemporaryName(folder, TemporaryKind::Whole);
    const int besideFd = MakeHolderFile(beside.Path(), path, refusal);
    if (besideFd < 0)
        return Taken::Failed;
    const auto refused = [&](Why why, int error) {
        DropHolder(beside.Path(), besideFd);
        Refuse(refusal, why, error, path);
        return Taken::Failed;
    };
    TemporaryNameHold draft = MakeTemporaryName(folder, TemporaryKind::Staging);
    if (calls.mkdir(draft.Path().c_str(), 0777) != 0)
        return refused(Why::Draft, errno);
    if (const int dirFd = calls.open(draft.Path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        dirFd >= 0) {
        (void)calls.fchmod(dirFd, 0777); // any user may take over an ended holder
        calls.close(dirFd);
    }
    std::string name = kHolderPrefix + UniqueWriterToken();
    int fd = MakeHolderFile(draft.Path() + '/' + name, path, refusal);
    if (fd < 0) {
        calls.rmdir(draft.Path().c_str());
        return refused(refusal->why, refusal->error);
    }
    if (calls.rename(draft.Path().c_str(), path.c_str()) != 0) {
        const int error = errno;
        // A disk may refuse a folder renamed over another's lock, even an
        // emptied one: looked at again. Refused with the name free, a
        // rename to a new name tells whether a lock let go meanwhile or
        // the disk renames no folder. A full or read-only disk is said.
        bool stands = error == EEXIST || error == ENOTEMPTY || PathExists(path.c_str());
        if (!stands && !RefusedForGood(error)) {
            TemporaryNameHold moved = MakeTemporaryName(folder, TemporaryKind::Staging);
            if (calls.rename(draft.Path().c_str(), moved.Path().c_str()) == 0) {
                draft = std::move(moved);
                stands = true;
            }
        }
        DropHolder(draft.Path() + '/' + name, fd);
        calls.rmdir(draft.Path().c_str());
        if (RefusedForGood(error))
            return refused(Why::Draft, error);
        DropHolder(beside.Path(), besideFd);
        return stands ? Taken::Busy : (Refuse(refusal, Why::NoFolderRename, error, path), Taken::Failed);
    }
    int error = 0;
    switch (ReadLockBack(path, name, fd, &error)) {
    case ReadBack::Alone:
        DropHolder(beside.Path(), besideFd);
        *held = fd;
        *holder = path + '/' + name;
        return Taken::Held;
    case ReadBack::Others:
        DropHolder(path + '/' + name, fd);
        DropHolder(beside.Path(), besideFd);
        return Taken::Busy;
    case ReadBack::Unlisted:
        DropHolder(beside.Path(), besideFd);
        return LetUnlistedGo(path, path + '/' + name, fd, error, refusal);
    case ReadBack::Empty: break;
    }
    // The disk lost what the folder held: the holder made beside it goes
    // in by a file's rename, and is read back too.
    calls.close(fd);
    name = kHolderPrefix + UniqueWriterToken();
    if (calls.renameIfFree(beside.Path().c_str(), (path + '/' + name).c_str()) != 0) {
        error = errno;
        return RefusedForGood(error) ? refused(Why::Draft, error) : (DropHolder(beside.Path(), besideFd), Taken::Busy);
    }
    switch (ReadLockBack(path, name, besideFd, &error)) {
    case ReadBack::Alone:
        *held = besideFd;
        *holder = path + '/' + name;
        return Taken::Held;
    case ReadBack::Unlisted: return LetUnlistedGo(path, path + '/' + name, besideFd, error, refusal);
    default: DropHolder(path + '/' + name, besideFd); return Taken::Busy;
    }
}

} // namespace folderlock
