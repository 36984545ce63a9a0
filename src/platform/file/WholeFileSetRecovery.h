#pragma once

// Puts right a file set cut short, as its list says (WholeFileSetList.h):
// the writer's own undo and finish, and the sweep's recovery of what an
// ended writer left. Plain C++ (no Qt).

#include <string>
#include <vector>

class WholeFileSetList;

// On to every new file: each temporary not yet in place takes its target's
// name where the name is free; where another program has put a file there
// since, that file stays and the temporary goes. Then the set-asides and
// temporaries go, and the list. 0, or the errno of the first step refused:
// the list is then kept, with everything it names, for the next sweep.
int FinishWholeFileSet(WholeFileSetList& list);
// Back to every old one: a target gets its old file back, or loses the new
// one, only where the records say this set put the new one there; an old
// file goes back onto a free name only. Then as FinishWholeFileSet.
int UndoWholeFileSet(WholeFileSetList& list);

// Puts right every set in folder whose list a process of this machine left,
// as its list says; a list cut short only goes. A list another holds is left
// to it, one whose step is refused is kept for the next sweep. needed, when
// given, gets the names those lists still need (their temporaries and
// set-asides), which the sweep must leave.
void RecoverWholeFileSets(const std::string& folder, std::vector<std::string>* needed = nullptr);
