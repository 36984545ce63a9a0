#include "StateFileCalls.h"

#include "platform/file/SystemFileCalls.h"

namespace {

StateFileCalls g_calls{SystemSync, SystemClose, SystemRename};

} // namespace

StateFileCalls SetStateFileCalls(const StateFileCalls& calls)
{
    const StateFileCalls previous = g_calls;
    g_calls.sync = calls.sync ? calls.sync : SystemSync;
    g_calls.close = calls.close ? calls.close : SystemClose;
    g_calls.rename = calls.rename ? calls.rename : SystemRename;
    return previous;
}

const StateFileCalls& GetStateFileCalls()
{
    return g_calls;
}

int SyncStateFolder(const char* path)
{
    return SyncFolderOfPathWith(path, g_calls.sync, g_calls.close);
}
