#pragma once

// The two ways the file code puts a file under a name that may be taken,
// both through the calls of WholeFileCalls.h. Plain C++ (no Qt).

// Puts from under the name to only where nothing stands at to, there before
// or put there meanwhile. 0, or the errno (EEXIST for a name taken).
int RenameIfFree(const char* from, const char* to);

// Renames from over to as a move does: a regular file replaced at to gives
// its mode to the file that takes its name, set before the rename so the
// name never shows another; anything else (a link, no file) leaves from
// its own. 0, or the errno; a refused rename leaves from as it was, its
// mode too.
int RenameTakingTargetMode(const char* from, const char* to);
