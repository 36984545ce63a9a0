#pragma once

// One writer of a name at a time. A file set locks each of its target
// names before it sets anything aside, and keeps the locks until its last
// rename or the end of its undo, so what stands at a name once its lock is
// taken is the earlier file, and no other writer of the program acts there
// meanwhile.
//
// The lock is on the name, not on the file standing there (a rename
// replaces that): one byte of the folder's lock file, NameLockFileName(),
// chosen by a hash of the name with its letters folded (a disk without case
// holds "A.SHP" and "a.shp" as one file). Two names that share a byte only
// wait for each other. The locks are OFD locks, so the kernel drops them
// when their holder dies, and each open of the lock file (a thread's set, a
// sweep) is a holder of its own.
//
// Nothing found at the lock file's name is trusted: an existing one is
// opened as it is, never created over, followed or made writable for
// others, and anything there that is not a regular file this user may
// write refuses the folder's sets with words that name it. The lock file
// is empty and hidden. It goes when its last holder lets go, while nobody
// else holds a byte of it and its name is still that one empty file. A
// writer that took its bytes on a file removed meanwhile finds its name
// gone and starts again on the new one.
//
// A folder that takes no locks (the lock call fails with ENOLCK, EINVAL,
// EOPNOTSUPP: NFS without a lock service, some FUSE disks) still has one
// writer at a time: the whole folder's, FolderLockFileName(), a file made
// with exclusive create that names its holder's host and process and goes
// when it lets go. One left by a killed writer is taken over once its
// process is known to be gone from this machine; one of another machine, or
// whose holder cannot be told, waits, and past the bound the refusal names
// it and says it may be removed when no program writes there.
//
// Plain C++ (no Qt); every call goes through WholeFileCalls.h.

#include <string>
#include <vector>

#include <sys/types.h>

// The lock files' bare names in a folder.
const char* NameLockFileName();
const char* FolderLockFileName();

// Called while another holds a name's lock: true to look again, false to
// give up. attempt counts from 0 for each name. The program's own waits a
// moment each time, for a bounded number of times; a test drives it.
using NameLockWait = bool (*)(int attempt);
// nullptr restores the program's own; returns the previous one.
NameLockWait SetNameLockWait(NameLockWait wait);
// The program's own, for a test of its bound.
NameLockWait ProgramNameLockWait();
// What the program's own wait sleeps through, nanoseconds at a time; a test
// adds them up instead. nullptr restores the system's; returns the previous.
using NameLockSleep = void (*)(long nanoseconds);
NameLockSleep SetNameLockSleep(NameLockSleep sleep);

// Told of a wait before each look again, so a window can say so.
class NameLockWatch
{
public:
    virtual ~NameLockWatch() = default;
    // name: the one waited for. False gives up (the user cancelled).
    virtual bool Waiting(const std::string& name) = 0;
};

// Why names were not taken.
struct NameLockRefusal
{
    std::string busy;   // the name another holds
    std::string words;  // the whole reason, where the name alone does not say it
    int error = 0;      // the errno
    bool cancelled = false;
};

class NameLocks
{
public:
    enum class Taken { Held, Busy, Failed };

    NameLocks() = default;
    ~NameLocks(); // lets go (see Release)
    NameLocks(const NameLocks&) = delete;
    NameLocks& operator=(const NameLocks&) = delete;

    // Locks each bare name of names in folder ("" or ending in '/') in one
    // order, by their bytes, so writers of overlapping names cannot wait
    // for each other in a ring. With wait, a name another holds is waited
    // for through the NameLockWait (and watch, when given); without, once.
    // Busy or Failed: *refusal says why, and nothing is held.
    Taken Take(const std::string& folder, const std::vector<std::string>& names, bool wait,
               NameLockRefusal* refusal = nullptr, NameLockWatch* watch = nullptr);
    // Adds the locks of names, each tried once: true once every one is held.
    bool TryAdd(const std::vector<std::string>& names);
    bool Holds() const { return m_fd >= 0 || m_folderFd >= 0; }
    // Whether the whole folder is held (it takes no locks).
    bool Whole() const { return m_folderFd >= 0; }
    // Whether the lock of name is held here.
    bool Covers(const std::string& name) const;
    // Lets every lock go, and removes the lock file when nobody else holds
    // a byte of it.
    void Release();

private:
    enum class One { Held, Busy, NoLocks, Failed };
    One LockByte(off_t byte, bool wait, const std::string& name, NameLockWatch* watch, bool* cancelled);
    Taken TakeFolder(const std::string& folder, const std::string& name, bool wait, NameLockRefusal* refusal,
                     NameLockWatch* watch);

    int m_fd = -1;
    std::string m_path;
    std::vector<off_t> m_bytes; // held
    int m_folderFd = -1;        // the whole folder's lock, where it takes no locks
    std::string m_folderPath;
};

// Removes folder's lock file when nobody holds a byte of it, and its
// writer lock when its holder is gone: what a killed writer left.
void RemoveFreeNameLockFile(const std::string& folder);
