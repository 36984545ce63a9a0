#pragma once

#include "platform/file/WholeFileOutcome.h"

#include <QByteArray>
#include <QString>

// The words for a file that is in place but not made durable: the file and
// the system's reason.
QString NotDurableMessage(const QString& path, const QString& reason);

// Writes bytes as the whole new content of path, or leaves path as it was:
// the bytes go into a new file beside it, checked through write, sync and
// close, which is then renamed over path. A link at path is replaced, never
// written through; a regular file replaced keeps its permissions. Anything
// else at path (a device, a pipe) is written in place and stays what it is.
// The folder is synced after the rename. False when any step failed (no
// temporary file is left); *reason, when given, gets the system's words for
// it. A failed sync of the folder comes after the new file is in place:
// *outcome, when given, tells it apart (NotDurable). The temporary's name
// is short and carries the host and pid (see WholeFileSet), so any name
// that fits the folder does.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                    WholeFileOutcome* outcome = nullptr);

// Puts the file at from under the name to, as mv does: by a rename, which
// replaces a link at to and is followed by a sync of to's folder. A regular
// file replaced at to keeps its mode, as WriteWholeFile keeps it; onto no
// file, or a link, the file keeps its own. Only across file systems
// (EXDEV), or onto a device or a pipe, are the bytes copied (CopyWholeFile's
// way, a piece at a time; a device or a pipe gets them in place without
// waiting) and from removed. False when the move could not be made, any
// refused rename included (*reason gets the system's words; a source that
// could not be removed is named in it): from then stays as it was, and so
// does a file replaced at to. A failed sync of to's folder after the rename
// is a failure too, with the file already moved: *outcome says NotDurable.
bool MoveWholeFile(const QString& from, const QString& to, QString* reason = nullptr,
                   WholeFileOutcome* outcome = nullptr);

// Whether a copy may replace a file at its target, or takes a free name only.
enum class CopyOnto { Replace, FreeNameOnly };

// Copies the file at from to to as WriteWholeFile writes, reading from a
// piece at a time: the new file has from's mode. With FreeNameOnly a file
// at to, there before or put there meanwhile, is never replaced: false with
// EEXIST's words. False, with the system's words, when the copy failed
// (a source that cannot be read to its end included); to is then as it
// was, unless *outcome says NotDurable.
bool CopyWholeFile(const QString& from, const QString& to, QString* reason = nullptr,
                   CopyOnto onto = CopyOnto::Replace, WholeFileOutcome* outcome = nullptr);

// Syncs the folder that holds path, so that a name just put there (by a
// rename of the caller's own) lasts a power cut. False, with the system's
// words, when it could not be synced.
bool SyncFolderOf(const QString& path, QString* reason = nullptr);

// Brings what another writer (SQLite's copy of a database) left in the file
// at path to the disk before it replaces anything: sync and close checked.
// False, with the system's words in *reason, when either failed.
bool SyncWholeFile(const QString& path, QString* reason = nullptr);
