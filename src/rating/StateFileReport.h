#pragma once

#include "CTarvexApi.h"

// Who hears that a rating state could not be saved. The library shows
// nothing itself: the program installs a function that shows the message
// (one whole text, UTF-8). It may be called from any thread that saves a
// state. After a failure was reported, further ones are not until a state
// is saved again or a reporter is installed.
using StateFileReporter = void (*)(const char* message);

// Installs reporter (nullptr: none) and returns the previous one.
CTARVEX_API StateFileReporter SetStateFileReporter(StateFileReporter reporter);

// Removes the state files this process saved in folder (any spelling of it),
// each only while it is still the file this process saved: another
// program's state files, and its temporaries, stay, and so do those a
// forked child's parent saved. Until then a load of such a path reads the
// file this process saved, whatever another program put at the name since.
// The folder's marker, held since the first state saved there, goes with
// the last of them: the project's close gives back all the library holds
// there.
CTARVEX_API void RemoveSavedStateFiles(const char* folder);
// The same for the one state file at path.
CTARVEX_API void RemoveSavedStateFile(const char* path);
