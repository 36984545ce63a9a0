#pragma once

// Puts right a file set cut short, as its list says (WholeFileSetList.h):
// the writer's own undo and finish, and the recovery of what a killed
// writer left, done by whoever holds the folder's writer lock
// (FolderWriterLock.h): no other writer of this program acts there
// meanwhile.
// An old file kept aside is said through the prompt.

#include "platform/file/WholeFileSetList.h"

#include <string>
#include <vector>

// On to every new file, of a set that is forward (every new file in place):
// once the folder is synced, the set-asides, temporaries and kept names go,
// and the list. 0, or the errno of the first step refused: the list is then
// kept, with everything it names, for the next writer or sweep.
int FinishWholeFileSet(WholeFileSetList& list);
// Back to every old one: a target loses the set's new file only while it is
// still that file as the set made it (placed by a link, its temporary's
// name goes first), and gets its old file back onto a free name only. A
// target another program has written since (in place too) keeps that file,
// and so does one the list cannot prove the set's (a list of the oldest
// form records nothing to know it by). An old file is never removed: one
// whose name another file holds is kept as "<target>.earlier", and the
// user told; a set-aside name goes only where its target holds that very
// file again. Then as FinishWholeFileSet, the old files aside.
int UndoWholeFileSet(WholeFileSetList& list);

// Puts right every set in folder whose list a writer of this machine left,
// as its list says; a list cut short in its names goes, where no old file
// its writer set aside stands. The caller holds the folder's writer lock,
// so no writer acts on them meanwhile. needed, when given, gets the names
// the lists left still need (their temporaries, set-asides and kept names;
// every name of a writer whose list could not be read), which the sweep
// must leave. 0, or the errno of the first list that stays unsettled, or
// of a folder that cannot be listed: what stands at a name is then not
// known to be the earlier file.
int RecoverWholeFileSets(const std::string& folder, std::vector<std::string>* needed = nullptr);
// The same names, of every list in folder, for a sweep that cannot take
// the lock: nothing is put right.
void NamesListsNeed(const std::string& folder, std::vector<std::string>* needed);
