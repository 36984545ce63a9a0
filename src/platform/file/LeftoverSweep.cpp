#include "platform/file/LeftoverSweep.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/FolderMarkers.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileSetRecovery.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Listings after a removal that find more of an ended process's names.
constexpr int kListingsAfterRemoval = 3;

// Every name in folder, or none when it cannot be read.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (GetWholeFileCalls().readFolder(folder.c_str(), &names) != 0)
        names.clear();
    return names;
}

// Whether what stands at path is of the type its name says; a link, or
// anything else of a temporary's name, is not one.
bool IsTemporaryEntry(const std::string& path, bool folder)
{
    struct stat st {};
    return GetWholeFileCalls().lstat(path.c_str(), &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

// The temporaries of this machine's process pid in dir's listing names,
// but its markers.
std::vector<const std::string*> NamesOf(const std::string& dir, const std::vector<std::string>& names,
                                        long long pid)
{
    std::vector<const std::string*> found;
    for (const std::string& name : names) {
        TemporaryName parsed;
        if (ParseTemporaryName(name, &parsed) && parsed.pid == pid && IsOwnHost(parsed.host) &&
            parsed.kind != TemporaryKind::Live && IsTemporaryEntry(dir + name, parsed.folder))
            found.push_back(&name);
    }
    return found;
}

// Removes the folder at path with what is in it, links not followed; a
// folder that cannot be read stays, and so do the folders that hold it.
// False when anything stays.
bool RemoveTree(const std::string& path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    std::vector<std::string> names;
    if (calls.readFolder(path.c_str(), &names) != 0)
        return errno == ENOENT;
    for (const std::string& name : names) {
        const std::string inside = path + '/' + name;
        struct stat st {};
        if (calls.lstat(inside.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            RemoveTree(inside);
        else
            calls.unlink(inside.c_str());
    }
    return calls.rmdir(path.c_str()) == 0 || errno == ENOENT;
}

// Removes the report names the claim file fd holds open in folder still
// stands for. The descriptor keeps the file alive, so what matches it is
// that very file; a name of any other spelling (a link someone made) is not
// the claim's and stays.
void RemoveClaimedNames(const std::string& folder, const std::vector<std::string>& names, int fd)
{
    for (const std::string& name : names) {
        const std::string path = folder + name;
        if (IsReportFileName(name) && PathIsHeldFile(path.c_str(), fd))
            GetWholeFileCalls().unlink(path.c_str());
    }
}

// Removes one temporary of an ended process: false when it stays.
bool RemoveLeftover(const std::string& dir, const std::vector<std::string>& names, const std::string& name,
                    bool folder)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const std::string path = dir + name;
    if (!IsTemporaryEntry(path, folder))
        return true;
    if (folder)
        return RemoveTree(path);
    TemporaryName parsed;
    const bool claim = ParseTemporaryName(name, &parsed) && parsed.kind == TemporaryKind::Claim;
    struct stat st {};
    // The name first, then its claim: a sweep cut short between them
    // still finds the claim.
    if (claim && calls.lstat(path.c_str(), &st) == 0 && st.st_nlink > 1) {
        const int fd = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
        if (fd >= 0) {
            if (PathIsHeldFile(path.c_str(), fd))
                RemoveClaimedNames(dir, names, fd);
            calls.close(fd);
        }
    }
    return calls.unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

void RemoveLeftovers(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    // A set cut short is put right under the folder's writer lock, where a
    // list or a lock stands and the lock is had at once (a killed holder's
    // goes so); else what its list still needs stays.
    std::vector<std::string> needed;
    {
        const std::vector<std::string> before = NamesIn(dir);
        const std::string lockName = FolderLockFileName();
        const bool wanted = std::any_of(before.begin(), before.end(), [&](const std::string& name) {
            TemporaryName parsed;
            return name.compare(0, lockName.size(), lockName) == 0 ||
                   (ParseTemporaryName(name, &parsed) && parsed.kind == TemporaryKind::SetList);
        });
        FolderWriterLock lock;
        if (wanted && lock.Take(dir, false) == FolderWriterLock::Taken::Held)
            RecoverWholeFileSets(dir, &needed);
        else
            NamesListsNeed(dir, &needed);
    }
    const std::vector<std::string> names = NamesIn(dir);
    // This machine's temporaries, by process.
    struct Owned
    {
        std::vector<const std::string*> names;
        bool kept = false; // a set still needs one of them
    };
    std::map<long long, Owned> byProcess;
    for (const std::string& name : names) {
        TemporaryName parsed;
        if (!ParseTemporaryName(name, &parsed) || !IsSweptKind(parsed.kind) || !IsOwnHost(parsed.host))
            continue;
        Owned& owned = byProcess[parsed.pid];
        if (std::find(needed.begin(), needed.end(), name) != needed.end())
            owned.kept = true;
        else
            owned.names.push_back(&name);
    }
    // Removes the names of an ended process in listing; false when one stays
    // (a set still needs it, or it could not be removed).
    const auto removeAll = [&](const std::vector<std::string>& listing,
                               const std::vector<const std::string*>& ofProcess) {
        bool removed = true;
        for (const std::string* name : ofProcess) {
            TemporaryName parsed;
            ParseTemporaryName(*name, &parsed);
            if (!IsSweptKind(parsed.kind) || std::find(needed.begin(), needed.end(), *name) != needed.end())
                removed = false;
            else if (parsed.kind != TemporaryKind::Live && !RemoveLeftover(dir, listing, *name, parsed.folder))
                removed = false;
        }
        return removed;
    };
    for (const auto& [pid, owned] : byProcess) {
        // Its markers, listed after these names, must all be ours first.
        EndedProcessLocks locks;
        if (!TryLockAllMarkers(dir, OwnHostHash(), pid, &locks))
            continue;
        bool stays = owned.kept || !removeAll(names, owned.names);
        // A name it made after the listing above is known as its by these
        // markers alone: they go only once a listing after the removal
        // shows no name of it left. Proven ended, what it shows goes too.
        for (int listing = 0; !stays; ++listing) {
            std::vector<std::string> after;
            if (GetWholeFileCalls().readFolder(dir.c_str(), &after) != 0)
                stays = true;
            const std::vector<const std::string*> left = NamesOf(dir, after, pid);
            if (stays || left.empty())
                break;
            // One that keeps coming back is not given up on here.
            stays = listing == kListingsAfterRemoval || !removeAll(after, left);
        }
        // The next sweep judges by them what a set still needs, and what
        // could not be removed this time.
        if (!stays)
            locks.RemoveMarkers();
    }
}
