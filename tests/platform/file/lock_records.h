#pragma once

// The record a folder's lock (and a marker) names its holder by, as this
// process writes it where the folder takes no locks, and the same with a
// line changed: a lock of another holder; and such a lock, or a killed
// process's marker, planted.

#include "file_bytes.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/vfs.h>

namespace lockrecords {

inline int NoLocks(int, int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

// A disk reached through FUSE, and one reached without, as statfs tells.
inline int FuseDisk(const char*, struct statfs* st)
{
    *st = {};
    st->f_type = 0x65735546;
    return 0;
}

inline int LocalDisk(const char*, struct statfs* st)
{
    *st = {};
    st->f_type = 0xEF53;
    return 0;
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
        const QDir lockFolder(dir.filePath(QLatin1String(FolderLockFileName())));
        if (lock.Take(QFile::encodeName(dir.path()).toStdString() + '/', false) == FolderWriterLock::Taken::Held &&
            lockFolder.entryList(QDir::Files).size() == 1)
            text = Content(lockFolder.filePath(lockFolder.entryList(QDir::Files).front())).toStdString();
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

// The record of a marker of the process pid as it writes one where the
// folder takes locks, held by the kernel's lock.
inline std::string MarkerRecord(long long pid)
{
    static const std::string own = OwnLockText();
    return WithLine(WithLine(own, "pid", std::to_string(pid)), "kernel", "1");
}

// The marker the process pid of this machine leaves in folder when it is
// killed, unlocked: the sweep may take its names once it can prove that
// process ended.
inline void PlantMarker(const QString& folder, long long pid)
{
    const QString name = QStringLiteral(".vtl-%1-%2-m.live").arg(OwnHostHash(), 8, 16, QLatin1Char('0')).arg(pid);
    Put(folder + QLatin1Char('/') + name, QByteArray::fromStdString(MarkerRecord(pid)));
}

// A lock of the holder text names planted in folder, as a holder leaves
// it: the lock folder with one holder file (named name).
inline void PlantLock(const QString& folder, const std::string& text,
                      const QString& name = QStringLiteral("holder-planted"))
{
    const QString lock = folder + QLatin1Char('/') + QLatin1String(FolderLockFileName());
    ASSERT_TRUE(QDir().mkpath(lock));
    Put(lock + QLatin1Char('/') + name, QByteArray::fromStdString(text));
}

// The record of the earlier form (no kernel line) of the holder text names.
inline std::string EarlierForm(const std::string& text)
{
    return "vtl writer 2\nmachine " + LineOf(text, "machine") + "\nboot " + LineOf(text, "boot") + "\npidns " +
           LineOf(text, "pidns") + "\npid " + LineOf(text, "pid") + "\nstart " + LineOf(text, "start") + "\n";
}

// text naming another machine.
inline std::string OfAnotherMachine(const std::string& text)
{
    std::string machine = LineOf(text, "machine");
    machine[0] = machine[0] == '0' ? '1' : '0';
    return WithLine(text, "machine", machine);
}

} // namespace lockrecords
