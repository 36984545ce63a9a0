#include "platform/file/FolderWriterLock.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLockFile[] = ".vtl-writer.lock";
// The second short lock, under which a lock proven ended is taken over.
constexpr char kTakeSuffix[] = ".take";
constexpr char kHolderForm[] = "vtl writer 2\nmachine %s\nboot %s\npidns %llu\npid %lld\nstart %llu\n";
// What OpenLockFile and a look give for a name that holds anything but a
// regular file.
constexpr int kNotRegularFile = -1;
// A rename that refuses a taken name and a link both refused by the disk.
constexpr int kNoOneStep = -2;
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kLookFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

void Sleep(long nanoseconds)
{
    const timespec moment{0, nanoseconds};
    nanosleep(&moment, nullptr);
}

std::atomic<FolderLockSleep> g_sleep{Sleep};

// A moment at a time, some fifteen seconds in all.
bool WaitAMoment(int attempt)
{
    if (attempt >= 750)
        return false;
    g_sleep.load()(20L * 1000 * 1000);
    return true;
}

std::atomic<FolderLockWait> g_wait{WaitAMoment};
std::atomic<FolderLockTakeHook> g_takeHook{nullptr};

bool TakesNoLocks(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// The start of the file at path, up to size bytes, through the calls in
// use: false when it cannot be read (*error: the errno).
bool ReadStart(const char* path, std::string* text, size_t size, int* error = nullptr)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path, kLookFlags, 0);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    text->assign(size, '\0');
    const ssize_t n = calls.pread(fd, text->data(), size, 0);
    if (error)
        *error = n < 0 ? errno : 0;
    calls.close(fd);
    text->resize(n > 0 ? size_t(n) : 0);
    return n >= 0;
}

// A line of characters from allowed, its end trimmed.
std::string IdLine(std::string text, const char* allowed)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return !text.empty() && text.size() <= 64 && text.find_first_not_of(allowed) == std::string::npos ? text
                                                                                                        : std::string();
}

// What names a process of this machine for certain.
struct Holder
{
    std::string machine;
    std::string boot;
    unsigned long long pidNamespace = 0;
    long long pid = 0;
    unsigned long long start = 0; // clock ticks after boot
};

enum class Started { Found, Gone, Unknown };

// The start of process pid as this machine's /proc tells it (field 22 of
// its stat).
Started StartOf(long long pid, unsigned long long* start)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return Started::Unknown;
    std::string text;
    int error = 0;
    if (!ReadStart(("/proc/" + std::to_string(pid) + "/stat").c_str(), &text, 2048, &error))
        return error == ENOENT || error == ESRCH ? Started::Gone : Started::Unknown;
    // The name in brackets may hold anything: the fields count from its end.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return Started::Unknown;
    // Killed and not yet reaped by its parent: ended all the same.
    if (text[close + 2] == 'Z' || text[close + 2] == 'X')
        return Started::Gone;
    size_t at = close + 1;
    for (int field = 2; field < 22; ++field) {
        at = text.find(' ', at);
        if (at == std::string::npos)
            return Started::Unknown;
        ++at;
    }
    char* end = nullptr;
    *start = std::strtoull(text.c_str() + at, &end, 10);
    return end != text.c_str() + at ? Started::Found : Started::Unknown;
}

// This process: false when the machine cannot name it for certain.
bool OwnHolder(Holder* own)
{
    std::string text;
    if (ReadStart("/etc/machine-id", &text, 128))
        own->machine = IdLine(text, "0123456789abcdef");
    if (own->machine.empty() && ReadStart("/var/lib/dbus/machine-id", &text, 128))
        own->machine = IdLine(text, "0123456789abcdef");
    if (ReadStart("/proc/sys/kernel/random/boot_id", &text, 128))
        own->boot = IdLine(text, "0123456789abcdef-");
    struct stat ns {};
    own->pid = ::getpid();
    if (own->machine.empty() || own->boot.empty() || GetWholeFileCalls().stat("/proc/self/ns/pid", &ns) != 0)
        return false;
    own->pidNamespace = ns.st_ino;
    return StartOf(own->pid, &own->start) == Started::Found;
}

std::string HolderText(const Holder& holder)
{
    char text[256];
    std::snprintf(text, sizeof text, kHolderForm, holder.machine.c_str(), holder.boot.c_str(), holder.pidNamespace,
                  holder.pid, holder.start);
    return text;
}

// A holder's lines as HolderText writes them, and nothing else.
bool ParseHolder(const std::string& text, Holder* holder)
{
    char machine[65] = {};
    char boot[65] = {};
    if (std::sscanf(text.c_str(), "vtl writer 2\nmachine %64s\nboot %64s\npidns %llu\npid %lld\nstart %llu\n",
                    machine, boot, &holder->pidNamespace, &holder->pid, &holder->start) != 5)
        return false;
    holder->machine = machine;
    holder->boot = boot;
    return HolderText(*holder) == text;
}

enum class Judged { Ended, Running, Unknown, NotRegular };

// Judges the lock file fd has open by the holder it names: ended only where
// that is certain.
Judged Judge(int fd)
{
    struct stat st {};
    if (GetWholeFileCalls().fstat(fd, &st) != 0)
        return Judged::Unknown;
    if (!S_ISREG(st.st_mode))
        return Judged::NotRegular;
    std::string text(256, '\0');
    const ssize_t n = GetWholeFileCalls().pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? size_t(n) : 0);
    Holder holder;
    Holder own;
    if (!ParseHolder(text, &holder) || !OwnHolder(&own) || holder.machine != own.machine)
        return Judged::Unknown;
    // The same machine booted since: everything of before has ended.
    if (holder.boot != own.boot)
        return Judged::Ended;
    if (holder.pidNamespace != own.pidNamespace)
        return Judged::Unknown;
    unsigned long long start = 0;
    switch (StartOf(holder.pid, &start)) {
    case Started::Gone: return Judged::Ended;
    case Started::Unknown: return Judged::Unknown;
    case Started::Found: break;
    }
    // The pid taken again by another process: its holder has ended.
    return start == holder.start ? Judged::Running : Judged::Ended;
}

// Puts from at to where nothing stands there, in one step: 0, the errno, or
// kNoOneStep where the disk can do neither.
int PlaceInOneStep(const char* from, const char* to)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (calls.renameNoReplace(from, to) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (calls.link(from, to) == 0) {
        calls.unlink(from);
        return 0;
    }
    return errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP ? kNoOneStep : errno;
}

void DropHolderFile(int fd, const std::string& path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (PathIsHeldFile(path.c_str(), fd))
        calls.unlink(path.c_str());
    calls.close(fd);
}

bool LockWhole(int fd, int* error)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (GetWholeFileCalls().lock(fd, F_OFD_SETLK, &whole) == 0)
        return true;
    // Held by another: EAGAIN, whichever the system said.
    *error = errno == EACCES ? EAGAIN : errno;
    return false;
}

// Readies a new lock file: locked by the kernel (no text), or naming its
// holder, synced. 0 or the errno.
int Ready(int fd, const std::string* text)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    int error = 0;
    if (!text)
        return LockWhole(fd, &error) ? 0 : error;
    if ((error = WriteEveryByte(fd, text->data(), text->size(), calls.write)) != 0)
        return error;
    return calls.sync(fd) != 0 && errno != EINVAL ? errno : 0;
}

// Makes a new lock file at path, made ready before it takes the name, so
// none stands there empty, nor unlocked in a folder that refuses locks: its
// descriptor, or -1 with *error (EEXIST while anything stands there; a
// lock's refusal). Every user may lock through it, or read its holder.
// Only a disk that can neither refuse a taken name in a rename nor link
// gets it by exclusive create, made ready just after.
int MakeLockFile(const std::string& folder, const std::string& path, const std::string* text, int* error)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int flags = kOpenFlags | O_CREAT | O_EXCL;
    const TemporaryNameHold temporary = MakeTemporaryName(folder, TemporaryKind::Whole);
    const char* made = temporary.Path().c_str();
    int fd = calls.open(made, flags, 0666);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    (void)calls.fchmod(fd, 0666);
    int placed = Ready(fd, text);
    if (!placed)
        placed = PlaceInOneStep(made, path.c_str());
    if (placed == 0)
        return fd;
    calls.unlink(made);
    calls.close(fd);
    *error = placed;
    if (placed != kNoOneStep)
        return -1;
    fd = calls.open(path.c_str(), flags, 0666);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    (void)calls.fchmod(fd, 0666);
    if ((*error = Ready(fd, text)) == 0)
        return fd;
    // A holder's file goes; one locked by another meanwhile is theirs.
    if (text)
        DropHolderFile(fd, path);
    else
        calls.close(fd);
    return -1;
}

// The lock file at path naming this process, as MakeLockFile makes it.
int MakeHolderFile(const std::string& folder, const std::string& path, int* error)
{
    Holder own;
    OwnHolder(&own);
    const std::string text = HolderText(own);
    return MakeLockFile(folder, path, &text, error);
}

// Removes the lock file fd has open, judged ended, while path still names
// it: moved aside first and looked at there, so a file that took the name
// meanwhile goes back.
void RemoveJudged(const std::string& folder, const std::string& path, int fd)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (!PathIsHeldFile(path.c_str(), fd))
        return;
    const TemporaryNameHold aside = MakeTemporaryName(folder, TemporaryKind::Whole);
    if (const FolderLockTakeHook hook = g_takeHook.load())
        hook(path.c_str());
    if (calls.rename(path.c_str(), aside.Path().c_str()) != 0)
        return;
    if (PathIsHeldFile(aside.Path().c_str(), fd))
        calls.unlink(aside.Path().c_str());
    else
        (void)RenameIfFree(aside.Path().c_str(), path.c_str());
}

enum class Look { Gone, Held, NotRegular, Failed };

// Looks at the lock at path, which another holds: one whose holder is
// proven ended goes, under the second short lock (itself taken over so,
// without a third, where its own holder has ended).
Look RemoveEndedLock(const std::string& folder, const std::string& path, bool second, int* error,
                     std::string* failedPath)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    *failedPath = path;
    const int fd = calls.open(path.c_str(), kLookFlags, 0);
    if (fd < 0) {
        *error = errno;
        struct stat st {};
        if (errno == ENOENT)
            return Look::Gone;
        if (calls.lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Look::NotRegular;
        return Look::Held;
    }
    const Judged judged = Judge(fd);
    Look look = judged == Judged::NotRegular ? Look::NotRegular : Look::Held;
    if (judged == Judged::Ended && second) {
        RemoveJudged(folder, path, fd);
        look = Look::Gone;
    } else if (judged == Judged::Ended) {
        const std::string takePath = path + kTakeSuffix;
        const int take = MakeHolderFile(folder, takePath, error);
        if (take >= 0) {
            RemoveJudged(folder, path, fd);
            DropHolderFile(take, takePath);
            look = Look::Gone;
        } else if (*error == EEXIST) {
            look = RemoveEndedLock(folder, takePath, true, error, failedPath);
        } else {
            *failedPath = takePath;
            look = Look::Failed;
        }
    }
    calls.close(fd);
    if (look == Look::NotRegular)
        *error = kNotRegularFile;
    return look;
}

// A lock file of ours where the kernel keeps the lock is one empty file
// with one name: anything else at that name (a user's file linked there)
// is never removed.
bool IsBareLockFile(int fd)
{
    struct stat st {};
    return GetWholeFileCalls().fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && st.st_nlink == 1;
}

// Opens the lock file at path as it stands, without create (so another
// user's file in a sticky folder opens): -1 with *error (ENOENT for none;
// kNotRegularFile for anything else at the name).
int OpenLockFile(const std::string& path, int* error)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), kOpenFlags, 0);
    struct stat st {};
    if (fd < 0) {
        *error = errno;
        // A socket, a link or a folder there refuses the open itself.
        if (*error != ENOENT && calls.lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            *error = kNotRegularFile;
        return -1;
    }
    // Opened without waiting, so a pipe there cannot hang us: looked at
    // before any use.
    if (calls.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = S_ISREG(st.st_mode) ? errno : kNotRegularFile;
        calls.close(fd);
        return -1;
    }
    return fd;
}

// The folder as the words show it: "." for "", no '/' at its end.
std::string ShownFolder(const std::string& folder)
{
    if (folder.empty())
        return ".";
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string UnusableLockFileWords(const std::string& folder, const std::string& path, int error)
{
    const bool notRegular = error == kNotRegularFile || error == ELOOP || error == EISDIR;
    return "The lock file " + path + " cannot be used: " +
           (notRegular ? std::string("it is not a regular file") : std::string(std::strerror(error))) +
           ". Nothing is written in " + ShownFolder(folder) +
           " while it stands there; it may be removed when no program writes there.";
}

std::string HeldLockFileWords(const std::string& folder, const std::string& path, bool cancelled)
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

FolderLockTakeHook SetFolderLockTakeHook(FolderLockTakeHook hook)
{
    return g_takeHook.exchange(hook);
}

FolderWriterLock::~FolderWriterLock()
{
    Release();
}

FolderWriterLock::Taken FolderWriterLock::TakeKernelLock(const std::string& folder, const std::string& path,
                                                         int* error)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    // Again while the file locked is one its holder removed meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = OpenLockFile(path, error);
        if (fd < 0 && *error == ENOENT) {
            fd = MakeLockFile(folder, path, nullptr, error);
            if (fd < 0 && *error == EEXIST)
                continue;
        } else if (fd >= 0 && !LockWhole(fd, error)) {
            calls.close(fd);
            fd = -1;
        }
        if (fd < 0)
            return *error == EAGAIN ? Taken::Busy : Taken::Failed;
        if (PathIsHeldFile(path.c_str(), fd)) {
            m_fd = fd;
            m_path = path;
            m_kernel = true;
            return Taken::Held;
        }
        calls.close(fd);
    }
    *error = EAGAIN;
    return Taken::Failed;
}

FolderWriterLock::Taken FolderWriterLock::TakeLockFile(const std::string& folder, const std::string& path,
                                                       int* error, std::string* failedPath)
{
    *failedPath = path;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = MakeHolderFile(folder, path, error);
        if (fd >= 0) {
            m_fd = fd;
            m_path = path;
            m_kernel = false;
            // A second lock a killed taker left goes.
            int ignored = 0;
            std::string takePath;
            (void)RemoveEndedLock(folder, path + kTakeSuffix, true, &ignored, &takePath);
            return Taken::Held;
        }
        if (*error != EEXIST)
            break;
        const Look look = RemoveEndedLock(folder, path, false, error, failedPath);
        if (look == Look::Held)
            return Taken::Busy;
        if (look != Look::Gone)
            return Taken::Failed;
        *failedPath = path;
    }
    return *error == EEXIST ? Taken::Busy : Taken::Failed;
}

FolderWriterLock::Taken FolderWriterLock::Take(const std::string& folder, bool wait, FolderLockRefusal* refusal,
                                               FolderLockWatch* watch)
{
    Release();
    if (refusal)
        *refusal = {};
    const std::string path = folder + kLockFile;
    bool lockless = false;
    for (int attempt = 0;; ++attempt) {
        int error = 0;
        std::string failed = path;
        Taken taken = lockless ? Taken::Failed : TakeKernelLock(folder, path, &error);
        if (taken == Taken::Failed && (lockless || TakesNoLocks(error))) {
            lockless = true;
            taken = TakeLockFile(folder, path, &error, &failed);
        }
        if (taken == Taken::Held)
            return taken;
        if (refusal)
            refusal->error = error == kNotRegularFile ? EEXIST : error;
        if (taken == Taken::Failed) {
            if (refusal)
                refusal->words = UnusableLockFileWords(folder, failed, error);
            return taken;
        }
        const bool cancelled = wait && watch && !watch->Waiting(ShownFolder(folder));
        if (cancelled || !wait || !g_wait.load()(attempt)) {
            if (refusal) {
                refusal->error = EAGAIN;
                refusal->cancelled = cancelled;
                refusal->words = HeldLockFileWords(folder, path, cancelled);
            }
            return Taken::Busy;
        }
    }
}

void FolderWriterLock::Release()
{
    if (m_fd >= 0) {
        if (!m_kernel || IsBareLockFile(m_fd))
            DropHolderFile(m_fd, m_path);
        else
            GetWholeFileCalls().close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
}
