#include "platform/file/FolderWriterLock.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/FolderMarkers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLockFile[] = ".vtl-writer.lock";
constexpr char kHolderPrefix[] = "holder-";
// What a look gives for a name that holds anything but a lock.
constexpr int kNotALock = -1;

void Sleep(long nanoseconds)
{
    const timespec moment{0, nanoseconds};
    nanosleep(&moment, nullptr);
}

long long MonotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::atomic<FolderLockSleep> g_sleep{Sleep};
std::atomic<FolderLockClock> g_clock{MonotonicNow};

constexpr long long kWaitFor = 15LL * 1000 * 1000 * 1000;
constexpr long long kLookEvery = 20LL * 1000 * 1000;

// A moment at a time until fifteen seconds after the first, by the clock:
// sleeps that last longer under load do not stretch it.
bool WaitAMoment(int attempt)
{
    thread_local long long deadline = 0;
    const long long now = g_clock.load()();
    if (attempt == 0)
        deadline = now + kWaitFor;
    if (now >= deadline)
        return false;
    g_sleep.load()(long(std::min(kLookEvery, deadline - now)));
    return true;
}

std::atomic<FolderLockWait> g_wait{WaitAMoment};
std::atomic<FolderLockTakeHook> g_takeHook{nullptr};

bool TakesNoLocks(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

bool LockWhole(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return GetWholeFileCalls().lock(fd, F_OFD_SETLK, &whole) == 0;
}

// Removes a lock folder made here and never placed, with its holder file.
void DropDraft(const std::string& draft, const std::string& holder, int fd)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (fd >= 0)
        calls.close(fd);
    calls.unlink(holder.c_str());
    calls.rmdir(draft.c_str());
}

// The holder file's name in the lock at path, "" for a lock emptied; false
// for anything else there (*error: ENOENT for nothing, kNotALock).
bool HolderIn(const std::string& path, std::string* holder, int* error)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    std::vector<std::string> names;
    if (calls.lstat(path.c_str(), &st) != 0) {
        *error = errno;
        return false;
    }
    if (!S_ISDIR(st.st_mode) || calls.readFolder(path.c_str(), &names) != 0 || names.size() > 1 ||
        (names.size() == 1 && names[0].compare(0, sizeof kHolderPrefix - 1, kHolderPrefix) != 0)) {
        *error = S_ISDIR(st.st_mode) && errno == ENOENT ? ENOENT : kNotALock;
        return false;
    }
    *holder = names.empty() ? std::string() : path + '/' + names[0];
    return true;
}

// The folder as the words show it: "." for "", no '/' at its end.
std::string ShownFolder(const std::string& folder)
{
    if (folder.empty())
        return ".";
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string UnusableLockWords(const std::string& folder, const std::string& path, int error)
{
    return "The lock " + path + " cannot be used: " +
           (error == kNotALock ? std::string("it is not a lock of this program") : std::string(std::strerror(error))) +
           ". Nothing is written in " + ShownFolder(folder) +
           " while it stands there; it may be removed when no program writes there.";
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

FolderLockSleep SetFolderLockSleep(FolderLockSleep sleep)
{
    return g_sleep.exchange(sleep ? sleep : Sleep);
}

FolderLockClock SetFolderLockClock(FolderLockClock clock)
{
    return g_clock.exchange(clock ? clock : MonotonicNow);
}

FolderLockTakeHook SetFolderLockTakeHook(FolderLockTakeHook hook)
{
    return g_takeHook.exchange(hook);
}

FolderWriterLock::~FolderWriterLock()
{
    Release();
}

FolderWriterLock::Taken FolderWriterLock::Attempt(const std::string& folder, const std::string& path, int* error)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    for (int round = 0; round < 16; ++round) {
        // A look first: a lock that stands is judged, and nothing is made
        // while another holds it.
        std::string holder;
        int found = 0;
        const bool stands = HolderIn(path, &holder, &found);
        if (!stands && found != ENOENT) {
            *error = found;
            return Taken::Failed;
        }
        if (stands && !holder.empty()) {
            const int fd = calls.open(holder.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
            if (fd < 0 && errno == ENOENT)
                continue; // taken over or let go meanwhile
            const WriterState state = fd < 0 ? WriterState::Unknown : JudgeWriter(fd);
            if (fd >= 0)
                calls.close(fd);
            if (state != WriterState::Ended) {
                *error = EAGAIN;
                return Taken::Busy;
            }
            // Its holder file goes by its own name, which no other holder's
            // repeats: a second taker finds it gone.
            if (const FolderLockTakeHook hook = g_takeHook.load())
                hook(holder.c_str());
            calls.unlink(holder.c_str());
            calls.rmdir(path.c_str());
            continue;
        }
        // Free, or emptied: a lock made whole under a temporary name takes it.
        const TemporaryNameHold draft = MakeTemporaryName(folder, TemporaryKind::Staging);
        const std::string& made = draft.Path();
        if (calls.mkdir(made.c_str(), 0777) != 0) {
            *error = errno;
            return Taken::Failed;
        }
        if (const int dirFd = calls.open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
            dirFd >= 0) {
            (void)calls.fchmod(dirFd, 0777); // any user may take over an ended holder
            calls.close(dirFd);
        }
        const std::string name = kHolderPrefix + UniqueWriterToken();
        const std::string madeHolder = made + '/' + name;
        const int fd = calls.open(madeHolder.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            *error = errno;
            DropDraft(made, madeHolder, -1);
            return Taken::Failed;
        }
        const bool kernel = LockWhole(fd);
        const int lockError = errno;
        const std::string record = OwnWriterRecord(kernel);
        *error = !kernel && !TakesNoLocks(lockError) ? lockError
                                                     : WriteEveryByte(fd, record.data(), record.size(), calls.write);
        if (!*error && calls.sync(fd) != 0 && errno != EINVAL)
            *error = errno;
        if (!*error && calls.rename(made.c_str(), path.c_str()) == 0) {
            m_fd = fd;
            m_path = path;
            m_holder = path + '/' + name;
            return Taken::Held;
        }
        if (!*error)
            *error = errno;
        DropDraft(made, madeHolder, fd);
        if (*error == ENOTDIR || *error == EISDIR)
            *error = kNotALock;
        // Another's lock took the name first: looked at again.
        if (*error != EEXIST && *error != ENOTEMPTY)
            return Taken::Failed;
    }
    *error = EAGAIN;
    return Taken::Busy;
}

FolderWriterLock::Taken FolderWriterLock::Take(const std::string& folder, bool wait, FolderLockRefusal* refusal,
                                               FolderLockWatch* watch)
{
    Release();
    if (refusal)
        *refusal = {};
    const std::string path = folder + kLockFile;
    for (int attempt = 0;; ++attempt) {
        int error = 0;
        const Taken taken = Attempt(folder, path, &error);
        if (taken == Taken::Held)
            return taken;
        if (refusal)
            refusal->error = error == kNotALock ? EEXIST : error;
        if (taken == Taken::Failed) {
            if (refusal)
                refusal->words = UnusableLockWords(folder, path, error);
            return taken;
        }
        const bool cancelled = wait && watch && !watch->Waiting(ShownFolder(folder));
        if (cancelled || !wait || !g_wait.load()(attempt)) {
            if (refusal) {
                refusal->error = EAGAIN;
                refusal->cancelled = cancelled;
                refusal->words = HeldLockWords(folder, path, cancelled);
            }
            return Taken::Busy;
        }
    }
}

void FolderWriterLock::Release()
{
    if (m_fd >= 0) {
        const WholeFileCalls& calls = GetWholeFileCalls();
        if (PathIsHeldFile(m_holder.c_str(), m_fd))
            calls.unlink(m_holder.c_str());
        calls.rmdir(m_path.c_str());
        calls.close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
    m_holder.clear();
}
