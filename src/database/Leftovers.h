#pragma once

#include <QString>

// The project's temporaries, named by the one rule of
// platform/file/TemporaryNames.h, so the sweep knows them.

// QTemporaryFile template of a compacted copy that is renamed onto target.
QString CompactCopyTemplate(const QString& target);
// QTemporaryFile template of a backup copy that is renamed to backup.
QString BackupCopyTemplate(const QString& backup);
// QTemporaryDir template of a staging folder in folder.
QString StagingFolderTemplate(const QString& folder);

// RemoveLeftovers of platform/file/TemporaryNames.h for a folder given as
// the program holds it.
void RemoveLeftovers(const QString& folder);
