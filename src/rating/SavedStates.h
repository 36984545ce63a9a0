#pragma once

// The state files this process saved, with what pins each to its name, and
// its hold on the marker of each folder it saved into (see SavedStates.cpp).
// Inside the library.

#include "platform/file/TemporaryNames.h"

#include <string>

// The folder of path as temporaries beside it are named: up to and with
// its last '/', or "" for a bare name.
std::string FolderPrefixOf(const std::string& path);

// A second name, beside path, for the file that fd has open, linked from
// the name from: a temporary's name of this process, which the sweep takes
// once the process has ended, held until the link goes. Empty where no
// link can be made, or when from no longer stands for that file.
TemporaryNameHold LinkPin(const std::string& from, const std::string& path, int fd);

// Notes that path now holds text, saved by this process and pinned by fd
// or link (or neither). What pinned the file saved there before is let go.
// Beyond the descriptors' share the new file is pinned by a link instead.
// The folder's marker is held from now until no state saved there is left.
void NoteSaved(const std::string& path, int fd, TemporaryNameHold link, std::string text);
// Forgets what was saved at path (something else than a state file of ours
// stands there now).
void ForgetSaved(const std::string& path);
// The text this process saved at path into text; false when it saved none
// there (the file at the path is then read).
bool ReadSavedText(const std::string& path, std::string& text);
