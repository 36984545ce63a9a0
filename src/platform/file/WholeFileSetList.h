#pragma once

// What a WholeFileSet writes down before it renames anything, so that a set
// cut short by a kill is finished or undone by whoever next sweeps its
// folder: every file of the set all new, or all old. Plain C++ (no Qt): the
// sweep of LeftoverSweep.h runs it before it removes temporaries, which a
// set cut short still needs.
//
// A list names bare names in its own folder only: the set's files, their
// temporaries and set-asides all lie there.

#include <string>
#include <vector>

struct WholeFileSetItem
{
    std::string target;    // the file's name
    std::string temporary; // its new content, whole and synced
    std::string setAside;  // where the old file goes meanwhile; "" when there was none
};

// Which way a list cut short goes: on, to every new file, or back, to every
// old one. The last byte of the list.
enum class WholeFileSetWay : char { Forward = 'F', Back = 'B' };

// The bytes of a list going Forward.
std::string WholeFileSetListBytes(const std::vector<WholeFileSetItem>& items);
// Reads a list written whole; false for one cut short or not a list. Every
// temporary and set-aside must be one of owner's (its pid and host as
// parsed from the list's own name).
bool ParseWholeFileSetList(const std::string& bytes, long long ownerPid, unsigned ownerHost,
                           std::vector<WholeFileSetItem>* items, WholeFileSetWay* way);

using WholeFileRename = int (*)(const char* from, const char* to);

// In folder ("" or ending in '/'): every temporary still standing goes onto
// its target, then the set-asides go. 0, or the errno of the first step
// that failed (what could be done is done).
int FinishWholeFileSet(const std::string& folder, const std::vector<WholeFileSetItem>& items,
                       WholeFileRename rename);
// In folder: every set-aside goes back onto its target, a target that had
// no old file and got its new one goes, then the temporaries go. 0, or the
// errno of the first step that failed.
int UndoWholeFileSet(const std::string& folder, const std::vector<WholeFileSetItem>& items,
                     WholeFileRename rename);

// Finishes or undoes, as its list says, every set in folder that a process
// of this machine left when it ended, and removes the list. A list cut short
// was being written when nothing had been renamed yet: it only goes.
void RecoverWholeFileSets(const std::string& folder);
