#pragma once

#include "platform/file/WholeFile.h"

#include <QString>

// Compaction and Save As of a project file. Every connection of the program
// on the project must be closed first: a file that any holder (this program
// or another, see ProjectHold) has open as a project is not replaced. Each
// returns true on success; on failure it returns false with the reason in
// *pError (when given), and the files it was given are as they were (unless
// the outcome says NotDurable): a copy is always written under a
// temporary name first and put in place only once it is complete. A link
// given as the project is followed: the file it names is compacted and the
// link stays.

// Writes a compacted copy of source at target (VACUUM INTO), leaving source as
// it is. target must not exist yet.
bool WriteCompactedCopy(const QString& source, const QString& target, QString* pError = nullptr);

// Compacts the project in place: a compacted copy beside it replaces it.
// *pOutcome, when given, says NotDurable for a copy in place whose folder
// could not be synced (false then too, with NotDurableMessage's words).
bool CompactProject(const QString& path, QString* pError = nullptr, WholeFileOutcome* pOutcome = nullptr);

// Save As: writes a compacted copy of the project under a new name, replacing
// a file or a link of that name (a file replaced keeps its permissions). A
// name that was free is taken only while it still is: a file made there
// meanwhile is kept, and the copy refused. A target that is the project
// itself, or no regular file, is refused. *pOutcome as for CompactProject.
bool CopyProjectTo(const QString& source, const QString& target, QString* pError = nullptr,
                   WholeFileOutcome* pOutcome = nullptr);

// True when SQLite can keep its journal beside a project at path: the
// journal's name is the project's with "-journal" added, and the folder must
// take a name that long. Otherwise false with the reason in *pError.
bool JournalNameFits(const QString& path, QString* pError = nullptr);
