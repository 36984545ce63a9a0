#pragma once

// Puts right a file set cut short, as its list says (WholeFileSetList.h):
// the writer's own undo and finish, and the sweep's recovery of what an
// ended writer left. Plain C++ (no Qt).

#include "platform/file/WholeFileSetList.h"

#include <string>
#include <vector>

// On to every new file: each temporary not yet in place takes its target's
// name where the name is free; where another program has put a file there
// since, that file stays and the temporary goes. A new file lost gives the
// name back to the old one, where it is free. Then, once the folder is
// synced, the set-asides, temporaries and kept names go, and the list. 0,
// or the errno of the first step refused: the list is then kept, with
// everything it names, for the next sweep.
//
// A file another set may still take off again (its list, one of waitFor,
// names that target and has not settled it) is not yet one whose writer
// was told "done": what waits for its name stays, the list is kept, and
// EINPROGRESS says so. The set at work puts the folder right when it ends.
int FinishWholeFileSet(WholeFileSetList& list, OtherSets waitFor = OtherSets::HeldOrThisHosts);
// Back to every old one: a target loses the set's new file only while it is
// still that file (known by the kept name held open), and gets its old file
// back onto a free name only. A target another program has written since
// keeps that file, and the old one is given up, or waits as above; so does
// one whose file the set cannot know (no kept name). Then as
// FinishWholeFileSet.
int UndoWholeFileSet(WholeFileSetList& list, OtherSets waitFor = OtherSets::HeldOrThisHosts);

// Puts right every set in folder whose list a process of this machine left,
// as its list says; a list cut short only goes. A list another holds is left
// to it, one whose step is refused is kept for the next sweep, and so is
// one that waits for a set still at work (taken up again in this sweep
// once another set here is put right). needed, when
// given, gets the names those lists still need (their temporaries and
// set-asides), which the sweep must leave.
void RecoverWholeFileSets(const std::string& folder, std::vector<std::string>* needed = nullptr);
