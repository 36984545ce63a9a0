#pragma once

// What a folder holds, by name.

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace folderentries {

// The names in folder, hidden and system ones too, sorted by name.
inline QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

inline QStringList EntriesOf(const QTemporaryDir& dir)
{
    return EntriesOf(dir.path());
}

} // namespace folderentries
