/*
 * Holds the process's one table of system calls and builds on it a folder sync, an existence check
 * and a rename that refuses a taken name. GetWholeFileCalls returns a reference to the live table,
 * so whoever keeps it sees a table installed later. The table is changed member by member without
 * a lock, so it must not be swapped while another thread uses it.
 */
#include "platform/file/WholeFileCalls.h"

#include "platform/file/SystemFileCalls.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

const WholeFileCalls kSystemCalls{
    .sync = SystemSync,
    .close = SystemClose,
    .rename = SystemRename,
    .unlink = SystemUnlink,
    .renameIfFree = RenameIfFreeThroughCalls,
    .read = SystemRead,
    .link = SystemLink,
    .renameNoReplace = SystemRenameNoReplace,
    .open = SystemOpen,
    .lstat = SystemLstat,
    .fstat = SystemFstat,
    .fchmod = SystemFchmod,
    .write = SystemWrite,
    .pread = SystemPread,
    .lock = SystemLock,
    .fileFlags = SystemFileFlags,
    .readFolder = SystemReadFolder,
    .rmdir = SystemRmdir,
    .mkdir = SystemMkdir,
    .duplicate = SystemDuplicate,
    .stat = SystemStat,
    .access = SystemAccess,
    .processId = SystemProcessId,
    .random = SystemRandom,
    .clockTime = SystemClockTime,
    .sleep = SystemSleep,
    .hostName = SystemHostName,
    .signal = SystemSignal,
    .userId = SystemUserId,
    .userEntry = SystemUserEntry,
    .statfs = SystemStatfs,
};

// A copy, so that kSystemCalls stays unchanged as the fallback for members left null.
WholeFileCalls g_calls = kSystemCalls;

// A test's rename taking a free name only: a look, then its rename.
int RenameIfFreeThroughRename(const char* from, const char* to)
{
    struct stat st {};
    // lstat makes a dangling link count as a taken name too.
    if (g_calls.lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return g_calls.rename(from, to);
}

// All three parameters share one type, so pairing members of different signatures does not
// compile.
template <typename Call>
void Choose(Call& chosen, Call given, Call system)
{
    chosen = given ? given : system;
}

} // namespace

const WholeFileCalls& GetWholeFileCalls()
{
    return g_calls;
}

WholeFileCalls SetWholeFileCalls(const WholeFileCalls& calls)
{
    const WholeFileCalls previous = g_calls;
    const WholeFileCalls& s = kSystemCalls;
    // A null member falls back to the system's call, not to the one installed before, so tables do
    // not add up: installing one with only rename, then one with only unlink, leaves rename the
    // system's.
    Choose(g_calls.sync, calls.sync, s.sync);
    Choose(g_calls.close, calls.close, s.close);
    Choose(g_calls.rename, calls.rename, s.rename);
    Choose(g_calls.unlink, calls.unlink, s.unlink);
    Choose(g_calls.read, calls.read, s.read);
    Choose(g_calls.link, calls.link, s.link);
    Choose(g_calls.renameNoReplace, calls.renameNoReplace, s.renameNoReplace);
    Choose(g_calls.open, calls.open, s.open);
    Choose(g_calls.lstat, calls.lstat, s.lstat);
    Choose(g_calls.fstat, calls.fstat, s.fstat);
    Choose(g_calls.fchmod, calls.fchmod, s.fchmod);
    Choose(g_calls.write, calls.write, s.write);
    Choose(g_calls.pread, calls.pread, s.pread);
    Choose(g_calls.lock, calls.lock, s.lock);
    Choose(g_calls.fileFlags, calls.fileFlags, s.fileFlags);
    Choose(g_calls.readFolder, calls.readFolder, s.readFolder);
    Choose(g_calls.rmdir, calls.rmdir, s.rmdir);
    Choose(g_calls.mkdir, calls.mkdir, s.mkdir);
    Choose(g_calls.duplicate, calls.duplicate, s.duplicate);
    Choose(g_calls.stat, calls.stat, s.stat);
    Choose(g_calls.access, calls.access, s.access);
    Choose(g_calls.processId, calls.processId, s.processId);
    Choose(g_calls.random, calls.random, s.random);
    Choose(g_calls.clockTime, calls.clockTime, s.clockTime);
    Choose(g_calls.sleep, calls.sleep, s.sleep);
    Choose(g_calls.hostName, calls.hostName, s.hostName);
    Choose(g_calls.signal, calls.signal, s.signal);
    Choose(g_calls.userId, calls.userId, s.userId);
    Choose(g_calls.userEntry, calls.userEntry, s.userEntry);
    Choose(g_calls.statfs, calls.statfs, s.statfs);
    // Decided from calls, because g_calls has no null members left by now. A table with only
    // rename gets RenameIfFreeThroughRename; one with rename and renameNoReplace gets
    // RenameIfFreeThroughCalls.
    g_calls.renameIfFree = calls.renameIfFree                           ? calls.renameIfFree
                           : calls.rename && !calls.renameNoReplace ? RenameIfFreeThroughRename
                                                                        : RenameIfFreeThroughCalls;
    return previous;
}

int SyncFolderOfPath(const char* path)
{
    return SyncFolderOfPathWith(path, g_calls.sync, g_calls.close, g_calls.open);
}

bool PathExists(const char* path)
{
    struct stat st {};
    return g_calls.lstat(path, &st) == 0;
}

int RenameIfFreeThroughCalls(const char* from, const char* to)
{
    if (g_calls.renameNoReplace(from, to) == 0)
        return 0;
    // These three mean the kernel or the file system lacks the call, so another way is tried.
    // Anything else, EEXIST above all, is a real refusal and goes back with errno untouched.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    // link refuses a taken name by itself, so the check and the placing are one step.
    if (g_calls.link(from, to) == 0) {
        g_calls.unlink(from);
        return 0;
    }
    // EPERM is how link answers on a file system without hard links.
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    return RenameIfFreeThroughRename(from, to);
}
