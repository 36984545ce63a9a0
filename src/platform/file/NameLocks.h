#pragma once

// One writer of a name at a time. A file set locks each of its target
// names before it sets anything aside, and keeps the locks until its last
// rename or the end of its undo, so what stands at a name once its lock is
// taken is the earlier file, and no other writer of the program acts there
// meanwhile.
//
// The lock is on the name, not on the file standing there (a rename
// replaces that): one byte of the folder's lock file, NameLockFileName(),
// chosen by a hash of the name. Two names that share a byte only wait for
// each other. The locks are OFD locks, so the kernel drops them when their
// holder dies, and each open of the lock file (a thread's set, a sweep) is
// a holder of its own.
//
// The lock file is empty and hidden. It goes when its last holder lets go:
// whoever lets go takes the whole file, which only works while nobody else
// holds a byte of it, and removes it while its name is still that file. So
// a folder keeps it only while a set is at work there, or after a writer
// was killed, until the next writer or sweep of that folder. A writer that
// took its bytes on a file removed meanwhile finds its name gone and
// starts again on the new one.
//
// A folder that takes no locks (the lock call fails with ENOLCK, EINVAL,
// EOPNOTSUPP) keeps no lock file: its sets go in unlocked, as before there
// were locks, and nothing is put right after a killed writer there.
//
// Plain C++ (no Qt); every call goes through WholeFileCalls.h.

#include <string>
#include <vector>

#include <sys/types.h>

// The lock file's bare name in a folder.
const char* NameLockFileName();

// Called while another holds a name's lock: true to look again, false to
// give up. attempt counts from 0 for each name. The program's own waits a
// moment each time, for a bounded number of times; a test drives it.
using NameLockWait = bool (*)(int attempt);
// nullptr restores the program's own; returns the previous one.
NameLockWait SetNameLockWait(NameLockWait wait);

class NameLocks
{
public:
    enum class Taken { Held, Busy, NoLocks, Failed };

    NameLocks() = default;
    ~NameLocks(); // lets go (see Release)
    NameLocks(const NameLocks&) = delete;
    NameLocks& operator=(const NameLocks&) = delete;

    // Locks each bare name of names in folder ("" or ending in '/') in one
    // order, by their bytes, so writers of overlapping names cannot wait
    // for each other in a ring. With wait, a name another holds is waited
    // for through the NameLockWait; without, once. Busy: *busy gets the
    // name another still holds, and nothing is held. Failed: *error gets
    // the errno.
    Taken Take(const std::string& folder, const std::vector<std::string>& names, bool wait,
               std::string* busy = nullptr, int* error = nullptr);
    // Adds the locks of names, each tried once: true once every one is held.
    bool TryAdd(const std::vector<std::string>& names);
    bool Holds() const { return m_fd >= 0; }
    // Whether the lock of name is held here.
    bool Covers(const std::string& name) const;
    // Lets every lock go, and removes the lock file when nobody else holds
    // a byte of it.
    void Release();

private:
    enum class One { Held, Busy, NoLocks, Failed };
    One LockByte(off_t byte, bool wait);

    int m_fd = -1;
    std::string m_path;
    std::vector<off_t> m_bytes; // held
};

// Removes folder's lock file when nobody holds a byte of it: what a killed
// writer left.
void RemoveFreeNameLockFile(const std::string& folder);
