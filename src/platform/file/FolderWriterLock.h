#pragma once

// One writer in a folder at a time, decided by one lock, FolderLockFileName().
// A file set holds it from before it sets anything aside until its last
// rename or the end of its undo, and a killed writer's list is settled under
// it before anything else, so what stands at a name once it is taken is the
// earlier file.
//
// The lock is a folder holding one holder file, named anew each time, with
// its holder's record in it (WriterRecord.h), locked by the kernel too where
// the folder takes locks. It is made whole under a temporary name and takes
// the lock's name by one rename, which a disk refuses while another's lock
// stands there; then it is read back, before anything is written. A second
// holder, made whole beside the lock under a temporary name before that
// rename, stays there until the lock is read back. Disks differ: where one
// lost what the renamed folder held, that holder goes in by a file's
// rename, and is read back too (a holder holds only where it is the one
// file there); where one refuses a folder renamed over another, even an
// empty one, the writer looks again, as it does at another's lock. What
// the disk refuses of the writer's own lock while it is made (its folder,
// a holder, the folder's rename with the name free and again to a new
// name) is made anew within the wait, unless the folder can never take it
// (EACCES, EROFS); past the wait the words say what was refused (that the
// disk cannot rename a folder).
//
// A holder judged ended (the one judge of WriterRecord.h, in both modes)
// is taken over by removing its holder file by that very name, which no
// later holder repeats: a takeover acts only on the file judged, and a
// second taker finds it gone. A holder a disk through FUSE keeps hidden
// (removed while another had it open) is judged by its record alike. An
// empty lock is being made while a holder beside it is of a writer not
// proven ended (looked for after the lock read empty); else it was emptied
// by a taker or by a disk, holds nobody, and goes. One whose holder cannot
// be told never is taken over. The lock files of the earlier form (a file
// at the lock's name, and one with ".take" after it) are judged by their
// record alike, and go once proven ended. An ended writer's lock another
// user owns in a sticky folder, which this user may not remove, refuses
// the folder at once with words that say who may.
//
// Nothing planted at the lock's name is trusted: anything there that is not
// a folder of one holder file, nor a lock file of the earlier form, refuses
// the folder with words that name it. A writer that must wait looks before
// it makes anything. Every refusal names the lock and the folder.
//
// Plain C++ (no Qt); every call goes through WholeFileCalls.h.

#include <string>

// The lock file's bare name in a folder.
const char* FolderLockFileName();

// Called while another holds the folder: true to look again, false to give
// up. attempt counts from 0. The program's own sleeps 20 ms each time until
// fifteen seconds after its call with attempt 0, by the monotonic clock
// (both through WholeFileCalls.h); a test drives it.
using FolderLockWait = bool (*)(int attempt);
// nullptr restores the program's own; returns the previous one.
FolderLockWait SetFolderLockWait(FolderLockWait wait);
// The program's own, for a test of its bound.
FolderLockWait ProgramFolderLockWait();
// For tests: called with the holder file's path (or an earlier form's lock
// file) just before a taker removes what it judged ended. Returns the previous hook.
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
    // Lets go: the holder file goes, and the lock once empty.
    void Release();

private:
    int m_fd = -1;        // the holder file
    std::string m_path;   // the lock
    std::string m_holder; // the holder file in it
};
