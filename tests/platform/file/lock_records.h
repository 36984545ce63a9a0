#pragma once

// The lines a folder's lock names its holder by where the folder takes no
// locks, as this process writes them, and the same with a line changed: a
// lock of another holder.

#include "file_bytes.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/WholeFileCalls.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <string>

#include <fcntl.h>

namespace lockrecords {

inline int NoLocks(int, int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

// The lock this process makes where the folder takes no locks, read back
// while it is held; "" when none could be made.
inline std::string OwnLockText()
{
    QTemporaryDir dir;
    WholeFileCalls calls;
    calls.lock = NoLocks;
    const WholeFileCalls previous = SetWholeFileCalls(calls);
    std::string text;
    {
        FolderWriterLock lock;
        if (lock.Take(QFile::encodeName(dir.path()).toStdString() + '/', false) == FolderWriterLock::Taken::Held)
            text = Content(dir.filePath(QLatin1String(FolderLockFileName()))).toStdString();
    }
    SetWholeFileCalls(previous);
    return text;
}

// The value of text's line key, "" without one.
inline std::string LineOf(const std::string& text, const std::string& key)
{
    const size_t at = text.find('\n' + key + ' ');
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find('\n', from) - from);
}

// text with the value of its line key given as value.
inline std::string WithLine(const std::string& text, const std::string& key, const std::string& value)
{
    const size_t at = text.find('\n' + key + ' ');
    if (at == std::string::npos)
        return text;
    const size_t from = at + key.size() + 2;
    return text.substr(0, from) + value + text.substr(text.find('\n', from));
}

} // namespace lockrecords
