#pragma once

// Every temporary the program writes beside a file (and the names it claims
// for a while) is named by this rule, and only here is such a name
// recognised:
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
// The rule alone holds nothing: a name handed out to be made holds its
// folder's marker (TemporaryNames.h, FolderMarkers.h).
//
// Plain C++ (no Qt): the rating library names its state temporaries here too.

#include <string>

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

// folder with a '/' at its end, or "" for "".
std::string TemporaryFolderPrefix(const std::string& folder);
// A new name of kind in folder ("": a bare name), unique within this
// process, spelled by the rule. It holds nothing: the names the program
// makes come from MakeTemporaryName (TemporaryNames.h), which holds the
// folder's marker.
std::string SpellTemporaryName(const std::string& folder, TemporaryKind kind);
// The same with "XXXXXX" in place of <unique>, for mkstemps, mkdtemp and the
// Qt temporary classes; the six X are the last ones before the dot.
std::string SpellTemporaryTemplate(const std::string& folder, TemporaryKind kind);
// A new name for this process's marker in folder.
std::string MakeMarkerName(const std::string& folder);

// Reads a bare file name. False for anything that is not one of the names
// above as a whole (a look-alike, a legacy name without a host).
bool ParseTemporaryName(const std::string& fileName, TemporaryName* out);

bool IsOwnHost(unsigned host);
// False for the kinds the sweep leaves to their own recovery.
bool IsSweptKind(TemporaryKind kind);
// True only for a pid that is not running in this pid namespace: a pid that
// cannot be judged, and this process, count as running. It judges no name:
// a pid alone says nothing of another namespace's or machine's process
// (WriterRecord.h judges).
bool IsEndedProcess(long long pid);

// The names report files are claimed under: "VTL%05d.txt" (counter from
// 0; from 100000 on the number simply has more digits).
std::string ReportFileName(int counter);
// True only for a bare name spelled exactly as ReportFileName gives it.
bool IsReportFileName(const std::string& fileName);
