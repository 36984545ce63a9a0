/*
 * Tells a removal refused for good from one worth trying again, by who owns the file and whether
 * its folder is sticky.
 */
#include "platform/file/FolderLockStickyRule.h"

#include "platform/file/FolderLockWords.h"
#include "platform/file/WholeFileCalls.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

namespace folderlock {

namespace {

// The folder path lies in, as a path to look at.
std::string FolderHolding(const std::string& path)
{
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

bool OwnedInSharedFolder(const std::string& path, Refusal* refusal)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    struct stat folder {};
    // Where either cannot be looked at, the answer is false and *refusal stays as it was.
    if (calls.lstat(path.c_str(), &st) != 0 || calls.lstat(FolderHolding(path).c_str(), &folder) != 0 ||
        !(folder.st_mode & S_ISVTX) || st.st_uid == calls.userId())
        return false;
    *refusal = {Why::OwnedStays, EPERM, path, st.st_uid};
    return true;
}

} // namespace folderlock
