#include "platform/file/FolderLockJudging.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/FolderLockDisk.h"
#include "platform/file/FolderLockNames.h"
#include "platform/file/FolderLockStickyRule.h"
#include "platform/file/FolderLockWords.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WriterRecord.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace folderlock {

namespace {

std::atomic<FolderLockTakeHook> g_takeHook{nullptr};

bool StartsWith(const std::string& name, const char* start)
{
    return name.compare(0, std::char_traits<char>::length(start), start) == 0;
}

// The holder files in the lock at path: none for a lock emptied, and more
// than one only for a moment, while holders that went in beside a lost one
// read the lock back; so is a holder removed while a judge still had it
// open, which FUSE keeps under a hidden name until it is closed. False for
// anything else there (*refusal), or for nothing (*gone).
bool HoldersIn(const std::string& path, std::vector<std::string>* holders, bool* gone, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    *gone = false;
    if (calls.lstat(path.c_str(), &st) != 0) {
        *gone = errno == ENOENT;
        Refuse(refusal, Why::System, errno, path);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        Refuse(refusal, Why::NotALock, 0, path);
        return false;
    }
    if (calls.readFolder(path.c_str(), holders) != 0) {
        *gone = errno == ENOENT;
        Refuse(refusal, Why::System, errno, path);
        return false;
    }
    for (const std::string& name : *holders)
        if (!StartsWith(name, kHolderPrefix) && !StartsWith(name, kFuseHidden)) {
            Refuse(refusal, Why::NotALock, 0, path);
            return false;
        }
    return true;
}

// Removes the file at path, judged ended while fd has it open: only while
// path still names it. A holder's is closed first (a disk through FUSE
// keeps a removed file still open under a hidden name, which would stand in
// the lock a while); an earlier form's lock file, of a name any writer
// takes, goes while it is held. A removal refused with EPERM is refused
// for good only by the sticky-folder rule.
Look RemoveJudged(const std::string& path, int fd, bool ownName, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (const FolderLockTakeHook hook = g_takeHook.load())
        hook(path.c_str());
    const bool held = PathIsHeldFile(path.c_str(), fd);
    if (ownName)
        calls.close(fd);
    const int removed = held ? calls.unlink(path.c_str()) : 0;
    const int error = errno;
    if (!ownName)
        calls.close(fd);
    if (removed != 0 && error == EPERM)
        return OwnedInSharedFolder(path, refusal) ? Look::Failed : Look::Busy;
    if (removed != 0 && error != ENOENT) {
        Refuse(refusal, MayNotRemove(error) ? Why::EndedStays : Why::System, error, path);
        return Look::Failed;
    }
    return Look::Again;
}

// Judges the writer of the lock file of the earlier form at path, and
// removes it once proven ended.
Look ClearEarlier(const std::string& path, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), kLookFlags, 0);
    if (fd < 0) {
        if (errno == ENOENT)
            return Look::Again;
        struct stat st {};
        const bool notALock = errno == ELOOP || (calls.lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
        Refuse(refusal, notALock ? Why::NotALock : Why::System, errno, path);
        return Look::Failed;
    }
    struct stat st {};
    const WriterState state = JudgeWriter(fd, true);
    Look look = Look::Busy;
    if (state == WriterState::NotARecord || calls.fstat(fd, &st) != 0 || st.st_nlink != 1)
        look = (Refuse(refusal, Why::NotALock, 0, path), Look::Failed); // a user's file linked there
    else if (state == WriterState::Ended)
        return RemoveJudged(path, fd, false, refusal);
    calls.close(fd);
    return look;
}

// Judges the holder file name in the lock at path, and removes it once
// proven ended, by its very name, which no later holder repeats: a second
// taker finds it gone. A hidden name on a disk not through FUSE is no
// holder kept open a while: nothing but a person removes it, so what is
// not proven ended there refuses the folder at once.
Look ClearHolder(const std::string& path, const std::string& name, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const std::string holder = path + '/' + name;
    const int fd = calls.open(holder.c_str(), kLookFlags, 0);
    if (fd < 0)
        return errno == ENOENT ? Look::Again : Look::Busy; // taken over or let go meanwhile
    if (JudgeWriter(fd) == WriterState::Ended)
        return RemoveJudged(holder, fd, true, refusal);
    calls.close(fd);
    if (StartsWith(name, kFuseHidden) && !MayBeThroughFuse(path)) {
        Refuse(refusal, Why::NotALock, 0, path);
        return Look::Failed;
    }
    return Look::Busy;
}

// Whether a writer not proven ended has a holder made whole beside the
// lock in folder: each writer makes one before its lock takes the name,
// and keeps it there until the lock is read back in place, or its holder
// goes in by that file's rename where the disk lost what the folder held.
// So an empty lock with none beside it is emptied, for certain: its maker
// read it back, or has ended. A folder that cannot be listed tells
// nothing, and is no proof.
bool HolderBeside(const std::string& folder)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    std::vector<std::string> names;
    if (calls.readFolder(folder.empty() ? "." : folder.c_str(), &names) != 0)
        return true;
    for (const std::string& name : names) {
        TemporaryName parsed;
        if (!ParseTemporaryName(name, &parsed) || parsed.kind != TemporaryKind::Whole)
            continue;
        const int fd = calls.open((folder + name).c_str(), kLookFlags, 0);
        if (fd < 0)
            continue;
        const WriterState state = JudgeWriter(fd);
        calls.close(fd);
        if (state == WriterState::Running || state == WriterState::Unknown)
            return true;
    }
    return false;
}

} // namespace

Look ClearLock(const std::string& folder, const std::string& path, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const std::string take = path + kTakeSuffix;
    struct stat st {};
    if (calls.lstat(take.c_str(), &st) == 0 || errno != ENOENT)
        return ClearEarlier(take, refusal);
    if (calls.lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return ClearEarlier(path, refusal);
    std::vector<std::string> holders;
    bool gone = false;
    if (!HoldersIn(path, &holders, &gone, refusal))
        return gone ? Look::Free : Look::Failed;
    for (const std::string& holder : holders)
        if (const Look look = ClearHolder(path, holder, refusal); look != Look::Again)
            return look;
    // Looked for beside it only after it read empty: a holder that went in
    // meanwhile keeps the lock from going.
    if (holders.empty() && HolderBeside(folder))
        return Look::Busy;
    if (calls.rmdir(path.c_str()) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST)
        return Look::Again;
    if (errno == EPERM)
        return OwnedInSharedFolder(path, refusal) ? Look::Failed : Look::Busy;
    Refuse(refusal, MayNotRemove(errno) ? Why::EndedStays : Why::System, errno, path);
    return Look::Failed;
}

} // namespace folderlock

FolderLockTakeHook SetFolderLockTakeHook(FolderLockTakeHook hook)
{
    return folderlock::g_takeHook.exchange(hook);
}
