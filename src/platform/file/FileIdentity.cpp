/*
 * Reads device and inode numbers through the replaceable file calls and compares them; a failed
 * read yields an invalid identity, which matches nothing.
 */
#include "platform/file/FileIdentity.h"

#include "platform/file/WholeFileCalls.h"

#include <sys/stat.h>

namespace {

FileIdentity IdentityOf(const struct stat& st)
{
    return FileIdentity{st.st_dev, st.st_ino, true};
}

} // namespace

FileIdentity IdentityOfDescriptor(int fd)
{
    struct stat st {};
    if (fd < 0 || GetWholeFileCalls().fstat(fd, &st) != 0)
        return {};
    return IdentityOf(st);
}

FileIdentity IdentityAtPath(const char* path)
{
    struct stat st {};
    if (!path || GetWholeFileCalls().lstat(path, &st) != 0)
        return {};
    return IdentityOf(st);
}

bool IsSameFile(const FileIdentity& a, const FileIdentity& b)
{
    // Without the valid flags, two failed reads would match, both being device 0 and inode 0.
    return a.valid && b.valid && a.dev == b.dev && a.ino == b.ino;
}

bool PathIsHeldFile(const char* path, int fd)
{
    return IsSameFile(IdentityAtPath(path), IdentityOfDescriptor(fd));
}
