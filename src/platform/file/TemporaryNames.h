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
// While a name of a process is out in a folder, a marker of that process
// stands there, locked (FolderMarkers.h): give every name back once it is
// done with.
//
// Plain C++ (no Qt): the rating library names its state temporaries here too
// (with its own copy of the markers, held by the same process).
// The sweep that removes what ended processes left is in LeftoverSweep.h.

#include <string>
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
// within this process; the caller still creates it exclusively. The name
// holds this process's marker in folder until it is given back.
std::string MakeTemporaryName(const std::string& folder, TemporaryKind kind);
// The same with "XXXXXX" in place of <unique>, for mkstemps, mkdtemp and the
// Qt temporary classes; the six X are the last ones before the dot.
std::string MakeTemporaryTemplate(const std::string& folder, TemporaryKind kind);
// Gives back a name made above once the caller is done with it: renamed
// away, removed, never made, or made to stay (then the name made from a
// template, not the template). One that still stands keeps the marker
// until it is gone.
void GiveBackTemporaryName(const std::string& name);

// Names handed out to one holder (a file set, a set's list, a folder made
// from a template), given back together when it ends: by then each is
// renamed away or removed, or stays for the sweep.
class HandedOutNames
{
public:
    HandedOutNames() = default;
    // Holds name, handed out already (a template a Qt class makes a
    // folder from), until this ends.
    explicit HandedOutNames(std::string name);
    ~HandedOutNames();
    HandedOutNames(const HandedOutNames&) = delete;
    HandedOutNames& operator=(const HandedOutNames&) = delete;

    // MakeTemporaryName, given back with the rest.
    std::string Make(const std::string& folder, TemporaryKind kind);

private:
    std::vector<std::string> m_names;
};

// A new name for this process's marker in folder. It holds nothing itself:
// only the markers' table (FolderMarkers.h) makes markers.
std::string MakeMarkerName(const std::string& folder);

// Reads a bare file name. False for anything that is not one of the names
// above as a whole (a look-alike, a legacy name without a host).
bool ParseTemporaryName(const std::string& fileName, TemporaryName* out);

bool IsOwnHost(unsigned host);
// False for the kinds the sweep leaves to their own recovery.
bool IsSweptKind(TemporaryKind kind);
// True only for a pid of this machine that is surely not running: a pid
// that cannot be judged, and this process, count as running.
bool IsEndedProcess(long long pid);

// The names report files are claimed under: "VTL%05d.txt" (counter from
// 0; from 100000 on the number simply has more digits).
std::string ReportFileName(int counter);
// True only for a bare name spelled exactly as ReportFileName gives it.
bool IsReportFileName(const std::string& fileName);
