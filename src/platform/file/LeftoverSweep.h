#pragma once

#include <string>

// Removes from folder (not from its subfolders) the temporaries named by
// TemporaryNames.h that a process of this machine left when it ended:
// files, and staging folders with what is in them. A file set such a process
// left half renamed is finished or undone first, as its list says, once the
// folder's writer lock can be had (FolderWriterLock.h; a lock whose holder
// is proven ended is taken over, and goes). A process has no name left
// there once the sweep has taken the lock of each of its markers
// (FolderMarkers.h), which then go too once nothing of it stays, whatever
// its pid says here. Names without a marker, another machine's names, a
// running process's, a link, and any other name stay. A claim
// goes with the report name it still holds (the holder never wrote it); a
// name its holder wrote is no longer the claim's, and a name of another
// spelling linked to a claim is not the claim's: both stay.
void RemoveLeftovers(const std::string& folder);
