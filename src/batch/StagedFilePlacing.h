#pragma once

#include <QString>

// Puts a file a batch report wrote into its staging folder under its name in
// the run folder, keeping what stands there as the checked writer does: a
// regular file replaced keeps its mode, a link is replaced (never written
// through), a device or a pipe gets the bytes in place without waiting. When
// the file cannot be moved (another file system), it is copied and checked.
// False when the file did not arrive; the staged file then stays.
bool PlaceStagedFile(const QString& staged, const QString& target);
