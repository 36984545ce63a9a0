#pragma once

#include <QString>

// The project's temporaries, named by the one rule of
// platform/file/TemporaryNames.h, so the sweep knows them. A template holds
// its folder's marker until it is given back (GiveBackTemporaryName, or a
// HandedOutNames that outlives what is made from it).

// QTemporaryFile template of a compacted copy that is renamed onto target.
QString CompactCopyTemplate(const QString& target);
// QTemporaryDir template of a staging folder in folder.
QString StagingFolderTemplate(const QString& folder);

// RemoveLeftovers of platform/file/LeftoverSweep.h for a folder given as
// the program holds it.
void RemoveLeftovers(const QString& folder);
