#pragma once

// What a folder holds, by name.

#include "platform/file/TemporaryNames.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

namespace folderentries {

// Whether name is a process's marker (TemporaryNames.h); *pid gets the
// process.
inline bool IsMarker(const QString& name, long long* pid = nullptr)
{
    TemporaryName parsed;
    if (!ParseTemporaryName(QFile::encodeName(name).toStdString(), &parsed) || parsed.kind != TemporaryKind::Live)
        return false;
    if (pid)
        *pid = IsOwnHost(parsed.host) ? parsed.pid : -1;
    return true;
}

// Whether name is a marker this process holds while it runs.
inline bool IsOwnMarker(const QString& name)
{
    long long pid = 0;
    return IsMarker(name, &pid) && pid == ::getpid();
}

// The markers this process holds in folder, by name.
inline QStringList OwnMarkers(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (IsOwnMarker(name))
            found << name;
    return found;
}

// The names in folder, hidden and system ones too, sorted by name; the
// markers this process holds (TemporaryNames.h) left out.
inline QStringList EntriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf(IsOwnMarker);
    return names;
}

inline QStringList EntriesOf(const QTemporaryDir& dir)
{
    return EntriesOf(dir.path());
}

} // namespace folderentries
