#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes as the whole new content of path, or leaves path as it was:
// the bytes go into a new file beside it, checked through write, sync and
// close, which is then renamed over path. A link at path is replaced, never
// written through; a regular file replaced keeps its permissions. Anything
// else at path (a device, a pipe) is written in place and stays what it is.
// False when any step failed (no temporary file is left); *reason, when
// given, gets the system's words for it. The temporary's name is short and
// carries the pid (see WholeFileSet), so any name that fits the folder does.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Puts the file at from under the name to, keeping what stands at to as
// WriteWholeFile does: a regular file replaced keeps its mode, a link is
// replaced, a device or a pipe gets the bytes in place without waiting. A
// rename where one can be made; otherwise (another file system, a device or
// a pipe at to) the bytes are copied through WriteWholeFile and from goes
// once they are in place. False when the file did not arrive (*reason gets
// the system's words); from then stays.
bool MoveWholeFile(const QString& from, const QString& to, QString* reason = nullptr);

// Brings what another writer (SQLite's copy of a database) left in the file
// at path to the disk before it replaces anything: sync and close checked.
// False, with the system's words in *reason, when either failed.
bool SyncWholeFile(const QString& path, QString* reason = nullptr);
