#include "platform/file/WholeFileCalls.h"

#include "platform/file/SystemFileCalls.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

WholeFileCalls g_calls{SystemSync,   SystemClose,        SystemRename,
                       SystemUnlink, SystemRenameIfFree, SystemRead};

// A test's rename taking a free name only: a look, then its rename.
int RenameIfFreeThroughRename(const char* from, const char* to)
{
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return g_calls.rename(from, to);
}

} // namespace

const WholeFileCalls& GetWholeFileCalls()
{
    return g_calls;
}

WholeFileCalls SetWholeFileCalls(const WholeFileCalls& calls)
{
    const WholeFileCalls previous = g_calls;
    g_calls.sync = calls.sync ? calls.sync : SystemSync;
    g_calls.close = calls.close ? calls.close : SystemClose;
    g_calls.rename = calls.rename ? calls.rename : SystemRename;
    g_calls.unlink = calls.unlink ? calls.unlink : SystemUnlink;
    g_calls.renameIfFree = calls.renameIfFree ? calls.renameIfFree
                           : calls.rename     ? RenameIfFreeThroughRename
                                              : SystemRenameIfFree;
    g_calls.read = calls.read ? calls.read : SystemRead;
    return previous;
}

int SyncFolderOfPath(const char* path)
{
    return SyncFolderOfPathWith(path, g_calls.sync, g_calls.close);
}
