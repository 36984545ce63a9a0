#pragma once

#include "platform/file/TemporaryNames.h"

#include <QString>

#include <utility>

// The project's temporaries, named by the one rule of
// platform/file/TemporaryNames.h, so the sweep knows them.

// A template for QTemporaryFile or QTemporaryDir. It holds its folder's
// marker while it lives; the name made from it, once told, keeps the marker
// after that while it stands.
class LeftoverTemplate
{
public:
    explicit LeftoverTemplate(TemporaryNameHold name) : m_name(std::move(name)) {}

    QString Pattern() const;
    // The name made from the template.
    void Made(const QString& name);

private:
    TemporaryNameHold m_name;
};

// Template of a compacted copy that is renamed onto target.
LeftoverTemplate CompactCopyTemplate(const QString& target);
// Template of a staging folder in folder.
LeftoverTemplate StagingFolderTemplate(const QString& folder);

// RemoveLeftovers of platform/file/LeftoverSweep.h for a folder given as
// the program holds it.
void RemoveLeftovers(const QString& folder);
