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
