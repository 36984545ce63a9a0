#pragma once

// Every temporary the program writes beside a file (and the names it claims
// for a while) is named here, and only here is such a name recognised:
//
//   "vtl-<host>-<pid>-<unique>.<kind>"
//
// <host> is eight lowercase hex digits of a hash of this machine's host name,
// <pid> the writing process, <unique> digits or letters that keep one
// process's names apart. So a folder shared by two programs, or by two
// machines, tells whose each temporary is, and the sweep removes only what
// a process of this machine left when it ended. The names are short: they
// fit wherever the file they become fits.
//
// A pid says nothing outside its own pid namespace (a sandbox sees every
// process outside as ended), nor on another machine of the same host name
// sharing the folder. So before its first temporary in a folder a process
// makes a marker there, ".vtl-<host>-<pid>-<unique>.live" (hidden: it stays
// while the process runs), and holds an OFD lock on it; the kernel drops
// the lock when the process dies, in any namespace and over NFS with locks.
// The sweep takes a process's names only once it has taken that lock
// itself. A process that ends normally removes its markers.
//
// Plain C++ (no Qt): the rating library names its state temporaries here too
// (with its own copy of the markers, held by the same process).
// The sweep that removes what ended processes left is in LeftoverSweep.h.

#include <string>
#include <utility>
#include <vector>

enum class TemporaryKind {
    Whole,    // a whole-file writer's temporary, "tmp"
    Compact,  // a compacted project copy, "compact" (and its "-journal", "-wal", "-shm")
    Backup,   // the partial copy of an upgrade's backup, "backup"
    State,    // a rating state being saved, "nfd"
    Claim,    // a report name held by a process, "claim"
    Staging,  // a batch run's staging folder, "staging"
    SetAside, // a file set's old file put aside while the set goes in, "old"
    SetList,  // a file set's list of what goes where, "set"
    Live,     // the marker a living process holds locked, "live" (hidden)
};

struct TemporaryName
{
    unsigned host = 0;
    long long pid = 0;
    TemporaryKind kind = TemporaryKind::Whole;
    bool folder = false; // the kind names a folder
};

// The hash of this machine's host name that names carry.
unsigned OwnHostHash();
// The hash of a host name (32-bit FNV-1a).
unsigned HostHash(const std::string& hostName);

// A new name of kind in folder ("": a bare name): the full path. Unique
// within this process; the caller still creates it exclusively. This
// process's marker in folder is made first where there is none yet.
std::string MakeTemporaryName(const std::string& folder, TemporaryKind kind);
// The same with "XXXXXX" in place of <unique>, for mkstemps, mkdtemp and the
// Qt temporary classes; the six X are the last ones before the dot.
std::string MakeTemporaryTemplate(const std::string& folder, TemporaryKind kind);

// Lets go of this process's marker in folder, for a caller about to remove
// the folder, with no temporary of its own left there. A later name there
// makes a new one.
void ReleaseTemporaryMarker(const std::string& folder);

// Reads a bare file name. False for anything that is not one of the names
// above as a whole (a look-alike, a legacy name without a host).
bool ParseTemporaryName(const std::string& fileName, TemporaryName* out);

bool IsOwnHost(unsigned host);
// False for the kinds the sweep leaves to their own recovery.
bool IsSweptKind(TemporaryKind kind);
// True only for a pid of this machine that is surely not running: a pid
// that cannot be judged, and this process, count as running.
bool IsEndedProcess(long long pid);

// Locks this process took on an ended process's markers. While they are
// held nobody can take that process for living; they go when this ends.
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
    friend bool TakeEndedProcessLocks(const std::string& folder, unsigned host, long long pid,
                                      EndedProcessLocks* locks);
    void LetGo();

    std::vector<std::pair<std::string, int>> m_markers; // path, descriptor
};

// True when the process pid of host has surely ended, as far as folder
// tells: host is this machine, IsEndedProcess(pid), and this call took the
// lock of every marker of that process in folder, listed now. Call it after
// the listing that found the process's names: a process holds its marker
// before its first temporary there, so that marker is in this later
// listing. No marker at all (a process from before markers, a folder that
// takes no locks): the pid alone judges. On true the locks stay in *locks;
// act only on the names of the earlier listing while they are held.
bool TakeEndedProcessLocks(const std::string& folder, unsigned host, long long pid, EndedProcessLocks* locks);

// For tests: called with a new marker's path between its creation and its
// lock, where a sweep may take it. Returns the previous hook.
using MarkerMadeHook = void (*)(const char* path);
MarkerMadeHook SetMarkerMadeHook(MarkerMadeHook hook);
