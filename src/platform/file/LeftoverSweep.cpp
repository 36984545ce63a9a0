#include "platform/file/LeftoverSweep.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/FolderMarkers.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileSetRecovery.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RemoveTreeEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

// Every name in folder, or none when it cannot be read.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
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
            ::unlink(path.c_str());
    }
}

// Removes one temporary of an ended process.
void RemoveLeftover(const std::string& dir, const std::vector<std::string>& names, const std::string& name,
                    bool folder)
{
    const std::string path = dir + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    // A link, or anything else of a temporary's name, is not one.
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return;
    if (folder) {
        ::nftw(path.c_str(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS);
        return;
    }
    TemporaryName parsed;
    const bool claim = ParseTemporaryName(name, &parsed) && parsed.kind == TemporaryKind::Claim;
    // The name first, then its claim: a sweep cut short between them
    // still finds the claim.
    if (claim && st.st_nlink > 1) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            if (PathIsHeldFile(path.c_str(), fd))
                RemoveClaimedNames(dir, names, fd);
            ::close(fd);
        }
    }
    ::unlink(path.c_str());
}

} // namespace

void RemoveLeftovers(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    // A set cut short still needs its temporaries.
    std::vector<std::string> needed;
    RecoverWholeFileSets(dir, &needed);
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
    for (const auto& [pid, owned] : byProcess) {
        // Its markers, listed after these names, must all be ours first.
        EndedProcessLocks locks;
        if (!TryLockAllMarkers(dir, OwnHostHash(), pid, &locks))
            continue;
        for (const std::string* name : owned.names) {
            TemporaryName parsed;
            ParseTemporaryName(*name, &parsed);
            if (parsed.kind != TemporaryKind::Live)
                RemoveLeftover(dir, names, *name, parsed.folder);
        }
        // The next sweep judges what a set still needs by them.
        if (!owned.kept)
            locks.RemoveMarkers();
    }
}
