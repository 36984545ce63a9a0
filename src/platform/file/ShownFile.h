#pragma once

#include "platform/file/WholeFile.h"

#include <QByteArray>
#include <QString>

class WholeFileStream;

// For a file the user is shown or keeps (a report, a log, a backup): whether
// it stands after a write, a move or a copy that ended with outcome. One in
// place whose folder could not be synced stands, after a warning through
// the prompt that names it and the reason.
bool ShownFileStands(const QString& path, WholeFileOutcome outcome, const QString& reason);

// Writes bytes whole into path (WriteWholeFile) as such a file: true when
// it stands. *reason, when given, gets the system's words.
bool WriteShownFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Commits stream into path (WholeFileStream::Commit) as such a file: true
// when it stands. *reason, when given, gets the system's words.
bool CommitShownStream(WholeFileStream& stream, const QString& path, QString* reason = nullptr);
