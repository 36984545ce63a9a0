#pragma once

// The markers that tell whether a process still has names in a folder.
//
// A pid says nothing outside its own pid namespace (from outside, a
// sandbox's pid 1 is a living process, and every other of its pids may be
// free), nor on another machine of the same host name sharing the folder.
// So while a name of this process is out in a folder (its hold not yet
// ended) or given back but still standing there, the process holds a
// marker there, ".vtl-<host>-<pid>-<unique>.live" (hidden; the name rule is
// TemporaryNameRule.h), holding its record and, where the folder takes
// locks, an OFD lock (the kernel drops it when the process dies, in any
// namespace and over NFS with locks); the one judge of WriterRecord.h
// tells by it whether the process ended. The marker goes when the last such
// name goes, so what a process holds stays bounded however many folders it
// writes into. A process that ends normally removes its markers; a killed
// one leaves them to the sweep, which judges them as below.
//
// Plain C++ (no Qt): the rating library keeps its own table of these (the
// same process; each table keeps its own markers). Every system call goes
// through the file calls in use (WholeFileCalls.h), the library's through
// its own copy of them.

#include <string>
#include <utility>
#include <vector>

// One hold of this process's marker in a folder (dir: "" or ending in '/'),
// taken when it is made and given back when it ends: a marker is made,
// locked and written first where this process holds none standing. The
// name a hold covers (a path in dir), when it still stands as
// the hold ends, keeps the marker until it is gone, as seen at a later hold
// or give-back; the marker goes once no hold is out there and nothing
// given back stands. Move-only; what a forked child inherited stays its
// parent's.
class FolderMarkerHold
{
public:
    FolderMarkerHold() = default; // holds nothing
    explicit FolderMarkerHold(std::string dir);
    ~FolderMarkerHold();
    FolderMarkerHold(FolderMarkerHold&& other) noexcept;
    FolderMarkerHold& operator=(FolderMarkerHold&& other) noexcept;
    FolderMarkerHold(const FolderMarkerHold&) = delete;
    FolderMarkerHold& operator=(const FolderMarkerHold&) = delete;

    // The name this hold is for.
    void Cover(std::string name) { m_name = std::move(name); }
    const std::string& Name() const { return m_name; }

private:
    void GiveBack();

    std::string m_dir;
    std::string m_name;
    long long m_pid = 0; // 0: holds nothing
};

// Locks a sweep took on another process's markers. While they are held
// nobody can take that process for living; they go when this ends.
class EndedProcessLocks
{
public:
    EndedProcessLocks() = default;
    ~EndedProcessLocks();
    EndedProcessLocks(EndedProcessLocks&& other) noexcept;
    EndedProcessLocks& operator=(EndedProcessLocks&& other) noexcept;
    EndedProcessLocks(const EndedProcessLocks&) = delete;
    EndedProcessLocks& operator=(const EndedProcessLocks&) = delete;

    // Removes each marker while its name is still the file locked.
    void RemoveMarkers();

private:
    friend bool TryLockAllMarkers(const std::string& folder, unsigned host, long long pid,
                                  EndedProcessLocks* locks);
    void LetGo();

    std::vector<std::pair<std::string, int>> m_markers; // path, descriptor
};

// Judges every marker the process pid of host has in folder, listed now
// (JudgeWriter). True when each of them, and at least one, is of a writer
// ended: that process has no name in folder any more. A marker not yet a
// record is its maker's only until the sweep can lock it: a maker locks
// before it writes, and gives up one it cannot lock. A marker that cannot
// be opened (another user's) or told means the process lives, and so does
// one with no marker at all: names stand without a marker only where none
// could be made, and are never swept. Call it after the listing that
// found the process's names: a process holds its marker there before its
// first name and lets go of it after its last, so that marker is in this
// later listing. On true the markers stay open in *locks (their kernel
// locks taken here); act only on the names of the earlier listing while
// they are held.
bool TryLockAllMarkers(const std::string& folder, unsigned host, long long pid, EndedProcessLocks* locks);

// For tests: called with a new marker's path between its creation and its
// lock, where a sweep may judge it. Returns the previous hook.
using MarkerMadeHook = void (*)(const char* path);
MarkerMadeHook SetMarkerMadeHook(MarkerMadeHook hook);
// For tests: the open a sweep makes of another process's marker (as
// open(path, flags)), so a marker that may not be opened is had by any
// user. nullptr restores the open of the file calls in use
// (WholeFileCalls.h); returns the previous one.
using MarkerOpenCall = int (*)(const char* path, int flags);
MarkerOpenCall SetMarkerOpenCall(MarkerOpenCall open);
