#include "platform/file/FolderWriterLock.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WriterRecord.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr char kLockFile[] = ".vtl-writer.lock";
// The earlier form's second short lock, beside the lock file.
constexpr char kTakeSuffix[] = ".take";
constexpr char kHolderPrefix[] = "holder-";
constexpr char kFuseHidden[] = ".fuse_hidden";
constexpr int kLookFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

constexpr long long kWaitFor = 15LL * 1000 * 1000 * 1000;
constexpr long long kLookEvery = 20LL * 1000 * 1000;

long long MonotonicNow()
{
    timespec now{};
    GetWholeFileCalls().clockTime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A moment at a time until fifteen seconds after the first, by the
// monotonic clock: sleeps that last longer under load do not stretch it,
// and a clock set back or on does not move it.
bool WaitAMoment(int attempt)
{
    thread_local long long deadline = 0;
    const long long now = MonotonicNow();
    if (attempt == 0)
        deadline = now + kWaitFor;
    if (now >= deadline)
        return false;
    const long long moment = std::min(kLookEvery, deadline - now);
    const timespec sleep{0, long(moment)};
    GetWholeFileCalls().sleep(&sleep);
    return true;
}

std::atomic<FolderLockWait> g_wait{WaitAMoment};
std::atomic<FolderLockTakeHook> g_takeHook{nullptr};

bool TakesNoLocks(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// A removal, or a making, refused for good. EPERM may pass: a FAT disk
// through FUSE refuses a while to remove what another still has open, and
// to make a name while others make theirs.
bool MayNotRemove(int error)
{
    return error == EACCES || error == EROFS;
}

// Why a lock cannot be used, for the words. Draft: this writer's own lock
// could not be made.
enum class Why { None, System, Draft, NotALock, CannotName, EndedStays, OwnedStays, NoFolderRename };

struct Refusal
{
    Why why = Why::None;
    int error = 0;
    std::string path; // what refuses
    uid_t owner = 0;  // OwnedStays: whose it is
};

FolderWriterLock::Taken Refuse(Refusal* refusal, Why why, int error, const std::string& path)
{
    *refusal = {why, error, path};
    return FolderWriterLock::Taken::Failed;
}

// The folder path lies in, as a path to look at.
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A new holder file at path, locked where the folder takes locks, holding
// this process's record, synced: its descriptor, or -1 with *refusal
// (naming lock).
int MakeHolderFile(const std::string& path, const std::string& lock, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Refuse(refusal, Why::System, errno, lock);
        return -1;
    }
    const bool kernel = LockWholeFile(fd, F_WRLCK);
    const int lockError = errno;
    const std::string record = OwnWriterRecord(kernel);
    Why why = Why::None;
    int error = 0;
    if (!kernel && !TakesNoLocks(lockError))
        why = Why::System, error = lockError;
    else if (record.empty())
        why = Why::CannotName;
    else if ((error = WriteEveryByte(fd, record.data(), record.size(), calls.write)) != 0)
        why = Why::System;
    else if (calls.sync(fd) != 0 && errno != EINVAL)
        why = Why::System, error = errno;
    if (why == Why::None)
        return fd;
    Refuse(refusal, why, error, lock);
    calls.unlink(path.c_str());
    calls.close(fd);
    return -1;
}

// Whether the lock folder at path holds the one holder file holder, open
// as fd, and nothing else: read back once placed, as some disks lose what
// a renamed folder held. *empty: it holds nothing.
bool HoldsOnly(const std::string& path, const std::string& holder, int fd, bool* empty)
{
    std::vector<std::string> names;
    if (GetWholeFileCalls().readFolder(path.c_str(), &names) != 0)
        names.clear();
    *empty = names.empty();
    return names.size() == 1 && names[0] == holder && PathIsHeldFile((path + '/' + holder).c_str(), fd);
}

// Closes fd, then removes the holder file at path it had open. Closed
// first: a disk through FUSE keeps a removed file still open under a
// hidden name, which would stand in the lock a while. A holder's name is
// its own alone, so it names no other file meanwhile.
void DropHolder(const std::string& path, int fd)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const bool held = PathIsHeldFile(path.c_str(), fd);
    calls.close(fd);
    if (held)
        calls.unlink(path.c_str());
}

// The holder files in the lock at path: none for a lock emptied, and more
// than one only for a moment, while holders that went in beside a lost one
// read the lock back; so is a holder removed while a judge still had it
// open, which FUSE keeps under a hidden name until it is closed. False for anything else there (*refusal), or for
// nothing (*gone).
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
    for (std::string& name : *holders) {
        if (name.compare(0, sizeof kHolderPrefix - 1, kHolderPrefix) != 0 &&
            name.compare(0, sizeof kFuseHidden - 1, kFuseHidden) != 0) {
            Refuse(refusal, Why::NotALock, 0, path);
            return false;
        }
        name = path + '/' + name;
    }
    return true;
}

// Free: nothing stands at the name; Again: what stood there went, look
// again.
enum class Look { Free, Again, Busy, Failed };

// A removal of what stands at path, judged ended, refused with EPERM:
// refused for good (*refusal) where it is another user's in a sticky
// folder, which only its owner or the administrator may remove; else
// looked at again (a FAT disk through FUSE refuses a while).
Look RemovalRefused(const std::string& path, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    struct stat folder {};
    if (calls.lstat(path.c_str(), &st) != 0 || calls.lstat(FolderOfPath(path).c_str(), &folder) != 0 ||
        !(folder.st_mode & S_ISVTX) || st.st_uid == ::geteuid())
        return Look::Busy;
    *refusal = {Why::OwnedStays, EPERM, path, st.st_uid};
    return Look::Failed;
}

// Removes the file at path, judged ended while fd has it open: only while
// path still names it. A holder's is closed first (DropHolder); an earlier
// form's lock file, of a name any writer takes, goes while it is held.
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
        return RemovalRefused(path, refusal);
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

// Judges the holder file at path of a lock, and removes it once proven
// ended, by its very name, which no later holder repeats: a second taker
// finds it gone.
Look ClearHolder(const std::string& path, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), kLookFlags, 0);
    if (fd < 0)
        return errno == ENOENT ? Look::Again : Look::Busy; // taken over or let go meanwhile
    if (JudgeWriter(fd) == WriterState::Ended)
        return RemoveJudged(path, fd, true, refusal);
    calls.close(fd);
    return Look::Busy;
}

// Whether a writer not proven ended has a holder made whole beside the
// lock in folder: each writer makes one before its lock takes the name,
// and keeps it there until the lock is read back in place, or its holder
// goes in by that file's rename where the disk lost what the folder held.
// So an empty lock with none beside it is emptied, for certain: its maker
// read it back, or has ended. A folder that cannot be read tells nothing.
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

// Clears what stands at the lock's name of writers proven ended: the lock
// files of the earlier form, a holder (under its own name, or hidden where
// a disk through FUSE keeps a file removed while open), and an emptied
// lock (nobody's: a holder reads its own back once placed, and one being
// made has its holder beside it).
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
        if (const Look look = ClearHolder(holder, refusal); look != Look::Again)
            return look;
    // Looked for beside it only after it read empty: a holder that went in
    // meanwhile keeps the lock from going.
    if (holders.empty() && HolderBeside(folder))
        return Look::Busy;
    if (calls.rmdir(path.c_str()) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST)
        return Look::Again;
    if (errno == EPERM)
        return RemovalRefused(path, refusal);
    Refuse(refusal, MayNotRemove(errno) ? Why::EndedStays : Why::System, errno, path);
    return Look::Failed;
}

// Puts a new lock of this process at path, made whole under a temporary
// name and placed by one rename, then read back. Its holder is made whole
// beside it first, and stays there until then (HolderBeside). Busy: look
// again; a refusal of this writer's own making, Why::Draft.
FolderWriterLock::Taken PlaceLock(const std::string& folder, const std::string& path, int* held,
                                  std::string* holder, Refusal* refusal)
{
    using Taken = FolderWriterLock::Taken;
    const WholeFileCalls& calls = GetWholeFileCalls();
    const TemporaryNameHold beside = MakeTemporaryName(folder, TemporaryKind::Whole);
    const int besideFd = MakeHolderFile(beside.Path(), path, refusal);
    if (besideFd < 0)
        return refusal->why == Why::System ? Refuse(refusal, Why::Draft, refusal->error, path) : Taken::Failed;
    const auto refused = [&](Why why, int error) {
        DropHolder(beside.Path(), besideFd);
        return why == Why::System ? Refuse(refusal, Why::Draft, error, path) : Refuse(refusal, why, error, path);
    };
    TemporaryNameHold draft = MakeTemporaryName(folder, TemporaryKind::Staging);
    if (calls.mkdir(draft.Path().c_str(), 0777) != 0)
        return refused(Why::System, errno);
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
        // the disk renames no folder.
        bool stands = error == EEXIST || error == ENOTEMPTY || PathExists(path.c_str());
        if (!stands) {
            TemporaryNameHold moved = MakeTemporaryName(folder, TemporaryKind::Staging);
            if (calls.rename(draft.Path().c_str(), moved.Path().c_str()) == 0) {
                draft = std::move(moved);
                stands = true;
            }
        }
        DropHolder(draft.Path() + '/' + name, fd);
        calls.rmdir(draft.Path().c_str());
        DropHolder(beside.Path(), besideFd);
        return stands ? Taken::Busy : Refuse(refusal, Why::NoFolderRename, error, path);
    }
    bool empty = false;
    if (HoldsOnly(path, name, fd, &empty)) {
        DropHolder(beside.Path(), besideFd);
        *held = fd;
        *holder = path + '/' + name;
        return Taken::Held;
    }
    if (!empty) {
        DropHolder(path + '/' + name, fd);
        DropHolder(beside.Path(), besideFd);
        return Taken::Busy;
    }
    // The disk lost what the folder held: the holder made beside it goes
    // in by a file's rename, and is read back too.
    calls.close(fd);
    name = kHolderPrefix + UniqueWriterToken();
    if (calls.renameIfFree(beside.Path().c_str(), (path + '/' + name).c_str()) != 0) {
        DropHolder(beside.Path(), besideFd);
        return Taken::Busy;
    }
    if (!HoldsOnly(path, name, besideFd, &empty)) {
        DropHolder(path + '/' + name, besideFd);
        return Taken::Busy;
    }
    *held = besideFd;
    *holder = path + '/' + name;
    return Taken::Held;
}

// The folder as the words show it: "." for "", no '/' at its end.
std::string ShownFolder(const std::string& folder)
{
    if (folder.empty())
        return ".";
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// The user of uid by name, or by number where it has none.
std::string UserName(uid_t uid)
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

std::string UnusableLockWords(const std::string& folder, const Refusal& refusal)
{
    if (refusal.why == Why::Draft)
        return "The lock " + refusal.path + " cannot be made: " + std::strerror(refusal.error) +
               ". Nothing is written in " + ShownFolder(folder) + ".";
    std::string why;
    std::string who = "it may be removed when no program writes there";
    switch (refusal.why) {
    case Why::NotALock: why = "it is not a lock of this program"; break;
    case Why::CannotName:
        why = "the folder takes no locks, and this program cannot name itself there for other programs "
              "(its /proc is not its own, or the machine has no boot id)";
        break;
    case Why::EndedStays:
        why = "its writer has ended, but it may not be removed (" + std::string(std::strerror(refusal.error)) + ")";
        break;
    case Why::OwnedStays:
        why = "its writer has ended, but this user may not remove it from the shared folder";
        who = "its owner (user " + UserName(refusal.owner) + ") or the administrator may remove it";
        break;
    case Why::NoFolderRename:
        why = "the disk refuses to rename a folder (" + std::string(std::strerror(refusal.error)) + ")";
        break;
    default: why = std::strerror(refusal.error); break;
    }
    return "The lock " + refusal.path + " cannot be used: " + why + ". Nothing is written in " +
           ShownFolder(folder) + " while it stands there; " + who + ".";
}

std::string HeldLockWords(const std::string& folder, const std::string& path, bool cancelled)
{
    const std::string lock = " lock " + path + " may be removed when no program writes there.";
    return cancelled ? "Cancelled while another program is writing in " + ShownFolder(folder) +
                           ": nothing was written. Its" + lock
                     : "Another program is writing in " + ShownFolder(folder) + ": its" + lock;
}

} // namespace

const char* FolderLockFileName()
{
    return kLockFile;
}

FolderLockWait SetFolderLockWait(FolderLockWait wait)
{
    return g_wait.exchange(wait ? wait : WaitAMoment);
}

FolderLockWait ProgramFolderLockWait()
{
    return WaitAMoment;
}

FolderLockTakeHook SetFolderLockTakeHook(FolderLockTakeHook hook)
{
    return g_takeHook.exchange(hook);
}

FolderWriterLock::~FolderWriterLock()
{
    Release();
}

FolderWriterLock::Taken FolderWriterLock::Take(const std::string& folder, bool wait, FolderLockRefusal* refusal,
                                               FolderLockWatch* watch)
{
    Release();
    if (refusal)
        *refusal = {};
    const std::string path = folder + kLockFile;
    for (int attempt = 0;; ++attempt) {
        Refusal refused;
        Taken taken = Taken::Busy;
        bool draftRefused = false;
        // A look first: nothing is made while another holds the folder.
        for (int round = 0; round < 16 && taken == Taken::Busy; ++round) {
            const Look look = ClearLock(folder, path, &refused);
            if (look == Look::Busy || look == Look::Failed) {
                taken = look == Look::Busy ? Taken::Busy : Taken::Failed;
                break;
            }
            if (look == Look::Free)
                taken = PlaceLock(folder, path, &m_fd, &m_holder, &refused);
            // This writer's own lock the disk refused to make, or to
            // rename: made anew within the wait, unless it never can be.
            if (taken == Taken::Failed && ((refused.why == Why::Draft && !MayNotRemove(refused.error)) ||
                                           refused.why == Why::NoFolderRename)) {
                draftRefused = true;
                taken = Taken::Busy;
                break;
            }
        }
        if (taken == Taken::Held) {
            m_path = path;
            return taken;
        }
        if (taken == Taken::Failed) {
            if (refusal) {
                refusal->error = refused.why == Why::NotALock     ? EEXIST
                                 : refused.why == Why::CannotName ? ENOLCK
                                                                  : refused.error;
                refusal->words = UnusableLockWords(folder, refused);
            }
            return taken;
        }
        const bool cancelled = wait && watch && !watch->Waiting(ShownFolder(folder));
        if (cancelled || !wait || !g_wait.load()(attempt)) {
            if (refusal) {
                const bool draft = draftRefused && !cancelled;
                refusal->error = draft ? refused.error : EAGAIN;
                refusal->cancelled = cancelled;
                refusal->words = draft ? UnusableLockWords(folder, refused) : HeldLockWords(folder, path, cancelled);
            }
            return Taken::Busy;
        }
    }
}

void FolderWriterLock::Release()
{
    if (m_fd >= 0) {
        DropHolder(m_holder, m_fd);
        GetWholeFileCalls().rmdir(m_path.c_str());
    }
    m_fd = -1;
    m_path.clear();
    m_holder.clear();
}
