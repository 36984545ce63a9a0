#pragma once

// Stand-ins for the file calls that tests of this folder share.

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace filestandins {

// A rename between two folders fails as it does between two file systems;
// one inside a folder goes through.
inline int CrossFolderRenameFails(const char* from, const char* to)
{
    if (QFileInfo(QFile::decodeName(from)).absolutePath() != QFileInfo(QFile::decodeName(to)).absolutePath()) {
        errno = EXDEV;
        return -1;
    }
    return std::rename(from, to);
}

// A remount of a disk that keeps no numbers of its own (FAT): every file's
// device and inode number given anew, the same for a file while it lasts.
inline int Renumbered(int result, struct stat* st)
{
    if (result == 0) {
        st->st_dev += 1;
        st->st_ino += 100003;
    }
    return result;
}

inline int RemountedLstat(const char* path, struct stat* st)
{
    return Renumbered(::lstat(path, st), st);
}

inline int RemountedFstat(int fd, struct stat* st)
{
    return Renumbered(::fstat(fd, st), st);
}

inline int RemountedStat(const char* path, struct stat* st)
{
    return Renumbered(::stat(path, st), st);
}

} // namespace filestandins
