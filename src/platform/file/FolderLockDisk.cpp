/*
 * Sorts error numbers into lasting refusals and ones that may pass, asking the disk's type only
 * where EPERM leaves it open.
 */
#include "platform/file/FolderLockDisk.h"

#include "platform/file/WholeFileCalls.h"

#include <cerrno>
#include <string>

#include <sys/vfs.h>

namespace folderlock {

namespace {

constexpr long kFuseMagic = 0x65735546;

} // namespace

bool MayBeThroughFuse(const std::string& path)
{
    struct statfs disk {};
    // A failed statfs counts as true, so MakingRefusedForGood then treats EPERM as passing.
    return GetWholeFileCalls().statfs(path.empty() ? "." : path.c_str(), &disk) != 0 || disk.f_type == kFuseMagic;
}

bool RefusedForGood(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EROFS || error == EACCES;
}

bool MakingRefusedForGood(int error, const std::string& folder)
{
    return RefusedForGood(error) || (error == EPERM && !MayBeThroughFuse(folder));
}

bool MayNotRemove(int error)
{
    // Unlike RefusedForGood, a full disk does not count here.
    return error == EACCES || error == EROFS;
}

} // namespace folderlock
