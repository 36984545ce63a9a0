#pragma once

// One writer in a folder at a time, decided by one lock, FolderLockFileName().
// A file set holds it from before it sets anything aside until its last
// rename or the end of its undo, and a killed writer's list is settled under
// it before anything else, so what stands at a name once it is taken is the
// earlier file.
//
// The lock is a folder holding one holder file, named anew each time, with
// its holder's record in it (WriterRecord.h), locked by the kernel too where
// the folder takes locks. Its parts, each in a file of its own:
//  - FolderLockTaking.h: a writer's own lock, made whole and placed by one
//    rename, then read back before anything is written, on every disk;
//  - FolderLockJudging.h: what stands at the lock's name, and whether it
//    may go (the one judge of WriterRecord.h, in both modes);
//  - FolderLockStickyRule.h: an ended writer's lock another user owns in a
//    sticky folder refuses the folder at once, saying who may remove it;
//  - FolderLockDisk.h: which refusals of the disk are for good;
//  - FolderLockWaiting.h: how long a writer looks again;
//  - FolderLockWords.h: what the writer is told.
//
// What the disk refuses of the writer's own lock while it is made is made
// anew within the wait, but a full disk, a read-only one and a refused
// permission, said at once in the system's words; past the wait the words
// say what was refused (that the disk cannot rename a folder). A holder
// judged ended is taken over acting only on the file judged, never on
// whatever stands at the path; one whose holder cannot be told never is.
// A folder that cannot be listed gives no judgement. Nothing planted at
// the lock's name is trusted: anything there that is not a folder of one
// holder file, nor a lock file of the earlier form, refuses the folder
// with words that name it. A writer that must wait looks before it makes
// anything. Every refusal names the lock and the folder.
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
