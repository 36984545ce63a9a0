#include "platform/file/WholeFileCalls.h"

#include "platform/file/SystemFileCalls.h"

namespace {

WholeFileCalls g_calls{SystemSync, SystemClose, SystemRename, SystemUnlink};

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
    return previous;
}

int SyncFolderOfPath(const char* path)
{
    return SyncFolderOfPathWith(path, g_calls.sync, g_calls.close);
}
