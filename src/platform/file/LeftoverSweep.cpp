#include "platform/file/LeftoverSweep.h"

#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileSetList.h"

#include <string>
#include <vector>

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

// Removes the other names of the file st in folder.
void RemoveLinksOf(const std::string& folder, const std::vector<std::string>& names, const std::string& self,
                   const struct stat& st)
{
    for (const std::string& name : names) {
        const std::string path = folder + name;
        struct stat other {};
        if (name != self && ::lstat(path.c_str(), &other) == 0 && S_ISREG(other.st_mode) &&
            other.st_dev == st.st_dev && other.st_ino == st.st_ino)
            ::unlink(path.c_str());
    }
}

} // namespace

void RemoveLeftovers(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    // A set cut short still needs its temporaries.
    RecoverWholeFileSets(dir);
    const std::vector<std::string> names = NamesIn(dir);
    for (const std::string& name : names) {
        TemporaryName parsed;
        if (!ParseTemporaryName(name, &parsed) || !IsSweptKind(parsed.kind) || !IsOwnHost(parsed.host))
            continue;
        const std::string path = dir + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        // A link, or anything else of a temporary's name, is not one.
        if (parsed.folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
            continue;
        if (!IsEndedProcess(parsed.pid))
            continue;
        if (parsed.folder) {
            ::nftw(path.c_str(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS);
            continue;
        }
        // The name first, then its claim: a sweep cut short between them
        // still finds the claim.
        if (parsed.kind == TemporaryKind::Claim && st.st_nlink > 1)
            RemoveLinksOf(dir, names, name, st);
        ::unlink(path.c_str());
    }
}
