#pragma once

// Stand-ins for the file calls that tests of this folder share.

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>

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

} // namespace filestandins
