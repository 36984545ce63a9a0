#pragma once

#include <QString>

// Temporaries the program writes beside its files carry the id of the
// writing process in their names, so that what a killed process left can be
// told from what a running one is still writing.

// QTemporaryFile template of a compacted copy that is renamed onto target.
QString CompactCopyTemplate(const QString& target);
// QTemporaryDir template of a staging folder in folder.
QString StagingFolderTemplate(const QString& folder);

// Removes from folder (not from its subfolders) the compacted copies, staging
// folders and report temporaries whose process is no longer running. Any
// other name, a link, and whatever this process or a running one wrote, stay.
void RemoveLeftovers(const QString& folder);
