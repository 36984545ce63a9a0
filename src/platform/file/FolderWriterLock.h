#pragma once

// One writer in a folder at a time, decided by one lock, FolderLockFileName().
// A file set holds it from before it sets anything aside until its last
// rename or the end of its undo, and a killed writer's list is settled under
// it before anything else, so what stands at a name once it is taken is the
// earlier file.
//
// Where the folder takes locks, the kernel's lock on that file decides (an
// OFD lock: never stale, the kernel drops it with its holder). The file is
// empty; it goes when its holder lets go, while it is still that one empty
// file of one name. Where the folder refuses locks (ENOLCK, EINVAL,
// EOPNOTSUPP: NFS without a lock service, some FUSE disks), the lock file is
// made with its content in one step, naming its holder by what names a
// process of this machine for certain: machine id, boot id, pid namespace,
// pid and the process's start time. A holder proven ended is taken over
// under a second short lock, acting only on the file judged; one that cannot
// be told (another machine's, another namespace's, a lock that does not
// read as one) never is.
//
// Nothing planted at a lock file's name is trusted: an existing one is
// opened as it is, never created over, followed or made writable for
// others, and anything there that is not a regular file refuses the folder
// with words that name it. Every refusal names the lock file and the
// folder.
//
// Plain C++ (no Qt); every call goes through WholeFileCalls.h.

#include <string>

// The lock file's bare name in a folder.
const char* FolderLockFileName();

// Called while another holds the folder: true to look again, false to give
// up. attempt counts from 0. The program's own waits a moment each time, for
// a bounded number of times; a test drives it.
using FolderLockWait = bool (*)(int attempt);
// nullptr restores the program's own; returns the previous one.
FolderLockWait SetFolderLockWait(FolderLockWait wait);
// The program's own, for a test of its bound.
FolderLockWait ProgramFolderLockWait();
// What the program's own wait sleeps through, nanoseconds at a time; a test
// adds them up instead. nullptr restores the system's; returns the previous.
using FolderLockSleep = void (*)(long nanoseconds);
FolderLockSleep SetFolderLockSleep(FolderLockSleep sleep);
// For tests: called with the lock's path just before a taker renames the
// lock it judged ended out of the way. Returns the previous hook.
using FolderLockTakeHook = void (*)(const char* path);
FolderLockTakeHook SetFolderLockTakeHook(FolderLockTakeHook hook);

// Told of a wait before each look again, so a window can say so.
class FolderLockWatch
{
public:
    virtual ~FolderLockWatch() = default;
    // folder: the one waited for, as shown. False gives up (the user
    // cancelled).
    virtual bool Waiting(const std::string& folder) = 0;
};

// Why the folder was not taken: the words name the lock file and the folder.
struct FolderLockRefusal
{
    std::string words;
    int error = 0; // the errno
    bool cancelled = false;
};

class FolderWriterLock
{
public:
    enum class Taken { Held, Busy, Failed };

    FolderWriterLock() = default;
    ~FolderWriterLock(); // lets go
    FolderWriterLock(const FolderWriterLock&) = delete;
    FolderWriterLock& operator=(const FolderWriterLock&) = delete;

    // Takes folder ("" or ending in '/'). With wait, a folder another holds
    // is waited for through the FolderLockWait (and watch, when given);
    // without, looked at once. Busy or Failed: *refusal says why.
    Taken Take(const std::string& folder, bool wait, FolderLockRefusal* refusal = nullptr,
               FolderLockWatch* watch = nullptr);
    bool Holds() const { return m_fd >= 0; }
    // Lets go; the lock file goes while it is still the one taken here.
    void Release();

private:
    Taken TakeKernelLock(const std::string& folder, const std::string& path, int* error);
    Taken TakeLockFile(const std::string& folder, const std::string& path, int* error, std::string* failedPath);

    int m_fd = -1;
    std::string m_path;
    bool m_kernel = false; // held by the kernel's lock, not by the file's content
};
