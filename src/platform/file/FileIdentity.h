#pragma once

// Whether a name still stands for a file this process has. The system tells
// two standing files apart by device and inode number, but a number passes
// to a new file as soon as the old one is gone: only a file held open keeps
// its number its own. So a file is known here by a descriptor held on it;
// a number written down for later (a file set's list, where no descriptor
// can be held across a kill) is trusted only with what else it records.
//
// Plain C++ (no Qt): the rating library asks it too.

#include <sys/types.h>

struct FileIdentity
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool valid = false;
};

// The identity of what fd has open; invalid when it cannot be read.
FileIdentity IdentityOfDescriptor(int fd);
// The identity of what stands at path, not following a link; invalid when
// nothing does.
FileIdentity IdentityAtPath(const char* path);
// False when either is invalid.
bool IsSameFile(const FileIdentity& a, const FileIdentity& b);

// True while path names the very file fd has open (a link at path is not
// that file). The descriptor keeps its file alive, so the answer cannot be
// fooled by a reused number.
bool PathIsHeldFile(const char* path, int fd);
