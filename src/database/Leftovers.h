#pragma once

#include <QString>

// Temporaries the program writes beside its files carry the id of the
// writing process in their names, so that what a killed process left can be
// told from what a running one is still writing. Their names are short
// ("vtl<pid>-<unique>.<kind>"), so they fit wherever the file they become
// fits.

// QTemporaryFile template of a compacted copy that is renamed onto target.
QString CompactCopyTemplate(const QString& target);
// QTemporaryFile template of a backup copy that is renamed to backup.
QString BackupCopyTemplate(const QString& backup);
// QTemporaryDir template of a staging folder in folder.
QString StagingFolderTemplate(const QString& folder);

// Removes from folder (not from its subfolders) every kind of temporary the
// program writes (compacted and backup copies, staging folders, whole-file
// and rating state temporaries) whose process is no longer running. Any
// other name, a link, and whatever this process or a running one wrote, stay.
void RemoveLeftovers(const QString& folder);
