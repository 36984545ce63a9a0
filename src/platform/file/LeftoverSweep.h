#pragma once

#include <string>

// Removes from folder (not from its subfolders) the temporaries named by
// TemporaryNames.h that a process of this machine left when it ended:
// files, and staging folders with what is in them. A file set such a process
// left half renamed is finished or undone first, as its list says. A
// process has ended only when its pid is gone here and the sweep has taken
// the lock of each of its markers (TemporaryNames.h), which then go too.
// Another machine's names, a running process's, a link, and any other name
// stay. A claim goes with the name it still holds (the holder never wrote
// it); a name its holder wrote is no longer the claim's and stays.
void RemoveLeftovers(const std::string& folder);
