#include "platform/file/WholeFileCalls.h"

#include <cstdio>

#include <unistd.h>

namespace {

int SystemSync(int fd)
{
    return ::fsync(fd);
}

int SystemClose(int fd)
{
    return ::close(fd);
}

int SystemRename(const char* from, const char* to)
{
    return std::rename(from, to);
}

WholeFileCalls g_calls{SystemSync, SystemClose, SystemRename};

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
    return previous;
}
